// The debtors report on the statement fixture (200,000 charge rows, half unpaid) with IGPM and IPCA rows for
// every month: reading all its unpaid rows and updating each one to today, without layout, against the plain
// driver reading the same procedure rows (judged: at most 2x); then a debtors report of 50,000 rows: how soon its
// preview shows the first page once the rows are read (judged: at most 1 s) and its memory per row against a report
// of 5,000 rows, rows held and PDF export (judged: ratio at most 1.3).
#include "bench/BestOf.h"
#include "bench/FixtureExtrato.h"
#include "bench/MedidasRelatorio.h"
#include "core/Globals.h"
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

QVariantMap periodo(const QDate& inicio, const QDate& fim)
{
    return {{QStringLiteral("DTI"), inicio}, {QStringLiteral("DTF"), fim}, {QStringLiteral("TTRIBUTO"), core::TributoTodos}};
}

// The end of the period from kInicio that holds `linhas` unpaid rows: the due date of the linhas-th unpaid row.
QDate fimPara(QSqlDatabase db, int linhas)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bench::run(q, QStringLiteral("SELECT A.R_DVENCIMENTO FROM SP_EXTRATAOGERALVENCIMENTO('2015-01-01', '2025-12-31') A "
                                 "WHERE A.R_DPAGAMENTO IS NULL"));
    std::vector<QDate> vencimentos;
    while (q.next()) vencimentos.push_back(q.value(0).toDate());
    std::sort(vencimentos.begin(), vencimentos.end());
    return vencimentos.at(size_t(std::min<qsizetype>(linhas, qsizetype(vencimentos.size())) - 1));
}

// The plain driver: the report's own statement prepared, run, and every column of every row read.
qint64 driver(QSqlDatabase db, const QString& sql, const QVariantMap& parametros, int* linhas)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString texto = sql;
    texto.replace(QStringLiteral(":DTI"), QStringLiteral("?")).replace(QStringLiteral(":DTF"), QStringLiteral("?"));
    texto.replace(QStringLiteral(":TTRIBUTO"), QStringLiteral("?"));
    q.prepare(texto);
    for (const char* nome : {"DTI", "DTF", "TTRIBUTO", "TTRIBUTO"}) q.addBindValue(parametros.value(QLatin1String(nome)));
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    int n = 0;
    QVariant v;
    while (q.next()) {
        for (int c = 0; c < 13; ++c) v = q.value(c);
        ++n;
    }
    *linhas = n;
    return t.nsecsElapsed();
}

// The report's way: its rows read into the dataset and each one's updated open value computed.
qint64 relatorio(const QVariantMap& parametros, fw::Money* soma)
{
    QElapsedTimer t;
    t.start();
    reports::RelatorioCobrancas r(nullptr, reports::kDevedores);
    r.abreDados(parametros);
    fw::Money total;
    for (r.cdsDados->first(); !r.cdsDados->eof(); r.cdsDados->next()) total += r.valorAtualizado();
    *soma = total;
    return t.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::coresETitulo(QStringLiteral("G E R A L - Devedores por Período"));
    if (argc == 4 && QByteArray(argv[1]) == "--memory")
        return bench::medeMemoria(QString::fromLocal8Bit(argv[2]),
                                  periodo(kInicio, QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate)),
                                  [] { return std::make_unique<reports::RelatorioCobrancas>(nullptr, reports::kDevedores); });

    fw::testing::SystemDatabase database;
    auto dm = std::make_unique<core::TdmPrincipal>();
    database.openWith(*dm->KDConnection);
    QSqlDatabase db = dm->KDConnection->database();
    bench::fill(db);
    bench::addIndexes(db);

    const QVariantMap todos = periodo(kInicio, QDate(2025, 12, 31));
    const QDate fim5000 = fimPara(db, 5000), fim50000 = fimPara(db, 50000);
    const QString sql = reports::RelatorioCobrancas(nullptr, reports::kDevedores).sqlDados->sql();
    int linhas = 0;
    fw::Money soma;
    driver(db, sql, todos, &linhas);  // warm the page cache
    const Turns turnos = alternating(kRuns, [&] { return driver(db, sql, todos, &linhas); }, [&] { return relatorio(todos, &soma); });
    std::printf("plain driver reading the debtors' %d unpaid rows, debtors report reading them and updating every value "
                "(sum %s):\n", linhas, qPrintable(soma.toString()));
    const bool leitura = judge("  debtors report / plain driver", turnos, 2.0, 1e6);
    printLoad();

    double first = 0;
    {
        reports::RelatorioCobrancas r(nullptr, reports::kDevedores);
        first = bench::primeiraPagina(r, periodo(kInicio, fim50000), "debtors report");
    }

    dm.reset();  // the children open the file themselves
    const double memoryRatio =
        bench::memoriaPorLinha(QCoreApplication::applicationFilePath(), database.path(), {fim5000, fim50000}, "debtors report");
    return leitura && first <= 1000 && memoryRatio > 0 && memoryRatio <= 1.3 ? 0 : 1;
}
