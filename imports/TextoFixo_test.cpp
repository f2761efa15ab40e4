#include "imports/TextoFixo.h"
#include "framework/Error.h"
#include <gtest/gtest.h>

namespace {

using namespace imports::texto;

fw::Decimal dec(const char* texto)
{
    return fw::Decimal::fromString(QString::fromLatin1(texto));
}

TEST(TextoFixo, WholeNumbers)
{
    const struct { const char* corte; std::optional<int> valor; } casos[] = {
        {"00001234", 1234}, {"    1234", 1234}, {"12A45678", std::nullopt}, {"", std::nullopt},
        {"        ", std::nullopt}, {"-12", -12}, {"1 2", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(inteiro(QString::fromLatin1(c.corte)), c.valor) << c.corte;
        EXPECT_EQ(inteiroOuZero(QString::fromLatin1(c.corte)), c.valor.value_or(0)) << c.corte;
    }
}

TEST(TextoFixo, NumbersWithTheDecimalComma)
{
    const struct { const char* corte; std::optional<fw::Decimal> valor; } casos[] = {
        {"1234,56", dec("1234.56")}, {"  000001", dec("1")}, {"0,5", dec("0.5")}, {"1234.56", std::nullopt},
        {"1.234,56", std::nullopt}, {"", std::nullopt}, {",", std::nullopt}, {"-3,10", dec("-3.1")},
    };
    for (const auto& c : casos) EXPECT_EQ(numero(QString::fromLatin1(c.corte)), c.valor) << c.corte;
}

TEST(TextoFixo, AmountsFromTheirIntegerAndDecimalPieces)
{
    const struct { const char* inteiro; const char* decimais; std::optional<fw::Decimal> valor; } casos[] = {
        {"00004000", "00", dec("4000")}, {"00000123", "45", dec("123.45")}, {"000A0123", "45", std::nullopt},
        {"", "", std::nullopt}, {"00000001", "", dec("1")}, {"        ", "  ", std::nullopt},
    };
    for (const auto& c : casos) {
        const QString i = QString::fromLatin1(c.inteiro), d = QString::fromLatin1(c.decimais);
        EXPECT_EQ(numero(i, d), c.valor) << c.inteiro << "," << c.decimais;
        EXPECT_EQ(numeroOuZero(i, d), c.valor.value_or(fw::Decimal())) << c.inteiro;
    }
    try {
        numeroExigido(QStringLiteral("N_VVENAL (colunas 457-464)"), u"00A000", u"00");
        FAIL() << "a damaged amount was read";
    } catch (const fw::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("N_VVENAL (colunas 457-464): \"00A000,00\" não é um número."));
    }
}

// A date is eight digits making a calendar date; any other cut is no date and leaves its column empty, never
// becoming another date.
TEST(TextoFixo, DatesAreEightDigitsMakingACalendarDate)
{
    const struct { const char* corte; Data1899 regra; QDate data; } casos[] = {
        {"05032014", Data1899::Vale, QDate(2014, 3, 5)},
        {"31022014", Data1899::Vale, QDate()},
        {"00000000", Data1899::Vale, QDate()},
        {"", Data1899::Vale, QDate()},
        {"        ", Data1899::Vale, QDate()},
        {"30121899", Data1899::Vale, QDate(1899, 12, 30)},
        {"30121899", Data1899::Vazia, QDate()},
        {"  /  /  ", Data1899::Vale, QDate()},
        {"05-03-14", Data1899::Vale, QDate()},
        {"05/03/14", Data1899::Vale, QDate()},
        {"1503202X", Data1899::Vale, QDate()},
        {"0102 021", Data1899::Vale, QDate()},
        {"0503", Data1899::Vale, QDate()},
        {" 5032014", Data1899::Vale, QDate()},
        {"050320140", Data1899::Vale, QDate()},
    };
    for (const auto& c : casos) EXPECT_EQ(data(QString::fromLatin1(c.corte), c.regra), c.data) << c.corte;
}

// The payments file's date keeps its own rule: eight digits or blanks, anything else refused naming the field.
TEST(TextoFixo, PaymentDatesAreEightDigitsOrBlanks)
{
    const QString campo = QStringLiteral("D_PAGAMENTO (colunas 1-8)");
    const struct { const char* corte; QDate data; const char* erro; } casos[] = {
        {"20140305", QDate(2014, 3, 5), ""},
        {"18991230", QDate(), ""},
        {"05031420", QDate(), ""},
        {"        ", QDate(), ""},
        {"", QDate(), ""},
        {"2014O305", QDate(), "\"2014O305\" não é uma data (oito dígitos)."},
        {"2014030 ", QDate(), "\"2014030 \" não é uma data (oito dígitos)."},
        {"0102 021", QDate(), "\"0102 021\" não é uma data (oito dígitos)."},
    };
    for (const auto& c : casos) {
        QString erro;
        QDate lida;
        try {
            lida = dataAnoMesDia(campo, QString::fromLatin1(c.corte), Data1899::Vazia);
        } catch (const fw::Error& e) {
            erro = e.message();
        }
        EXPECT_EQ(lida, c.data) << c.corte;
        EXPECT_EQ(erro, *c.erro ? campo + QStringLiteral(": ") + QString::fromUtf8(c.erro) : QString()) << c.corte;
    }
    EXPECT_TRUE(valorData(QDate()).isNull());
}

TEST(TextoFixo, IdentityNumbersPostalCodesAndKeys)
{
    EXPECT_EQ(cpf(u"12345678901"), QStringLiteral("123.456.789-01"));
    EXPECT_EQ(cpf(u"123"), QStringLiteral("123.000.000-00"));
    EXPECT_EQ(cpf(u""), QStringLiteral("000.000.000-00"));
    EXPECT_EQ(cnpj(u"12345678000199"), QStringLiteral("12.345.678/0001-99"));
    EXPECT_EQ(cep(u"57000 12"), QStringLiteral("57000-120"));
    EXPECT_EQ(chaveImovel(u"0123"), QStringLiteral("0.000.000.0000.0123"));
    EXPECT_TRUE(emBranco(u"    "));
    EXPECT_TRUE(emBranco(u""));
    EXPECT_FALSE(emBranco(u"  1 "));
}

}  // namespace
