#include "imports/TextoFixo.h"
#include "framework/Error.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace imports::texto;

QString erroDe(const std::function<void()>& leitura)
{
    try {
        leitura();
    } catch (const fw::Error& e) {
        return e.message();
    }
    return {};
}

const QString kCampo = QStringLiteral("N_VALOR (colunas 22-31)");
const QString kNaoNumero = QStringLiteral(" não é um número (só algarismos, brancos apenas à esquerda).");

// A refusal's quoted cut and reason as the clerk reads them: a tab written "<TAB>" and told for what it is.
QString refusal(const QString& campo, const QString& corte, QString porque)
{
    if (corte.contains(u'\t')) porque.insert(porque.size() - 1, QStringLiteral("; <TAB> é uma tabulação, que nenhum campo de colunas fixas tem"));
    return campo + QStringLiteral(": \"%1\"").arg(QString(corte).replace(u'\t', QStringLiteral("<TAB>"))) + porque;
}

// A numeric field is its digits right-aligned, blanks only on the left; a blank field holds no number, and anything
// else in it is damage, refused naming the field and the text.
TEST(TextoFixo, NumericFieldsAreDigitsRightAligned)
{
    const struct { const char* corte; std::optional<qint64> inteiro; const char* valor; bool recusado; } casos[] = {
        {"0000012345", 12345, "123.45", false},
        {"     12345", 12345, "123.45", false},
        {"0000000000", 0, "0.00", false},
        {"         5", 5, "0.05", false},
        {"          ", std::nullopt, nullptr, false},
        {"", std::nullopt, nullptr, false},
        {"00001O3456", std::nullopt, nullptr, true},  // a letter O among the digits
        {"-000012345", std::nullopt, nullptr, true},  // these layouts have no sign
        {"+000012345", std::nullopt, nullptr, true},
        {"000001234 ", std::nullopt, nullptr, true},  // a blank after the digits
        {"00000123 5", std::nullopt, nullptr, true},  // a blank among them: decimals " 5" are no ,50
        {"0000123.45", std::nullopt, nullptr, true},
        {"000123,45", std::nullopt, nullptr, true},
        {"\t000012345", std::nullopt, nullptr, true},
        {"\t0000001", std::nullopt, nullptr, true},  // a spreadsheet's empty first column before a key
    };
    for (const auto& c : casos) {
        const QString corte = QString::fromLatin1(c.corte);
        const QString esperado = c.recusado ? refusal(kCampo, corte, kNaoNumero) : QString();
        std::optional<qint64> inteiroLido;
        EXPECT_EQ(erroDe([&] { inteiroLido = inteiro(kCampo, corte); }), esperado) << c.corte;
        EXPECT_EQ(inteiroLido, c.inteiro) << c.corte;
        std::optional<fw::Decimal> valorLido;
        EXPECT_EQ(erroDe([&] { valorLido = valor(kCampo, corte); }), esperado) << c.corte;
        EXPECT_EQ(valorLido ? valorLido->toString(2) : QString(), QString::fromLatin1(c.valor)) << c.corte;
        if (c.recusado) continue;
        EXPECT_EQ(inteiroOuZero(kCampo, corte), c.inteiro.value_or(0)) << c.corte;  // a blank field reads 0
        EXPECT_EQ(valorOuZero(kCampo, corte), valorLido.value_or(fw::Decimal())) << c.corte;
    }
    EXPECT_EQ(erroDe([] { valorExigido(kCampo, u"          "); }), kCampo + QStringLiteral(" está em branco."));
    EXPECT_EQ(valorExigido(kCampo, u"0000012345").toString(2), QStringLiteral("123.45"));
}

// A year is four digits and not "0000"; an instalment two digits, "00" the single payment.
TEST(TextoFixo, YearsAndInstalments)
{
    const QString ANO = QStringLiteral("ANO (colunas 32-35)"), PARCELA = QStringLiteral("PARCELA (colunas 94-95)");
    const struct { bool ehAno; const char* corte; const char* erro; } casos[] = {
        {true, "2014", ""},
        {true, "1999", ""},
        {true, "2O14", "ANO (colunas 32-35): \"2O14\" não é um ano (quatro algarismos, não \"0000\")."},
        {true, "0000", "ANO (colunas 32-35): \"0000\" não é um ano (quatro algarismos, não \"0000\")."},
        {true, " 214", "ANO (colunas 32-35): \" 214\" não é um ano (quatro algarismos, não \"0000\")."},
        {true, "14", "ANO (colunas 32-35): \"14\" não é um ano (quatro algarismos, não \"0000\")."},
        {false, "00", ""},
        {false, "01", ""},
        {false, "12", ""},
        {false, "O1", "PARCELA (colunas 94-95): \"O1\" não é uma parcela (dois algarismos)."},
        {false, " 1", "PARCELA (colunas 94-95): \" 1\" não é uma parcela (dois algarismos)."},
        {false, "-1", "PARCELA (colunas 94-95): \"-1\" não é uma parcela (dois algarismos)."},
    };
    for (const auto& c : casos) {
        const QString corte = QString::fromLatin1(c.corte);
        QString lido;
        EXPECT_EQ(erroDe([&] { lido = c.ehAno ? ano(ANO, corte) : parcela(PARCELA, corte); }), QString::fromUtf8(c.erro))
            << c.corte;
        EXPECT_EQ(lido, *c.erro ? QString() : corte) << c.corte;
    }
}

// A date is eight digits making a calendar date, or its day, month and year between one separator, as a spreadsheet
// writes it (day and month of one digit or two, the year of four or two, blanks around them); a cut of digits, blanks and separators that makes none is no date and leaves its column
// empty, never becoming another date. A character no date holds (a letter, a tab) is damage,
// refused naming the field.
TEST(TextoFixo, DatesAreEightDigitsMakingACalendarDate)
{
    const QString campo = QStringLiteral("D_VENCIMENTO (colunas 14-21)");
    const struct { const char* corte; Data1899 regra; QDate data; bool recusada; } casos[] = {
        {"05032014", Data1899::Vale, QDate(2014, 3, 5), false},
        {"31022014", Data1899::Vale, QDate(), false},
        {"00000000", Data1899::Vale, QDate(), false},
        {"", Data1899::Vale, QDate(), false},
        {"        ", Data1899::Vale, QDate(), false},
        {"30121899", Data1899::Vale, QDate(1899, 12, 30), false},
        {"30121899", Data1899::Vazia, QDate(), false},
        {"  /  /  ", Data1899::Vale, QDate(), false},
        {"05-03-14", Data1899::Vale, QDate(2014, 3, 5), false},
        {"05/03/14", Data1899::Vale, QDate(2014, 3, 5), false},
        {"05.03.14", Data1899::Vale, QDate(2014, 3, 5), false},
        {"10-03-29", Data1899::Vale, QDate(2029, 3, 10), false},
        {"10-03-98", Data1899::Vale, QDate(1998, 3, 10), false},
        {"31-02-14", Data1899::Vale, QDate(), false},
        {"00-00-00", Data1899::Vale, QDate(), false},
        {"30-12-99", Data1899::Vazia, QDate(1999, 12, 30), false},
        {"0102 021", Data1899::Vale, QDate(), false},
        {"0503", Data1899::Vale, QDate(), false},
        {" 5032014", Data1899::Vale, QDate(), false},
        {"050320140", Data1899::Vale, QDate(), false},
        // as a spreadsheet writes a date: day and month of one digit or two, the year of four or two, blanks around
        {"1/3/2014", Data1899::Vale, QDate(2014, 3, 1), false},
        {"10/3/14 ", Data1899::Vale, QDate(2014, 3, 10), false},
        {" 1/03/14", Data1899::Vale, QDate(2014, 3, 1), false},
        {"1-3-98  ", Data1899::Vale, QDate(1998, 3, 1), false},
        {"  5.1.29", Data1899::Vale, QDate(2029, 1, 5), false},
        {"31/12/30", Data1899::Vale, QDate(1930, 12, 31), false},
        {"30/2/14 ", Data1899::Vale, QDate(), false},
        {"1/3-14  ", Data1899::Vale, QDate(), false},
        {"1/3/214 ", Data1899::Vale, QDate(), false},
        {"1/ 3/14 ", Data1899::Vale, QDate(), false},
        {"123/3/14", Data1899::Vale, QDate(), false},
        {"\t1/3/14 ", Data1899::Vale, QDate(), true},
        {"1503202X", Data1899::Vale, QDate(), true},
        {"1003\t014", Data1899::Vazia, QDate(), true},
        {"10032014\t", Data1899::Vale, QDate(), true},
        {"1O032014", Data1899::Vale, QDate(), true},
    };
    for (const auto& c : casos) {
        const QString corte = QString::fromLatin1(c.corte);
        QDate lida;
        EXPECT_EQ(erroDe([&] { lida = data(campo, corte, c.regra); }),
                  c.recusada ? refusal(campo, corte, QStringLiteral(" não é uma data (algarismos, brancos e separadores)."))
                             : QString())
            << c.corte;
        EXPECT_EQ(lida, c.data) << c.corte;
    }
}

// A payment's date is a calendar day or the layouts' own marks for none (blanks, zeros, 30/12/1899); eight digits
// that make no day, or anything else, are refused naming the field.
TEST(TextoFixo, PaymentDatesAreDaysOrTheMarksForNone)
{
    const QString campo = QStringLiteral("D_PAGAMENTO (colunas 1-8)");
    const struct { const char* corte; Ordem ordem; QDate data; const char* erro; } casos[] = {
        {"20140305", Ordem::AnoMesDia, QDate(2014, 3, 5), ""},
        {"05042014", Ordem::DiaMesAno, QDate(2014, 4, 5), ""},
        {"29022016", Ordem::DiaMesAno, QDate(2016, 2, 29), ""},
        {"18991230", Ordem::AnoMesDia, QDate(), ""},
        {"30121899", Ordem::DiaMesAno, QDate(), ""},
        {"00000000", Ordem::DiaMesAno, QDate(), ""},
        {"00000000", Ordem::AnoMesDia, QDate(), ""},
        {"        ", Ordem::AnoMesDia, QDate(), ""},
        {"", Ordem::DiaMesAno, QDate(), ""},
        {"31022014", Ordem::DiaMesAno, QDate(), "\"31022014\" não é uma data do calendário."},
        {"20140231", Ordem::AnoMesDia, QDate(), "\"20140231\" não é uma data do calendário."},
        {"05031420", Ordem::AnoMesDia, QDate(), "\"05031420\" não é uma data do calendário."},
        {"29022015", Ordem::DiaMesAno, QDate(), "\"29022015\" não é uma data do calendário."},
        {"00042014", Ordem::DiaMesAno, QDate(), "\"00042014\" não é uma data do calendário."},
        {"2014O305", Ordem::AnoMesDia, QDate(), "\"2014O305\" não é uma data (oito dígitos)."},
        {"2014030 ", Ordem::AnoMesDia, QDate(), "\"2014030 \" não é uma data (oito dígitos)."},
        {"0102 021", Ordem::DiaMesAno, QDate(), "\"0102 021\" não é uma data (oito dígitos)."},
        {"05/04/14", Ordem::DiaMesAno, QDate(), "\"05/04/14\" não é uma data (oito dígitos)."},
    };
    for (const auto& c : casos) {
        QDate lida;
        EXPECT_EQ(erroDe([&] { lida = dataPagamento(campo, QString::fromLatin1(c.corte), c.ordem); }),
                  *c.erro ? campo + QStringLiteral(": ") + QString::fromUtf8(c.erro) : QString())
            << c.corte;
        EXPECT_EQ(lida, c.data) << c.corte;
    }
    EXPECT_TRUE(valorData(QDate()).isNull());
}

TEST(TextoFixo, IdentityNumbersPostalCodesAndKeys)
{
    const QString CPF = QStringLiteral("CPF (colunas 321-331)");
    EXPECT_EQ(cpf(CPF, u"12345678901"), QStringLiteral("123.456.789-01"));
    EXPECT_EQ(cpf(CPF, u"   45678901"), QStringLiteral("000.456.789-01"));  // right-aligned: the blanks are zeros
    EXPECT_EQ(cpf(CPF, u"           "), QStringLiteral("000.000.000-00"));
    EXPECT_EQ(cpf(CPF, u""), QStringLiteral("000.000.000-00"));
    EXPECT_EQ(erroDe([&] { cpf(CPF, u"123456789O1"); }), CPF + QStringLiteral(": \"123456789O1\"") + kNaoNumero);
    EXPECT_EQ(erroDe([&] { cpf(CPF, u"123        "); }), CPF + QStringLiteral(": \"123        \"") + kNaoNumero);
    EXPECT_EQ(cnpj(QStringLiteral("CNPJ"), u"12345678000199"), QStringLiteral("12.345.678/0001-99"));
    EXPECT_EQ(cep(QStringLiteral("CEP"), u"57000120"), QStringLiteral("57000-120"));
    EXPECT_EQ(erroDe([] { cep(QStringLiteral("CEP"), u"57000 12"); }), QStringLiteral("CEP: \"57000 12\"") + kNaoNumero);
    EXPECT_EQ(chaveImovel(u"0123"), QStringLiteral("0.000.000.0000.0123"));
    EXPECT_TRUE(emBranco(u"    "));
    EXPECT_TRUE(emBranco(u""));
    EXPECT_FALSE(emBranco(u"  1 "));
}

// A CNPJ field holds the digits of a numeric CNPJ, as always, or a whole alphanumeric one, whose letters count only
// when its check digits hold; anything else is refused naming the field.
TEST(TextoFixo, CnpjFieldsNumericOrAlphanumeric)
{
    const QString CNPJ = QStringLiteral("CNPJ (colunas 123-136)");
    const QString naoCnpj =
        QStringLiteral(" não é um CNPJ (com letras, doze letras ou algarismos e os dois dígitos verificadores, que conferem).");
    const struct { const char16_t* campo; const char* lido; const char* recusa; } casos[] = {
        {u"12345678000199", "12.345.678/0001-99", nullptr},
        {u"   45678000199", "00.045.678/0001-99", nullptr},
        {u"              ", "00.000.000/0000-00", nullptr},
        {u"12ABC34501DE35", "12.ABC.345/01DE-35", nullptr},
        {u"12abc34501de35", "12.ABC.345/01DE-35", nullptr},
        {u"12ABC34501DE36", nullptr, "cnpj"},
        {u"12345678OOO199", nullptr, "cnpj"},
        {u"1234567800019X", nullptr, "cnpj"},
        {u"  ABC34501DE35", nullptr, "cnpj"},
        {u"12.345.678/00 ", nullptr, "numero"},
        {u"123456780001-9", nullptr, "numero"},
    };
    for (const auto& c : casos) {
        const QString campo = QString::fromUtf16(c.campo);
        if (c.lido) {
            EXPECT_EQ(cnpj(CNPJ, campo), QString::fromLatin1(c.lido)) << c.lido;
            continue;
        }
        const QString esperado = CNPJ + QStringLiteral(": \"") + campo + QLatin1Char('"') +
                                 (QByteArray(c.recusa) == "cnpj" ? naoCnpj : kNaoNumero);
        EXPECT_EQ(erroDe([&] { cnpj(CNPJ, campo); }), esperado) << campo.toStdString();
    }
}

}  // namespace
