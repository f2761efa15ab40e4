// Fetching and inserting charge-like rows through the client dataset against the plain QSqlQuery driver, same run,
// the driver first in each of three pairs (judged: each at most 1.5x, from the median).
#include "bench/BestOf.h"
#include "framework/data/ClientDataset.h"
#include "framework/testing/DatabaseFixtures.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <vector>

using namespace fw::data;
using fw::Decimal;

namespace {

const int kFetchRows = 200000;
const int kInsertRows = 50000;

const char* columns =
    "I_ID INTEGER NOT NULL PRIMARY KEY, IDIMOVEL VARCHAR(19), PARCELA VARCHAR(2), ANO VARCHAR(4), "
    "N_VALOR NUMERIC(15,2), N_TEXPEDIENTE NUMERIC(15,2), N_TLIMPEZA NUMERIC(15,2), N_TMELHORIA NUMERIC(15,2), "
    "N_TAXAS NUMERIC(15,2), N_MULTA NUMERIC(15,2), N_JUROS NUMERIC(15,2), N_DESCONTO NUMERIC(15,2), "
    "N_VALORFINAL NUMERIC(15,2), D_VENCIMENTO DATE, D_PAGAMENTO DATE, BB_NOSSONUM VARCHAR(20), BB_CBARRAS VARCHAR(44), "
    "BB_CBARRASN VARCHAR(56), DIGITADO VARCHAR(100), IDRECEITA VARCHAR(16)";
const char* names =
    "I_ID, IDIMOVEL, PARCELA, ANO, N_VALOR, N_TEXPEDIENTE, N_TLIMPEZA, N_TMELHORIA, N_TAXAS, N_MULTA, N_JUROS, "
    "N_DESCONTO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, DIGITADO, IDRECEITA";

// Values of row i, as the program holds them.
QVariantList rowValues(int i)
{
    QVariantList v;
    v << i << QStringLiteral("1.001.001.%1.0001").arg(i % 10000, 4, 10, QLatin1Char('0')) << QString::number(i % 12 + 1).rightJustified(2, '0')
      << QStringLiteral("2024");
    for (int k = 0; k < 9; ++k) v << QVariant::fromValue(Decimal::fromCents(12345 + i % 1000 + k));
    v << QDate(2024, 1 + i % 12, 10) << QVariant() << QStringLiteral("%1").arg(i, 17, 10, QLatin1Char('0'))
      << QStringLiteral("8").repeated(44) << QStringLiteral("81600000001 2 23450011001 3 00100100101 2 00000000001 1")
      << QStringLiteral("000.000.000-00 - CLERK NAME") << QStringLiteral("1.1.1.8.01.1.0.0");
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::TempDatabase db(QStringLiteral("BENCH.FDB"));
    Connection& c = db.connection();
    c.execute(QStringLiteral("CREATE TABLE COBRANCA (%1)").arg(columns));
    c.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
        "INSERT INTO COBRANCA (%2) VALUES (:I, '1.001.001.' || LPAD(MOD(:I, 10000), 4, '0') || '.0001', "
        "LPAD(MOD(:I, 12) + 1, 2, '0'), '2024', 123.45, 10.01, 5.02, 3.03, 18.06, 2.47, 1.23, 0.50, 139.71, "
        "DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01'), NULL, LPAD(:I, 17, '0'), LPAD('', 44, '8'), "
        "'81600000001 2 23450011001 3 00100100101 2 00000000001 1', '000.000.000-00 - CLERK NAME', '1.1.1.8.01.1.0.0'); "
        "I = I + 1; END END").arg(kFetchRows).arg(names));
    const QString select = QStringLiteral("SELECT %1 FROM COBRANCA").arg(names);
    c.scalar(QStringLiteral("SELECT COUNT(*) FROM COBRANCA"));  // one full scan first: the new rows' first visit costs extra

    // Fetch: the client dataset against the driver reading every value into memory, the two taking turns.
    Query sql(&c);
    sql.setSql(select);
    Provider dsp(&sql);
    const auto datasetFetchRun = [&] {
        QElapsedTimer t;
        t.start();
        ClientDataset cds(&dsp);
        cds.open();
        if (cds.recordCount() != kFetchRows) qFatal("dataset fetched %d rows", cds.recordCount());
        return t.elapsed();
    };
    const auto driverFetchRun = [&] {
        QElapsedTimer t;
        t.start();
        std::vector<QVector<QVariant>> rows;
        rows.reserve(kFetchRows);
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.exec(select);
        const int n = q.record().count();
        while (q.next()) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i) row[i] = q.value(i);
            rows.push_back(std::move(row));
        }
        if (int(rows.size()) != kFetchRows) qFatal("driver fetched %d rows", int(rows.size()));
        return t.elapsed();
    };
    const Turns fetch = alternating(3, driverFetchRun, datasetFetchRun);
    // Inserts in one transaction: the driver with one prepared statement, against append + applyUpdates.
    std::vector<QVariantList> values;
    values.reserve(kInsertRows);
    for (int i = 0; i < kInsertRows; ++i) values.push_back(rowValues(i));
    // Each insert into a table of its own, the driver first in each of three pairs.
    int driverTable = 0, datasetTable = 0;
    std::vector<double> appendAndApply;
    const Turns insert = alternating(
        3,
        [&] {
            const QString table = QStringLiteral("COBRANCA_A%1").arg(++driverTable);
            c.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
            QElapsedTimer t;
            t.start();
            QSqlDatabase d = c.database();
            d.transaction();
            QSqlQuery q(d);
            q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names, QStringLiteral("?, ").repeated(19) + "?"));
            for (const QVariantList& row : values) {
                for (int i = 0; i < row.size(); ++i) {
                    const QVariant& v = row.at(i);
                    q.bindValue(i, v.metaType() == QMetaType::fromType<Decimal>() ? QVariant(v.value<Decimal>().toDouble()) : v);
                }
                if (!q.exec()) qFatal("driver insert failed");
            }
            q.finish();
            q = QSqlQuery();
            d.commit();
            return t.elapsed();
        },
        [&] {
            const QString table = QStringLiteral("COBRANCA_B%1").arg(++datasetTable);
            c.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
            Query sqlB(&c);
            sqlB.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE I_ID = :UM").arg(names, table));
            Provider dspB(&sqlB);
            ClientDataset cdsB(&dspB);
            cdsB.open();
            QElapsedTimer appendTimer;
            appendTimer.start();
            for (const QVariantList& row : values) {
                cdsB.append();
                for (int i = 0; i < row.size(); ++i) cdsB.field(i).setValue(row.at(i));
                cdsB.post();
            }
            const qint64 append = appendTimer.elapsed();
            QElapsedTimer applyTimer;
            applyTimer.start();
            const ApplyResult result = cdsB.applyUpdates();
            const qint64 apply = applyTimer.elapsed();
            if (result.applied != kInsertRows) qFatal("applied %d rows", result.applied);
            if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() != kInsertRows) qFatal("rows missing after apply");
            appendAndApply.push_back(double(append + apply));
            return apply;
        });

    std::printf("fetch %d rows x 20 columns:\n", kFetchRows);
    const bool leitura = judge("  client dataset / plain driver", fetch, 1.5);
    printLoad();
    std::printf("insert %d rows in one transaction:\n", kInsertRows);
    const bool insercao = judge("  applyUpdates / plain driver", insert, 1.5);
    describe("  applyUpdates including append/post in memory", Turns{insert.driver, appendAndApply});
    printLoad();
    return leitura && insercao ? 0 : 1;
}
