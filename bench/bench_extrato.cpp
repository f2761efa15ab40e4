#include "bench/BestOf.h"
#include "bench/FixtureExtrato.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "documents/DecisaoCertidao.h"
#include "framework/testing/SystemDatabase.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// A taxpayer's statement and certificate decision as the tables grow: on the 200,000-row statement fixture, then
// after the IPTU history of a municipality (2.5 million IPTU rows unless given) is added for other owners. The
// look-ups of one taxpayer should not grow with rows that are not theirs. Each against the plain driver running
// the decision's own statement; median of three runs, each the mean over five taxpayers.
namespace {

constexpr int kRuns = 3;
const int kContribuintes[] = {1, 250, 500, 777, 1000};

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
    if (sql.contains(QLatin1String(":ANO1"))) q.bindValue(QStringLiteral(":ANO1"), core::AnoDivida1);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    while (q.next()) {
    }
    return t.nsecsElapsed();
}

// The decision's own statement, and the statement report's: every row of the taxpayer's whole history.
const QString kDecisao = QStringLiteral(
    "SELECT A.R_IMOVEL, A.R_DOCUMENTO, A.R_PARCELA, A.R_ANO, A.R_VALOR, A.R_DVENCIMENTO, A.R_TRIBUTO\n"
    "FROM SP_EXTRATAO(:CONTRIB, :DTI, :DTF) A\nWHERE "
    "A.R_DPAGAMENTO IS NULL AND A.R_ANO >= :ANO1\nORDER BY A.R_TRIBUTO, A.R_DPAGAMENTO\n");
const QString kExtrato = QStringLiteral("SELECT * FROM SP_EXTRATAO(:CONTRIB, :DTI, :DTF)");

// Milliseconds per taxpayer of one pass over the five.
std::vector<double> porContribuinte(const std::function<qint64(int)>& uma)
{
    for (int c : kContribuintes) uma(c);  // a pass to warm the cache and the statements, not counted
    return timings(kRuns, [&] {
        qint64 total = 0;
        for (int c : kContribuintes) total += uma(c);
        return qint64(total / std::size(kContribuintes));
    });
}

void imprime(const char* oQue, const std::vector<double>& nosso, const std::vector<double>& base, const char* baseNome)
{
    const Figure f = Figure::of(nosso), b = Figure::of(base), r = Figure::ratio(nosso, base);
    std::printf("  %s: %.1f ms (%.1f-%.1f); %s %.1f ms; ratio %.2f (%.2f-%.2f)\n", oQue, f.median / 1e6, f.min / 1e6,
                f.max / 1e6, baseNome, b.median / 1e6, r.median, r.min, r.max);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int historico = argc > 1 ? std::atoi(argv[1]) : 2500000;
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

    const auto mede = [&](const char* tamanho) {
        QSqlQuery q(db);
        bench::run(q, "SELECT COUNT(*) FROM IPTU");
        q.next();
        std::printf("one taxpayer of 1000 (fixture %s, %d IPTU rows), median of %d runs (min-max):\n", tamanho,
                    q.value(0).toInt(), kRuns);
        const auto decisao = porContribuinte([&](int c) {
            QElapsedTimer t;
            t.start();
            documents::DecideCertidao(conexao, c, hoje, indices, documents::LeituraDebitos::Contribuinte);
            return t.nsecsElapsed();
        });
        const auto decisaoDriver = porContribuinte([&](int c) { return driver(db, kDecisao, c, hoje); });
        const auto extrato = porContribuinte([&](int c) { return driver(db, kExtrato, c, hoje); });
        imprime("certificate decision", decisao, decisaoDriver, "plain driver same statement");
        imprime("taxpayer statement (SP_EXTRATAO, whole history)", extrato, std::vector<double>(kRuns, 50e6),
                "goal");
    };
    mede("as built");
    QElapsedTimer t;
    t.start();
    bench::addIptuHistory(db, historico);
    std::printf("IPTU history added in %.1f s\n", t.elapsed() / 1000.0);
    mede("with the IPTU history");
    return 0;
}
