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
        {"I_IDLOGRADOURO", "1234", "1.234", "1234"},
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
    for (const char* refused : {"?", "12,345", "1.50", "2,75abc"})
        EXPECT_FALSE(composedValue(ColumnKind::Number, QString::fromUtf8(refused))) << refused;
    EXPECT_FALSE(composedValue(ColumnKind::Integer, QStringLiteral("12,5")));
    EXPECT_FALSE(composedValue(ColumnKind::Integer, QStringLiteral("\\")));
    EXPECT_FALSE(composedValue(ColumnKind::Date, QStringLiteral("150320241")));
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
