// The per-bank receipts of the year by payment date on the statement fixture (200,000 charge rows, every other one
// paid), its paid rows settled by bank 001: reading every row of the whole period against the plain driver reading
// the same procedure rows (judged: at most 2x); then the dívida ativa copy of 50,000 rows: how soon its preview shows the first
// page once the rows are read (judged: at most 1 s) and its memory per row against a report of 5,000 rows (judged:
// ratio at most 1.3).
#include "bench/BestOf.h"
#include "bench/FixtureExtrato.h"
#include "bench/MedidasRelatorio.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/testing/SystemDatabase.h"
#include "reports/RelatorioCobrancas.h"
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;
const QDate kInicio(2015, 1, 1);
const QString kBanco = QStringLiteral("00001");

reports::RelatorioCobrancas::Declaracao declaracao()
{
    return reports::recebimentosDoBanco(reports::Fonte::Pagamento, QStringLiteral("="));
}
// The fixture's years and payment dates agree for some 11,000 rows only: the sizes are measured on the dívida ativa
// copy, the same report of the other years.
reports::RelatorioCobrancas::Declaracao declaracaoGrande()
{
    return reports::recebimentosDoBanco(reports::Fonte::Pagamento, QStringLiteral("<>"));
}

QVariantMap periodo(const QDate& fim)
{
    return {{QStringLiteral("DTI"), kInicio}, {QStringLiteral("DTF"), fim}, {QStringLiteral("BBANCO"), kBanco}};
}

// Every paid row of every table the procedures unite settled by the bank.
void liquidaPeloBanco(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bench::run(q, QStringLiteral("SELECT TRIM(F.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS R "
                                 "ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME WHERE F.RDB$FIELD_NAME = 'BB_BANCOBAIXA' "
                                 "AND R.RDB$VIEW_BLR IS NULL"));
    QStringList tabelas;
    while (q.next()) tabelas << q.value(0).toString();
    QSqlQuery u(db);
    for (const QString& t : tabelas)
        bench::run(u, QStringLiteral("UPDATE %1 SET BB_BANCOBAIXA = '00001' WHERE D_PAGAMENTO IS NOT NULL").arg(t));
}

// The payment dates of the report's rows over the whole period, sorted: the end that holds n rows is the n-th.
std::vector<QDate> pagamentos(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QString(sql).replace(QStringLiteral(":DTI"), QStringLiteral("?")).replace(QStringLiteral(":DTF"), QStringLiteral("?"))
                  .replace(QStringLiteral(":BBANCO"), QStringLiteral("?")));
    for (const QVariant& v : {QVariant(kInicio), QVariant(QDate(2025, 12, 31)), QVariant(kBanco), QVariant(kBanco)}) q.addBindValue(v);
    q.exec();
    std::vector<QDate> datas;
    while (q.next()) datas.push_back(q.value(QStringLiteral("D_PAGAMENTO")).toDate());
    std::sort(datas.begin(), datas.end());
    return datas;
}

qint64 driver(QSqlDatabase db, const QString& sql, int* linhas)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QString(sql).replace(QStringLiteral(":DTI"), QStringLiteral("?")).replace(QStringLiteral(":DTF"), QStringLiteral("?"))
                  .replace(QStringLiteral(":BBANCO"), QStringLiteral("?")));
    for (const QVariant& v : {QVariant(kInicio), QVariant(QDate(2025, 12, 31)), QVariant(kBanco), QVariant(kBanco)}) q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    int n = 0;
    QVariant v;
    while (q.next()) {
        for (int c = 0; c < 10; ++c) v = q.value(c);
        ++n;
    }
    *linhas = n;
    return t.nsecsElapsed();
}

qint64 relatorio(int* linhas)
{
    QElapsedTimer t;
    t.start();
    reports::RelatorioCobrancas r(nullptr, declaracao());
    r.abreDados(periodo(QDate(2025, 12, 31)));
    int n = 0;
    for (r.cdsDados->first(); !r.cdsDados->eof(); r.cdsDados->next()) ++n;
    *linhas = n;
    return t.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::coresETitulo(QStringLiteral("G E R A L - Recebimentos por Período"));
    if (argc == 4 && QByteArray(argv[1]) == "--memory")
        return bench::medeMemoria(QString::fromLocal8Bit(argv[2]), periodo(QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate)),
                                  [] { return std::make_unique<reports::RelatorioCobrancas>(nullptr, declaracaoGrande()); });

    fw::testing::SystemDatabase database;
    auto dm = std::make_unique<core::TdmPrincipal>();
    database.openWith(*dm->KDConnection);
    QSqlDatabase db = dm->KDConnection->database();
    bench::fill(db);
    liquidaPeloBanco(db);

    const QString sql = reports::RelatorioCobrancas(nullptr, declaracao()).sqlDados->sql();
    const std::vector<QDate> datas = pagamentos(db, reports::RelatorioCobrancas(nullptr, declaracaoGrande()).sqlDados->sql());
    if (datas.size() < 50000) {
        std::fprintf(stderr, "only %zu rows\n", datas.size());
        return 1;
    }
    int linhas = 0, linhasRelatorio = 0;
    driver(db, sql, &linhas);  // warm the page cache
    const Turns turnos = alternating(kRuns, [&] { return driver(db, sql, &linhas); }, [&] { return relatorio(&linhasRelatorio); });
    std::printf("plain driver reading the bank's %d rows, per-bank report reading its %d rows:\n", linhas, linhasRelatorio);
    const bool leitura = judge("  per-bank report / plain driver", turnos, 2.0, 1e6);
    printLoad();

    double first = 0;
    {
        reports::RelatorioCobrancas r(nullptr, declaracaoGrande());
        first = bench::primeiraPagina(r, periodo(datas.at(49999)), "per-bank report");
    }
    dm.reset();  // the children open the file themselves
    const double memoryRatio = bench::memoriaPorLinha(QCoreApplication::applicationFilePath(), database.path(),
                                                      {datas.at(4999), datas.at(49999)}, "per-bank report");
    return leitura && first <= 1000 && memoryRatio > 0 && memoryRatio <= 1.3 ? 0 : 1;
}
