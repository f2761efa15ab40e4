#include "bench/BestOf.h"
#include "bench/FixtureExtrato.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "documents/DecisaoCertidao.h"
#include "framework/testing/SystemDatabase.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// One taxpayer certificate's decision (debt read, verdict, lines updated to today; no rendering) on the
// 200,000-row statement fixture, against the plain driver running the same statement and against the
// taxpayer's own statement procedure.
namespace {

constexpr int kRuns = 5;
const int kContribuintes[] = {1, 250, 500, 777, 1000};

// The plain driver: the statement prepared, run and every row fetched.
qint64 driver(QSqlDatabase db, const QString& sql, int contribuinte, const QDate& hoje)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":CONTRIB"), contribuinte);
    q.bindValue(QStringLiteral(":DTI"), QDate(1, 1, 1));
    q.bindValue(QStringLiteral(":DTF"), hoje);
    q.bindValue(QStringLiteral(":ANO1"), core::AnoDivida1);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    while (q.next()) {
    }
    return t.nsecsElapsed();
}

const QString kGeral = QStringLiteral(
    "SELECT A.R_IMOVEL, A.R_DOCUMENTO, A.R_PARCELA, A.R_ANO, A.R_VALOR, A.R_DVENCIMENTO, A.R_TRIBUTO\n"
    "FROM SP_EXTRATAOGERALVENCIMENTO(:DTI, :DTF) A\nWHERE A.R_CONTRIBUINTE = :CONTRIB AND "
    "A.R_DPAGAMENTO IS NULL AND A.R_ANO >= :ANO1\nORDER BY A.R_TRIBUTO, A.R_DPAGAMENTO\n");
const QString kContribuinte = QStringLiteral(
    "SELECT A.R_IMOVEL, A.R_DOCUMENTO, A.R_PARCELA, A.R_ANO, A.R_VALOR, A.R_DVENCIMENTO, A.R_TRIBUTO\n"
    "FROM SP_EXTRATAO(:CONTRIB, :DTI, :DTF) A\nWHERE "
    "A.R_DPAGAMENTO IS NULL AND A.R_ANO >= :ANO1\nORDER BY A.R_TRIBUTO, A.R_DPAGAMENTO\n");
// The taxpayer's statement as the statement report reads it: every row of the whole history.
const QString kExtrato = QStringLiteral("SELECT * FROM SP_EXTRATAO(:CONTRIB, :DTI, :DTF)");

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::SystemDatabase database;
    core::TdmPrincipal dm;
    database.openWith(*dm.KDConnection);
    QSqlDatabase db = dm.KDConnection->database();
    bench::fill(db);
    core::AnoTrabalho = QStringLiteral("2022");
    core::AnoDivida1 = QStringLiteral("2017");
    const QDate hoje = QDate::currentDate();
    fw::data::Connection& conexao = *dm.KDConnection;
    const core::IndicesPreco indices = core::IndicesPreco::carrega(conexao);

    const auto decisao = [&](documents::LeituraDebitos leitura, int contribuinte, int* linhas) {
        QElapsedTimer t;
        t.start();
        const documents::DecisaoCertidao d = documents::DecideCertidao(conexao, contribuinte, hoje, indices, leitura);
        if (linhas) *linhas = d.lista.registros;
        return t.nsecsElapsed();
    };
    double geral = 0, contribuinte = 0, driverGeral = 0, driverContribuinte = 0, extrato = 0;
    int linhas = 0;
    for (int c : kContribuintes) {
        geral += best(kRuns, [&] { return decisao(documents::LeituraDebitos::Geral, c, &linhas); });
        contribuinte += best(kRuns, [&] { return decisao(documents::LeituraDebitos::Contribuinte, c, nullptr); });
        driverGeral += best(kRuns, [&] { return driver(db, kGeral, c, hoje); });
        driverContribuinte += best(kRuns, [&] { return driver(db, kContribuinte, c, hoje); });
        extrato += best(kRuns, [&] { return driver(db, kExtrato, c, hoje); });
    }
    const double n = std::size(kContribuintes);
    const auto ms = [&](double ns) { return ns / n / 1e6; };
    std::printf("certificate decision, one taxpayer of 1000 (%d lines of 200000 rows), mean of %d taxpayers, best of %d runs:\n",
                linhas, int(n), kRuns);
    std::printf("  through SP_EXTRATAOGERALVENCIMENTO: %.1f ms; plain driver same statement %.1f ms (ratio %.2f); "
                "SP_EXTRATAO %.1f ms (ratio %.2f)\n",
                ms(geral), ms(driverGeral), geral / driverGeral, ms(extrato), geral / extrato);
    std::printf("  through SP_EXTRATAO (as built): %.1f ms; plain driver same statement %.1f ms (ratio %.2f); "
                "SP_EXTRATAO %.1f ms (ratio %.2f)\n",
                ms(contribuinte), ms(driverContribuinte), contribuinte / driverContribuinte, ms(extrato),
                contribuinte / extrato);
    return 0;
}
