// The district report "IPTU em Aberto" with only the district typed, over 200,000 open IPTU rows due in 2022 of the
// 50,000 properties of district 1 (and 40,000 rows of district 2 left out): reading its rows against the plain
// driver running the same statement (judged: at most 2x); how soon the preview shows the first page once the rows
// are read (judged: at most 1 s); its memory per row at 50,000 rows against 5,000 rows (judged: ratio at most 1.3).
#include "bench/BestOf.h"
#include "bench/MedidasRelatorio.h"
#include "core/Globals.h"
#include "framework/testing/SystemDatabase.h"
#include "reports/RelatoriosPeriodoIPTU.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

namespace {

constexpr int kRuns = 3;
constexpr int kImoveis = 50000, kImoveisOutroDistrito = 10000, kParcelas = 4;
const QDate kInicio(2022, 1, 1), kFim(2022, 12, 31);

void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Properties 1..kImoveis in district 1, the rest in district 2, sector and block varying; four open instalments
// each, due over the days of 2022.
void preenche(QSqlDatabase db)
{
    QSqlQuery q(db);
    run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1000) DO BEGIN "
                          "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (:i + 1, 'CONTRIBUINTE ' || :i, 'F'); "
                          "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (:i + 1, 'RUA ' || :i); i = i + 1; END END"));
    run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE d VARCHAR(1); DECLARE s VARCHAR(3); DECLARE k VARCHAR(19); "
                          "BEGIN WHILE (i < %1) DO BEGIN d = IIF(i < %2, '1', '2'); s = LPAD(MOD(i, 50), 3, '0'); "
                          "k = d || '.' || s || '.' || LPAD(MOD(i / 50, 1000), 3, '0') || '.' || LPAD(i / 50000, 4, '0') || '.0001'; "
                          "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO, DISTRITO, SETOR, QUADRA, LOTE, UNIDADE) "
                          "VALUES (:k, MOD(:i, 1000) + 1, MOD(:i, 1000) + 1, MOD(:i, 900) + 1, :d, :s, LPAD(MOD(:i / 50, 1000), 3, '0'), "
                          "LPAD(:i / 50000, 4, '0'), '0001'); "
                          "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_IPTULIQUIDO, N_TAXAS, N_MULTA, N_JUROS, N_VALORFINAL, D_VENCIMENTO) "
                          "SELECT :k, LPAD(p, 2, '0'), '2022', 80.25, 20.10, 0, 0, 100.35, DATEADD(MOD(:i * 7 + p * 91, 365) DAY TO DATE '2022-01-01') "
                          "FROM (SELECT 1 AS p FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
                          "SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE); i = i + 1; END END")
                 .arg(kImoveis + kImoveisOutroDistrito)
                 .arg(kImoveis));
    run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE n VARCHAR(63); BEGIN FOR SELECT RDB$INDEX_NAME FROM RDB$INDICES "
                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :n DO EXECUTE STATEMENT 'SET STATISTICS INDEX ' || TRIM(n); END"));
}

QVariantMap soDistrito(const QDate& fim)
{
    return {{QStringLiteral("DTI"), kInicio}, {QStringLiteral("DTF"), fim},   {QStringLiteral("UM"), QStringLiteral("1")},
            {QStringLiteral("DOIS"), QString()}, {QStringLiteral("TRES"), QString()}, {QStringLiteral("QUATRO"), QString()},
            {QStringLiteral("CINCO"), QString()}};
}

std::unique_ptr<reports::RelatorioPeriodoIPTU> emAberto()
{
    return std::make_unique<reports::RelatorioPeriodoIPTU>(nullptr, reports::kIPTUDoDistrito.emAberto);
}

// The end of the period from 1 January that holds `linhas` rows of district 1.
QDate fimPara(QSqlDatabase db, int linhas)
{
    QSqlQuery q(db);
    run(q, QStringLiteral("SELECT A.D_VENCIMENTO FROM IPTU A JOIN IMOVEIS B ON A.IDIMOVEL = B.IDIMOVEL WHERE B.DISTRITO = '1' "
                          "ORDER BY A.D_VENCIMENTO ROWS %1 TO %1")
                 .arg(linhas));
    return q.next() ? q.value(0).toDate() : kFim;
}

// The plain driver: the report's own statement, its named parameters bound in order, every column of every row read.
qint64 driver(QSqlDatabase db, const QString& sql, const QVariantMap& parametros, int* linhas)
{
    QElapsedTimer t;
    t.start();
    static const QRegularExpression nome(QStringLiteral(":([A-Z]+)"));
    QStringList ordem;
    for (const auto& m : nome.globalMatch(sql)) ordem << m.captured(1);
    QString texto = sql;
    texto.replace(nome, QStringLiteral("?"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(texto);
    for (const QString& n : ordem) q.addBindValue(parametros.value(n));
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    int n = 0;
    QVariant v;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int c = 0; c < colunas; ++c) v = q.value(c);
        ++n;
    }
    *linhas = n;
    return t.nsecsElapsed();
}

qint64 relatorio(const QVariantMap& parametros, int* linhas)
{
    QElapsedTimer t;
    t.start();
    auto r = emAberto();
    r->abreDados(parametros);
    *linhas = r->cdsDados->recordCount();
    return t.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::coresETitulo(QStringLiteral("IPTU em Aberto por Período do Distrito"));
    if (argc == 4 && QByteArray(argv[1]) == "--memory")
        return bench::medeMemoria(QString::fromLocal8Bit(argv[2]), soDistrito(QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate)),
                                  emAberto);

    fw::testing::SystemDatabase database;
    auto dm = std::make_unique<core::TdmPrincipal>();
    database.openWith(*dm->KDConnection);
    QSqlDatabase db = dm->KDConnection->database();
    preenche(db);

    const QVariantMap ano = soDistrito(kFim);
    const QString sql = emAberto()->sqlDados->sql();
    int direto = 0, lidas = 0;
    driver(db, sql, ano, &direto);  // warm the page cache
    const Turns turnos = alternating(kRuns, [&] { return driver(db, sql, ano, &direto); }, [&] { return relatorio(ano, &lidas); });
    std::printf("plain driver reading district 1's %d open rows, district report reading its %d rows:\n", direto, lidas);
    const bool leitura = judge("  district report / plain driver", turnos, 2.0, 1e6);
    printLoad();

    const double first = bench::primeiraPagina(*emAberto(), ano, "district report");

    const QDate fim5000 = fimPara(db, 5000), fim50000 = fimPara(db, 50000);
    dm.reset();  // the children open the file themselves
    const double memoryRatio =
        bench::memoriaPorLinha(QCoreApplication::applicationFilePath(), database.path(), {fim5000, fim50000}, "district report");
    return leitura && first <= 1000 && memoryRatio > 0 && memoryRatio <= 1.3 ? 0 : 1;
}
