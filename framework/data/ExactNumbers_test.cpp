#include "framework/data/ClientDataset.h"
#include "framework/testing/DatabaseFixtures.h"
#include <gtest/gtest.h>

using namespace fw::data;
using fw::Decimal;

namespace {

// One row with an amount, a three-decimal rate, an INTEGER and a SMALLINT, read by a dataset that writes it back.
struct ExactNumbers : ::testing::Test {
    fw::testing::TempDatabase db;
    Query sql{&db.connection()};
    Provider dsp{&sql};

    void SetUp() override
    {
        db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N_VALOR NUMERIC(15,2), N_TAXA NUMERIC(15,3), "
                "I_NUMERO INTEGER, I_CURTO SMALLINT)",
                "INSERT INTO T (ID) VALUES (1)"});
        sql.setSql("SELECT ID, N_VALOR, N_TAXA, I_NUMERO, I_CURTO FROM T");
    }
    // Whether the database holds exactly `literal` in the column (compared there, not through the driver).
    bool holds(const char* column, const char* literal)
    {
        return db.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE %1 = %2").arg(column, literal)).toInt() == 1;
    }
};

const struct {
    const char* column;
    const char* value;
} kExtremes[] = {
    {"N_VALOR", "9999999999999.99"}, {"N_VALOR", "-9999999999999.99"}, {"N_VALOR", "0.01"},
    {"N_TAXA", "0.285"}, {"N_TAXA", "-0.285"}, {"N_TAXA", "999999999999.999"}, {"N_TAXA", "2.675"},
};

}  // namespace

TEST_F(ExactNumbers, DecimalParametersReachTheDatabaseExactlyThroughTheConnection)
{
    for (const auto& c : kExtremes) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        const Decimal value = Decimal::fromString(c.value);
        db.connection().execute(QStringLiteral("UPDATE T SET %1 = :V WHERE ID = 1").arg(c.column), {{"V", QVariant::fromValue(value)}});
        EXPECT_TRUE(holds(c.column, c.value));
        EXPECT_EQ(db.connection().scalar(QStringLiteral("SELECT %1 FROM T").arg(c.column)).value<Decimal>(), value);
        // Compared as a parameter too, also inside a transaction, where the statement is kept and run again.
        Transaction tx(db.connection());
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(db.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE %1 = :V").arg(c.column),
                                             {{"V", QVariant::fromValue(value)}}).toInt(), 1);
        tx.commit();
    }
}

TEST_F(ExactNumbers, DecimalFieldsReachTheDatabaseExactlyThroughTheDataset)
{
    for (const auto& c : kExtremes) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        const Decimal value = Decimal::fromString(c.value);
        ClientDataset cds(&dsp);
        cds.open();
        cds.edit();
        cds.field(c.column).setValue(QVariant::fromValue(value));
        cds.post();
        ASSERT_TRUE(cds.applyUpdates().ok());
        EXPECT_TRUE(holds(c.column, c.value));
        // Read again, and found again by the value it holds when another change is written.
        cds.close();
        cds.open();
        EXPECT_EQ(cds.field(c.column).asDecimal(), value);
        cds.field(c.column).setGuardsUpdates(true);
        cds.edit();
        cds.field("I_NUMERO").setValue(7);
        cds.post();
        EXPECT_TRUE(cds.applyUpdates().ok());
    }
}

TEST_F(ExactNumbers, NumbersBeyondTheColumnAreRefusedNamingTheFieldAndExtremesAreStored)
{
    const struct {
        const char* field;
        const char* value;
        const char* refusal;  // empty: stored exactly
    } cases[] = {
        {"I_NUMERO", "2147483647", ""},
        {"I_NUMERO", "-2147483648", ""},
        {"I_NUMERO", "2147483648", "Campo I_NUMERO: '2.147.483.648' está fora do limite do campo (-2.147.483.648 a 2.147.483.647)."},
        {"I_NUMERO", "4294967297", "Campo I_NUMERO: '4.294.967.297' está fora do limite do campo (-2.147.483.648 a 2.147.483.647)."},
        {"I_CURTO", "-32768", ""},
        {"I_CURTO", "32768", "Campo I_CURTO: '32.768' está fora do limite do campo (-32.768 a 32.767)."},
        {"N_VALOR", "9999999999999.99", ""},
        {"N_VALOR", "10000000000000", "Campo N_VALOR: '10.000.000.000.000,00' está fora do limite do campo (-9.999.999.999.999,99 a 9.999.999.999.999,99)."},
        {"N_VALOR", "92233720368547758.07", "Campo N_VALOR: '92.233.720.368.547.758,07' está fora do limite do campo (-9.999.999.999.999,99 a 9.999.999.999.999,99)."},
        {"N_TAXA", "-999999999999.999", ""},
        {"N_TAXA", "1000000000000", "Campo N_TAXA: '1.000.000.000.000,000' está fora do limite do campo (-999.999.999.999,999 a 999.999.999.999,999)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        ClientDataset cds(&dsp);
        cds.open();
        cds.edit();
        Field& f = cds.field(c.field);
        const QVariant value = f.type() == FieldType::Integer ? QVariant(QString::fromLatin1(c.value))
                                                              : QVariant::fromValue(Decimal::fromString(c.value));
        QString refusal;
        try {
            f.setValue(value);
        } catch (const fw::Error& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        cds.post();
        ASSERT_TRUE(cds.applyUpdates().ok());
        if (!*c.refusal) EXPECT_TRUE(holds(c.field, c.value));
        else EXPECT_TRUE(db.connection().scalar(QStringLiteral("SELECT %1 FROM T").arg(c.field)).isNull()) << "nothing written";
        db.connection().execute(QStringLiteral("UPDATE T SET %1 = NULL").arg(c.field));
    }
}
