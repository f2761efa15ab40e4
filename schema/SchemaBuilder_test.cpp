/*
 * Checks the script splitter on text alone, then database creation and the dated lookups against a
 * real database. The lookup tests insert their own rows through SystemDatabase and compare amounts
 * as text with two decimals. Their data is laid out so that a wrong choice of row gives a
 * different amount.
 */
#include "schema/SchemaBuilder.h"
#include "framework/money/Decimal.h"
#include "framework/testing/SystemDatabase.h"
#include <QSqlQuery>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SplitStatements, FollowsSetTermAndSkipsCommentsAndQuotes)
{
    // Semicolons stand in a block comment, a line comment, a quoted value and a procedure body,
    // and none of them may end a statement. Both SET TERM lines, COMMIT and the closing comment
    // must yield nothing, which leaves four statements.
    const auto statements = schema::splitStatements(QStringLiteral(
        "/* head; */ CREATE TABLE A (X VARCHAR(3)); -- note; here\n"
        "INSERT INTO A VALUES ('a;b');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P AS BEGIN EXIT; END^\n"
        "SET TERM ; ^\n"
        "COMMIT;\n"
        "DROP TABLE A;\n/* trailing comment only */\n"));
    // Stops the test on a wrong count, since the lines below index the vector.
    ASSERT_EQ(statements.size(), 4u);
    EXPECT_EQ(statements[0], QStringLiteral("/* head; */ CREATE TABLE A (X VARCHAR(3))"));
    // The note follows the first terminator, so it belongs to the second statement.
    EXPECT_EQ(statements[1], QStringLiteral("-- note; here\nINSERT INTO A VALUES ('a;b')"));
    EXPECT_EQ(statements[2], QStringLiteral("CREATE PROCEDURE P AS BEGIN EXIT; END"));
    EXPECT_EQ(statements[3], QStringLiteral("DROP TABLE A"));
}

// How long creation takes is measured by bench_schema; a timed assertion here fails on a loaded machine.
TEST(SchemaBuilder, CreatesTheDatabaseFromTheScripts)
{
    // The directory and the database in it are deleted when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("NOVO.FDB");
    schema::createDatabase(path);
    EXPECT_TRUE(QFile::exists(path));
    fw::testing::SystemDatabase database;
    QSqlQuery query(database.open());
    // RDB$SYSTEM_FLAG is 0 for relations that users define, which leaves the engine's own tables
    // out of the count. Views are included.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")));
    ASSERT_TRUE(query.next());
    EXPECT_GT(query.value(0).toInt(), 40);
}

// Two office-fee rows, 01/01/2021 at 10.00 and 01/01/2022 at 12.00.
TEST(ValueInForce, TakesTheLatestRowNotAfterTheDate)
{
    fw::testing::SystemDatabase database;
    QSqlDatabase db = database.open();
    QSqlQuery insert(db);
    ASSERT_TRUE(insert.exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 10.00, '2021-01-01')"));
    ASSERT_TRUE(insert.exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (2, 12.00, '2022-01-01')"));
    // Key 4 goes in before key 3 on the same date, so taking the row inserted last would give
    // 14.00 instead of the expected 15.00.
    ASSERT_TRUE(insert.exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (4, 15.00, '2023-03-01')"));
    ASSERT_TRUE(insert.exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (3, 14.00, '2023-03-01')"));
    struct Case { QDate date; QString expected; };
    // The dates fall on either side of each change: the day before still has the old value, and
    // the day itself already has the new one.
    const Case cases[] = {
        {QDate(2020, 12, 31), "0.00"},  // nothing in force yet
        {QDate(2021, 1, 1), "10.00"},
        {QDate(2021, 12, 31), "10.00"},
        {QDate(2022, 1, 1), "12.00"},
        {QDate(2023, 2, 28), "12.00"},
        {QDate(2023, 3, 1), "15.00"},   // same date: the highest I_D wins
    };
    // The date is printed on failure because all cases share this one assertion.
    for (const Case& c : cases)
        EXPECT_EQ(schema::valueInForce(db, "TEXPEDIENTE", "N_VALOR", c.date).toString(2), c.expected) << c.date.toString().toStdString();
}

TEST(ValueInForce, ReadsAFactorValueOfOneCode)
{
    fw::testing::SystemDatabase database;
    QSqlDatabase db = database.open();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('C001', 'BOM')"));
    ASSERT_TRUE(q.exec("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('C002', 'RUIM')"));
    ASSERT_TRUE(q.exec("INSERT INTO VFCONSERVACAO (IDCONSERVACAO, I_D, N_VALOR, D_DATA) VALUES ('C001', 1, 1.10, '2021-01-01')"));
    // C002 has both the later date and the higher key, so a lookup that ignored the code condition
    // would return 0.80 rather than 1.10.
    ASSERT_TRUE(q.exec("INSERT INTO VFCONSERVACAO (IDCONSERVACAO, I_D, N_VALOR, D_DATA) VALUES ('C002', 2, 0.80, '2021-06-01')"));
    EXPECT_EQ(schema::valueInForce(db, "VFCONSERVACAO", "N_VALOR", QDate(2022, 1, 1), "X.IDCONSERVACAO = :CODIGO", "C001")
                  .toString(2), "1.10");
    // Deleting a code deletes its dated values.
    ASSERT_TRUE(q.exec("DELETE FROM FCONSERVACAO WHERE IDCONSERVACAO = 'C001'"));
    // Two dated values were inserted, one for each code; the one left is that of C002.
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM VFCONSERVACAO"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

}  // namespace
