// The general yearly list of open charges ("G E R A L - Dívida Ativa por Ano") of 2020 on the statement fixture
// (200,000 charge rows over eight years, half of them paid, and the agreement instalments of 2020) with IGPM and
// IPCA rows for every month: reading its rows and updating each one to today, without layout, against the plain
// driver reading the same procedure rows (judged: at most 2x).
#include "bench/BestOf.h"
#include "bench/FixtureExtrato.h"
#include "bench/LeituraDriver.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/testing/SystemDatabase.h"
#include "reports/RelatorioCobrancas.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kRuns = 5;

qint64 driver(QSqlDatabase db, const QString& sql, const QVariantMap& parametros, size_t* linhas)
{
    QElapsedTimer t;
    t.start();
    *linhas = leComODriver(db, {sql}, parametros).size();
    return t.nsecsElapsed();
}

// The report's way: its rows read into the dataset and each one's updated open value computed.
qint64 relatorio(const QVariantMap& parametros, int* linhas, fw::Money* soma)
{
    QElapsedTimer t;
    t.start();
    reports::RelatorioCobrancas r(nullptr, reports::kDividaAtivaAno);
    r.abreDados(parametros);
    fw::Money total;
    for (r.cdsDados->first(); !r.cdsDados->eof(); r.cdsDados->next()) total += r.valorAtualizado();
    *linhas = r.cdsDados->recordCount();
    *soma = total;
    return t.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    core::TituloRelatorio = QStringLiteral("G E R A L - Dívida Ativa por Ano");

    fw::testing::SystemDatabase database;
    core::TdmPrincipal dm;
    database.openWith(*dm.KDConnection);
    QSqlDatabase db = dm.KDConnection->database();
    bench::fill(db);
    bench::addIndexes(db);

    const QVariantMap ano{{QStringLiteral("AANO"), QStringLiteral("2020")}, {QStringLiteral("TTRIBUTO"), core::TributoTodos}};
    const QString sql = reports::RelatorioCobrancas(nullptr, reports::kDividaAtivaAno).sqlDados->sql();
    size_t direto = 0;
    int lidas = 0;
    fw::Money soma;
    driver(db, sql, ano, &direto);  // warm the page cache
    const Turns turnos = alternating(kRuns, [&] { return driver(db, sql, ano, &direto); }, [&] { return relatorio(ano, &lidas, &soma); });
    std::printf("plain driver reading the %zu open rows of 2020, general yearly list reading its %d rows and updating every "
                "value (sum %s):\n", direto, lidas, qPrintable(soma.toString()));
    const bool held = judge("  general yearly list / plain driver", turnos, 2.0, 1e6);
    printLoad();
    return held && size_t(lidas) == direto ? 0 : 1;
}
