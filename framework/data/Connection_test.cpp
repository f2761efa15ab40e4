/*
 * Checks the data layer from SQL text to stored rows: parameter parsing, exact numerics, WIN1252
 * text, transactions, lost connections, kept statements, column descriptions and primary keys.
 * Tests that need tables build them in a temporary database of their own, so no test depends on
 * another's rows. Most then write through the connection and read back through it, and where the
 * connection could hide a mistake they ask elsewhere: a literal compared by the engine, or a
 * second connection reading the monitoring tables. Within a test the order of steps matters, since
 * later counts rest on what earlier transactions committed or rolled back.
 */
#include "framework/data/Connection.h"
#include "framework/data/Query.h"
#include "framework/data/PrimaryKeys.h"
#include "framework/data/ResultColumns.h"
#include <QFile>
#include <QSqlField>
#include <QSqlRecord>
#include "framework/testing/DatabaseFixtures.h"
#include <gtest/gtest.h>

using namespace fw::data;
using fw::Decimal;

TEST(ParseNamedParameters, TurnsNamesIntoPlaceholdersOutsideLiteralsAndComments)
{
    struct Case { QString sql, text; QStringList names; };
    // Names come back in upper case, one for each placeholder and in its order, so a name used
    // twice is listed twice and values can be bound by position. The doubled quote in 'it''s :X'
    // must not end the literal, or :X would be taken for a parameter.
    const Case cases[] = {
        {"SELECT * FROM T WHERE A = :UM AND B = :dois", "SELECT * FROM T WHERE A = ? AND B = ?", {"UM", "DOIS"}},
        {"SELECT ':UM' FROM T WHERE X = :TRES", "SELECT ':UM' FROM T WHERE X = ?", {"TRES"}},
        {"SELECT \"A:B\" FROM T -- :NAO\nWHERE X = :UM", "SELECT \"A:B\" FROM T -- :NAO\nWHERE X = ?", {"UM"}},
        {"SELECT 'it''s :X' /* :Y */ FROM T WHERE X = :UM OR Y = :UM", "SELECT 'it''s :X' /* :Y */ FROM T WHERE X = ? OR Y = ?", {"UM", "UM"}},
        {"SELECT CAST(X AS TIME) FROM T", "SELECT CAST(X AS TIME) FROM T", {}},
    };
    for (const Case& c : cases) {
        const ParsedSql parsed = parseNamedParameters(c.sql);
        EXPECT_EQ(parsed.text, c.text) << c.sql.toStdString();
        EXPECT_EQ(parsed.names, c.names) << c.sql.toStdString();
    }
}

TEST(Connection, BindsParametersAndKeepsNumericsExact)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N_VALOR NUMERIC(15,2), N_TAXA NUMERIC(18,4),"
            " N_CURTO NUMERIC(9,2), N_MINI NUMERIC(4,2))"});
    // Amounts that binary doubles hold badly: 0.29 * 100 gives 28.999999999999996, so cutting it
    // to whole cents would store 0.28. 9999999999999.99 fills all 15 digits of NUMERIC(15,2), and
    // the negatives catch rounding that goes the wrong way below zero.
    const char* values[] = {"0.29", "1.15", "19.99", "1234567.89", "9999999999999.99", "-0.29", "-1234567.89", "0.01", "0"};
    int id = 0;
    for (const char* text : values) {
        const Decimal v = Decimal::fromString(text);
        db.connection().execute("INSERT INTO T (ID, N_VALOR) VALUES (:ID, :V)", {{"ID", ++id}, {"V", QVariant::fromValue(v)}});
        // The key is "id" here and "ID" in the insert: names must match whatever their case.
        const QVariant back = db.connection().scalar("SELECT N_VALOR FROM T WHERE ID = :ID", {{"id", id}});
        // Checked before the value is read, because value<Decimal>() on a variant of another type
        // would convert it or give a default, and the comparison after it would then judge the
        // wrong thing.
        ASSERT_EQ(back.metaType(), QMetaType::fromType<Decimal>());
        EXPECT_EQ(back.value<Decimal>(), v) << text;
        // The database holds the exact value too: compare there with a literal.
        EXPECT_EQ(db.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = :ID AND N_VALOR = %1").arg(text), {{"ID", id}}).toInt(), 1) << text;
    }
    // The three columns have different storage in the engine: NUMERIC(18,4) is a 64-bit integer,
    // NUMERIC(9,2) a 32-bit one and NUMERIC(4,2) a 16-bit one. The last two values use every digit
    // their column allows, so a wrong width or scale shows.
    db.connection().execute("UPDATE T SET N_TAXA = :A, N_CURTO = :B, N_MINI = :C WHERE ID = 1",
                            {{"A", QVariant::fromValue(Decimal::fromString("12345678901.2345"))},
                             {"B", QVariant::fromValue(Decimal::fromString("9999999.99"))},
                             {"C", QVariant::fromValue(Decimal::fromString("-99.99"))}});
    EXPECT_EQ(db.connection().scalar("SELECT N_TAXA FROM T WHERE ID = 1").value<Decimal>(), Decimal::fromString("12345678901.2345"));
    EXPECT_EQ(db.connection().scalar("SELECT N_CURTO FROM T WHERE ID = 1").value<Decimal>(), Decimal::fromString("9999999.99"));
    EXPECT_EQ(db.connection().scalar("SELECT N_MINI FROM T WHERE ID = 1").value<Decimal>(), Decimal::fromString("-99.99"));
    // 0.29 + 1.15 + 19.99 = 21.43. A sum is no table column, so its scale has to come from the
    // result itself.
    EXPECT_EQ(db.connection().scalar("SELECT SUM(N_VALOR) FROM T WHERE ID IN (1, 2, 3)").value<Decimal>(), Decimal::fromString("21.43"));
}

// A statement's scaled numerics come from the driver as doubles: read at the column's scale they are exact, while
// the double read at eight places invents digits on large amounts.
TEST(Connection, ReadsAStatementsNumericsAtTheColumnsScale)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N_VALOR NUMERIC(15,2), N_TAXA NUMERIC(18,4))",
            "INSERT INTO T VALUES (1, 12345678901.23, 0.0215)", "INSERT INTO T VALUES (2, 0.29, 2.675)",
            "INSERT INTO T VALUES (3, NULL, NULL)"});
    // The rows are compared by position with the list below, so the order must be fixed.
    Cursor q = db.connection().prepareStatement("SELECT N_VALOR, N_TAXA FROM T ORDER BY ID");
    db.connection().run(q);
    // The third row holds NULL in both columns, which decimalValue reads as zero.
    const struct { const char* valor; const char* taxa; } rows[] = {{"12345678901.23", "0.0215"}, {"0.29", "2.675"}, {"0", "0"}};
    for (const auto& row : rows) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(decimalValue(q.value(0), 2), Decimal::fromString(row.valor));
        EXPECT_EQ(decimalValue(q.value(1), 4), Decimal::fromString(row.taxa));
        // Only the first row is checked, being the one large enough to show it: near 12345678901
        // neighbouring doubles lie about 0.0000019 apart, so eight decimal places reach past what
        // the double can hold.
        if (&row == rows) EXPECT_NE(Decimal::fromVariant(q.value(0)), Decimal::fromString(row.valor));
    }
}

TEST(Connection, TextRoundTripsWin1252AndRefusesOtherCharacters)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"});
    // These 13 characters take 13 bytes in WIN1252 but 22 in UTF-8, so the byte count below tells
    // the two apart. The euro sign is in WIN1252 and not in Latin-1, which would catch a mix-up of
    // those.
    const QString text = QStringLiteral("ç ã é º € ÇÃÉ");
    db.connection().execute("INSERT INTO T VALUES (1, :N)", {{"N", text}});
    EXPECT_EQ(db.connection().scalar("SELECT NOME FROM T WHERE ID = 1").toString(), text);
    // Stored as single bytes of WIN1252.
    EXPECT_EQ(db.connection().scalar("SELECT OCTET_LENGTH(NOME) FROM T WHERE ID = 1").toInt(), text.size());
    // Ł and ź have no place in WIN1252. The count after it shows that no row was written with
    // substitutes in their stead.
    EXPECT_THROW(db.connection().execute("INSERT INTO T VALUES (2, :N)", {{"N", QStringLiteral("Łódź")}}), fw::Error);
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

TEST(Connection, TransactionRollsBackUnlessCommitted)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"});
    {
        // No commit() follows, so the end of this block destroys tx and rolls the insert back; the
        // count must be read after the brace.
        Transaction tx(db.connection());
        db.connection().execute("INSERT INTO T VALUES (1)");
    }
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM T").toInt(), 0);
    {
        Transaction tx(db.connection());
        db.connection().execute("INSERT INTO T VALUES (1)");
        tx.commit();
    }
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    {
        // Closing the connection ends its transaction: the commit afterwards says so instead of passing.
        Transaction tx(db.connection());
        db.connection().execute("INSERT INTO T VALUES (2)");
        db.connection().close();
        EXPECT_THROW(tx.commit(), DatabaseError);
    }
    // The connection was closed by hand above, so it is opened by hand before the count, which
    // stays at 1 because row 2 went with its transaction.
    db.connection().open();
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    try {
        db.connection().execute("INSERT INTO T VALUES (1)");
        // Without this the test would pass when the insert raises nothing, as the expectations on
        // the error sit in the handler.
        FAIL() << "duplicate accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isDuplicateKey()) << e.message().toStdString();
        EXPECT_TRUE(isDuplicateKey(e));
    }
}

TEST(Connection, OpeningAMissingDatabaseThrowsTheDatabaseMessage)
{
    QTemporaryDir dir;
    Connection c;
    c.setDatabaseName(dir.filePath("NAOEXISTE.FDB"));
    try {
        c.open();
        FAIL() << "opened";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(c.databaseName()));
        EXPECT_FALSE(e.detail().isEmpty());  // the engine's own words
    }
    EXPECT_FALSE(c.isOpen());
}

// The embedded engine's file could not be read or written (gone, full disk): told in Portuguese, the engine's text in
// the details, and opened again by the next statement once it is there again.
TEST(Connection, ALocalDatabaseThatFailsIsToldInPortugueseAndOpenedAgain)
{
    fw::testing::TempDatabase db;
    Connection& c = db.connection();
    c.execute("CREATE TABLE T (ID INTEGER)");
    // The error is made by hand and passed to failure(), so no disk has to fail. The path names no
    // server, and the engine code must be one of the I/O codes failure() looks for, or the
    // connection would not be marked lost. No transaction is running, so the expected text says
    // nothing of work undone.
    const DatabaseError engine(QStringLiteral("I/O error during \"write\" operation for file \"%1\"\n"
                                              "No space left on device").arg(db.path()), -902, {335544344});
    const DatabaseError told = c.failure(engine);
    EXPECT_EQ(told.message(), QStringLiteral("O banco de dados %1 não pôde ser lido ou gravado (arquivo removido, sem "
                                             "permissão ou disco cheio). A próxima operação abre "
                                             "uma nova conexão.").arg(db.path()));
    EXPECT_EQ(told.detail(), engine.message());
    EXPECT_TRUE(c.isLost());
    // No open() is needed: the statement finds the connection lost and opens a new attachment
    // before it runs, which also clears the lost mark.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM T").toInt(), 0);
    EXPECT_FALSE(c.isLost());

    // Called only to mark the connection lost again, so that the next statement must open the
    // file, which has been moved away by then.
    c.failure(engine);
    ASSERT_TRUE(QFile::rename(db.path(), db.path() + ".fora"));
    try {
        c.scalar("SELECT COUNT(*) FROM T");
        FAIL() << "read a database that is gone";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(db.path()));
    }
    ASSERT_TRUE(QFile::rename(db.path() + ".fora", db.path()));
    // The failed attempt must leave the connection lost and not closed for good, so that this
    // statement tries again and succeeds.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}

namespace {

// Statements on `table` that other connections hold prepared, as the engine's monitoring tables show them.
int preparedOn(Connection& monitor, const QString& table)
{
    // The spaces around the name keep longer names that contain it from matching, but also mean
    // that a text ending in the table name is not counted. The engine freezes its monitoring
    // tables for the length of a transaction, so the monitor must ask outside one to see fresh
    // figures.
    return monitor.scalar("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                          "AND MON$SQL_TEXT CONTAINING :T", {{"T", " " + table + " "}}).toInt();
}

}  // namespace

TEST(Connection, KeepsALoopsStatementsPreparedUntilItsTransactionEnds)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE KEPT (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))",
            "INSERT INTO KEPT VALUES (1, 'um')", "INSERT INTO KEPT VALUES (2, 'dois')"});
    Connection& c = db.connection();
    const auto monitor = db.connect();
    const QString lookUp = "SELECT V FROM KEPT WHERE ID = :ID";
    const QString update = "UPDATE KEPT SET V = :V WHERE ID = :ID";
    // Later counts are taken as differences from this one, so statements run earlier on the
    // connection do not matter.
    const Connection::StatementCount before = c.statementCount();
    {
        Transaction tx(c);
        for (int i = 0; i < 50; ++i) {
            const int id = i % 2 + 1;
            EXPECT_EQ(c.execute(update, {{"V", QString::number(i)}, {"id", id}}), 1);
            EXPECT_EQ(c.scalar(lookUp, {{"ID", id}}).toString(), QString::number(i));  // the transaction's own change
        }
        // A look-up without a row gives a null value and must leave the kept statement fit to run
        // again.
        EXPECT_TRUE(c.scalar(lookUp, {{"ID", 3}}).isNull());
        // Binds null where the runs before bound text: the kept statement must not hold on to the
        // old value.
        EXPECT_EQ(c.execute(update, {{"V", QVariant()}, {"ID", 1}}), 1);
        EXPECT_EQ(preparedOn(*monitor, "KEPT"), 2);  // one look-up and one update, however many runs
        EXPECT_EQ(c.statementCount().prepared - before.prepared, 2);
        // 50 updates and 50 look-ups in the loop, plus the look-up of row 3 and the update to
        // null: 102 runs of two prepared texts.
        EXPECT_EQ(c.statementCount().executed - before.executed, 102);
        tx.commit();
    }
    EXPECT_EQ(preparedOn(*monitor, "KEPT"), 0);
    EXPECT_TRUE(monitor->scalar("SELECT V FROM KEPT WHERE ID = 1").isNull());
    // Later transactions prepare the texts again: a statement of an ended transaction would fail here.
    for (const bool commit : {false, true}) {
        Transaction tx(c);
        EXPECT_EQ(c.execute(update, {{"V", "tres"}, {"ID", 2}}), 1);
        EXPECT_EQ(c.scalar(lookUp, {{"ID", 2}}).toString(), "tres");
        // The first pass rolls back and the second commits, so both ways of ending a transaction
        // must drop its statements, and only the second leaves "tres" for the check after the
        // loop.
        commit ? tx.commit() : tx.rollback();
    }
    EXPECT_EQ(c.scalar(lookUp, {{"ID", 2}}).toString(), "tres");
    EXPECT_EQ(c.execute(update, {{"V", "quatro"}, {"ID", 2}}), 1);
    EXPECT_EQ(monitor->scalar("SELECT V FROM KEPT WHERE ID = 2").toString(), "quatro");
}

TEST(Connection, ChangesTheSchemaOfATableItsTransactionHasRead)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE KEPT (ID INTEGER NOT NULL PRIMARY KEY)", "INSERT INTO KEPT VALUES (1)"});
    Connection& c = db.connection();
    Transaction tx(c);
    // This look-up stays prepared in the transaction and so holds the table in use; unless it is
    // dropped before the ALTER, the engine refuses the change.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM KEPT WHERE ID = :ID", {{"ID", 1}}).toInt(), 1);
    c.execute("ALTER TABLE KEPT ADD NOME VARCHAR(10)");
    // The engine carries out a schema change when the transaction commits, so a table still in use
    // would be reported here and not by the ALTER. The new column can be read only afterwards.
    EXPECT_NO_THROW(tx.commit());
    EXPECT_EQ(c.scalar("SELECT COUNT(NOME) FROM KEPT").toInt(), 0);
}

// The columns read from the statement's own description are the driver's record, without its catalogue queries.
TEST(ResultColumns, MatchTheDriversRecordForEveryKindOfColumn)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), SIGLA CHAR(2) NOT NULL, "
            "N_VALOR NUMERIC(15,2), N_TAXA NUMERIC(18,4), N_CURTO NUMERIC(4,2), D_DATA DATE, T_HORA TIME, "
            "MOMENTO TIMESTAMP, GRANDE BIGINT, PEQUENO SMALLINT, REAL_ DOUBLE PRECISION, TEXTO BLOB SUB_TYPE TEXT, "
            "ATIVO BOOLEAN)",
            "CREATE PROCEDURE P RETURNS (R_VALOR NUMERIC(15,2), R_NOME VARCHAR(10)) AS BEGIN SUSPEND; END"});
    // Covers plain table columns, computed ones that belong to no table, a procedure's results and
    // a statement with a parameter. T stays empty, as the comparison needs descriptions and not
    // rows.
    for (const char* sql : {"SELECT * FROM T", "SELECT A.N_VALOR * 2 AS DOBRO, A.NOME || 'X', COUNT(*) FROM T A GROUP BY 1, 2",
                            "SELECT * FROM P", "SELECT ID, N_TAXA FROM T WHERE ID = ?"}) {
        Cursor q = db.connection().prepareStatement(QString::fromLatin1(sql));
        if (q.query().boundValues().size()) q.bindValue(0, 1);
        db.connection().run(q);
        const QSqlRecord driver = q.record(), proprio = resultColumns(q.query());
        ASSERT_EQ(proprio.count(), driver.count()) << sql;
        for (int i = 0; i < driver.count(); ++i) {
            const QSqlField a = driver.field(i), b = proprio.field(i);
            EXPECT_EQ(b.name(), a.name()) << sql;
            EXPECT_EQ(b.metaType(), a.metaType()) << sql << " " << a.name().toStdString();
            EXPECT_EQ(b.tableName(), a.tableName()) << sql << " " << a.name().toStdString();
            EXPECT_EQ(b.precision(), a.precision()) << sql << " " << a.name().toStdString();
            EXPECT_EQ(b.requiredStatus(), a.requiredStatus()) << sql << " " << a.name().toStdString();
            // Length is left out for doubles, which include the scaled numerics under
            // prepareStatement's default precision.
            if (a.metaType().id() != QMetaType::Double) EXPECT_EQ(b.length(), a.length()) << sql << " " << a.name().toStdString();
        }
    }
}

TEST(Connection, ReadsATablesPrimaryKeyOnceUntilTheSchemaChanges)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (A INTEGER NOT NULL, B VARCHAR(2) NOT NULL, C INTEGER)"});
    Connection& c = db.connection();
    // Asked before there is a key, so that an empty answer remembered past the ALTER would fail
    // the next check.
    EXPECT_EQ(primaryKeyOf(c, "T"), QStringList());
    c.execute("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (A, B)");
    // The table name matches in lower case too, and the columns come in the key's order without C,
    // which is not part of it.
    EXPECT_EQ(primaryKeyOf(c, "t"), (QStringList{"A", "B"}));
    EXPECT_EQ(primaryKeyOf(c, "NAO_EXISTE"), QStringList());
}
