// The IPTU list ("Relatório - I P T U") over 200,000 IPTU rows (50,000 properties of 1,000 owners, four instalments
// each): reading its rows against the plain driver reading the same rows (judged: at most 2x); how soon the preview
// shows the first page once the rows are read (judged: at most 1 s); its memory per row on a register of 50,000 rows
// against one of 5,000 (judged: ratio at most 1.3). Then the district summary ("Relatório Resumido do IPTU -
// Distrito e Setor") over the same 50,000 properties against the plain driver's one grouped read (judged: at most 2x).
#include "bench/BestOf.h"
#include "bench/FixtureExtrato.h"
#include "bench/LeituraDriver.h"
#include "bench/MedidasRelatorio.h"
#include "framework/testing/SystemDatabase.h"
#include "reports/ListasIPTU.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRuns = 5;
constexpr int kParcelas = 4;

// `imoveis` properties of 1,000 owners in nine districts of fifty sectors, a tenth without built area and a tenth
// with it unknown, each with four IPTU instalments of 2022.
void preenche(QSqlDatabase db, int imoveis)
{
    QSqlQuery q(db);
    bench::run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1000) DO BEGIN "
                                 "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (:i + 1, 'CONTRIBUINTE ' || :i, 'F'); "
                                 "i = i + 1; END END"));
    bench::run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE d VARCHAR(1); DECLARE s VARCHAR(3); DECLARE k VARCHAR(19); "
                                 "BEGIN WHILE (i < %1) DO BEGIN d = MOD(i, 9) + 1; s = LPAD(MOD(i / 9, 50), 3, '0'); "
                                 "k = d || '.' || s || '.' || LPAD(MOD(i / 450, 1000), 3, '0') || '.' || LPAD(i / 450000, 4, '0') || '.0001'; "
                                 "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, DISTRITO, SETOR, N_AREACONSTRUIDA, N_IPTU) "
                                 "VALUES (:k, MOD(:i, 1000) + 1, :d, :s, DECODE(MOD(:i, 10), 0, 0, 1, NULL, 120.5), 80.25 + MOD(:i, 7)); "
                                 "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) "
                                 "SELECT :k, LPAD(p, 2, '0'), '2022', 100.35, DATEADD(p * 91 DAY TO DATE '2022-01-01') "
                                 "FROM (SELECT 1 AS p FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
                                 "SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE); i = i + 1; END END")
                            .arg(imoveis));
    bench::refreshStatistics(q);
}

qint64 driver(QSqlDatabase db, const QString& sql, size_t* linhas)
{
    QElapsedTimer t;
    t.start();
    *linhas = leComODriver(db, {sql}, {}).size();
    return t.nsecsElapsed();
}

template <class Relatorio> qint64 relatorio(int* linhas)
{
    QElapsedTimer t;
    t.start();
    Relatorio r(nullptr);
    r.abreDados({});
    *linhas = r.cdsDados->recordCount();
    return t.nsecsElapsed();
}

// Prints the figure of a read against the plain driver; returns the median ratio.
template <class Relatorio> double compara(QSqlDatabase db, const char* nome, const char* linhasDoDriver)
{
    const QString sql = Relatorio(nullptr).sqlDados->sql();
    size_t direto = 0;
    int lidas = 0;
    driver(db, sql, &direto);  // warm the page cache
    const Turns turnos = alternating(kRuns, [&] { return driver(db, sql, &direto); }, [&] { return relatorio<Relatorio>(&lidas); });
    std::printf("plain driver %s (%zu rows), %s reading its %d rows:\n", linhasDoDriver, direto, nome, lidas);
    judge((QByteArray("  ") + nome + " / plain driver").constData(), turnos, 2.0, 1e6);
    printLoad();
    return size_t(lidas) == direto ? Figure::ratio(turnos.program, turnos.driver).median : 99;
}

// A database file of `imoveis` properties for a memory child, closed again so the child can open it.
std::unique_ptr<fw::testing::SystemDatabase> registro(int imoveis)
{
    auto database = std::make_unique<fw::testing::SystemDatabase>();
    core::TdmPrincipal dm;
    database->openWith(*dm.KDConnection);
    preenche(dm.KDConnection->database(), imoveis);
    return database;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::coresETitulo(QStringLiteral("Relatório - I P T U"));
    if (argc == 3 && QByteArray(argv[1]) == "--memory")
        return bench::medeMemoria(QString::fromLocal8Bit(argv[2]), {}, [] { return std::make_unique<TFrm_Relatorio26>(nullptr); });

    double ratioLista = 0, first = 0, ratioResumo = 0;
    {
        fw::testing::SystemDatabase database;
        core::TdmPrincipal dm;
        database.openWith(*dm.KDConnection);
        QSqlDatabase db = dm.KDConnection->database();
        preenche(db, 200000 / kParcelas);

        ratioLista = compara<TFrm_Relatorio26>(db, "IPTU list", "reading every IPTU row with its owner");
        {
            TFrm_Relatorio26 r(nullptr);
            first = bench::primeiraPagina(r, {}, "IPTU list");
        }
        core::TituloRelatorio = QStringLiteral("Relatório Resumido do IPTU - Distrito e Setor");
        ratioResumo = compara<TFrm_Relatorio27>(db, "district summary", "grouping the 50000 properties by district and sector");
        core::TituloRelatorio = QStringLiteral("Relatório - I P T U");
    }

    const auto pequeno = registro(5000 / kParcelas), grande = registro(50000 / kParcelas);
    const double memoryRatio = bench::memoriaPorLinha(QCoreApplication::applicationFilePath(),
                                                      {{pequeno->path()}, {grande->path()}}, "IPTU list");
    return ratioLista <= 2.0 && first <= 1000 && memoryRatio > 0 && memoryRatio <= 1.3 && ratioResumo <= 2.0 ? 0 : 1;
}
