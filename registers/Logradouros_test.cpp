/*
 * Drives the streets form through its buttons, edits and search pages against a database, then
 * checks captions, focus, messages and stored rows. StreetsForm adds helpers that write and count
 * rows directly through the connection, which is also how a second workstation is played. The
 * later tests use TdmTeste and TFrm_Teste, a small register on tables created by their fixture, to
 * reach key rules, check orders, messages and a nested detail that the streets form doesn't use.
 * Messages are recorded as text, and an answer or authorisation has to be set before the click
 * that asks for it.
 */
#include "core/Globals.h"
#include "core/startup/Senha.h"
#include "core/debts/SenhaAdministrador.h"
#include "core/startup/dmPrincipal.h"
#include "framework/forms/SearchPages.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include "core/testing/RecordFormFixture.h"
#include "registers/Logradouros.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

// The message texts are compared whole, so a change of wording or punctuation in the framework has
// to be repeated here.
const QString kObrigatorio = QStringLiteral("Campo com preenchimento obrigatório!");
const QString kJaExiste = QStringLiteral("Atenção, esse registro já existe, confirme informações!");
const QString kAlteradoPorOutro =
    QStringLiteral("Atenção, esse registro foi alterado por outro usuário, cancele e consulte novamente!");

using core::testing::key;
using core::testing::retype;
using core::testing::showActive;
using core::testing::type;

// The record-form fixture with the town hall's district as the default of new streets.
class StreetsForm : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // The district is a global, so it is set again before each test; a test that clears or
        // changes it leaves nothing behind for the next one in this fixture.
        core::BairroPrefeitura = QStringLiteral("CENTRO");
    }
    // Writes past the form, so the text is stored exactly as given, small letters included, and
    // neither DIGITADO nor ALTERADO is supplied.
    void street(int id, const QString& name, const QString& district)
    {
        dm.KDConnection->execute(
            QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (:ID, :NOME, :BAIRRO)"),
            {{"ID", id}, {"NOME", name}, {"BAIRRO", district}});
    }
    // The condition is joined to the statement as raw SQL, so it must be a complete expression;
    // the default 1=1 counts the whole table.
    int count(const QString& where = QStringLiteral("1=1"))
    {
        return dm.KDConnection->scalar(QStringLiteral("SELECT COUNT(*) FROM LOGRADOUROS WHERE ") + where).toInt();
    }
    // Looks the control up by the object name given to addEdit or addComputedKey and yields null
    // when no child has that name.
    QWidget* control(TFrm_Logradouros& form, const char* name) { return form.findChild<QWidget*>(name); }
    QColor colourOf(QWidget* w) { return w->palette().color(QPalette::Base); }
    // The cast is unchecked: pass only controls that really are line edits.
    bool readOnly(QWidget* w) { return static_cast<QLineEdit*>(w)->isReadOnly(); }
};

}  // namespace

// Takes one form through browse without a record, insert, browse with a record, edit and cancel,
// comparing its entire look at each stop.
TEST_F(StreetsForm, StateTableInBrowseInsertAndEdit)
{
    TFrm_Logradouros form;
    form.show();
    QApplication::setActiveWindow(&form);
    auto* c1j = control(form, "C1J");
    auto* tabs = form.PageControl1;
    // Each button flag stands for a pair that must agree: novo for Novo and Fechar, salvar for
    // Salvar and Cancelar, alterar for Alterar and Excluir.
    struct Look {
        State state;
        const char* caption;
        bool novo, salvar, alterar;
        QColor colour;
        bool readOnly;
        bool searchTabs;
    };
    // The trace adds the caption to a failure raised inside the lambda, whose own line number
    // would be the same for all the stops.
    auto check = [&](const Look& l) {
        SCOPED_TRACE(l.caption);
        EXPECT_EQ(form.cdsDados()->state(), l.state);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(l.caption));
        EXPECT_EQ(form.Botao_Novo->isEnabled(), l.novo);
        EXPECT_EQ(form.Botao_Fechar->isEnabled(), l.novo);
        EXPECT_EQ(form.Botao_Salvar->isEnabled(), l.salvar);
        EXPECT_EQ(form.Botao_Cancelar->isEnabled(), l.salvar);
        EXPECT_EQ(form.Botao_Alterar->isEnabled(), l.alterar);
        EXPECT_EQ(form.Botao_Excluir->isEnabled(), l.alterar);
        EXPECT_EQ(colourOf(c1j), l.colour);
        EXPECT_EQ(readOnly(c1j), l.readOnly);
        EXPECT_EQ(tabs->isTabVisible(1), l.searchTabs);
        EXPECT_EQ(tabs->isTabVisible(2), l.searchTabs);
    };
    // Silver marks a locked edit and sky one open for typing, so colour and readOnly change
    // together in the checks below.
    const QColor silver(0xC0, 0xC0, 0xC0), sky(0xA6, 0xCA, 0xF0);
    check({State::Browse, "Logradouros", true, false, false, silver, true, true});  // key 0001 does not exist

    // The table is still empty, so the key is 0 + 1 = 1, and the four-digit format shows it as
    // 0001.
    form.Botao_Novo->click();
    check({State::Insert, "Logradouros - Incluindo", false, true, false, sky, false, false});
    EXPECT_EQ(form.cdsDados()->field("I_IDLOGRADOURO").asInteger(), 1);
    EXPECT_EQ(static_cast<QLineEdit*>(control(form, "EditCodigo"))->text(), QStringLiteral("0001"));
    EXPECT_EQ(form.cdsDados()->field("BAIRRO").asString(), QStringLiteral("CENTRO"));
    // The user is stamped as soon as the insertion starts, before anything is saved; ALTERADO is
    // likewise filled as soon as editing starts.
    EXPECT_EQ(form.cdsDados()->field("DIGITADO").asString(), QStringLiteral("123.456.789-09 - MARIA"));
    EXPECT_EQ(QApplication::focusWidget(), c1j);
    type(c1j, QStringLiteral("rua das flores"));
    form.Botao_Salvar->click();
    check({State::Browse, "Logradouros", true, false, true, silver, true, true});
    EXPECT_EQ(count(QStringLiteral("LOGRADOURO = 'RUA DAS FLORES' AND I_IDLOGRADOURO = 1")), 1);

    form.Botao_Alterar->click();
    check({State::Edit, "Logradouros - Alterando", false, true, false, sky, false, false});
    EXPECT_EQ(form.cdsDados()->field("ALTERADO").asString(), QStringLiteral("123.456.789-09 - MARIA"));
    // Cancelling returns to browse with the saved street still loaded, so Alterar and Excluir stay
    // enabled, unlike in the first check, where there was no record.
    form.Botao_Cancelar->click();
    check({State::Browse, "Logradouros", true, false, true, silver, true, true});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// The key shown after Novo is provisional. It is 1 on the empty table, but row 7 arrives before
// the save, so the maximum is read again and the street is stored as 7 + 1 = 8. Keeping the first
// number could collide with a key taken meanwhile.
TEST_F(StreetsForm, NewKeyIsTheHighestAtSavingPlusOne)
{
    TFrm_Logradouros form;
    form.Botao_Novo->click();
    EXPECT_EQ(form.cdsDados()->field("I_IDLOGRADOURO").asInteger(), 1);
    // Novo leaves the module's key query in this global, so the text must equal newKeySql letter
    // for letter.
    EXPECT_EQ(core::SQLNovoCodigo, QStringLiteral("SELECT COALESCE(MAX(I_IDLOGRADOURO),'0') FROM LOGRADOUROS"));
    street(7, "RUA A", "CENTRO");  // another workstation saves meanwhile
    static_cast<QLineEdit*>(control(form, "C1J"))->setText(QString());
    type(control(form, "C1J"), QStringLiteral("RUA B"));
    form.Botao_Salvar->click();
    EXPECT_EQ(count(QStringLiteral("I_IDLOGRADOURO = 8 AND LOGRADOURO = 'RUA B'")), 1);
}

// Without a default district both edits are empty after Novo. A single message with the focus on
// C1J shows that the test ends at the first empty field instead of reporting each one.
TEST_F(StreetsForm, SaveStopsAtTheFirstEmptyMandatoryField)
{
    core::BairroPrefeitura.clear();
    TFrm_Logradouros form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.Botao_Novo->click();
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
    EXPECT_FALSE(core::CamposObrigatoriosOk);
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C1J"));
    // A refused save leaves the insertion open, so the user can fill in the field and press Salvar
    // again.
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Logradouros - Incluindo"));
    EXPECT_EQ(count(), 0);
}

TEST_F(StreetsForm, EnterWalksTheFields)
{
    TFrm_Logradouros form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.Botao_Novo->click();
    ASSERT_EQ(QApplication::focusWidget(), control(form, "C1J"));
    key(control(form, "C1J"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C2J"));
}

TEST_F(StreetsForm, EnterAfterTheLastFieldReachesSalvarWhichEnterPressesAndTheDefaultIsStoredInCapitals)
{
    // Mixed case on purpose: defaults() copies the global as it stands, and the capitals come from
    // setUpperCase on C2J, both in the edit and in the stored row.
    core::BairroPrefeitura = QStringLiteral("Centro");
    TFrm_Logradouros form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.Botao_Novo->click();
    EXPECT_EQ(static_cast<QLineEdit*>(control(form, "C2J"))->text(), QStringLiteral("CENTRO"));
    type(control(form, "C1J"), QStringLiteral("rua nova"));
    key(control(form, "C1J"), Qt::Key_Return);
    key(control(form, "C2J"), Qt::Key_Return);
    // An assertion, because the Enter sent next proves something only if the focus really has
    // arrived at Salvar.
    ASSERT_EQ(QApplication::focusWidget(), form.Botao_Salvar);
    key(form.Botao_Salvar, Qt::Key_Return);
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);
    EXPECT_EQ(count(QStringLiteral("LOGRADOURO = 'RUA NOVA' AND BAIRRO = 'CENTRO'")), 1);
}

// Three attempts on the same street: a user without the level, an authorised user who answers no,
// and an authorised user who answers yes. Only the last may remove the row.
TEST_F(StreetsForm, DeleteGuardedByAnAdvancedUserAndConfirmed)
{
    user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("AVANÇADO"));
    user(QStringLiteral("0002"), QStringLiteral("NOVATO"), QStringLiteral("INICIANTE"));
    street(1, "RUA A", "CENTRO");
    TFrm_Logradouros form;
    form.show();

    // Code 2 stands for the user stored as 0002. The exact list of two messages also proves that
    // the confirmation question isn't reached when the authorisation fails.
    authoriseWith(QStringLiteral("2"), QStringLiteral("NOVATO"));
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Atenção, este usuário não é ADMINISTRADOR / Usuário Avançado."),
                                             QStringLiteral("Atenção, procedimento não autorizado.")}));
    EXPECT_EQ(count(), 1);

    messages.clear();
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    messages.answer(false);
    form.Botao_Excluir->click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Confirma a exclusão ?"));
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    // CHEFE was accepted, yet the flag is false once the question is answered no. The grant
    // doesn't outlive the attempt, so the next one has to authorise again.
    EXPECT_FALSE(core::AutorizacaoConcedida);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(form.Botao_Alterar->isEnabled());

    messages.clear();
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
    EXPECT_EQ(count(), 0);
    // With its only street deleted the form has no record loaded, so there is nothing left to
    // delete or change.
    EXPECT_FALSE(form.Botao_Excluir->isEnabled());
}

TEST_F(StreetsForm, DeleteRefusedByTheDatabaseBringsTheRowBack)
{
    user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
    street(1, "RUA A", "CENTRO");
    TFrm_Logradouros form;
    // The form has loaded street 1, its opening key, by this point. The order matters: if the row
    // were removed earlier, the form would open empty and Excluir would be disabled.
    form.show();
    // Another workstation removes the street first: the delete finds no row and is reported.
    street(2, "RUA B", "CENTRO");
    dm.KDConnection->execute(QStringLiteral("DELETE FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 1"));
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, exclusão cancelada!"));
    // The row is back in the dataset and no deletion is left pending that a later apply could send
    // again.
    EXPECT_EQ(form.cdsDados()->recordCount(), 1);
    EXPECT_EQ(form.cdsDados()->changeCount(), 0);
}

// The other workstation's update falls between the form's reading of RUA A and its save, so the
// stored row no longer matches what was read. The save is refused instead of overwriting it: RUA
// DO OUTRO stays in the table and RUA NOVA stays in the form, still in edit state.
TEST_F(StreetsForm, SaveOverARowAnotherWorkstationChangedWritesNothingAndKeepsTheChange)
{
    street(1, "RUA A", "CENTRO");
    TFrm_Logradouros form;
    showActive(form);
    form.Botao_Alterar->click();
    retype(control(form, "C1J"), QStringLiteral("RUA NOVA"));
    dm.KDConnection->execute(QStringLiteral("UPDATE LOGRADOUROS SET LOGRADOURO = 'RUA DO OUTRO' WHERE I_IDLOGRADOURO = 1"));
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kAlteradoPorOutro});
    EXPECT_EQ(dm.KDConnection->scalar(QStringLiteral("SELECT LOGRADOURO FROM LOGRADOUROS")).toString(), "RUA DO OUTRO");
    EXPECT_EQ(form.cdsDados()->state(), State::Edit);
    EXPECT_EQ(form.cdsDados()->field("LOGRADOURO").asString(), "RUA NOVA");
    // Saving again is refused again; only Cancel drops the change.
    messages.clear();
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kAlteradoPorOutro});
    form.Botao_Cancelar->click();
    // After the cancel nothing is pending, and the table still holds the other workstation's text.
    EXPECT_EQ(form.cdsDados()->changeCount(), 0);
    EXPECT_EQ(dm.KDConnection->scalar(QStringLiteral("SELECT LOGRADOURO FROM LOGRADOUROS")).toString(), "RUA DO OUTRO");
}

TEST_F(StreetsForm, DeleteOfARowAnotherWorkstationChangedIsCancelled)
{
    user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
    street(1, "RUA A", "CENTRO");
    TFrm_Logradouros form;
    form.show();
    // Only the district changes and the key still matches, yet the deletion is cancelled. Deleting
    // therefore depends on more than the key: the row must still hold the values the form has
    // read.
    dm.KDConnection->execute(QStringLiteral("UPDATE LOGRADOUROS SET BAIRRO = 'PRAIA' WHERE I_IDLOGRADOURO = 1"));
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, exclusão cancelada!"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(form.cdsDados()->recordCount(), 1);
}

TEST_F(StreetsForm, SimpleSearchMovesToTheNearestRowAndOpensIt)
{
    // Mixed case and mixed order on purpose. The search query puts names in capitals, so sorted by
    // name the list reads AVENIDA BRASIL, RUA A, RUA B, TRAVESSA SUL, that is keys 3, 4, 2, 1.
    street(1, "travessa sul", "CENTRO");
    street(2, "Rua B", "CENTRO");
    street(3, "AVENIDA BRASIL", "ALTO");
    street(4, "RUA A", "CENTRO");
    TFrm_Logradouros form;
    form.show();
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    auto* page = form.TabPesquisaS;
    ClientDataset& list = *form.module()->cdsPesquisa;
    ASSERT_TRUE(list.isActive());
    EXPECT_FALSE(page->Procura->isVisible());

    // Columns count from 0, so 1 is LOGRADOURO. Choosing a title sorts by that column, names it in
    // the prompt and paints it white, with the others silver.
    page->DBGrid1TitleClick(1);
    EXPECT_EQ(page->LProcura->text(), QStringLiteral("Informe LOGRADOURO"));
    EXPECT_EQ(page->DBGrid1->columnColor(1), QColor(Qt::white));
    EXPECT_EQ(page->DBGrid1->columnColor(0), QColor(0xC0, 0xC0, 0xC0));
    type(page->Procura, QStringLiteral("rua"));
    EXPECT_EQ(page->Procura->text(), QStringLiteral("RUA"));
    EXPECT_EQ(list.field("LOGRADOURO").asString(), QStringLiteral("RUA A"));
    // The typed keys are added to what the box already holds, so the search text becomes RUA B and
    // the cursor moves on from RUA A.
    type(page->Procura, QStringLiteral(" b"));
    EXPECT_EQ(list.field("LOGRADOURO").asString(), QStringLiteral("RUA B"));

    key(page->Procura, Qt::Key_Return);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabCadastro);
    // Enter copies the chosen list row to this global as plain strings in column order; the key is
    // 2, without leading zeros.
    EXPECT_EQ(core::CamposSelecionados[0], QStringLiteral("2"));
    EXPECT_EQ(core::CamposSelecionados[1], QStringLiteral("RUA B"));
    // The record query doesn't apply UPPER, so the loaded record shows the name as stored, while
    // the list showed it in capitals.
    EXPECT_EQ(form.cdsDados()->field("LOGRADOURO").asString(), QStringLiteral("Rua B"));
    EXPECT_TRUE(form.Botao_Alterar->isEnabled());

    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    page->DBGrid1TitleClick(0);
    // Column 0 is the numeric key, so a letter can't be searched for there; the box reports it and
    // empties itself.
    type(page->Procura, QStringLiteral("X"));
    EXPECT_EQ(messages.last(), QStringLiteral("Tipo de Informação incompatível com campo selecionado"));
    EXPECT_TRUE(page->Procura->text().isEmpty());
}

// The register's "Clique aqui!" reads the list again with its box hidden and every column silver, and the sort
// chosen last stays in force: a street saved meanwhile shows in its place by name.
TEST_F(StreetsForm, ClickHereReloadsTheListKeepingTheSortChosenLast)
{
    street(1, "TRAVESSA SUL", "CENTRO");
    street(2, "AVENIDA BRASIL", "ALTO");
    TFrm_Logradouros form;
    form.show();
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    auto* page = form.TabPesquisaS;
    ClientDataset& list = *form.module()->cdsPesquisa;
    page->DBGrid1TitleClick(1);
    // Saved after the list was loaded, so it can appear only if the link really reads the table
    // again.
    street(3, "RUA A", "CENTRO");
    emit page->Clique1->linkActivated(QStringLiteral("#"));
    QStringList names;
    for (list.first(); !list.eof(); list.next()) names << list.field("LOGRADOURO").asString();
    // Order by key would give TRAVESSA SUL, AVENIDA BRASIL, RUA A. This order by name shows that
    // the sort chosen before the reload was applied again to the new rows.
    EXPECT_EQ(names, (QStringList{"AVENIDA BRASIL", "RUA A", "TRAVESSA SUL"}));
    EXPECT_FALSE(page->Procura->isVisible());
    for (int column = 0; column < page->DBGrid1->columnCount(); ++column)
        EXPECT_EQ(page->DBGrid1->columnColor(column), QColor(0xC0, 0xC0, 0xC0)) << column;
}

TEST_F(StreetsForm, ComposedSearchBindsTypedTextAndRebuildsJoiners)
{
    // The apostrophe is the point of this row: d'av is bound as a parameter, so its quote can't
    // end a literal in the SQL. It also matches despite its small letters.
    street(1, "RUA D'AVILA", "CENTRO");
    street(2, "RUA A", "ALTO");
    street(3, "RUA B", "CENTRO");
    TFrm_Logradouros form;
    form.show();
    form.PageControl1->setCurrentWidget(form.TabPesquisaC);
    auto* page = form.TabPesquisaC;
    ClientDataset& result = *form.module()->cdsPesquisaC;
    EXPECT_EQ(page->LOGICA->currentText(), QStringLiteral("E"));
    EXPECT_EQ(page->Operacao->currentText(), QStringLiteral("Igual a"));
    // One entry for each search column given to the form, in the same order: 0 is the key, 1
    // LOGRADOURO and 2 BAIRRO.
    ASSERT_EQ(page->Campo->count(), 3);

    // Builds one condition as a user would. BitBtn3Click adds it to two lists that run in step:
    // Consulta with the readable text and ConsultaC with the SQL, where the value is replaced by a
    // numbered parameter.
    auto condition = [&](const QString& logic, int field, int operation, const QString& value) {
        page->LOGICA->setCurrentText(logic);
        page->Campo->setCurrentIndex(field);
        page->CampoChange();
        page->Operacao->setCurrentIndex(operation);
        page->ProcuraC->setText(value);
        page->BitBtn3Click();
    };
    // Operation 7 is the one shown as contendo, and 0 is Igual a. The first condition opens with
    // ONDE whatever joiner was chosen, since there is nothing before it to join.
    condition(QStringLiteral("E"), 1, 7, QStringLiteral("d'av"));
    EXPECT_EQ(page->Consulta->item(0)->text(), QStringLiteral(" ONDE  LOGRADOURO   contendo   d'av "));
    page->BitBtn4Click();
    ASSERT_TRUE(result.isActive()) << messages.texts().join('|').toStdString();
    ASSERT_EQ(result.recordCount(), 1);
    EXPECT_EQ(result.field("LOGRADOURO").asString(), QStringLiteral("RUA D'AVILA"));
    EXPECT_EQ(count(), 3);

    // Starts the conditions afresh; otherwise the two added next would follow the d'av line and
    // take the wrong positions and parameter numbers.
    page->BitBtn1Click();
    condition(QStringLiteral("E"), 1, 0, QStringLiteral("RUA A"));
    condition(QStringLiteral("OU"), 2, 0, QStringLiteral("centro"));
    EXPECT_EQ(page->ConsultaC->item(1)->text(), QStringLiteral(" OR  UPPER(BAIRRO)   =   :C2 "));
    page->BitBtn4Click();
    // RUA A matches street 2 and the district centro matches streets 1 and 3, so OR brings all
    // three.
    EXPECT_EQ(result.recordCount(), 3);

    // Removing the first line makes the second one the first, so its joiner has to change from OR
    // to WHERE and its parameter from :C2 to :C1. Left as it was, the statement would have no
    // WHERE and would name a parameter that no longer fits its position. Streets 1 and 3 remain.
    page->Consulta->setCurrentRow(0);
    page->BitBtn2Click();
    ASSERT_EQ(page->Consulta->count(), 1);
    EXPECT_EQ(page->Consulta->item(0)->text(), QStringLiteral(" ONDE  BAIRRO   igual   centro "));
    EXPECT_EQ(page->ConsultaC->item(0)->text(), QStringLiteral(" WHERE  UPPER(BAIRRO)   =   :C1 "));
    page->BitBtn4Click();
    EXPECT_EQ(result.recordCount(), 2);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // The double click opens the current row of the result, so the cursor is first put on a known
    // row.
    result.first();
    page->DBGrid2DblClick();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabCadastro);
    EXPECT_EQ(form.cdsDados()->field("I_IDLOGRADOURO").asInteger(), result.field("I_IDLOGRADOURO").asInteger());
}

// ---- Variants of the pattern, on test tables: a text key filled with zeros, typed or MAX+1; a nested detail.

namespace {

// A register with a text key six characters wide, so that 1 becomes 000001 whether typed or
// computed. It gives no newKeySql of its own and takes the key rule from the test.
class TdmTeste : public fw::forms::RecordModule {
public:
    explicit TdmTeste(fw::forms::NewKeyRule rule)
        : RecordModule({.table = QStringLiteral("TESTE"),
                        .keys = {{QStringLiteral("IDTESTE"), 6}},
                        .sqlDados = QStringLiteral("SELECT A.IDTESTE, A.NOME, A.DIGITADO, A.ALTERADO FROM TESTE A "
                                                   "WHERE A.IDTESTE = :UM\n"),
                        .sqlPesquisa = QStringLiteral("SELECT A.IDTESTE, A.NOME FROM TESTE A ORDER BY A.IDTESTE\n"),
                        .sqlPesquisaC = QStringLiteral("SELECT IDTESTE, NOME FROM TESTE\n"),
                        .newKey = rule})
    {
        // The detail shares IDTESTE with its master: the parameter :IDTESTE takes the master's
        // key, and I_D tells the values of one row apart.
        cdsValores = addDetail(QStringLiteral("Valores"),
                               QStringLiteral("SELECT IDTESTE, I_D, N_VALOR FROM TESTE_VALOR WHERE IDTESTE = :IDTESTE"),
                               QStringLiteral("TESTE_VALOR"), {QStringLiteral("IDTESTE"), QStringLiteral("I_D")},
                               QStringLiteral("IDTESTE"), QStringLiteral("IDTESTE"));
    }
    // Set in the constructor from addDetail and kept so that TFrm_Teste can attach its page and
    // fields to this dataset.
    fw::data::ClientDataset* cdsValores;
};

class TFrm_Teste : public fw::forms::RecordForm {
public:
    // Each parameter varies one behaviour. The defaults ask for no authorisation, run the form's
    // own checks after the mandatory test and leave the standard messages in force.
    explicit TFrm_Teste(fw::forms::NewKeyRule rule, fw::forms::ChecksOrder order = fw::forms::ChecksOrder::AfterMandatory,
                        fw::forms::DeletionGuard guard = fw::forms::DeletionGuard::None,
                        fw::forms::FormMessages messages = {})
        : RecordForm(nullptr,
                     {.titulo = QStringLiteral("Teste"),
                      .openingKey = {QStringLiteral("000001")},
                      .deletionGuard = guard,
                      .messages = std::move(messages),
                      .checksOrder = order},
                     new TdmTeste(rule))
    {
        // A typed key needs an edit open to the user, K1J, while a computed one is only displayed,
        // in EditCodigo. Tests have to look for the name that goes with the rule.
        if (rule == fw::forms::NewKeyRule::Typed) addEdit(QStringLiteral("Código"), QStringLiteral("K1J"), QStringLiteral("IDTESTE"));
        else addComputedKey(QStringLiteral("Código"), QStringLiteral("EditCodigo"), QStringLiteral("IDTESTE"));
        addEdit(QStringLiteral("Nome"), QStringLiteral("C1J"), QStringLiteral("NOME"))->setUpperCase();
        // The cast holds because this constructor has itself just passed a TdmTeste to the base.
        auto* valores = static_cast<TdmTeste*>(module())->cdsValores;
        addDetailPage(QStringLiteral("Valores"), QStringLiteral("Valores"), valores);
        addDetailField(valores, QStringLiteral("Ordem"), new fw::ui::DBEdit(QStringLiteral("C10")), QStringLiteral("I_D"));
        addDetailField(valores, QStringLiteral("Valor"), new fw::ui::DBCalcEdit(QStringLiteral("C11")), QStringLiteral("N_VALOR"));
    }
    // Gains one entry per call of formChecks, so its size tells whether and how often the checks
    // ran; refuse makes them fail.
    QStringList checked;
    bool refuse = false;

protected:
    // Returning false stops the save, and the reason has to be shown here: the tests find this
    // text as the only message.
    bool formChecks() override
    {
        checked << QStringLiteral("checks");
        if (refuse) fw::Messages::inform(QStringLiteral("Atenção, nome recusado."));
        return !refuse;
    }
};

class RecordFormVariants : public StreetsForm {
protected:
    void SetUp() override
    {
        // Must come first: the tables below are created through the connection that the inherited
        // set-up prepares.
        StreetsForm::SetUp();
        // The CHECK gives the tests a database error on demand: saving the name ERRO fails with
        // CK_TESTE_NOME, which is neither a duplicate key nor a change by another user.
        dm.KDConnection->execute(QStringLiteral(
            "CREATE TABLE TESTE (IDTESTE VARCHAR(6) NOT NULL PRIMARY KEY, NOME VARCHAR(20), DIGITADO VARCHAR(100), "
            "ALTERADO VARCHAR(100), CONSTRAINT CK_TESTE_NOME CHECK (NOME <> 'ERRO'))"));
        dm.KDConnection->execute(QStringLiteral(
            "CREATE TABLE TESTE_VALOR (IDTESTE VARCHAR(6) NOT NULL, I_D INTEGER NOT NULL, N_VALOR NUMERIC(15,2), "
            "PRIMARY KEY (IDTESTE, I_D), FOREIGN KEY (IDTESTE) REFERENCES TESTE (IDTESTE) ON DELETE CASCADE)"));
    }
    // Goes past the module, which would pad the key, so the caller passes all six digits.
    void row(const QString& id, const QString& name)
    {
        dm.KDConnection->execute(QStringLiteral("INSERT INTO TESTE (IDTESTE, NOME) VALUES (:I, :N)"), {{"I", id}, {"N", name}});
    }
    int rows(const QString& where = QStringLiteral("1=1"))
    {
        return dm.KDConnection->scalar(QStringLiteral("SELECT COUNT(*) FROM TESTE WHERE ") + where).toInt();
    }
};

}  // namespace

// The maximum is taken as a number and then padded: nothing gives 000001, and 000009 with 000010
// gives 10 + 1 = 000011. The first insertion is cancelled so that the second Novo computes the key
// again from the new rows.
TEST_F(RecordFormVariants, PaddedTextKeyTakesTheNumericMaximumPlusOne)
{
    TFrm_Teste form(fw::forms::NewKeyRule::MaxPlusOne);
    form.Botao_Novo->click();
    EXPECT_EQ(form.cdsDados()->field("IDTESTE").asString(), QStringLiteral("000001"));
    form.Botao_Cancelar->click();
    row(QStringLiteral("000009"), QStringLiteral("A"));
    row(QStringLiteral("000010"), QStringLiteral("B"));
    form.Botao_Novo->click();
    EXPECT_EQ(form.cdsDados()->field("IDTESTE").asString(), QStringLiteral("000011"));
    type(form.findChild<QWidget*>("C1J"), QStringLiteral("c"));
    form.Botao_Salvar->click();
    EXPECT_EQ(rows(QStringLiteral("IDTESTE = '000011' AND NOME = 'C'")), 1);
}

// The typed 1 is padded to 000001 and collides with the stored row. The save is refused with the
// form still inserting and the typed name kept, so correcting the key to 2 is enough to save.
TEST_F(RecordFormVariants, DuplicateTypedKeyKeepsTheRowInsertingWithNothingPending)
{
    row(QStringLiteral("000001"), QStringLiteral("A"));
    TFrm_Teste form(fw::forms::NewKeyRule::Typed);
    form.show();
    form.Botao_Novo->click();
    auto* k1j = form.findChild<QWidget*>("K1J");
    type(k1j, QStringLiteral("1"));
    EXPECT_EQ(form.cdsDados()->field("IDTESTE").asString(), QStringLiteral("000001"));
    type(form.findChild<QWidget*>("C1J"), QStringLiteral("novo"));
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kJaExiste});
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Teste - Incluindo"));
    // The failed insert must not stay queued, or the next save could send the colliding row again
    // along with the corrected one.
    EXPECT_EQ(form.cdsDados()->changeCount(), 0);
    EXPECT_EQ(form.cdsDados()->field("NOME").asString(), QStringLiteral("NOVO"));

    retype(k1j, QStringLiteral("2"));
    form.Botao_Salvar->click();
    // The recorder isn't cleared between the saves, so an unchanged list means that the second
    // save added no message.
    EXPECT_EQ(messages.texts(), QStringList{kJaExiste});
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(rows(QStringLiteral("IDTESTE = '000002' AND NOME = 'NOVO'")), 1);
}

TEST_F(RecordFormVariants, OtherDatabaseErrorShowsTheReasonAndKeepsEditing)
{
    row(QStringLiteral("000001"), QStringLiteral("A"));
    TFrm_Teste form(fw::forms::NewKeyRule::MaxPlusOne);
    form.show();
    form.Botao_Alterar->click();
    auto* c1j = form.findChild<QWidget*>("C1J");
    // The edit turns this into ERRO, the one name that the table's CHECK rejects.
    retype(c1j, QStringLiteral("erro"));
    form.Botao_Salvar->click();
    ASSERT_EQ(messages.texts().size(), 1);
    // The first line is the form's own text and the database's reason follows it, so the lines are
    // compared separately and only the constraint's name is looked for in the rest.
    const QStringList lines = messages.last().split('\n');
    EXPECT_EQ(lines[0], QStringLiteral(
        "Atenção, esse registro tem informações confusas, confirme informações ou cancele procedimento!"));
    EXPECT_GE(lines.size(), 2);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("CK_TESTE_NOME"))) << messages.last().toStdString();
    EXPECT_EQ(form.cdsDados()->state(), State::Edit);
    EXPECT_EQ(form.cdsDados()->field("NOME").asString(), QStringLiteral("ERRO"));
    EXPECT_EQ(form.cdsDados()->changeCount(), 0);

    // The refused value lived only in the form, so cancelling brings back A, which is also what
    // the table still holds.
    form.Botao_Cancelar->click();
    EXPECT_EQ(form.cdsDados()->field("NOME").asString(), QStringLiteral("A"));
    EXPECT_EQ(rows(QStringLiteral("NOME = 'A'")), 1);
}

TEST_F(RecordFormVariants, OwnChecksRunBeforeOrAfterTheMandatoryTest)
{
    for (auto order : {fw::forms::ChecksOrder::AfterMandatory, fw::forms::ChecksOrder::BeforeMandatory,
                       fw::forms::ChecksOrder::InsteadOfMandatory}) {
        messages.clear();
        TFrm_Teste form(fw::forms::NewKeyRule::MaxPlusOne, order);
        // The name is left empty as well, so the mandatory test and the form's own check would
        // both refuse this save. The message that appears shows which of them ran first.
        form.refuse = true;
        form.Botao_Novo->click();
        form.Botao_Salvar->click();
        const QStringList expected =
            order == fw::forms::ChecksOrder::AfterMandatory ? QStringList{kObrigatorio}
                                                            : QStringList{QStringLiteral("Atenção, nome recusado.")};
        EXPECT_EQ(messages.texts(), expected) << static_cast<int>(order);
        // With AfterMandatory the empty name ends the save before formChecks is called, hence 0
        // entries; in the other two orders it is called exactly once.
        EXPECT_EQ(form.checked.size(), order == fw::forms::ChecksOrder::AfterMandatory ? 0 : 1);
    }
}

TEST_F(RecordFormVariants, NestedDetailIsEditedOnItsPageAndSavedWithItsRow)
{
    TFrm_Teste form(fw::forms::NewKeyRule::MaxPlusOne);
    form.show();
    auto* incluir = form.findChild<QPushButton*>("Botao_IncluirValores");
    ASSERT_NE(incluir, nullptr);
    // Detail rows can be added only while the master row is being inserted or edited, so the
    // button is disabled in browse and enabled after Novo.
    EXPECT_FALSE(incluir->isEnabled());
    form.Botao_Novo->click();
    EXPECT_TRUE(incluir->isEnabled());
    type(form.findChild<QWidget*>("C1J"), QStringLiteral("com valores"));
    incluir->click();
    type(form.findChild<QWidget*>("C10"), QStringLiteral("1"));
    type(form.findChild<QWidget*>("C11"), QStringLiteral("12,5"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // The test never types the detail's IDTESTE; finding the value under 000001 shows that the
    // master's key was carried over. The text 12,5 has a decimal comma and is 12.50, or 1250
    // cents.
    EXPECT_EQ(dm.KDConnection->scalar(QStringLiteral("SELECT N_VALOR FROM TESTE_VALOR WHERE IDTESTE = '000001' AND I_D = 1"))
                  .value<fw::Decimal>(),
              fw::Decimal::fromCents(1250));
}

TEST_F(RecordFormVariants, FormsOwnSaveAndDeleteMessagesReplaceTheDefaults)
{
    // Has no ON DELETE CASCADE, unlike TESTE_VALOR, so a row here makes the database refuse to
    // delete the TESTE row it refers to.
    dm.KDConnection->execute(QStringLiteral("CREATE TABLE TESTE_USO (IDTESTE VARCHAR(6) NOT NULL REFERENCES TESTE (IDTESTE))"));
    row(QStringLiteral("000001"), QStringLiteral("A"));
    dm.KDConnection->execute(QStringLiteral("INSERT INTO TESTE_USO VALUES ('000001')"));
    // Three different texts, so each check shows which kind of failure the form recognised.
    const fw::forms::FormMessages own{.saveRefused = QStringLiteral("Atenção, informações confusas deste cadastro!"),
                                      .deleteRefused = QStringLiteral(".Atenção, exclusão cancelada!"),
                                      .deleteFailed = QStringLiteral("Atenção, exclusão recusada!")};
    TFrm_Teste form(fw::forms::NewKeyRule::MaxPlusOne, fw::forms::ChecksOrder::AfterMandatory,
                    fw::forms::DeletionGuard::None, own);
    form.show();
    form.Botao_Alterar->click();
    retype(form.findChild<QWidget*>("C1J"), QStringLiteral("erro"));
    form.Botao_Salvar->click();
    // Only the first line is the form's text; the database's reason follows after the line break.
    EXPECT_EQ(messages.last().section('\n', 0, 0), own.saveRefused);
    form.Botao_Cancelar->click();

    // A row still in use elsewhere: the database raises at the apply.
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), own.deleteFailed);
    EXPECT_EQ(rows(), 1);

    // A row another workstation removed first: the apply finds nothing to delete.
    dm.KDConnection->execute(QStringLiteral("DELETE FROM TESTE_USO"));
    // Comes after TESTE_USO has been emptied, since the reference would otherwise block this
    // statement too.
    dm.KDConnection->execute(QStringLiteral("DELETE FROM TESTE"));
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), own.deleteRefused);
}

TEST_F(RecordFormVariants, RefusedAuthorisationShowsTheFormsTextOrNothing)
{
    struct Case {
        QString refusal;
        QStringList shown;
    } cases[] = {
        {core::NaoAutorizado, {core::NaoAutorizado}},
        {core::NaoAutorizadoPeloAdministrador, {core::NaoAutorizadoPeloAdministrador}},
        {core::RecusaSilenciosa, {}},
    };
    // The opening key has to exist, because Excluir is enabled only with a record loaded.
    row(QStringLiteral("000001"), QStringLiteral("A"));
    for (const Case& c : cases) {
        messages.clear();
        TFrm_Teste form(fw::forms::NewKeyRule::MaxPlusOne, fw::forms::ChecksOrder::AfterMandatory,
                        fw::forms::DeletionGuard::Administrador, {.authorisationRefused = c.refusal});
        form.show();
        authoriseWith({}, {});  // the dialog is cancelled
        form.Botao_Excluir->click();
        EXPECT_EQ(messages.texts(), c.shown) << c.refusal.toStdString();
        EXPECT_EQ(rows(), 1);

        messages.clear();
        authoriseWith({}, {});
        // Asks for the authorisation directly, without a form, to show that the refusal text is
        // handled the same way there. The cancelled dialog is set up again for this second
        // request.
        EXPECT_FALSE(core::pedirAutorizacao(core::Autorizacao::Avancado, nullptr, c.refusal));
        EXPECT_EQ(messages.texts(), c.shown) << c.refusal.toStdString();
    }
}

// The value has three decimals and N_VALOR takes two. The refusal must come before anything is
// written, so the master row isn't saved without its detail either.
TEST_F(RecordFormVariants, SaveWithARefusedValueWritesNothing)
{
    TFrm_Teste form(fw::forms::NewKeyRule::MaxPlusOne);
    showActive(form);
    form.Botao_Novo->click();
    type(form.findChild<QWidget*>("C1J"), QStringLiteral("a"));
    // An edit on a page that isn't showing can't take the focus, and the focus is checked after
    // the refused save.
    form.PageControl1->setCurrentWidget(form.findChild<QWidget*>("Valores"));
    form.findChild<QPushButton*>("Botao_IncluirValores")->click();
    type(form.findChild<QWidget*>("C10"), QStringLiteral("1"));
    auto* valor = form.findChild<fw::ui::DBEdit*>("C11");
    valor->setFocus();
    type(valor, QStringLiteral("12,345"));
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Campo Valor: '12,345' tem mais de 2 casas decimais.")});
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), valor);
    // Mended, the row and its value are saved.
    messages.clear();
    // Selecting the text first makes the typing replace 12,345 instead of adding to it; 12,34 is
    // then stored as 1234 cents.
    valor->selectAll();
    type(valor, QStringLiteral("12,34"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(dm.KDConnection->scalar(QStringLiteral("SELECT N_VALOR FROM TESTE_VALOR")).value<fw::Decimal>(),
              fw::Decimal::fromCents(1234));
}
