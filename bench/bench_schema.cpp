#include "bench/FixtureExtrato.h"
#include "framework/testing/SystemDatabase.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

// Times the creation of a database and the statement of one taxpayer over 200,000 charge rows
// (8,000 in each of the 25 tables that the statement unites, 1,000 taxpayers).
using bench::fill;
using bench::kTaxpayers;
using bench::run;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    {
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        schema::createDatabase(dir.filePath(QStringLiteral("NOVO.FDB")));
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("create database from the scripts: %.2f s (goal < 10 s, ratio %.2f)\n", seconds, seconds / 10.0);
    }

    fw::testing::SystemDatabase database;
    QSqlDatabase db = database.open();
    QElapsedTimer timer;
    timer.start();
    fill(db);
    QSqlQuery count(db);
    run(count, "SELECT (SELECT COUNT(*) FROM IPTU) * 25 FROM RDB$DATABASE");
    count.next();
    std::printf("fixture: %d charge rows in 25 tables, %d taxpayers, filled in %.1f s\n", count.value(0).toInt(), kTaxpayers,
                timer.elapsed() / 1000.0);

    // The statement of several taxpayers over the whole history, every row fetched; the slowest counts.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM SP_EXTRATAO(:CONTRIBUINTE, :DTI, :DTF)"));
    qint64 worst = 0;
    qint64 total = 0;
    int rows = 0;
    const int taxpayers[] = {1, 250, 500, 777, 1000};
    for (int taxpayer : taxpayers) {
        q.bindValue(QStringLiteral(":CONTRIBUINTE"), taxpayer);
        q.bindValue(QStringLiteral(":DTI"), QDate(1900, 1, 1));
        q.bindValue(QStringLiteral(":DTF"), QDate(2100, 12, 31));
        QElapsedTimer one;
        one.start();
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 1;
        }
        rows = 0;
        while (q.next()) ++rows;
        const qint64 ms = one.elapsed();
        worst = std::max(worst, ms);
        total += ms;
    }
    std::printf("SP_EXTRATAO one taxpayer (%d rows of 200000): worst %lld ms, mean %lld ms (goal < 1000 ms, ratio %.3f)\n",
                rows, static_cast<long long>(worst), static_cast<long long>(total / std::size(taxpayers)), worst / 1000.0);
    return 0;
}
