#include "bank/RetornoBancario.h"
#include "bank/testing/Retornos.h"
#include <gtest/gtest.h>

using namespace bank;
using namespace bank::testing;
using fw::Money;

namespace {

const auto Febraban = LayoutRetorno::RetornoArrecadacaoFebraban;
const auto Cnab = LayoutRetorno::RetornoBradescoCnab400;

TEST(RetornoBancario, DatesAndAmounts)
{
    EXPECT_EQ(dataAnoMesDia(u"20220315"), QDate(2022, 3, 15));
    EXPECT_EQ(dataAnoMesDia(u"20220317"), QDate(2022, 3, 17));
    EXPECT_FALSE(dataAnoMesDia(u"20221345").isValid());
    EXPECT_FALSE(dataAnoMesDia(u"2022031").isValid());
    EXPECT_EQ(dataDiaMesAno(u"150322"), QDate(2022, 3, 15));
    EXPECT_EQ(dataDiaMesAno(u"311299"), QDate(2099, 12, 31));
    EXPECT_EQ(dataDiaMesAno(u"290200"), QDate(2000, 2, 29));
    EXPECT_FALSE(dataDiaMesAno(u"      ").isValid());
    EXPECT_FALSE(dataDiaMesAno(u"310422").isValid());

    EXPECT_EQ(valorDosDigitos(u"0000012345", u"67"), Money::fromString("12345.67"));
    EXPECT_EQ(valorDosDigitos(u"00000000123", u"45"), Money::fromString("123.45"));
    EXPECT_EQ(valorDosDigitos(u"0000000000", u"00"), Money());
    EXPECT_FALSE(valorDosDigitos(u"00000 1234", u"00"));
    EXPECT_FALSE(valorDosDigitos(u"0000001234", u"-1"));
}

TEST(RetornoBancario, PaymentLinesOfEachLayout)
{
    const struct {
        QString linha;
        LayoutRetorno layout;
        bool pagamento;
    } casos[] = {
        {linhaFebraban(barras(1), "0000000010", "00"), Febraban, true},
        {linhaFebraban(barras(1), "0000000000", "00"), Febraban, true},  // a zero amount is a payment too
        {linhaFebraban(barras(1), "0000000010", "00", "20220315", "20220317", "g"), Febraban, false},
        {cabecalhoFebraban("001"), Febraban, false},
        {linhaCnab("00000000001", "0000000012345"), Cnab, true},
        {linhaCnab("00000000001", "0000000000000"), Cnab, false},
        {QStringLiteral("1") + QString(80, u'0'), Cnab, true},  // short, still a type 1 line with an amount
        {cabecalhoCnab(), Cnab, false},
    };
    for (const auto& c : casos) EXPECT_EQ(linhaDePagamento(c.linha, c.layout), c.pagamento) << c.linha.toStdString();
}

TEST(RetornoBancario, HeaderNamesTheSettlementBank)
{
    const struct {
        QString cabecalho;
        int banco;
        bool aceito;
    } casos[] = {
        {cabecalhoFebraban("001"), 1, true},  {cabecalhoFebraban("001"), 104, false},
        {cabecalhoFebraban("004"), 4, true},  {cabecalhoFebraban("104"), 104, true},
        {cabecalhoFebraban("237"), 237, true}, {cabecalhoCnab("237"), 2237, true},
        {cabecalhoCnab("001"), 2237, false},  {QStringLiteral("A2"), 1, false},
        {QString(), 1, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cabecalhoAceito(c.cabecalho, layoutDoBanco(c.banco), c.banco), c.aceito)
            << c.banco << " " << c.cabecalho.left(80).toStdString();
}

TEST(RetornoBancario, FieldsByColumnAndRefusals)
{
    const LinhaPagamento g = leLinhaPagamento(linhaFebraban(barras(7), "0000012345", "67"), 2, Febraban);
    EXPECT_EQ(g.linha, 2);
    EXPECT_EQ(g.chave, barras(7));
    EXPECT_EQ(g.pagamento, QDate(2022, 3, 15));
    EXPECT_EQ(g.liberacao, QDate(2022, 3, 17));
    EXPECT_EQ(g.valor, Money::fromString("12345.67"));
    EXPECT_FALSE(g.recusada());

    const LinhaPagamento c = leLinhaPagamento(linhaCnab("12345678901", "0000000012345"), 3, Cnab);
    EXPECT_EQ(c.chave, QStringLiteral("12345678901"));
    EXPECT_EQ(c.pagamento, QDate(2022, 3, 15));
    EXPECT_EQ(c.liberacao, QDate(2022, 3, 17));
    EXPECT_EQ(c.valor, Money::fromString("123.45"));
    EXPECT_FALSE(c.recusada());

    const struct {
        QString linha;
        LayoutRetorno layout;
        QString recusa;
    } recusas[] = {
        {linhaFebraban(barras(7), "0000012345", "67").left(90), Febraban, "linha com 90 colunas, são necessárias 93"},
        {linhaFebraban(QString(44, u' '), "0000012345", "67"), Febraban, "código de barras não tem 44 dígitos"},
        {linhaFebraban(barras(7), "0000012345", "67", "20221345"), Febraban, "data de pagamento inválida"},
        {linhaFebraban(barras(7), "0000012345", "67", "20220315", "2022031X"), Febraban, "data de crédito inválida"},
        {linhaFebraban(barras(7), "00000123X5", "67"), Febraban, "valor inválido"},
        {QStringLiteral("1") + QString(80, u'0'), Cnab, "linha com 81 colunas, são necessárias 301"},
        {linhaCnab("1234567890 ", "0000000012345"), Cnab, "nosso número não tem 11 dígitos"},
        {linhaCnab("12345678901", "0000000012345", "150322", "      "), Cnab, "data de crédito inválida"},
    };
    for (const auto& r : recusas) EXPECT_EQ(leLinhaPagamento(r.linha, 1, r.layout).recusa, r.recusa);
}

TEST(RetornoBancario, WholeFileReadOnceInFileOrder)
{
    const QString texto = cabecalhoFebraban("001") + "\r\n" + linhaFebraban(barras(2), "0000000001", "00") + "\r\n"
                          + QStringLiteral("Z") + "\r\n" + linhaFebraban(barras(1), "0000000002", "00");  // no closing break
    const ArquivoRetorno arquivo = leRetorno(texto.toLatin1(), Febraban, 1);
    EXPECT_EQ(arquivo.linhasLidas, 4);
    EXPECT_TRUE(arquivo.cabecalhoAceito);
    ASSERT_EQ(arquivo.pagamentos.size(), 2u);
    EXPECT_EQ(arquivo.pagamentos[0].chave, barras(2));
    EXPECT_EQ(arquivo.pagamentos[1].linha, 4);
    EXPECT_EQ(arquivo.pagamentos[1].valor, Money(2));

    EXPECT_EQ(leRetorno(QByteArray(), Febraban, 1).linhasLidas, 0);
    EXPECT_EQ(leRetorno("A\n", Febraban, 1).linhasLidas, 1);
    EXPECT_FALSE(leRetorno((cabecalhoFebraban("001") + "\n").toLatin1(), Febraban, 104).cabecalhoAceito);
}

}  // namespace
