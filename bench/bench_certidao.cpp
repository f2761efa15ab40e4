#include "bench/BestOf.h"
#include "bench/FixtureExtrato.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "documents/DecisaoCertidao.h"
#include "framework/data/Query.h"
#include "framework/testing/SystemDatabase.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <map>

// One taxpayer certificate's decision (debt read, verdict, lines updated to today; no rendering) on the
// 200,000-row statement fixture, against the plain driver running the same statement and against the
// taxpayer's own statement procedure (the statement report's read: the whole history); then again after an IPTU
// history of 2.5 million rows (or the count given; 0 skips it) is added for other owners. Judged: the decision as
// built at most 1.2x the driver, from the median of the passes; with the history, at most 50 ms.
namespace {

// Passes of ours and the driver alternate, so a change of the machine's load weighs on both alike.
constexpr int kRuns = 15;
const int kContribuintes[] = {1, 250, 500, 777, 1000};

// The plain driver: the statement prepared, run and every row fetched.
qint64 driver(QSqlDatabase db, const QString& sql, int contribuinte, const QDate& hoje)
{
    QElapsedTimer t;
    t.start();
    const fw::data::ParsedSql texto = fw::data::parseNamedParameters(sql);
    const QVariantMap valores{{QStringLiteral("CONTRIB"), contribuinte}, {QStringLiteral("DTI"), QDate(1, 1, 1)},
                              {QStringLiteral("DTF"), hoje}, {QStringLiteral("ANO1"), core::AnoDivida1}};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(texto.text);
    for (int i = 0; i < texto.names.size(); ++i) q.bindValue(i, valores.value(texto.names[i]));
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    while (q.next()) {
    }
    return t.nsecsElapsed();
}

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
    // Paired passes, the driver's first: in each, the mean over the taxpayers of the driver and then of ours
    // (nanoseconds); a pass to warm the cache and the statements first, not counted.
    const auto pares = [&](const std::function<qint64(int)>& nosso, const std::function<qint64(int)>& outro) {
        for (int c : kContribuintes) outro(c), nosso(c);
        const auto media = [](const std::function<qint64(int)>& lado) {
            return [&lado] {
                qint64 soma = 0;
                for (int c : kContribuintes) soma += lado(c);
                return soma / qint64(std::size(kContribuintes));
            };
        };
        return alternating(kRuns, media(outro), media(nosso));
    };
    const auto imprime = [](const char* oQue, const Turns& t) { describe((QByteArray("  ") + oQue).constData(), t, 1e6); };
    const auto decisaoPor = [&](documents::LeituraDebitos leitura) {
        return [&, leitura](int c) { return decisao(leitura, c, &linhas); };
    };
    const auto driverDe = [&](documents::LeituraDebitos leitura) {
        const QString sql = documents::TextoDebitosContribuinte(leitura);
        return [&, sql](int c) { return driver(db, sql, c, hoje); };
    };
    const auto leituraSo = [&](int c) {
        QElapsedTimer t;
        t.start();
        documents::DebitosContribuinte(conexao, c, hoje, core::AnoDivida1, documents::LeituraDebitos::Contribuinte);
        return t.nsecsElapsed();
    };
    // The lines updated to today alone, on the debts read once: what the decision adds to the read.
    std::map<int, QList<registers::DebitoCertidao>> lidos;
    for (int c : kContribuintes)
        lidos[c] = documents::DebitosContribuinte(conexao, c, hoje, core::AnoDivida1, documents::LeituraDebitos::Contribuinte);
    const auto atualiza = [&](int c) {
        QElapsedTimer t;
        t.start();
        registers::MontaListaCertidao(lidos[c], hoje, indices);
        return t.nsecsElapsed();
    };
    const auto geral = pares(decisaoPor(documents::LeituraDebitos::Geral), driverDe(documents::LeituraDebitos::Geral));
    const auto contribuinte =
        pares(decisaoPor(documents::LeituraDebitos::Contribuinte), driverDe(documents::LeituraDebitos::Contribuinte));
    const auto leitura = pares(leituraSo, driverDe(documents::LeituraDebitos::Contribuinte));
    const auto extrato = pares([&](int c) { return driver(db, kExtrato, c, hoje); }, driverDe(documents::LeituraDebitos::Contribuinte));
    std::printf("certificate decision, one taxpayer of 1000 (%d lines of 200000 rows), mean of %d taxpayers, %d passes "
                "alternating with the plain driver, median and min-max:\n",
                linhas, int(std::size(kContribuintes)), kRuns);
    imprime("through SP_EXTRATAOGERALVENCIMENTO", geral);
    bool held = judge("  through SP_EXTRATAO (as built)", contribuinte, 1.2, 1e6);
    imprime("of which the debts read through the dataset", leitura);
    imprime("the whole SP_EXTRATAO history of the taxpayer (statement report's read), plain driver", extrato);
    imprime("of which the lines updated to today (no read), against the driver's read", pares(atualiza, driverDe(documents::LeituraDebitos::Contribuinte)));
    printLoad();

    // The IPTU history of a municipality added for other owners: a taxpayer's look-ups should not grow with it.
    const int historico = argc > 1 ? std::atoi(argv[1]) : 2500000;
    if (historico <= 0) return held ? 0 : 1;
    QElapsedTimer t;
    t.start();
    bench::addIptuHistory(db, historico);
    QSqlQuery q(db);
    bench::run(q, "SELECT COUNT(*) FROM IPTU");
    q.next();
    std::printf("with %d IPTU rows (history added in %.0f s), %d passes (median, min-max):\n", q.value(0).toInt(),
                t.elapsed() / 1000.0, kRuns);
    const Turns comHistorico =
        pares(decisaoPor(documents::LeituraDebitos::Contribuinte), driverDe(documents::LeituraDebitos::Contribuinte));
    imprime("certificate decision through SP_EXTRATAO", comHistorico);
    const double ms = Figure::of(comHistorico.program).median / 1e6;
    std::printf("  certificate decision: %.2f ms (goal <= 50 ms) %s\n", ms, verdict(ms, 50));
    imprime("the whole SP_EXTRATAO history of the taxpayer, plain driver",
            pares([&](int c) { return driver(db, kExtrato, c, hoje); }, driverDe(documents::LeituraDebitos::Contribuinte)));
    printLoad();
    return held && ms <= 50 ? 0 : 1;
}
