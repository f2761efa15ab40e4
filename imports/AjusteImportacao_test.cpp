/*
 * Runs both windows against a test database and compares the stored rows as one "|"-joined string
 * each. The fixture's messages object stands in for the user: it records each message and supplies
 * the answer to questions. Each fixture adds helpers that insert a row and read it back, so a test
 * reads as insert, click, compare.
 */
#include "imports/AjusteImportacao.h"
#include "core/Relogio.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "framework/ui/CalcEdit.h"
#include <QLineEdit>
#include <QProgressBar>

using core::testing::valorDatado;

namespace {

class AjusteImportacao : public core::testing::RecordFormFixture {
protected:
    // taxas, multa and juros are spliced into the SQL text, so the word NULL becomes a real null.
    // The three fees (10, 5, 3) and the final value 118 are the same in every row.
    void iptu(const char* imovel, const char* taxas, const char* multa, const char* juros)
    {
        exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_TEXPEDIENTE, N_TLIMPEZA, N_TMELHORIA, N_TAXAS, "
                            "N_MULTA, N_JUROS, N_VALORFINAL) VALUES (:I, '00', '2023', 10, 5, 3, %1, %2, %3, 118)")
                 .arg(taxas, multa, juros),
             {{"I", imovel}});
    }
    // Concatenating a null in SQL makes the whole string null, so the columns that may be null are
    // shown as "~". The others are filled by iptu() and need no such mark.
    QString linha(const char* imovel)
    {
        return scalar("SELECT N_TEXPEDIENTE || '|' || N_TLIMPEZA || '|' || N_TMELHORIA || '|' || COALESCE(N_TAXAS, '~') || '|' "
                      "|| COALESCE(N_MULTA, '~') || '|' || COALESCE(N_JUROS, '~') || '|' || N_VALORFINAL FROM IPTU WHERE IDIMOVEL = :I",
                      {{"I", imovel}})
            .toString();
    }
};

}  // namespace

// Row 1 has a fee sum and a null interest, row 2 a null fee sum and a null fine, so between them
// each COALESCE of the UPDATE meets a null.
TEST_F(AjusteImportacao, AsksFirstThenPutsTheFeeSumInTheExpedientFeeAndNullPenaltiesAtZero)
{
    iptu("1", "18", "2.50", "NULL");
    iptu("2", "NULL", "NULL", "1.10");
    TFrm_AjusteImportacao01 form;
    form.Botao_AtualizaClick();  // No
    // One message means the handler stopped at the question, with no success text after the No.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().startsWith("Ajustar as taxas, multa e juros de 2 parcela(s) do IPTU?")) << messages.last().toStdString();
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(linha("1"), "10.00|5.00|3.00|18.00|2.50|~|118.00");

    // Turns the answer to Yes, so the second click goes through with the update.
    messages.answer(true);
    form.Botao_AtualizaClick();
    EXPECT_EQ(messages.last(), "Procedimento concluido com sucesso!\r\r2 parcela(s) ajustada(s).");
    // The sum 18 has moved into the expedient fee and the null interest is 0.00, while the fee
    // sum, the fine and the final value keep what they had.
    EXPECT_EQ(linha("1"), "18.00|0.00|0.00|18.00|2.50|0.00|118.00");
    // A null fee sum gives an expedient fee of 0.00 and remains null itself.
    EXPECT_EQ(linha("2"), "0.00|0.00|0.00|~|0.00|1.10|118.00");
}

namespace {

class VerificaAliquota : public core::testing::RecordFormFixture {
protected:
    // The base SetUp comes first because the rates are written through its connection. With today
    // fixed at 10 May 2024, the 9.00 rate starts one day too late; were it applied, property 1
    // would get an IPTU of 1111.05 instead of 123.45.
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::DefineHoje(QDate(2024, 5, 10));
        fw::data::Connection& c = *dm.KDConnection;
        valorDatado(c, "ALIQUOTAT", "N_ALIQUOTA", 1, "2.00", QDate(2020, 1, 1));
        valorDatado(c, "ALIQUOTAE", "N_ALIQUOTA", 1, "1.00", QDate(2020, 1, 1));
        valorDatado(c, "ALIQUOTAE", "N_ALIQUOTA", 2, "9.00", QDate(2024, 5, 11));  // tomorrow: not in force
    }
    // The fixed date lives outside the fixture, so it's cleared here or it would carry over into
    // later tests.
    void TearDown() override
    {
        core::DefineHoje({});
        RecordFormFixture::TearDown();
    }
    // The stored rate of 7 matches none of the rates in force, so a row left unwritten shows. The
    // null improvement fee must count as 0: 5 + 2.5 gives the 7.50 seen in the results.
    void imovel(const char* id, const char* area, const char* venal, const char* isento = "N")
    {
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, N_AREACONSTRUIDA, N_VVENAL, ISENTOIMUNE, NULO, N_TEXPEDIENTE, "
                            "N_TLIMPEZA, N_TMELHORIA, N_ALIQUOTA) VALUES (:I, %1, %2, :S, 'N', 5, 2.5, NULL, 7)")
                 .arg(area, venal),
             {{"I", id}, {"S", isento}});
    }
    // Order of the figures: discount %, rate, IPTU, discount, net IPTU, fee sum, total.
    QString valores(const char* id)
    {
        return scalar("SELECT N_PDESCONTO || '|' || N_ALIQUOTA || '|' || N_IPTU || '|' || N_VDESCONTO || '|' || N_IPTULIQUIDO "
                      "|| '|' || N_TAXAS || '|' || N_IPTUTOTAL FROM IMOVEIS WHERE IDIMOVEL = :I",
                      {{"I", id}})
            .toString();
    }
};

}  // namespace

TEST_F(VerificaAliquota, AppliesTheRateInForceTodayAndTheTypedDiscountRoundedToTheCentBeforeTheNet)
{
    imovel("1", "0.01", "12345.00");  // built rate 1 %: IPTU 123,45
    imovel("2", "0", "1000.00");      // land rate 2 %
    imovel("3", "80", "5000.00", "S");  // exempt
    TFrm_VerificaAliquota form;
    form.PDesconto->setText("10");
    form.Botao_NovoClick();
    EXPECT_EQ(messages.last(), "Procedimento concluido com sucesso!\r\r3 imóvel(is) recalculado(s).");
    // Property 2: 2 % of 1000.00 is 20.00, less 10 % is 18.00, plus 7.50 in fees is 25.50. The
    // exempt property has no IPTU but still owes its fees, hence a total of 7.50.
    const struct { const char* id; const char* valores; } casos[] = {
        {"1", "10.00|1.00|123.45|12.35|111.10|7.50|118.60"},
        {"2", "10.00|2.00|20.00|2.00|18.00|7.50|25.50"},
        {"3", "10.00|0.00|0.00|0.00|0.00|7.50|7.50"},
    };
    for (const auto& c : casos) EXPECT_EQ(valores(c.id).toStdString(), c.valores) << c.id;
}

// The message count of 1 shows that the refusal is the last thing the click does.
TEST_F(VerificaAliquota, ADiscountThatIsNotANumberWritesNothing)
{
    imovel("1", "0.01", "12345.00");
    const QString antes = valores("1");
    TFrm_VerificaAliquota form;
    form.PDesconto->setText("dez");
    form.Botao_NovoClick();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().startsWith("Atenção, procedimento cancelado!")) << messages.last().toStdString();
    EXPECT_EQ(valores("1"), antes);
}

// The discount field is left as it opens and counts as 0.00, so property 1 ends at 123.45 + 7.50 =
// 130.95.
TEST_F(VerificaAliquota, APropertyTheDatabaseRefusesIsCountedAndListedAndTheOthersAreWritten)
{
    imovel("1", "0.01", "12345.00");
    imovel("2", "0", "1000.00");
    exec("CREATE EXCEPTION NAO_MUDA 'imóvel protegido'");
    // The trigger raises its exception for property 2 alone, so the refusal comes from the
    // database in the middle of the run.
    exec("CREATE TRIGGER PROTEGE FOR IMOVEIS BEFORE UPDATE AS BEGIN IF (OLD.IDIMOVEL = '2') THEN EXCEPTION NAO_MUDA; END");
    const QString antes = valores("2");
    TFrm_VerificaAliquota form;
    form.Botao_NovoClick();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last(), "Procedimento concluido com sucesso!\r\r1 imóvel(is) recalculado(s), 1 recusado(s).");
    EXPECT_TRUE(messages.messages().back().detail.startsWith("Imóvel 2: ")) << messages.messages().back().detail.toStdString();
    EXPECT_EQ(valores("1").toStdString(), "0.00|1.00|123.45|0.00|123.45|7.50|130.95");
    EXPECT_EQ(valores("2"), antes);
}
