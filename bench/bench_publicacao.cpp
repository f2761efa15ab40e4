#include "bench/BestOf.h"
#include "bench/FixtureExtrato.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include "reports/FiscoraXMLs.h"
#include "reports/PublicarPortal.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

// The two exports a municipality runs over its whole data: the payments XML of a month with 50,000 releases
// across the charge tables, and the taxpayers' certificate script for 50,000 taxpayers with 500,000 charges, each
// against the plain driver reading the same rows, the two sides taking turns. The XML is judged from fifteen pairs
// timed by each run's own time (its waits for a CPU taken out, so that a loaded machine's scheduler weighs on
// neither side): the median of their ratios at most 1.15x and none over 1.3x; the script from three, the median at
// most 2x.
namespace {

constexpr int kRuns = 3;
constexpr int kParesXml = 15;
constexpr int kLiberadosPorTabela = 2000;  // 25 tables hold rows: 50,000 releases
constexpr int kContribuintes = 50000;
constexpr int kCobrancas = 500000;

// Every row of `sql` fetched with the driver, its '?' bound to `valores` in turn.
qint64 leComODriver(QSqlDatabase db, const QString& sql, const QVariantList& valores, int* linhas = nullptr)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    const int colunas = q.record().count();
    int n = 0;
    while (q.next())
        for (int i = 0; i < colunas; ++i) q.value(i), ++n;
    if (linhas) *linhas = n;
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::testing::SystemDatabase database;
    core::TdmPrincipal dm;
    database.openWith(*dm.KDConnection);
    QSqlDatabase db = dm.KDConnection->database();
    fw::data::Connection& conexao = *dm.KDConnection;
    QTemporaryDir pasta;

    // The statement fixture (200,000 charges of 1,000 taxpayers in 25 tables), 2,000 rows of each released in
    // March 2022 on the day of the month they fall due.
    bench::fill(db);
    QSqlQuery q(db);
    for (const char* tabela : {"IPTU", "TLF", "TAXI", "LOTESGUIAS", "LOTESTAXAS", "LOTESVENDAS", "HABITESE", "ITBI",
                               "NOTAAVULSA", "ALVARACONSTRUCAO", "ALVARADEMOLICAO", "ALVARADESMEMBRAMENTO", "ALVARALOTEAMENTO",
                               "ALVARAOUTROS", "ALVARAREFORMA", "OUTRASTAXAS", "ISSQN", "IR", "FEIRA", "CERTIDAO",
                               "IPTU_PARCELAS", "ISSQN_PARCELAS", "OUTRASTAXAS_PARCELAS", "TAXI_PARCELAS", "TLF_PARCELAS"})
        bench::run(q, QStringLiteral("UPDATE %1 SET D_LIBERACAO = DATEADD(EXTRACT(DAY FROM D_VENCIMENTO) - 1 DAY TO DATE '2022-03-01') "
                                     "ROWS %2")
                          .arg(QLatin1String(tabela))
                          .arg(kLiberadosPorTabela));
    const QDate inicio(2022, 3, 1), fim(2022, 3, 31);
    QVariantList periodo;
    const QString consultaXml = reports::ConsultaPagamentosLiberados();
    for (int i = 0; i < consultaXml.count(QLatin1Char('?')) / 2; ++i) periodo << inicio << fim;
    int liberados = 0;
    const QString arquivoXml = pasta.filePath(QStringLiteral("Fiscora.xml"));
    // Judged on each run's own time (its wall time less its waits for a CPU), the wall times shown beside.
    Turns paredeXml;
    const auto cronometra = [](std::vector<double>& parede, const std::function<void()>& trabalho) {
        QElapsedTimer t;
        t.start();
        const qint64 proprio = OwnTime::of(trabalho);
        parede.push_back(double(t.elapsed()));
        return proprio;
    };
    const Turns turnosXml = alternating(
        kParesXml, [&] { return cronometra(paredeXml.driver, [&] { leComODriver(db, consultaXml, periodo); }); },
        [&] { return cronometra(paredeXml.program, [&] { liberados = reports::GravaXmlPagamentos(conexao, inicio, fim, arquivoXml); }); });
    std::printf("payments XML of March 2022, %d releases, %lld bytes:\n", liberados, (long long)QFileInfo(arquivoXml).size());
    const bool mediana = judge("  XML file, own time", turnosXml, 1.15);
    const Figure razoes = Figure::ratio(turnosXml.program, turnosXml.driver);
    std::printf("    slowest pair %.2f, goal <= 1.30 %s; the first pair, as the clerk's new process runs it, %.2f\n",
                razoes.max, verdict(razoes.max, 1.3), turnosXml.program[0] / qMax(1.0, turnosXml.driver[0]));
    printPairs(turnosXml);
    describe("  XML file, wall time", paredeXml);
    printPairs(paredeXml);
    const bool xml = mediana && razoes.max <= 1.3;
    printLoad();
    if (argc > 1 && QByteArray(argv[1]) == "--xml") return xml ? 0 : 1;

    // 50,000 taxpayers with a full CPF and 500,000 charges: the fixture's, and other taxes of every taxpayer over
    // the years 2015 to 2024, every third paid.
    bench::run(q, QStringLiteral("UPDATE CONTRIBUINTES SET CPF = '111.111.' || LPAD(I_IDCONTRIBUINTE, 6, '0')"));
    bench::run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN WHILE (i < %2) DO BEGIN "
                                 "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, ENDERECO, BAIRRO) VALUES "
                                 "(:i + 1, 'CONTRIBUINTE D''' || :i, 'F', '111.111.' || LPAD(:i + 1, 6, '0'), 'RUA SÃO JOÃO', "
                                 "'CENTRO'); i = i + 1; END END")
                          .arg(bench::kTaxpayers)
                          .arg(kContribuintes));
    const int extras = kCobrancas - 25 * bench::kRowsPerTable;
    bench::run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE dt DATE; BEGIN WHILE (i < %1) DO BEGIN "
                                 "dt = DATEADD(MOD(:i, 3650) DAY TO DATE '2015-01-01'); "
                                 "INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
                                 "VALUES ('X' || LPAD(MOD(:i, 99999), 5, '0'), CAST(2015 + :i / 99999 AS VARCHAR(4)), "
                                 "MOD(:i, %2) + 1, 12.30, :dt, IIF(MOD(:i, 3) = 0, :dt, NULL)); i = i + 1; END END")
                          .arg(extras)
                          .arg(kContribuintes));
    bench::refreshStatistics(q);
    core::AnoTrabalho = QStringLiteral("2022");
    core::AnoDivida5 = QStringLiteral("2021");
    core::AnoDivida4 = QStringLiteral("2020");
    core::AnoDivida3 = QStringLiteral("2019");
    core::AnoDivida2 = QStringLiteral("2018");
    core::AnoDivida1 = QStringLiteral("2017");
    const QDate hoje = QDate::currentDate();

    // The plain driver reads the records and the open debts of the six years, which decide the flag.
    const reports::TabelaPortal tabela = reports::TabelaCertidoes();
    const QString debitos = QStringLiteral(
        "SELECT A.R_VALOR, A.R_CONTRIBUINTE, A.R_IMOVEL FROM SP_EXTRATAOGERALVENCIMENTO(?, ?) A WHERE A.R_DPAGAMENTO IS NULL "
        "AND A.R_ANO IN ('2017', '2018', '2019', '2020', '2021', '2022') ORDER BY A.R_CONTRIBUINTE");
    int registros = 0, abertos = 0;
    // The clerk's own run: the publishing dialog answered Yes, from the click to its file in place.
    core::DiretorioSistema = pasta.path();
    core::CodigoCliente = 22;
    core::NomePrefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE BENCH");
    fw::testing::MessageRecorder mensagens;
    int linhas = 0;
    const auto driverScript = [&] {
        db.transaction();
        const qint64 ms = leComODriver(db, tabela.consulta, {}, &registros) +
                          leComODriver(db, debitos, {QDate(1, 1, 1), hoje}, &abertos);
        db.commit();
        return ms;
    };
    const Turns turnosScript = alternating(kRuns, driverScript, [&] {
        TFrm_PublicarCertidao dialogo;
        mensagens.answer(true);
        QElapsedTimer t;
        t.start();
        dialogo.BBotaClick();
        const qint64 ms = t.elapsed();
        QFile arquivo(dialogo.arquivoGerado());
        if (dialogo.arquivoGerado().isEmpty() || !arquivo.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "publishing failed: %s\n", qPrintable(mensagens.last()));
            std::exit(1);
        }
        linhas = int(arquivo.readAll().count('\n'));
        return ms;
    });
    std::printf("taxpayers' certificate script, %d taxpayers, %d charges (%d statements; the driver read %d values):\n",
                kContribuintes, kCobrancas, linhas, registros + abertos);
    const bool script = judge("  script", turnosScript, 2.0);
    printLoad();
    return xml && script ? 0 : 1;
}
