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
// taxpayer's own statement procedure (the statement report's read: the whole history); then again after an IPTU
// history of 2.5 million rows (or the count given; 0 skips it) is added for other owners.
namespace {

constexpr int kRuns = 3;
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
    int linhas = 0;
    // One pass: the mean over the taxpayers, in nanoseconds; each figure is the median of three passes.
    const auto passes = [&](const std::function<qint64(int)>& uma) {
        for (int c : kContribuintes) uma(c);  // a pass to warm the cache and the statements, not counted
        return timings(kRuns, [&] {
            qint64 total = 0;
            for (int c : kContribuintes) total += uma(c);
            return qint64(total / qint64(std::size(kContribuintes)));
        });
    };
    const auto geral = passes([&](int c) { return decisao(documents::LeituraDebitos::Geral, c, &linhas); });
    const auto driverGeral = passes([&](int c) { return driver(db, kGeral, c, hoje); });
    const auto contribuinte = passes([&](int c) { return decisao(documents::LeituraDebitos::Contribuinte, c, nullptr); });
    const auto driverContribuinte = passes([&](int c) { return driver(db, kContribuinte, c, hoje); });
    const auto extrato = passes([&](int c) { return driver(db, kExtrato, c, hoje); });
    const auto imprime = [&](const char* oQue, const std::vector<double>& nosso, const std::vector<double>& base,
                             const std::vector<double>& doExtrato) {
        const Figure f = Figure::of(nosso), b = Figure::of(base), r = Figure::ratio(nosso, base), e = Figure::of(doExtrato);
        std::printf("  %s: %.2f ms (%.2f-%.2f); plain driver same statement %.2f ms, ratio %.2f (%.2f-%.2f); "
                    "SP_EXTRATAO %.2f ms\n",
                    oQue, f.median / 1e6, f.min / 1e6, f.max / 1e6, b.median / 1e6, r.median, r.min, r.max, e.median / 1e6);
    };
    std::printf("certificate decision, one taxpayer of 1000 (%d lines of 200000 rows), mean of %d taxpayers, median of %d "
                "passes (min-max):\n",
                linhas, int(std::size(kContribuintes)), kRuns);
    imprime("through SP_EXTRATAOGERALVENCIMENTO", geral, driverGeral, extrato);
    imprime("through SP_EXTRATAO (as built)", contribuinte, driverContribuinte, extrato);
    const auto leitura = passes([&](int c) {
        QElapsedTimer t;
        t.start();
        documents::DebitosContribuinte(conexao, c, hoje, core::AnoDivida1, documents::LeituraDebitos::Contribuinte);
        return t.nsecsElapsed();
    });
    imprime("of which the debts read through the dataset", leitura, driverContribuinte, extrato);
    std::fflush(stdout);

    // The IPTU history of a municipality added for other owners: a taxpayer's look-ups should not grow with it.
    const int historico = argc > 1 ? std::atoi(argv[1]) : 2500000;
    if (historico <= 0) return 0;
    QElapsedTimer t;
    t.start();
    bench::addIptuHistory(db, historico);
    QSqlQuery q(db);
    bench::run(q, "SELECT COUNT(*) FROM IPTU");
    q.next();
    std::printf("with %d IPTU rows (history added in %.0f s), median of %d passes (min-max), goal 50 ms:\n", q.value(0).toInt(),
                t.elapsed() / 1000.0, kRuns);
    const auto contribuinteHistorico = passes([&](int c) { return decisao(documents::LeituraDebitos::Contribuinte, c, nullptr); });
    const auto driverHistorico = passes([&](int c) { return driver(db, kContribuinte, c, hoje); });
    const auto extratoHistorico = passes([&](int c) { return driver(db, kExtrato, c, hoje); });
    imprime("certificate decision through SP_EXTRATAO", contribuinteHistorico, driverHistorico, extratoHistorico);
    return 0;
}
