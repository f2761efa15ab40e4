// The ITBI assessment: default rates, amounts to the cent, the exempt switch, bank keys, the form's save checks,
// the parties and the search pages.
#include "core/Relogio.h"
#include "core/charges/AcoesCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/Valores.h"
#include "documents/ITBI.h"
#include "core/menu/MainMenu.h"
#include "framework/forms/SearchDialog.h"
#include "framework/forms/SearchPages.h"
#include "framework/report/Preview.h"
#include "framework/ui/Accelerators.h"
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

using fw::Decimal;
using fw::data::ClientDataset;
using State = ClientDataset::State;
using core::testing::dec;
using core::testing::dinheiro;

namespace {

// Refusals that carry a reason start with this text; the tests append the reason to compare the
// whole message.
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");

// Gives the tests a fixed working year, a revenue account, two taxpayers and an office fee, which
// the expectations below take as 5.00. Rate tables are left to the individual tests, so without a
// call to aliquota the default rates are 0.
class ITBI : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // New rows copy these two globals into ANO and IDRECEITA, so they must be set before a
        // test presses the new-record button.
        core::AnoTrabalho = "2022";
        core::ReceitaITBI = "1.1.1.8.01.4.0.0";
        // The account row is needed for the name lookup that fills RECEITA beside the code.
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.1.8.01.4.0.0', 'ITBI')");
        // ANA has just a CPF and BETA just a CNPJ, so a test can tell which document was filled in
        // for which party.
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANA', '111.444.777-35')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CNPJ) VALUES (2, 'BETA', '12.345.678/0001-95')");
        officeFee();
    }
    // A rate row of one table, `dias` from today, with one slot's rate flagged as the default.
    void aliquota(const char* tabela, int id, int dias, int slot, const char* valor)
    {
        // The slot number goes into both column names, so rate and flag belong to the same slot;
        // the other slots stay unset.
        exec(QStringLiteral("INSERT INTO %1 (I_D, D_DATA, N_ALIQUOTA%2, PALIQUOTA%2) VALUES (:I, :D, :V, 'S')")
                 .arg(QLatin1String(tabela)).arg(slot),
             {{"I", id}, {"D", QDate::currentDate().addDays(dias)}, {"V", dec(valor).toString(2)}});
    }
    Decimal padrao(const char* tabela)
    {
        // Calls the rate reader directly, without a form, so the rule can be checked apart from
        // the field handlers.
        return documents::LeAliquotasITBI(*dm.KDConnection, QLatin1String(tabela), QDate::currentDate()).padrao;
    }
    // Everything the save asks for, on a new row.
    void preenche(TFrm_ITBI& form, const char* valor = "100000.00")
    {
        // The assignments go through the field handlers, so the amounts are recalculated as the
        // row fills. In a test without rate rows the tax stays 0 and the total is the fee alone.
        ClientDataset& row = *form.cdsDados();
        row["I_IDADQUIRENTE"] = 1;
        row["I_IDTRANSMITENTE"] = 2;
        row["IDIMOVEL"] = "01.01.001.0001.001";
        row["DESCRICAOIMOVEL"] = "CASA";
        row["N_VSEMFINANC"] = dinheiro(valor);
        row["UTILIZACAO"] = "RESIDÊNCIA";
        row["LOCALIZACAO"] = "ZONA URBANA";
        row["PAVIMENTO"] = "ÚNICO";
        row["CARTORIO"] = "1º OFÍCIO";
        row["LIVRO"] = "12";
        row["FOLHAS"] = "34";
        row["D_REGISTRO"] = QDate(2022, 1, 5);
        row["DOCUMENTOLEGAL"] = "S";
    }
    Decimal valor(TFrm_ITBI& form, const char* campo) { return form.cdsDados()->field(QLatin1String(campo)).asDecimal(); }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

// Checks the default-rate rule on the reader first and then its effect on a new assessment in the
// form.
TEST_F(ITBI, DefaultRateOfEachSlotsNewestFlaggedRow)
{
    // The older row always has slot 3 at 2.00. A newer slot 5 at 3.00 wins as the higher slot; a
    // newer slot 5 at 0.00 is passed over because it is not positive; a newer slot 2 at 3.00 loses
    // to slot 3 despite its later date.
    const struct {
        int slotNovo;
        const char* valorNovo;
        const char* esperado;
    } casos[] = {{5, "3.00", "3.00"}, {5, "0.00", "2.00"}, {2, "3.00", "2.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.slotNovo);
        // Each case needs an empty table, otherwise flagged slots of the previous case would still
        // count.
        exec("DELETE FROM ALIQUOTAITBI_SF");
        aliquota("ALIQUOTAITBI_SF", 1, -60, 3, "2.00");
        aliquota("ALIQUOTAITBI_SF", 2, -10, c.slotNovo, c.valorNovo);
        EXPECT_EQ(padrao("ALIQUOTAITBI_SF"), dec(c.esperado));
    }
    // A row dated today counts, one dated tomorrow does not; no row gives 0.
    EXPECT_EQ(padrao("ALIQUOTAITBI_CF"), Decimal());
    aliquota("ALIQUOTAITBI_CF", 1, 1, 7, "9.00");
    EXPECT_EQ(padrao("ALIQUOTAITBI_CF"), Decimal());
    aliquota("ALIQUOTAITBI_CF", 2, 0, 1, "0.50");
    EXPECT_EQ(padrao("ALIQUOTAITBI_CF"), dec("0.50"));

    // A new assessment starts with both default rates, the fee in force and no tax.
    TFrm_ITBI form;
    // The tables now hold what the steps above left: slot 3 at 2.00 in ALIQUOTAITBI_SF and slot 1
    // at 0.50 in ALIQUOTAITBI_CF. The row dated tomorrow is still there and must still be ignored.
    form.Botao_NovoClick();
    EXPECT_EQ(valor(form, "N_ALIQUOTASF"), dec("2.00"));
    EXPECT_EQ(valor(form, "N_ALIQUOTACF"), dec("0.50"));
    EXPECT_EQ(valor(form, "N_TEXPEDIENTE"), dec("5.00"));
    // Both values are 0, so there is no tax and the total is the fee alone.
    EXPECT_EQ(valor(form, "N_VALORFINAL"), dec("5.00"));
    const ClientDataset& row = *form.cdsDados();
    // With no assessment stored the highest number counts as 0 and the first one becomes 1, padded
    // to six digits.
    EXPECT_EQ(row.field("IDITBI").asString(), "000001");
    EXPECT_EQ(row.field("ANO").asString(), "2022");
    EXPECT_EQ(row.field("ISENTO").asString(), "N");
    EXPECT_EQ(row.field("TIPO_TRANSMISSAO").asString(), "INTER VIVOS");
    EXPECT_EQ(row.field("NATUREZA_TRANSMISSAO").asString(), "COMPRA E VENDA");
    EXPECT_EQ(row.field("RECEITA").asString(), "ITBI");
}

// Shows that the offered rates and the default rate can come from different rows of one table.
TEST_F(ITBI, RateChoosersOfferThePositiveRatesOfTheNewestRow)
{
    exec("INSERT INTO ALIQUOTAITBI_SF (I_D, D_DATA, N_ALIQUOTA1, N_ALIQUOTA2, N_ALIQUOTA3, PALIQUOTA1) "
         "VALUES (1, '2020-01-01', 7.00, 0, 1.25, 'S')");
    // This newer row has no flag, so the default falls back to slot 1 of the 2020 row, while the
    // offered rates come from this row alone.
    exec("INSERT INTO ALIQUOTAITBI_SF (I_D, D_DATA, N_ALIQUOTA1, N_ALIQUOTA2, N_ALIQUOTA4) VALUES (2, '2021-01-01', 2.00, 0, 1234.5)");
    TFrm_ITBI form;
    QStringList itens;
    for (int i = 0; i < form.C30->count(); ++i) itens << form.C30->itemText(i);
    // Slot 2 is zero and slot 3 is unset in the newest row, so slots 1 and 4 remain; the 1.25 of
    // the older row is not offered.
    EXPECT_EQ(itens, (QStringList{"2,00", "1.234,50"}));
    EXPECT_EQ(form.C60->count(), 0);
    // The default 7,00 of the older row is none of the items: the chooser shows blank.
    form.Botao_NovoClick();
    EXPECT_EQ(valor(form, "N_ALIQUOTASF"), dec("7.00"));
    EXPECT_EQ(form.C30->currentIndex(), -1);
    EXPECT_EQ(form.C30->placeholderText().trimmed(), "");
    form.C30->setCurrentIndex(0);
    // In Qt setCurrentIndex does not emit activated, which stands for a choice by the user, so the
    // test emits it to get the rate into the field.
    emit form.C30->activated(0);
    EXPECT_EQ(valor(form, "N_ALIQUOTASF"), dec("2.00"));
}

// Enters values and rates one after the other and checks the derived amounts, including rounding,
// a negative value and a negative total.
TEST_F(ITBI, AmountsToTheCentInTheirOrder)
{
    TFrm_ITBI form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    // The rate tables are empty here, so the rates are typed in: 2.00 percent of 100000.00 is
    // 2000.00 and 0.50 percent of 50000.00 is 250.00.
    row["N_VSEMFINANC"] = dinheiro("100000.00");
    row["N_ALIQUOTASF"] = dinheiro("2.00");
    row["N_VCOMFINANC"] = dinheiro("50000.00");
    row["N_ALIQUOTACF"] = dinheiro("0.50");
    EXPECT_EQ(valor(form, "N_ITBISF"), dec("2000.00"));
    EXPECT_EQ(valor(form, "N_ITBICF"), dec("250.00"));
    EXPECT_EQ(valor(form, "N_ITBI"), dec("2250.00"));
    EXPECT_EQ(valor(form, "N_VALOR"), dec("2250.00"));
    EXPECT_EQ(valor(form, "N_VIMOVEL"), dec("150000.00"));
    EXPECT_EQ(valor(form, "N_VALORFINAL"), dec("2255.00"));  // plus the fee

    // 3.87 percent of 1000.50 is 38.71935, which checks the rounding up to 38.72.
    row["N_VSEMFINANC"] = dinheiro("1000.50");
    row["N_ALIQUOTASF"] = dinheiro("3.87");
    row["N_VCOMFINANC"] = dinheiro("-10.00");  // a negative value gives no tax but counts in the property's value
    EXPECT_EQ(valor(form, "N_ITBISF"), dec("38.72"));
    EXPECT_EQ(valor(form, "N_ITBICF"), Decimal());
    EXPECT_EQ(valor(form, "N_VIMOVEL"), dec("990.50"));
    // 38.72 of tax plus the fee of 5.00 less 100.00 leaves -56.28; the recalculation keeps the
    // negative total, and refusing it is left to the save.
    row["N_DESCONTO"] = dinheiro("100.00");
    EXPECT_EQ(valor(form, "N_VALORFINAL"), dec("-56.28"));
}

// Follows one assessment from taxed to exempt, through a save, back to taxed, and then to a
// refused switch.
TEST_F(ITBI, ExemptSwitchAndBackUnderTheAdministrator)
{
    user("0001", "CHEFE", "ADMINISTRADOR");
    aliquota("ALIQUOTAITBI_SF", 1, -10, 1, "2.00");
    TFrm_ITBI form;
    core::testing::showActive(form);
    QAction* toggle = form.Acoes->item("Torna Isento / Não Isento");
    ASSERT_TRUE(toggle);
    // Outside an edit the switch does nothing but show this message, so the row has to be in
    // insert or edit state first.
    toggle->trigger();
    EXPECT_EQ(messages.last(), "Atenção, primeiro clique em Alterar.");

    form.Botao_NovoClick();
    preenche(form);
    ClientDataset& row = *form.cdsDados();
    row["N_VCOMFINANC"] = dinheiro("50.00");
    // A fine that is not zero lets the test see that the switch clears it and that it does not
    // return later.
    row["N_MULTA"] = dinheiro("3.00");
    // The credentials must be ready before the trigger, because the switch asks for authorisation
    // while it runs.
    authoriseWith("0001", "CHEFE");
    toggle->trigger();
    EXPECT_EQ(row.field("ISENTO").asString(), "S");
    // N_VIMOVEL is missing from this list on purpose of the rule: it is rebuilt from the two
    // values and is checked apart below.
    for (const char* c : {"N_ALIQUOTASF", "N_ITBISF", "N_ALIQUOTACF", "N_ITBICF", "N_ITBI", "N_VALOR", "N_TEXPEDIENTE",
                          "N_MULTA", "N_JUROS", "N_DESCONTO", "N_VALORFINAL"})
        EXPECT_EQ(valor(form, c), Decimal()) << c;
    EXPECT_EQ(valor(form, "N_VSEMFINANC"), dec("100000.00"));
    // 100000.00 plus 50.00: the entered values survive the exemption, so their sum does too.
    EXPECT_EQ(valor(form, "N_VIMOVEL"), dec("100050.00"));

    // Emptied so that the check after the save sees messages of the save alone.
    messages.clear();
    core::testing::PastaPixDeTeste::requisicaoGravada();
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // An exempt row is saved with a total of 0, whereas a taxed row with that total is refused in
    // the test of the save checks.
    EXPECT_EQ(count("ITBI", "ISENTO = 'S' AND N_VALORFINAL = 0 AND COALESCE(BB_CBARRAS, '') = ''"), 1);
    EXPECT_FALSE(core::testing::PastaPixDeTeste::requisicaoGravada());  // no PIX request for an empty bar code

    // Taxed again: the fee, the default rate and the tax come back; fine, interest and discount stay 0.
    form.Botao_AlterarClick();
    // Switching back needs an authorisation of its own.
    authoriseWith("0001", "CHEFE");
    toggle->trigger();
    EXPECT_EQ(row.field("ISENTO").asString(), "N");
    EXPECT_EQ(valor(form, "N_ALIQUOTASF"), dec("2.00"));
    EXPECT_EQ(valor(form, "N_ITBISF"), dec("2000.00"));
    EXPECT_EQ(valor(form, "N_TEXPEDIENTE"), dec("5.00"));
    EXPECT_EQ(valor(form, "N_MULTA"), Decimal());
    // 2000.00 of tax plus the fee of 5.00. The 50.00 in N_VCOMFINANC adds nothing, since
    // ALIQUOTAITBI_CF has no row and its default rate is 0.
    EXPECT_EQ(valor(form, "N_VALORFINAL"), dec("2005.00"));

    // Refused by a clerk who is not an administrator: nothing changes.
    user("0002", "PERITO", "AVANÇADO");
    authoriseWith("0002", "PERITO");
    // Had it been accepted, the row would have turned exempt again; N afterwards proves the
    // refusal left it alone.
    toggle->trigger();
    EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado.");
    EXPECT_EQ(row.field("ISENTO").asString(), "N");
}

// Corrects one fault at a time on the same new row, so each save reaches the next check. Comparing
// the whole message list also proves that a refused save reports a single reason.
TEST_F(ITBI, SaveChecksInTheirOrder)
{
    TFrm_ITBI form;
    // The form has to be shown and active for the focus check further down.
    core::testing::showActive(form);
    // A taxed row with no rate and no fee.
    exec("DELETE FROM TEXPEDIENTE");
    // With neither rate nor fee in the tables the total is 0 even though the property value is
    // 100000.00.
    form.Botao_NovoClick();
    preenche(form);
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Valor final igual ou inferior a zero."});
    // The refused save keeps the row in insert state, so the typed data can be corrected and saved
    // again.
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);

    ClientDataset& row = *form.cdsDados();
    // Writing the fee recalculates the total to 5.00, which gets the row past the first check.
    row["N_TEXPEDIENTE"] = dinheiro("5.00");
    row["D_EMISSAO"] = QVariant();  // an empty issue date passes
    // Both dates are emptied together, yet the message names just the due date.
    row["D_VENCIMENTO"] = QVariant();
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Data de Vencimento inválida!"});

    row["D_VENCIMENTO"] = QDate(2022, 3, 15);
    row["D_REGISTRO"] = QVariant();
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Data de Registro inválida!"});
    // The registry date is on the second page, so the refusal must also bring that page forward
    // and put the cursor in the field.
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C560J"));

    row["D_REGISTRO"] = QDate(2022, 1, 5);
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // The refused attempts used up no number: the row is stored as 000001.
    EXPECT_EQ(count("ITBI", "IDITBI = '000001' AND D_EMISSAO IS NULL AND N_VALORFINAL = 5"), 1);
    EXPECT_FALSE(core::testing::PastaPixDeTeste::requisicao().isEmpty());
}

// Saves the same assessment under several bank settings and compares the part of the stored key
// that holds its identification.
TEST_F(ITBI, BankKeysOfTheExample)
{
    // Assessment 000045 of 2022, due on 15/03/2022.
    const struct {
        // Each case gives the bank settings, the column to read, the position where the compared
        // part starts and its text. The first reads as 20220315, 07, 000045, 2022 and zeros; the
        // second has the same parts with the date as 15032022. The last holds the two-digit year
        // instead.
        const char* banco;
        bool anoMesDia;
        const char* convenio;
        const char* coluna;
        int inicio;
        const char* esperado;
    } casos[] = {
        {"001", true, "1234", "BB_CBARRAS", 19, "2022031507000045202200000"},
        {"001", false, "1234", "BB_CBARRAS", 19, "1503202207000045202200000"},
        {"104", false, "0000", "BB_NOSSONUM", 2, "070000452022000"},  // the Caixa slip of the short key
        {"237", false, "0000", "BRADESCO_11", 0, "07000045220"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + (c.anoMesDia ? " ano/mês/dia" : ""));
        // Without this the 000045 saved by the previous case would push the next number to 000046.
        exec("DELETE FROM ITBI");
        // The highest number belongs to 2021 and the new row to 2022, so reaching 000045 also
        // proves that numbering runs on across years.
        exec("INSERT INTO ITBI (IDITBI, ANO) VALUES ('000044', '2021')");
        // The bank settings are globals and must be in place before the save that builds the keys.
        core::CodigoBanco = c.banco;
        core::VencimentoAnoMesDia = c.anoMesDia;
        core::ConvenioArrecadacao = c.convenio;
        TFrm_ITBI form;
        form.Botao_NovoClick();
        preenche(form);
        // Replaces today's date, the default due date, so the date inside the key is fixed.
        form.cdsDados()->field("D_VENCIMENTO").setValue(QDate(2022, 3, 15));
        messages.clear();
        form.Botao_SalvarClick();
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        const QString v = scalar(QStringLiteral("SELECT %1 FROM ITBI WHERE IDITBI = '000045'").arg(c.coluna)).toString();
        // Compares just the slice from the given position, so the rest of the key is not checked
        // here.
        EXPECT_EQ(v.mid(c.inicio, static_cast<int>(strlen(c.esperado))), c.esperado) << v.toStdString();
    }
}

// Writing a taxpayer code must fill the document beside it and select the name in the chooser; an
// empty or unknown code must clear the document without a message.
TEST_F(ITBI, PartiesByCodeAndTheirDocuments)
{
    TFrm_ITBI form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    row["I_IDADQUIRENTE"] = 1;
    row["I_IDTRANSMITENTE"] = 2;
    EXPECT_EQ(row.field("CPF_ADQUIRENTE").asString(), "111.444.777-35");
    EXPECT_EQ(row.field("CNPJ_TRANSMITENTE").asString(), "12.345.678/0001-95");
    EXPECT_EQ(form.C90J->currentText(), "ANA");
    EXPECT_EQ(form.C91J->currentText(), "BETA");
    row["I_IDADQUIRENTE"] = QVariant();  // emptied: nothing looked up, no error
    EXPECT_TRUE(row.field("CPF_ADQUIRENTE").isNull());
    row["I_IDTRANSMITENTE"] = 99;  // no such taxpayer: the chooser is empty and the save stops there
    EXPECT_TRUE(row.field("CNPJ_TRANSMITENTE").isNull());
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
}

// Checks how the form is registered and how the search pages present and complete what is typed.
TEST_F(ITBI, SearchPagesAndRegistration)
{
    EXPECT_TRUE(core::FeatureRegistry::has("TFrm_ITBI"));
    TFrm_ITBI form;
    EXPECT_EQ(form.windowTitle().left(4), "ITBI");
    EXPECT_EQ(form.PageControl1->tabText(1), "Dados Complementares");
    EXPECT_EQ(form.TabPesquisaS->DBGrid1->columnTitle(0), "ITBI");
    // Column positions follow the select list of the search query, in which CNPJ_TRANSMITENTE is
    // the ninth and last column; a column added in the middle would shift them.
    EXPECT_EQ(form.TabPesquisaS->DBGrid1->columnTitle(8), "CNPJ Transmitente");
    EXPECT_EQ(form.TabPesquisaC->DBGrid2->columnTitle(2), "Data de Emissão");
    // The number is padded with zeros on the left, while an incomplete CPF below is filled with
    // zeros on the right before it gets its punctuation.
    EXPECT_EQ(form.TabPesquisaS->normalised("IDITBI", "42"), "000042");
    EXPECT_EQ(form.TabPesquisaS->normalised("CPF_ADQUIRENTE", "123"), "123.000.000-00");
    EXPECT_EQ(form.TabPesquisaS->normalised("CNPJ_TRANSMITENTE", "12345678000195"), "12.345.678/0001-95");
    // A name has no fixed width and stays as typed.
    EXPECT_EQ(form.TabPesquisaS->normalised("ADQUIRENTE", "AN"), "AN");
    QStringList itens;
    // Separators are skipped and accelerator marks removed, so the comparison covers the visible
    // texts and their order.
    for (QAction* a : form.Acoes->PopupMenu1->actions())
        if (!a->isSeparator()) itens << fw::ui::withoutAccelerator(a->text());
    EXPECT_EQ(itens, (QStringList{"Guia de informação do ITBI", "Boleto", "Liberação - Taxa Expediente", "Liberação - Multa",
                                  "Liberação - Juros", "Liberação - Desconto", "Torna Isento / Não Isento", "Baixa Manual",
                                  "Remover Baixa"}));
}

// Tries the guide and the slip on an open, an edited and a paid assessment; the two differ on the
// paid one.
TEST_F(ITBI, GuideAndSlipFromThePopupUnderTheirGuards)
{
    QStringList vistos;
    // The interceptor receives the previews and records their titles. It holds a reference to a
    // local list, so the previous one is put back at the end of the test.
    const auto anterior = fw::report::ReportPreview::setInterceptor(
        [&](fw::report::ReportPreview& p) { vistos << p.report().title; });
    exec("INSERT INTO ITBI (IDITBI, ANO, I_IDADQUIRENTE, N_VALOR, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, ISENTO) "
         "VALUES ('000001', '2022', 1, 80, 80, '2022-05-01', '2022-06-01', 'N')");
    TFrm_ITBI form;
    core::testing::showActive(form);
    form.Acoes->item("Guia de informação do ITBI")->trigger();
    form.Acoes->item("Boleto")->trigger();
    // Stops the test here if a title is missing, because the next line reads the second entry.
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_TRUE(vistos[1].startsWith("DAM ITBI")) << vistos[1].toStdString();

    form.Botao_AlterarClick();
    vistos.clear();
    // While the row is being edited the guide is refused with a message and no title is recorded.
    form.Acoes->item("Guia de informação do ITBI")->trigger();
    EXPECT_EQ(messages.last(), "Atenção, primeiro conclua a digitação.");
    form.Botao_CancelarClick();

    exec("UPDATE ITBI SET D_PAGAMENTO = '2022-05-20'");
    // The payment was written straight to the table, so the row is opened again to bring it into
    // the form.
    form.module()->openRow({"000001", "2022"});
    messages.clear();
    form.Acoes->item("Boleto")->trigger();
    form.Acoes->item("Guia de informação do ITBI")->trigger();
    // A single message for two triggers: the slip is refused and the guide passes.
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado, documento já foi baixado."});
    EXPECT_EQ(vistos.size(), 1);  // the guide of a paid assessment prints
    fw::report::ReportPreview::setInterceptor(anterior);
}

// A mandatory field left empty on the page not in view must stop the save, bring its page forward
// and take the focus.
TEST_F(ITBI, AnEmptyMandatoryFieldOnTheSecondPageIsShownThere)
{
    TFrm_ITBI form;
    core::testing::showActive(form);
    form.Botao_NovoClick();
    preenche(form);
    // Emptied after the other fields were filled, so LIVRO is the one field that can stop the
    // save.
    form.cdsDados()->field("LIVRO").setValue(QVariant());
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{"Campo com preenchimento obrigatório!"});
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C520J"));
    // The refusal comes before anything is written to the table.
    EXPECT_EQ(count("ITBI"), 0);
}

// Covers two separate rules: the limit of six digits on the number, and the slip becoming
// available again once a settlement is removed.
TEST_F(ITBI, NumberPastSixDigitsIsRefusedAndRemovingASettlementMakesTheSlipPrintable)
{
    // The next number would be 1000000, one digit too long for the key.
    exec("INSERT INTO ITBI (IDITBI, ANO) VALUES ('999999', '2021')");
    TFrm_ITBI form;
    core::testing::showActive(form);
    form.Botao_NovoClick();
    EXPECT_TRUE(messages.last().startsWith(kCancelado + "O próximo número, 1000000, não cabe nas 6 posições"));
    // The new record is not started at all, so the form remains in browse state.
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);

    // This access level is enough to remove a settlement, although the exempt switch refuses it in
    // the test above.
    user("0002", "PERITO", "AVANÇADO");
    exec("DELETE FROM ITBI");
    // A paid row with the mandatory fields filled in, so the later save is not stopped for another
    // reason.
    exec("INSERT INTO ITBI (IDITBI, ANO, I_IDADQUIRENTE, I_IDTRANSMITENTE, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, "
         "N_DESCONTO, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, D_PAGAMENTO, D_LIBERACAO, N_PAGAMENTO, ISENTO, D_REGISTRO, "
         "DESCRICAOIMOVEL, UTILIZACAO, LOCALIZACAO, PAVIMENTO, CARTORIO, LIVRO, FOLHAS, NATUREZA_TRANSMISSAO, "
         "TIPO_TRANSMISSAO, DOCUMENTOLEGAL) VALUES ('000001', '2022', 1, 2, 80, 0, 0, 0, 0, 80, '2022-05-01', '2022-06-01', "
         "'2022-05-20', '2022-05-22', 80, 'N', '2022-01-01', 'CASA', 'OUTROS', 'ZONA URBANA', 'ÚNICO', 'C', 'L', 'F', 'N', "
         "'T', 'N')");
    form.module()->openRow({"000001", "2022"});
    form.Botao_AlterarClick();
    authoriseWith("0002", "PERITO");
    form.Acoes->item("Remover Baixa")->trigger();
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // Removing the settlement clears payment date, release date and paid amount together, and the
    // save stores that.
    EXPECT_EQ(count("ITBI", "D_PAGAMENTO IS NULL AND D_LIBERACAO IS NULL AND N_PAGAMENTO = 0"), 1);
    const auto anterior = fw::report::ReportPreview::setInterceptor([](fw::report::ReportPreview&) {});
    // The slip is refused while a payment date is present; no message here shows that the removal
    // lifted the refusal.
    form.Acoes->item("Boleto")->trigger();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    fw::report::ReportPreview::setInterceptor(anterior);
}

// Drives the three pickers as a user would, including the modal windows they open, and checks
// which chooser list is reloaded.
TEST_F(ITBI, PickersForPropertyBuyerAndSellerAndTheMenuItems)
{
    const QStringList aguardando = core::countMainMenuItems().waitingTargets();
    for (const char* nome : {"TFrm_ITBI", "TFrm_Relatorio78", "TFrm_Documento1", "TFrm_Boleto3"})
        EXPECT_FALSE(aguardando.contains(QLatin1String(nome))) << nome;

    exec("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('01.02.003.0004.005', 1)");
    TFrm_ITBI form;
    core::testing::showActive(form);
    ClientDataset& row = *form.cdsDados();
    // Alt+1 while browsing takes nothing; while typing the chosen property.
    const auto escolheImovel = [this] {
        // The click that opens the dialog does not return until the dialog closes, so the choice
        // is queued first and runs from the dialog's own event loop.
        QTimer::singleShot(0, &guard, [] {
            auto* dialogo = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            // The table holds one property, so a double click on the grid takes that one.
            dialogo->DBGrid1DblClick();
        });
    };
    form.Botao_NovoClick();
    escolheImovel();
    form.SpeedButton1->click();
    EXPECT_EQ(row.field("IDIMOVEL").asString(), "01.02.003.0004.005");
    // The dialog took the activation; the form needs it back before the typing below, which works
    // by moving the focus.
    QApplication::setActiveWindow(&form);

    // The buyer by code; the seller from the register (Alt+3), whose new taxpayer joins the seller's list only.
    core::testing::typeAndLeave(control(form, "C1J"), "2", control(form, "C2J"));
    EXPECT_EQ(row.field("CNPJ_ADQUIRENTE").asString(), "12.345.678/0001-95");
    EXPECT_EQ(form.C90J->currentText(), "BETA");
    // Queued before the click for the same reason as the property choice: it adds a taxpayer while
    // the register is open, goes to that row and closes the register.
    QTimer::singleShot(0, &guard, [this] {
        auto* registro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
        ASSERT_NE(registro, nullptr);
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (3, 'CARLA', '529.982.247-25')");
        registro->module()->openRow({3});
        registro->Botao_Fechar->click();
    });
    // The answer to the question asked along the way must be ready before the click.
    messages.answer(true);
    form.SpeedButton3->click();
    EXPECT_EQ(row.field("I_IDTRANSMITENTE").asInteger(), 3);
    EXPECT_EQ(row.field("CPF_TRANSMITENTE").asString(), "529.982.247-25");
    EXPECT_EQ(form.C91J->currentText(), "CARLA");
    // The seller's list was loaded again and holds the new taxpayer as its third entry, while the
    // buyer's still shows the two from the setup.
    EXPECT_EQ(form.C91J->count(), 3);
    EXPECT_EQ(form.C90J->count(), 2);
}
