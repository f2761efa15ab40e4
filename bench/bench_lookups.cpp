// Look-ups as settlement does them: a row found by its indexed bar code and updated, through Connection's calls
// against one prepared statement of the plain driver, same run, the driver first in each of three pairs (judged: at
// most 1.2x, from the median); and the client dataset's locate on its index.
#include "bench/BestOf.h"
#include "framework/data/ClientDataset.h"
#include "framework/testing/DatabaseFixtures.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <vector>

using namespace fw::data;
using fw::Decimal;

namespace {

const int kRows = 100000;
const int kDatasetRows = 200000;
const int kLocates = 10000;

QString barCode(int i)
{
    return QStringLiteral("8160%1").arg(i, 40, 10, QLatin1Char('0'));
}

// A charge table of `rows` rows, indexed by bar code as the schema does.
void createCharges(Connection& c, const QString& table, int rows)
{
    c.execute(QStringLiteral("CREATE TABLE %1 (I_ID INTEGER NOT NULL PRIMARY KEY, BB_CBARRAS VARCHAR(44), "
                             "N_VALORFINAL NUMERIC(15,2), D_VENCIMENTO DATE, D_PAGAMENTO DATE, D_LIBERACAO DATE, "
                             "N_PAGAMENTO NUMERIC(15,2), BB_BANCOBAIXA VARCHAR(5))").arg(table));
    c.execute(QStringLiteral("CREATE INDEX %1_CBARRAS ON %1 (BB_CBARRAS)").arg(table));
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                             "INSERT INTO %2 (I_ID, BB_CBARRAS, N_VALORFINAL, D_VENCIMENTO) VALUES (:I, "
                             "'8160' || LPAD(:I, 40, '0'), 139.71, DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01')); "
                             "I = I + 1; END END").arg(rows).arg(table));
    c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));  // first visit of the new rows
}

const QString kLookUp = QStringLiteral("SELECT I_ID FROM %1 WHERE BB_CBARRAS = :CBARRAS");
const QString kUpdate = QStringLiteral("UPDATE %1 SET D_PAGAMENTO = :PAGAMENTO, D_LIBERACAO = :LIBERACAO, "
                                       "N_PAGAMENTO = :VALOR, BB_BANCOBAIXA = :BANCO WHERE I_ID = :ID");
const QDate kPaid(2024, 3, 11), kCredited(2024, 3, 12);
const Decimal kValue = Decimal::fromString("139.71");

qint64 settleThroughConnection(Connection& c, const QString& table, const std::vector<QString>& codes)
{
    const QString lookUp = kLookUp.arg(table), update = kUpdate.arg(table);
    QElapsedTimer t;
    t.start();
    Transaction tx(c);
    for (const QString& code : codes) {
        const QVariant id = c.scalar(lookUp, {{"CBARRAS", code}});
        if (id.isNull()) qFatal("bar code not found");
        c.execute(update, {{"PAGAMENTO", kPaid}, {"LIBERACAO", kCredited}, {"VALOR", QVariant::fromValue(kValue)},
                           {"BANCO", QStringLiteral("001")}, {"ID", id}});
    }
    tx.commit();
    return t.elapsed();
}

qint64 settleThroughDriver(Connection& c, const QString& table, const std::vector<QString>& codes)
{
    QElapsedTimer t;
    t.start();
    QSqlDatabase d = c.database();
    d.transaction();
    {
        QSqlQuery lookUp(d), update(d);
        lookUp.setForwardOnly(true);
        lookUp.prepare(QStringLiteral("SELECT I_ID FROM %1 WHERE BB_CBARRAS = ?").arg(table));
        update.prepare(QStringLiteral("UPDATE %1 SET D_PAGAMENTO = ?, D_LIBERACAO = ?, N_PAGAMENTO = ?, BB_BANCOBAIXA = ? "
                                      "WHERE I_ID = ?").arg(table));
        for (const QString& code : codes) {
            lookUp.bindValue(0, code);
            if (!lookUp.exec() || !lookUp.next()) qFatal("bar code not found");
            update.bindValue(0, kPaid);
            update.bindValue(1, kCredited);
            update.bindValue(2, kValue.toDouble());
            update.bindValue(3, QStringLiteral("001"));
            update.bindValue(4, lookUp.value(0));
            if (!update.exec()) qFatal("driver update failed");
        }
    }
    d.commit();
    return t.elapsed();
}

struct LocateTimes {
    double locate;   // microseconds per locate alone
    double andRead;  // microseconds per locate followed by a read of the row found
};

// Locates of `keys` on the first `rows` rows, indexed by their key.
LocateTimes locateTimes(Connection& c, int rows, const std::vector<int>& keys)
{
    Query sql(&c);
    sql.setSql(QStringLiteral("SELECT I_ID, BB_CBARRAS, N_VALORFINAL, D_VENCIMENTO FROM CARTEIRA WHERE I_ID < :ATE"));
    sql.setParam("ATE", rows);
    Provider dsp(&sql);
    ClientDataset cds(&dsp);
    cds.open();
    cds.setIndexFieldName("I_ID");
    const auto perKey = [&](QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1000.0 / double(keys.size()); };
    QElapsedTimer t;
    t.start();
    for (const int key : keys)
        if (!cds.locate("I_ID", key % rows)) qFatal("key %d not located", key);
    LocateTimes times{perKey(t), 0};
    t.start();
    for (const int key : keys)
        if (!cds.locate("I_ID", key % rows) || cds["I_ID"].asInteger() != key % rows) qFatal("key %d not located", key);
    times.andRead = perKey(t);
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::TempDatabase db(QStringLiteral("BENCH.FDB"));
    Connection& c = db.connection();

    // Payments in the order a return file brings them: not the order of the table.
    std::vector<QString> codes;
    codes.reserve(kRows);
    QRandomGenerator random(16);
    for (int i = 0; i < kRows; ++i) codes.push_back(barCode(int(random.bounded(kRows))));

    // Each run on a table of its own, so no run updates rows another left behind.
    int pair = 0, turn = 0;
    for (int i = 1; i <= 3; ++i)
        for (const char* side : {"DRIVER_", "CALLS_"}) createCharges(c, side + QString::number(i), kRows);
    const Turns turns = alternating(
        3, [&] { return settleThroughDriver(c, QStringLiteral("DRIVER_%1").arg(++pair), codes); },
        [&] { return settleThroughConnection(c, QStringLiteral("CALLS_%1").arg(++turn), codes); });
    std::printf("%d bar-code look-ups and updates in one transaction:\n", kRows);
    const bool held = judge("  Connection / plain driver", turns, 1.2);
    printLoad();

    createCharges(c, "CARTEIRA", kDatasetRows);
    std::vector<int> keys;
    keys.reserve(kLocates);
    for (int i = 0; i < kLocates; ++i) keys.push_back(int(random.bounded(kDatasetRows)));
    const LocateTimes small = locateTimes(c, kDatasetRows / 10, keys);
    const LocateTimes large = locateTimes(c, kDatasetRows, keys);
    std::printf("locate of %d keys on the index: %.2f us each at %d rows, %.2f us each at %d rows, ratio %.2f\n",
                kLocates, small.locate, kDatasetRows / 10, large.locate, kDatasetRows, large.locate / small.locate);
    // Reading the row found touches memory the search did not: at 200,000 rows most rows are out of the cache.
    std::printf("locate and read of the row found: %.2f us each at %d rows, %.2f us each at %d rows, ratio %.2f\n",
                small.andRead, kDatasetRows / 10, large.andRead, kDatasetRows, large.andRead / small.andRead);
    return held ? 0 : 1;
}
