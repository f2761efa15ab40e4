/*
 * Runs the calculation window TFrm_CalcularIPTU against a seeded database and checks what it
 * stores and what it tells the user. Before each test SetUp seeds dated factors, rates, fees and
 * five properties. A test then adjusts rows of IMOVEIS, starts the run through calcula, and
 * compares the stored columns, read back as one string, or the last message shown. The global
 * CodigoCliente decides whether amounts are worked out anew or kept, so TearDown puts it back to
 * 0.
 */
#include "iptu/CalculoIPTU.h"
#include "framework/ui/CalcEdit.h"
#include "core/runs/BatchRun.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "registers/testing/ImovelSeed.h"
#include <QProgressBar>

using namespace core;
using core::testing::valorDatado;
using core::testing::valorFator;
using registers::testing::semeiaImovel;

namespace {

// The number is padded to three digits in the third group: imovel(3) gives 1.001.003.0001.0001.
// Expected messages spell these keys out in full.
QString imovel(int i) { return QStringLiteral("1.001.%1.0001.0001").arg(i, 3, 10, QLatin1Char('0')); }

// Properties of 300 m² of land and 80 m² built, with factors that value each at 25,000.00 (land 300 × 50, building
// 80 × 125), rate 1 %, expedient fee 5.00, improvement fee 3.00 and a cleaning fee of 2.00 for their band.
class CalculoIPTU : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        fw::data::Connection& c = *dm.KDConnection;
        const QDate desde(2020, 1, 1);
        // With these five factors at 1.00 the expected amounts depend only on the areas, the two
        // prices per m² and the rates.
        valorFator(c, Fator::Localizacao, {"1", "001"}, 1, "1.00", desde);
        valorFator(c, Fator::Conservacao, {"0001"}, 1, "1.00", desde);
        valorFator(c, Fator::Pedologia, {"0001"}, 1, "1.00", desde);
        valorFator(c, Fator::Topografia, {"0001"}, 1, "1.00", desde);
        valorFator(c, Fator::Situacao, {"0001"}, 1, "1.00", desde);
        // The price of land sits in the same factor table as the building types, under a reserved
        // code; the buildings use type 0003, which the UPDATE below gives to each property.
        valorFator(c, Fator::TipoImovel, {core::CodigoFatorTerreno}, 1, "50.00", desde);
        valorFator(c, Fator::TipoImovel, {"0003"}, 1, "125.00", desde);
        valorDatado(c, "ALIQUOTAE", "N_ALIQUOTA", 1, "1.00", desde);
        valorDatado(c, "TEXPEDIENTE", "N_VALOR", 1, "5.00", desde);
        valorDatado(c, "TMELHORIA", "N_VALOR", 1, "3.00", desde);
        core::testing::linhaLimpeza(c, 1, desde, "N", "0");
        for (int i = 1; i <= 5; ++i) {
            semeiaImovel(c, imovel(i));
            // ALTERADO gets a marker that ends every string compared through valores, so a run
            // that wrote to the audit column would fail the comparison.
            exec("UPDATE IMOVEIS SET IDCONSERVACAO = '0001', IDPEDOLOGIA = '0001', IDTOPOGRAFIA = '0001', "
                 "IDSITUACAO = '0001', IDTIPOIMOVEL = '0003', ALTERADO = 'ANTES' WHERE IDIMOVEL = :I",
                 {{"I", imovel(i)}});
        }
    }
    // CodigoCliente is global and outlives the test; left at 19 it would make the following tests
    // keep stored amounts.
    void TearDown() override
    {
        CodigoCliente = 0;
        RecordFormFixture::TearDown();
    }
    // The text goes in exactly as a user would type it, invalid ones included, and the button's
    // handler is called directly. The same window can be run again with another discount.
    void calcula(TFrm_CalcularIPTU& janela, const QString& desconto)
    {
        janela.show();
        janela.PDesconto->setText(desconto);
        janela.Botao_NovoClick();
    }
    // Joins the columns in a fixed order: land, building, venal value, rate, IPTU, discount
    // percentage and amount, net IPTU, the three fees, their sum, the total and ALTERADO. In SQL a
    // null operand makes the whole concatenation null, so a column left null also fails the
    // comparison.
    QString valores(const QString& id)
    {
        return scalar("SELECT N_VTERRENO || ' ' || N_VEDIFICACAO || ' ' || N_VVENAL || ' ' || N_ALIQUOTA || ' ' || N_IPTU "
                      "|| ' ' || N_PDESCONTO || ' ' || N_VDESCONTO || ' ' || N_IPTULIQUIDO || ' ' || N_TEXPEDIENTE || ' ' "
                      "|| N_TLIMPEZA || ' ' || N_TMELHORIA || ' ' || N_TAXAS || ' ' || N_IPTUTOTAL || ' ' || ALTERADO "
                      "FROM IMOVEIS WHERE IDIMOVEL = :I",
                      {{"I", id}})
            .toString();
    }
    // The row count and three sums over the whole table, taken before and after a run that must
    // store nothing.
    QString soma()
    {
        return scalar("SELECT COUNT(*) || '/' || SUM(N_IPTUTOTAL) || '/' || SUM(N_VDESCONTO) || '/' || SUM(N_VVENAL) FROM IMOVEIS")
            .toString();
    }
};

}  // namespace

TEST_F(CalculoIPTU, ValuesEveryPropertyWithOneDiscountAndLeavesTheAuditColumn)
{
    TFrm_CalcularIPTU janela;
    // 1 % of 25,000.00 is 250.00; 10 % off leaves 225.00; fees of 5.00 + 2.00 + 3.00 bring the
    // total to 235.00.
    calcula(janela, "10");
    //                 land     building  venal    rate IPTU  %  disc  net    exp  clean impr fees  total
    EXPECT_EQ(valores(imovel(3)), "15000.00 10000.00 25000.00 1.00 250.00 10.00 25.00 225.00 5.00 2.00 3.00 10.00 235.00 ANTES");
    EXPECT_TRUE(messages.last().contains("5 imóvel(is) calculado(s)")) << messages.last().toStdString();
    EXPECT_EQ(janela.Gauge1->value(), janela.Gauge1->maximum());
    EXPECT_EQ(janela.Gauge1->maximum(), 5);

    // A second run replaces the first one's discount instead of adding to it: 250.00 + 10.00 =
    // 260.00.
    calcula(janela, "0");
    EXPECT_EQ(valores(imovel(3)), "15000.00 10000.00 25000.00 1.00 250.00 0.00 0.00 250.00 5.00 2.00 3.00 10.00 260.00 ANTES");

    // Exempt: no IPTU, no fees.
    exec("UPDATE IMOVEIS SET ISENTOIMUNE = 'S' WHERE IDIMOVEL = :I", {{"I", imovel(2)}});
    // The property is still valued and the typed percentage is still stored, but the rate becomes
    // 0.00 and every amount to pay follows it.
    calcula(janela, "10");
    EXPECT_EQ(valores(imovel(2)), "15000.00 10000.00 25000.00 0.00 0.00 10.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 ANTES");
}

TEST_F(CalculoIPTU, ClientsKeepingTheirAmountsGetOnlyDiscountAndTotals)
{
    // For this client the seeded factors must not be applied: they would give a venal value of
    // 25,000.00, not the stored 55,000.00.
    CodigoCliente = 19;
    exec("UPDATE IMOVEIS SET N_IPTU = 0 WHERE IDIMOVEL = :I", {{"I", imovel(1)}});
    TFrm_CalcularIPTU janela;
    calcula(janela, "10");
    // semeiaImovel's stored amounts: venal 55,000.00, IPTU 100.00, fees 5.00 + 8.00 + 5.00.
    EXPECT_EQ(valores(imovel(4)), "15000.00 40000.00 55000.00 1.00 100.00 10.00 10.00 90.00 5.00 8.00 5.00 18.00 108.00 ANTES");
    // With a stored IPTU of 0.00 the discount is also 0.00 and the total is the fees alone, 18.00.
    // Property 4 above pays 100.00 - 10.00 + 18.00 = 108.00.
    EXPECT_EQ(valores(imovel(1)), "15000.00 40000.00 55000.00 1.00 0.00 10.00 0.00 0.00 5.00 8.00 5.00 18.00 18.00 ANTES");
}

TEST_F(CalculoIPTU, AFailingPropertyUndoesTheWholeRun)
{
    exec("CREATE EXCEPTION TESTE_RECUSA 'recusado pelo teste'");
    // The trigger refuses only property 3, the middle one of the five keys, so the other four
    // could be stored if the run were not undone as a whole.
    exec(QStringLiteral("CREATE TRIGGER TESTE_IMOVEIS FOR IMOVEIS BEFORE UPDATE AS BEGIN "
                        "IF (NEW.IDIMOVEL = '%1') THEN EXCEPTION TESTE_RECUSA; END")
             .arg(imovel(3)));
    const QString antes = soma();
    TFrm_CalcularIPTU janela;
    calcula(janela, "10");
    EXPECT_EQ(soma(), antes);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Imóvel %1").arg(imovel(3)))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("recusado pelo teste")) << messages.last().toStdString();
    // After a failure the window must be ready for another attempt: both buttons enabled and the
    // discount open for typing.
    EXPECT_TRUE(janela.Botao_Novo->isEnabled());
    EXPECT_TRUE(janela.Botao_Fechar->isEnabled());
    EXPECT_FALSE(janela.PDesconto->isReadOnly());
}

TEST_F(CalculoIPTU, ADiscountThatIsNotANumberRunsNothing)
{
    const QString antes = soma();
    for (const char* texto : {"dez", "1,234", ""}) {
        SCOPED_TRACE(texto);
        // Cleared on each pass, so that last() can only find a message of this text.
        messages.clear();
        TFrm_CalcularIPTU janela;
        calcula(janela, texto);
        EXPECT_EQ(soma(), antes);
        EXPECT_TRUE(messages.last().startsWith("Atenção, procedimento cancelado!")) << messages.last().toStdString();
    }
}

// A taxable property whose district and sector have no location factor in force (none, only a future one, or 0) is
// valued at 0,00 as the rule says, and the closing message counts and names it; exempt ones and the clients keeping
// their own amounts are not listed.
TEST_F(CalculoIPTU, TheClosingMessageListsThePropertiesWithoutALocationFactor)
{
    fw::data::Connection& c = *dm.KDConnection;
    // Sector 003 has a factor that starts in 2099 and sector 004 one of zero, while sector 002 has
    // no row at all: the three ways of being without a factor.
    valorFator(c, Fator::Localizacao, {"1", "003"}, 2, "1.00", QDate(2099, 1, 1));
    valorFator(c, Fator::Localizacao, {"1", "004"}, 3, "0.00", QDate(2020, 1, 1));
    // Property 1 is exempt and must stay off the list; property 3 keeps its sector and is the
    // normally valued one.
    const struct {
        int imovel;
        const char* setor;
        const char* isento;
    } semFator[] = {{2, "002", "N"}, {4, "003", "N"}, {5, "004", "N"}, {1, "002", "S"}};
    for (const auto& s : semFator)
        exec("UPDATE IMOVEIS SET SETOR = :S, ISENTOIMUNE = :E WHERE IDIMOVEL = :I",
             {{"S", s.setor}, {"E", s.isento}, {"I", imovel(s.imovel)}});
    TFrm_CalcularIPTU janela;
    calcula(janela, "0");
    // The count of 5 includes the exempt property and those valued at zero; the list follows in
    // key order.
    EXPECT_EQ(messages.last(), "Procedimento realizado com sucesso!\r\r5 imóvel(is) calculado(s).\r"
                               "3 imóvel(is) sem fator de localização, IPTU 0,00:\r"
                               "Imóvel 1.001.002.0001.0001: distrito 1, setor 002\r"
                               "Imóvel 1.001.004.0001.0001: distrito 1, setor 003\r"
                               "Imóvel 1.001.005.0001.0001: distrito 1, setor 004");
    // Land and building keep their amounts, because the missing location factor only brings the
    // venal value to zero. The fees fall to 0.00 with it.
    EXPECT_EQ(valores(imovel(2)), "15000.00 10000.00 0.00 1.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 ANTES");
    EXPECT_EQ(valores(imovel(3)), "15000.00 10000.00 25000.00 1.00 250.00 0.00 0.00 250.00 5.00 2.00 3.00 10.00 260.00 ANTES");

    // The same rows, now with kept amounts: no list may follow the count.
    CodigoCliente = 19;
    messages.clear();
    calcula(janela, "0");
    EXPECT_EQ(messages.last(), "Procedimento realizado com sucesso!\r\r5 imóvel(is) calculado(s).");
}

// A taxable property saved without its factors, or with no land, is valued at 0,00: the closing message counts and
// names it apart from the ones without a location factor; an exempt one valued 0,00 is not listed.
TEST_F(CalculoIPTU, TheClosingMessageListsThePropertiesValuedAtZero)
{
    exec("UPDATE IMOVEIS SET IDCONSERVACAO = NULL, IDPEDOLOGIA = NULL, IDTOPOGRAFIA = NULL, IDSITUACAO = NULL, "
         "IDTIPOIMOVEL = NULL WHERE IDIMOVEL IN (:A, :B)", {{"A", imovel(2)}, {"B", imovel(5)}});
    exec("UPDATE IMOVEIS SET ISENTOIMUNE = 'S' WHERE IDIMOVEL = :I", {{"I", imovel(5)}});
    exec("UPDATE IMOVEIS SET N_AREATERRENO = 0, N_AREACONSTRUIDA = 0 WHERE IDIMOVEL = :I", {{"I", imovel(4)}});
    // Property 1 has areas and factors but no location factor, so it belongs to the first list and
    // must not be repeated in the second. Properties 2 and 4 make up the second, and 5 is exempt.
    exec("UPDATE IMOVEIS SET SETOR = '009' WHERE IDIMOVEL = :I", {{"I", imovel(1)}});
    TFrm_CalcularIPTU janela;
    calcula(janela, "0");
    EXPECT_EQ(messages.last(), "Procedimento realizado com sucesso!\r\r5 imóvel(is) calculado(s).\r"
                               "1 imóvel(is) sem fator de localização, IPTU 0,00:\r"
                               "Imóvel 1.001.001.0001.0001: distrito 1, setor 009\r"
                               "2 imóvel(is) avaliado(s) em 0,00 (áreas, fatores ou valor venal não informados), IPTU 0,00:\r"
                               "Imóvel 1.001.002.0001.0001\r"
                               "Imóvel 1.001.004.0001.0001");
    // Missing factors must give stored zeros, not nulls.
    EXPECT_TRUE(valores(imovel(2)).startsWith("0.00 0.00 0.00 ")) << valores(imovel(2)).toStdString();
}

TEST_F(CalculoIPTU, TheDiscountShowsAsMoneyAndBeyondAWholeNamesThePercentageLimit)
{
    TFrm_CalcularIPTU janela;
    EXPECT_EQ(janela.PDesconto->text(), "0,00");
    const QString antes = soma();
    // The first value is one hundredth above the limit and the last lies below zero; the message
    // must quote the text as typed.
    for (const char* texto : {"100,01", "150", "-5"}) {
        SCOPED_TRACE(texto);
        messages.clear();
        calcula(janela, texto);
        EXPECT_EQ(soma(), antes);
        EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento cancelado!\r\rCampo % Desconto: '%1' está fora do limite do campo (0,00 a 100,00).").arg(QString::fromUtf8(texto)));
    }
    // The upper limit itself is accepted.
    calcula(janela, "100");
    EXPECT_TRUE(messages.last().contains("5 imóvel(is) calculado(s)")) << messages.last().toStdString();
}
