#include "framework/forms/ComposedQuery.h"
#include "framework/money/Decimal.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace fw::forms;

TEST(ComposedQuery, ValueFormatsByColumnPrefix)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
        const char* forQuery;
    } cases[] = {
        {"N_VALOR", "1234,5", "1.234,50", "1234,50"},
        // shown as its pattern shows it, halves away from zero, and that is the value the condition takes
        {"N_VALOR", "1,234", "1,23", "1,23"},
        {"N_VALOR", "12,345", "12,35", "12,35"},
        {"N_VALOR", "0,005", "0,01", "0,01"},
        {"N_VALOR", "1,2349999999999", "1,23", "1,23"},
        {"N_VALOR", ",5", "0,50", "0,50"},
        {"I_IDLOGRADOURO", "1234", "1.234", "1234"},
        {"I_IDLOGRADOURO", "12,5", "13", "13"},
        {"I_IDLOGRADOURO", "12,49", "12", "12"},
        {"D_EMISSAO", "31122022", "31/12/2022", "12/31/2022"},
        {"LOGRADOURO", "rua d'avila", "rua d'avila", "rua d'avila"},
    };
    for (const auto& c : cases) {
        const auto value = composedValue(columnKind(QString::fromUtf8(c.field)), QString::fromUtf8(c.typed));
        ASSERT_TRUE(value) << c.field;
        EXPECT_EQ(value->shown, QString::fromUtf8(c.shown)) << c.field;
        EXPECT_EQ(value->forQuery, QString::fromUtf8(c.forQuery)) << c.field;
    }
    EXPECT_EQ(composedValue(ColumnKind::Number, QStringLiteral("1.500"))->forQuery, QStringLiteral("1500,00"));
    // Only what does not read as a number is refused.
    for (const char* refused : {"?", "1.50", "2,75abc", "1,2,3", "1,23456,7", ","})
        EXPECT_FALSE(composedValue(ColumnKind::Number, QString::fromUtf8(refused))) << refused;
    EXPECT_FALSE(composedValue(ColumnKind::Integer, QStringLiteral("\\")));
    EXPECT_FALSE(composedValue(ColumnKind::Integer, QStringLiteral("1,5?")));
    EXPECT_FALSE(composedValue(ColumnKind::Date, QStringLiteral("150320241")));
}

// Every number of one to three whole digits and one to four decimals typed: shown and queried with two decimals
// (none for an integer column), rounded half away from zero on the digits as typed.
TEST(ComposedQuery, TypedNumbersAreRoundedAsTheirPatternShowsThem)
{
    for (int whole : {0, 7, 12, 999})
        for (int decimals = 1; decimals <= 4; ++decimals) {
            int scale = 1;
            for (int i = 0; i < decimals; ++i) scale *= 10;
            for (int fraction = 0; fraction < scale; ++fraction) {
                const QString typed = QString::number(whole) + ',' + QString::number(fraction).rightJustified(decimals, '0');
                const qint64 tenThousandths = (qint64(whole) * scale + fraction) * (10000 / scale);
                const qint64 cents = (tenThousandths + 50) / 100, units = (tenThousandths + 5000) / 10000;
                const auto number = composedValue(ColumnKind::Number, typed);
                const auto integer = composedValue(ColumnKind::Integer, typed);
                ASSERT_TRUE(number && integer) << typed.toStdString();
                const QString expected = QString::number(cents / 100) + ',' + QString::number(cents % 100).rightJustified(2, '0');
                ASSERT_EQ(number->forQuery, expected) << typed.toStdString();
                ASSERT_EQ(integer->forQuery, QString::number(units)) << typed.toStdString();
            }
        }
}

TEST(ComposedQuery, KeyFilter)
{
    EXPECT_TRUE(composedKeyAccepted(ColumnKind::Number, QLatin1Char(',')));
    EXPECT_FALSE(composedKeyAccepted(ColumnKind::Integer, QLatin1Char(',')));
    EXPECT_FALSE(composedKeyAccepted(ColumnKind::Date, QLatin1Char('/')));
    EXPECT_FALSE(composedKeyAccepted(ColumnKind::Number, QLatin1Char('a')));
    EXPECT_TRUE(composedKeyAccepted(ColumnKind::Number, QLatin1Char('?')));
    EXPECT_TRUE(composedKeyAccepted(ColumnKind::Integer, QChar(8)));
    EXPECT_TRUE(composedKeyAccepted(ColumnKind::Text, QLatin1Char('\'')));
}

TEST(ComposedQuery, LinesAndParametersOfTheStreetsExample)
{
    ComposedQuery q;
    q.add({false, "LOGRADOURO", "LOGRADOURO", 5, "RUA", "RUA"});
    q.add({true, "BAIRRO", "BAIRRO", 0, "CENTRO", "CENTRO"});
    EXPECT_EQ(q.readableLine(0), QStringLiteral(" ONDE  LOGRADOURO   iniciando com   RUA "));
    EXPECT_EQ(q.sqlLine(0), QStringLiteral(" WHERE  UPPER(LOGRADOURO)   LIKE   :C1 "));
    EXPECT_EQ(q.readableLine(1), QStringLiteral(" OU  BAIRRO   igual   CENTRO "));
    EXPECT_EQ(q.sqlLine(1), QStringLiteral(" OR  UPPER(BAIRRO)   =   :C2 "));
    const auto params = q.params();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->value("C1").toString(), QStringLiteral("RUA%"));
    EXPECT_EQ(params->value("C2").toString(), QStringLiteral("CENTRO"));
    EXPECT_EQ(q.sql(QStringLiteral("SELECT X FROM T\n")),
              QStringLiteral("SELECT X FROM T\n WHERE  UPPER(LOGRADOURO)   LIKE   :C1  OR  UPPER(BAIRRO)   =   :C2 "));

    // Removing the first condition leaves a query that still starts with WHERE.
    ASSERT_TRUE(q.removeAt(0));
    EXPECT_EQ(q.readableLine(0), QStringLiteral(" ONDE  BAIRRO   igual   CENTRO "));
    EXPECT_EQ(q.sqlLine(0), QStringLiteral(" WHERE  UPPER(BAIRRO)   =   :C1 "));
    EXPECT_FALSE(q.removeAt(3));
}

TEST(ComposedQuery, ValueColumnsCompareAndBindByType)
{
    ComposedQuery q;
    q.add({false, "N_VALOR", "Valor", 7, "1.234,50", "1234,50"});
    q.add({false, "D_EMISSAO", "Emissão", 5, "31/12/2022", "12/31/2022"});
    q.add({false, "I_ID", "Código", 6, "12", "12"});
    q.add({false, "NOME", "Nome", 6, "silva", "silva"});
    EXPECT_EQ(q.sqlLine(0), QStringLiteral(" WHERE  N_VALOR  =  :C1 "));
    EXPECT_EQ(q.sqlLine(1), QStringLiteral(" AND  D_EMISSAO  >=  :C2 "));
    EXPECT_EQ(q.sqlLine(2), QStringLiteral(" AND  I_ID  <=  :C3 "));
    const auto params = q.params();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->value("C1").value<fw::Decimal>(), fw::Decimal::fromCents(123450));
    EXPECT_EQ(params->value("C2").toDate(), QDate(2022, 12, 31));
    EXPECT_EQ(params->value("C3").toLongLong(), 12);
    EXPECT_EQ(params->value("C4").toString(), QStringLiteral("%SILVA"));

    ComposedQuery bad;
    bad.add({false, "D_EMISSAO", "Emissão", 0, "3/12/022", "12/3/022"});
    EXPECT_FALSE(bad.params());
}

TEST(ComposedQuery, HighCodesPassTheKeyFilterAndBadDatesReachNoQuery)
{
    for (ColumnKind kind : {ColumnKind::Number, ColumnKind::Integer, ColumnKind::Date})
        EXPECT_TRUE(composedKeyAccepted(kind, QChar(0xE7))) << int(kind);
    for (const char* typed : {"31022023", "1503202", "15032023"}) {
        const auto value = composedValue(ColumnKind::Date, QString::fromLatin1(typed));
        ASSERT_TRUE(value) << typed;
        ComposedQuery q;
        q.add({false, "D_VENCIMENTO", "Vencimento", 0, value->shown, value->forQuery});
        EXPECT_EQ(q.params().has_value(), QString(typed) == "15032023") << typed;
    }
}
