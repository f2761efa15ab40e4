// The older permit register: numbering, defaults, no computed amount, search by number, the taxpayer and
// person-in-charge pickers, and deletion after the confirmation alone.
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include <QComboBox>
#include <QMenu>
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchDialog.h"
#include "framework/forms/SearchPages.h"
#include "permits/RegistroAlvaras.h"

using fw::data::ClientDataset;
using namespace core::testing;
using State = ClientDataset::State;

namespace {

class RegistroAlvaras : public RecordFormFixture {
protected:
    // The working year and the account are set before a form exists because defaults() reads both
    // when a new row starts.
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2022";
        core::ReceitaAlvaras = "1.1.2.1.01.02.00";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.02.00', 'TAXA DE ALVARÁ')");
        // Code order and name order are opposite on purpose: BETA is 1 and ANA is 2, so a list
        // sorted by code would not pass for one sorted by name.
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (1, 'BETA')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (2, 'ANA')");
    }
    // Writes straight to the table, past the form. The year 2021 differs from the working year
    // 2022, which tells these rows from those the form saves.
    void alvara(const char* numero) { exec("INSERT INTO ALVARAS (IDALVARA, ANO) VALUES (:N, '2021')", {{"N", QString::fromLatin1(numero)}}); }
    // What a clerk must fill before saving: both persons and the kind of work.
    static void preenche(ClientDataset& row)
    {
        row["I_IDCONTRIBUINTE"] = 1;
        row["I_IDRESPONSAVEL"] = 2;
        row["TIPOOBRA"] = "RESIDENCIAL";
    }
};

}  // namespace

// Follows a first permit from an empty table to the saved row, then a second one whose number is
// taken before it is saved.
TEST_F(RegistroAlvaras, FirstNumberDefaultsAndATypedFeeThatComputesNothing)
{
    TFrm_Alvaras form;
    // The form has to be active, since the focus check further down depends on it.
    showActive(form);
    EXPECT_EQ(form.windowTitle(), "Alvarás");
    form.Botao_NovoClick();
    // The reference stays on the form's dataset, so after the second Botao_NovoClick it reads the
    // new row.
    ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(shown(form, "DDD"), "000001");
    EXPECT_EQ(row.field("ANO").asString(), "2022");
    EXPECT_EQ(row.field("D_EMISSAO").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("RECEITA").asString(), "TAXA DE ALVARÁ");
    // The user stamp is not set by defaults(); it comes from the base module.
    EXPECT_EQ(row.field("DIGITADO").asString(), "123.456.789-09 - MARIA");
    EXPECT_TRUE(row.field("D_VENCIMENTO").isNull());
    EXPECT_TRUE(row.field("D_VALIDADE").isNull());
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C20J"));

    preenche(row);
    // Focus moves on to C7J after both amounts, so a calculation triggered by leaving a field
    // would have run before the totals are checked.
    typeAndLeave(control(form, "C6J"), "5,00", control(form, "C7J"));
    typeAndLeave(control(form, "C10J"), "1,00", control(form, "C7J"));
    EXPECT_EQ(shown(form, "DBEdit5"), "0,00");  // the final amount
    EXPECT_EQ(shown(form, "DBEdit4"), "0,00");  // the value
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("ALVARAS", "IDALVARA = '000001' AND N_TEXPEDIENTE = 5 AND N_DESCONTO = 1 AND N_VALORFINAL = 0 "
                               "AND N_VALOR = 0 AND BB_CBARRAS IS NULL AND DIGITADO = '123.456.789-09 - MARIA'"),
              1);

    // Numbered again when saved: another workstation took the next number meanwhile.
    form.Botao_NovoClick();
    // The form proposes 000002 and the direct insert then takes it. Saving must read the highest
    // number again, 2 + 1 = 3, and ANO 2022 proves that row 000003 came from the form.
    EXPECT_EQ(row.field("IDALVARA").asString(), "000002");
    alvara("000002");
    preenche(row);
    form.Botao_SalvarClick();
    EXPECT_EQ(count("ALVARAS", "IDALVARA = '000003' AND ANO = '2022'"), 1);
}

// Typed digits are compared in their zero-filled form, and Return opens the row found on the first
// tab.
TEST_F(RegistroAlvaras, SimpleSearchFillsTheNumberAndOpensTheRow)
{
    for (const char* n : {"000005", "000012", "000020"}) alvara(n);
    TFrm_Alvaras form;
    form.show();
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    auto* page = form.TabPesquisaS;
    ClientDataset& list = *form.module()->cdsPesquisa;
    EXPECT_EQ(page->DBGrid1->columnTitle(0), "Código");
    EXPECT_EQ(page->DBGrid1->columnTitle(2), "Data de Emissão");
    // Clicked before typing, because the text is meant to be looked up in the number column.
    page->DBGrid1TitleClick(0);
    type(page->Procura, "12");
    EXPECT_EQ(list.field("IDALVARA").asString(), "000012");
    key(page->Procura, Qt::Key_Return);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabCadastro);
    EXPECT_EQ(form.cdsDados()->field("IDALVARA").asString(), "000012");

    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    // Emptied first, otherwise 13 would be appended to the 12 left from the search before.
    page->Procura->clear();
    // 13 becomes 000013, which falls between 000012 and 000020.
    type(page->Procura, "13");  // no such permit: the nearest after it
    EXPECT_EQ(list.field("IDALVARA").asString(), "000020");
}

// Covers both answers to the question: No keeps the row, Yes removes it, and no authorisation
// dialog comes up in between.
TEST_F(RegistroAlvaras, DeletionAsksOnlyForTheConfirmation)
{
    alvara("000001");
    TFrm_Alvaras form;
    showActive(form);
    EXPECT_EQ(form.cdsDados()->param("UM"), QVariant(1));  // opened with the integer 1
    EXPECT_EQ(form.cdsDados()->recordCount(), 0);          // which matches no zero-filled number
    form.module()->openRow({"000001"});
    ASSERT_EQ(form.cdsDados()->recordCount(), 1);
    // The answer has to be ready before the click, which does not return until the question is
    // settled.
    messages.answer(false);
    form.Botao_ExcluirClick();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last(), "Confirma a exclusão ?");
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_EQ(count("ALVARAS"), 1);

    messages.answer(true);
    form.Botao_ExcluirClick();
    EXPECT_EQ(count("ALVARAS"), 0);
}

// Goes through the ways to fill a person or the property: picking from a list, registering someone
// new with Alt+2, and searching a property with Alt+3 while typing and while browsing.
TEST_F(RegistroAlvaras, TaxpayerAndPersonInChargeFromTheirListsOrTheRegisterAndThePropertyOnlyWhileTyping)
{
    exec("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('01.02.003.0004.005', 1)");
    TFrm_Alvaras form;
    showActive(form);
    EXPECT_EQ(form.C90J->count(), 2);
    EXPECT_EQ(form.C91J->itemText(0), "ANA");  // ordered by name
    auto* uf = static_cast<QComboBox*>(control(form, "C13"));
    QStringList estados;
    for (int i = 0; i < uf->count(); ++i) estados << uf->itemText(i);
    EXPECT_EQ(estados, (QStringList{"AL", "PE", "SE", "BA", "SP", "RJ"}));

    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    // setCurrentIndex does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it. Index 1 is BETA, code 1; index 0 is ANA, code 2.
    form.C90J->setCurrentIndex(1);
    emit form.C90J->activated(1);
    form.C91J->setCurrentIndex(0);
    emit form.C91J->activated(0);
    EXPECT_EQ(row.field("I_IDCONTRIBUINTE").asInteger(), 1);
    EXPECT_EQ(row.field("I_IDRESPONSAVEL").asInteger(), 2);
    EXPECT_EQ(shown(form, "C2J"), "000002");

    // Alt+2: a person registered in the taxpayer register becomes the person in charge and is listed.
    QTimer::singleShot(0, &guard, [this] {
        // Runs inside the event loop of the modal register, so the timer must be set before the
        // click that opens it. The assertion on the next line leaves this lambda, not the whole
        // test.
        auto* registro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
        ASSERT_NE(registro, nullptr);
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (3, 'CARLA ENGENHEIRA')");
        registro->module()->openRow({3});
        // Closing the register ends its modal loop and lets SpeedButton1's click() return, with
        // row 3 as the one left open.
        registro->Botao_Fechar->click();
    });
    messages.answer(true);
    form.SpeedButton1->click();
    EXPECT_EQ(row.field("I_IDRESPONSAVEL").asInteger(), 3);
    // Alt+2 writes the person in charge and must leave the taxpayer alone.
    EXPECT_EQ(row.field("I_IDCONTRIBUINTE").asInteger(), 1);
    EXPECT_EQ(form.C91J->currentText(), "CARLA ENGENHEIRA");
    EXPECT_EQ(form.C90J->count(), 2);  // the taxpayer's list is read again only by Alt+1

    // Schedules one choice in the search dialog, so it is called again before each click on
    // SpeedButton3. The table holds a single property, which is the row the double click takes.
    const auto escolheImovel = [this] {
        QTimer::singleShot(0, &guard, [] {
            auto* dialogo = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            dialogo->DBGrid1DblClick();
        });
    };
    escolheImovel();
    form.SpeedButton3->click();
    EXPECT_EQ(row.field("IDIMOVEL").asString(), "01.02.003.0004.005");
    // Both persons are set by now; the kind of work is the mandatory field still empty.
    row["TIPOOBRA"] = "COMERCIAL";
    form.Botao_SalvarClick();
    ASSERT_EQ(row.state(), State::Browse) << joined(messages.texts());
    // Cleared in the table and read again, so a property code found afterwards could have come
    // from the button alone.
    exec("UPDATE ALVARAS SET IDIMOVEL = NULL");
    form.module()->openRow({"000001"});
    escolheImovel();
    form.SpeedButton3->click();  // browsing: the row is not touched
    EXPECT_TRUE(row.field("IDIMOVEL").isNull());
}

// Botao_SalvarClick must refuse a row without the kind of work and write nothing. The rest checks
// that the form has no context menu and that a menu item leads to the register.
TEST_F(RegistroAlvaras, MandatoryFieldsAndTheHiddenMenuItemThatOpensIt)
{
    TFrm_Alvaras form;
    form.Botao_NovoClick();
    // Filled except for TIPOOBRA, so the message can be due to that field.
    form.cdsDados()->field("I_IDCONTRIBUINTE") = 1;
    form.cdsDados()->field("I_IDRESPONSAVEL") = 2;
    form.Botao_SalvarClick();  // no kind of work
    EXPECT_EQ(messages.last(), "Campo com preenchimento obrigatório!");
    EXPECT_EQ(count("ALVARAS"), 0);
    EXPECT_EQ(form.contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_TRUE(form.findChildren<QMenu*>().isEmpty());

    const core::menu::MenuItem* item = nullptr;
    // Searches by caption, so renaming the menu item makes the assertion after the loop fail.
    for (const auto& i : core::menu::menuItems())
        if (i.caption == QStringLiteral("Alvarás Descontinuado...")) item = &i;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(core::menu::isAvailable(*item));
}
