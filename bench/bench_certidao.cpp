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
// history of 2.5 million rows (or the count given; 0 skips it) is added for other owners.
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
    // Paired passes: in each, the mean over the taxpayers of ours and then of the other (nanoseconds); a pass to
    // warm the cache and the statements first, not counted.
    const auto pares = [&](const std::function<qint64(int)>& nosso, const std::function<qint64(int)>& outro) {
        for (int c : kContribuintes) nosso(c), outro(c);
        std::pair<std::vector<double>, std::vector<double>> tempos;
        for (int r = 0; r < kRuns; ++r) {
            qint64 a = 0, b = 0;
            for (int c : kContribuintes) a += nosso(c);
            for (int c : kContribuintes) b += outro(c);
            tempos.first.push_back(double(a) / double(std::size(kContribuintes)));
            tempos.second.push_back(double(b) / double(std::size(kContribuintes)));
        }
        return tempos;
    };
    const auto imprime = [&](const char* oQue, const std::pair<std::vector<double>, std::vector<double>>& t) {
        const Figure f = Figure::of(t.first), b = Figure::of(t.second), r = Figure::ratio(t.first, t.second);
        std::printf("  %s: %.2f ms (%.2f-%.2f); plain driver same statement %.2f ms (%.2f-%.2f), ratio median %.2f, "
                    "min %.2f (max %.2f)\n",
                    oQue, f.median / 1e6, f.min / 1e6, f.max / 1e6, b.median / 1e6, b.min / 1e6, b.max / 1e6, r.median,
                    r.min, r.max);
    };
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
    imprime("through SP_EXTRATAO (as built)", contribuinte);
    imprime("of which the debts read through the dataset", leitura);
    imprime("the whole SP_EXTRATAO history of the taxpayer (statement report's read), plain driver", extrato);
    imprime("of which the lines updated to today (no read), against the driver's read", pares(atualiza, driverDe(documents::LeituraDebitos::Contribuinte)));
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
    std::printf("with %d IPTU rows (history added in %.0f s), %d passes (median, min-max), goal 50 ms:\n", q.value(0).toInt(),
                t.elapsed() / 1000.0, kRuns);
    imprime("certificate decision through SP_EXTRATAO",
            pares(decisaoPor(documents::LeituraDebitos::Contribuinte), driverDe(documents::LeituraDebitos::Contribuinte)));
    imprime("the whole SP_EXTRATAO history of the taxpayer, plain driver",
            pares([&](int c) { return driver(db, kExtrato, c, hoje); }, driverDe(documents::LeituraDebitos::Contribuinte)));
    return 0;
}
