#include "framework/money/Decimal.h"
#include "framework/testing/SystemDatabase.h"
#include "schema/SchemaBuilder.h"
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The rows read once answer every date as the one-query reader does: latest date not after it, then highest key.
TEST(DatedRows, AnswersEveryDateAsTheSingleQuery)
{
    fw::testing::SystemDatabase database;
    QSqlDatabase db = database.open();
    QSqlQuery q(db);
    for (const char* row : {"(1, 10.00, '2021-01-01')", "(2, 12.00, '2022-01-01')", "(4, 15.00, '2023-03-01')",
                            "(3, 14.00, '2023-03-01')", "(5, 99.00, NULL)", "(6, NULL, '2024-01-01')"})
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES %1").arg(QLatin1String(row))))
            << q.lastError().text().toStdString();
    const schema::DatedRows rows = schema::DatedRows::load(db, "TEXPEDIENTE", {"N_VALOR"});
    struct Case { QDate date; const char* expected; int id; };
    const Case cases[] = {
        {QDate(2020, 12, 31), "0.00", 0}, {QDate(2021, 1, 1), "10.00", 1}, {QDate(2021, 12, 31), "10.00", 1},
        {QDate(2022, 1, 1), "12.00", 2},  {QDate(2023, 2, 28), "12.00", 2}, {QDate(2023, 3, 1), "15.00", 4},
        {QDate(2024, 1, 1), "0.00", 6},   {QDate(), "0.00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(rows.valueAt(c.date, "N_VALOR").toString(2), c.expected);
        if (c.date.isValid()) EXPECT_EQ(schema::valueInForce(db, "TEXPEDIENTE", "N_VALOR", c.date).toString(2), c.expected);
        const QSqlRecord* row = rows.rowAt(c.date);
        EXPECT_EQ(row ? row->value("I_D").toInt() : 0, c.id);
        if (c.date.isValid()) {
            const QSqlRecord one = schema::rowInForce(db, "TEXPEDIENTE", {"I_D", "N_VALOR"}, c.date);
            EXPECT_EQ(one.isEmpty() ? 0 : one.value("I_D").toInt(), c.id);
        }
    }
}

TEST(DatedRows, ReadsTheValuesOfOneFactorCode)
{
    fw::testing::SystemDatabase database;
    QSqlDatabase db = database.open();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('C001', 'BOM')"));
    ASSERT_TRUE(q.exec("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('C002', 'RUIM')"));
    ASSERT_TRUE(q.exec("INSERT INTO VFCONSERVACAO (IDCONSERVACAO, I_D, N_VALOR, D_DATA) VALUES ('C001', 1, 1.10, '2021-01-01')"));
    ASSERT_TRUE(q.exec("INSERT INTO VFCONSERVACAO (IDCONSERVACAO, I_D, N_VALOR, D_DATA) VALUES ('C002', 2, 0.80, '2021-06-01')"));
    const auto rows = schema::DatedRows::load(db, "VFCONSERVACAO", {"N_VALOR"}, "X.IDCONSERVACAO = :CODIGO", "C001");
    EXPECT_EQ(rows.valueAt(QDate(2022, 1, 1), "N_VALOR").toString(2), "1.10");

    const auto byCode = schema::DatedRows::loadByCode(db, "VFCONSERVACAO", {"N_VALOR"}, {"IDCONSERVACAO"});
    ASSERT_EQ(byCode.size(), 2u);
    EXPECT_EQ(byCode.at({"C001"}).valueAt(QDate(2022, 1, 1), "N_VALOR").toString(2), "1.10");
    EXPECT_EQ(byCode.at({"C002"}).valueAt(QDate(2021, 5, 31), "N_VALOR").toString(2), "0.00");
    EXPECT_EQ(byCode.at({"C002"}).valueAt(QDate(2021, 6, 1), "N_VALOR").toString(2), "0.80");
}

}  // namespace
