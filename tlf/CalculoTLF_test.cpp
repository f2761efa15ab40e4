/*
 * Works the CALCULO_TLF window as a clerk would: new rows, alteration, both kinds of search and
 * deletion. The tests type into the named fields, press the window's buttons, then compare the
 * dataset, the messages and the stored rows. Several seed the same item in two years, because a
 * row is identified by item and year together and a query by item alone would go unnoticed
 * otherwise.
 */
#include "framework/forms/SearchPages.h"
#include "tlf/CalculoTLF.h"
#include "tlf/testing/TlfFixture.h"
#include <QComboBox>
#include <QListWidget>

using namespace tlf::testing;
using State = fw::data::ClientDataset::State;

namespace {

const QString kValorInvalido = QStringLiteral("Atenção, valor inválido!");

class ValueTable : public TlfFixture {
protected:
    // A new row typed into the form: item, year (kept when empty), description and value (kept when empty).
    void novo(TFrm_Calculo_TLF& f, const QString& item, const QString& ano, const QString& descricao, const QString& valor)
    {
        // Novo opens a fresh row each time, so one window can take several rows in turn, provided
        // the previous save went through.
        f.Botao_Novo->click();
        // K1 is empty on a new row and can be typed into directly. The year and the value already
        // hold proposals, so those are replaced.
        type(control(f, "K1"), item);
        if (!ano.isEmpty()) retype(control(f, "K2"), ano);
        retype(control(f, "C1J"), descricao);
        if (!valor.isEmpty()) retype(control(f, "C11"), valor);
        f.Botao_Salvar->click();
    }
};

}  // namespace

TEST_F(ValueTable, NewRowProposesTheWorkingYearAndRefusesAZeroValueBeforeTheMandatoryFields)
{
    item("0101", "2023", "COMERCIO", "10.00");
    TFrm_Calculo_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cálculo TLF"));
    // This also holds with a row of item 0101 in the table, so the window does not simply open on
    // the first row it finds.
    EXPECT_TRUE(f.cdsDados()->isEmpty());  // opened on (1, 1): no row
    EXPECT_FALSE(f.Botao_Alterar->isEnabled());

    f.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "K1"));
    EXPECT_EQ(shown(f, "K2"), QStringLiteral("2024"));
    EXPECT_EQ(shown(f, "C11"), QStringLiteral("0,00"));
    EXPECT_EQ((*f.cdsDados())["I_NIVEL"].asInteger(), 1);
    // The user is stamped when the new row is opened, before anything is saved.
    EXPECT_EQ((*f.cdsDados())["DIGITADO"].asString(), QStringLiteral("123.456.789-09 - MARIA"));

    // Description empty as well: only the value is reported.
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kValorInvalido});
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C11"));
    // A refused save leaves the new row open, so the second half goes on filling it without
    // pressing Novo again.
    EXPECT_EQ(f.cdsDados()->state(), State::Insert);

    messages.clear();
    type(control(f, "K1"), QStringLiteral("0101"));
    retype(control(f, "C1J"), QStringLiteral("comercio varejista"));
    // Zero is what the check refuses, not everything below one cent: -1,00 is stored as -1.00.
    retype(control(f, "C11"), QStringLiteral("-1,00"));
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(f.cdsDados()->state(), State::Browse);
    EXPECT_EQ(valor("0101", "2024"), QStringLiteral("-1.00"));
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM CALCULO_TLF WHERE ITEM = '0101' AND ANO = '2024'").toString(),
              QStringLiteral("COMERCIO VAREJISTA"));
    // The same item in another year is a separate row and keeps its 10.00.
    EXPECT_EQ(valor("0101", "2023"), QStringLiteral("10.00"));
}

TEST_F(ValueTable, AnItemOnceAYearAndTheDuplicateStaysOpen)
{
    TFrm_Calculo_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    // The year is left out here, so the row gets the proposed 2024. The next call types 2025 for
    // the same item, which is no duplicate.
    novo(f, QStringLiteral("007"), {}, QStringLiteral("BAR"), QStringLiteral("120,50"));
    novo(f, QStringLiteral("007"), QStringLiteral("2025"), QStringLiteral("BAR"), QStringLiteral("130,00"));
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(valor("007", "2024"), QStringLiteral("120.50"));  // stored as typed, not filled
    EXPECT_EQ(valor("007", "2025"), QStringLiteral("130.00"));

    // Item 007 of 2025 exists already. The save is refused, the typed text stays on screen to be
    // corrected, and the stored 130.00 is not overwritten.
    novo(f, QStringLiteral("007"), QStringLiteral("2025"), QStringLiteral("OUTRO BAR"), QStringLiteral("5,00"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, esse registro já existe, confirme informações!")});
    EXPECT_EQ(f.cdsDados()->state(), State::Insert);
    EXPECT_EQ(shown(f, "C1J"), QStringLiteral("OUTRO BAR"));
    EXPECT_EQ(valor("007", "2025"), QStringLiteral("130.00"));
}

TEST_F(ValueTable, SimpleListShowsEveryYearByItemAndYearAndOpensTheRowByBoth)
{
    // Seeded out of order and partly in small letters, so that the order and the capitals in the
    // list can come from nothing but its query. Items sort as text, which puts "007" before
    // "0200".
    item("0200", "2024", "INDUSTRIA", "300.00");
    item("007", "2025", "bar", "130.00");
    item("007", "2024", "bar", "120.00");
    TFrm_Calculo_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    f.PageControl1->setCurrentWidget(f.TabPesquisaS);
    fw::data::ClientDataset& list = *f.module()->cdsPesquisa;
    QStringList order;
    for (list.first(); !list.eof(); list.next())
        order << list["ITEM"].asString() + "/" + list["ANO"].asString() + "/" + list["DESCRICAO"].asString();
    EXPECT_EQ(order, (QStringList{"007/2024/BAR", "007/2025/BAR", "0200/2024/INDUSTRIA"}));

    // Records count from 1, so this is 007 of 2025. Its neighbour differs in the year alone:
    // opening by item without the year could show 120,00 instead of 130,00.
    list.setRecNo(2);
    f.openPicked(list);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabCadastro);
    EXPECT_EQ(shown(f, "K1"), QStringLiteral("007"));
    EXPECT_EQ(shown(f, "K2"), QStringLiteral("2025"));
    EXPECT_EQ(shown(f, "C11"), QStringLiteral("130,00"));

    // Only the description and the value are changed; the key stays.
    f.Botao_Alterar->click();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cálculo TLF - Alterando"));
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));
    // The key fields are locked while altering, so an alteration cannot turn one year's row into
    // another's.
    for (const char* name : {"K1", "K2"}) EXPECT_TRUE(static_cast<QLineEdit*>(control(f, name))->isReadOnly()) << name;
    for (const char* name : {"C1J", "C11"}) EXPECT_FALSE(static_cast<QLineEdit*>(control(f, name))->isReadOnly()) << name;
    retype(control(f, "C11"), QStringLiteral("131,00"));
    f.Botao_Salvar->click();
    EXPECT_EQ(valor("007", "2025"), QStringLiteral("131.00"));
    // Saving an alteration stamps the user in ALTERADO, as a new row does in DIGITADO.
    EXPECT_EQ(scalar("SELECT ALTERADO FROM CALCULO_TLF WHERE ITEM = '007' AND ANO = '2025'").toString(),
              QStringLiteral("123.456.789-09 - MARIA"));
}

TEST_F(ValueTable, ComposedSearchFindsADescriptionWithAnApostrophe)
{
    // Both descriptions contain AGUA but one alone has D'AGUA, so a search that dropped the
    // apostrophe would find two rows, and one that pasted it unquoted into the SQL would fail.
    item("0300", "2024", "CAIXA D'AGUA", "50.00");
    item("0301", "2024", "AGUA MINERAL", "60.00");
    TFrm_Calculo_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    f.PageControl1->setCurrentWidget(f.TabPesquisaC);
    auto* page = f.TabPesquisaC;
    ASSERT_EQ(page->Campo->count(), 3);
    EXPECT_EQ(page->Campo->itemText(2), QStringLiteral("Descrição"));
    page->Campo->setCurrentIndex(2);
    page->CampoChange();
    page->Operacao->setCurrentText(QStringLiteral("Contendo"));
    // Typed in small letters to show that the search still finds the text stored in capitals.
    page->ProcuraC->setText(QStringLiteral("d'agua"));
    page->BitBtn3Click();
    page->BitBtn4Click();
    fw::data::ClientDataset& result = *f.module()->cdsPesquisaC;
    // Checked before the count so that a query that failed is reported together with the messages
    // it caused.
    ASSERT_TRUE(result.isActive()) << joined(messages.texts());
    ASSERT_EQ(result.recordCount(), 1);
    EXPECT_EQ(result["ITEM"].asString(), QStringLiteral("0300"));
    // A double click on the result loads the row into the register page by its item and year.
    page->DBGrid2DblClick();
    EXPECT_EQ(shown(f, "K1"), QStringLiteral("0300"));
    EXPECT_EQ(shown(f, "K2"), QStringLiteral("2024"));
}

TEST_F(ValueTable, DeletionNeedsAnAdministrator)
{
    item("0400", "2024", "FEIRA", "10.00");
    user("0001", "ADM", "ADMINISTRADOR");
    user("0002", "AVA", "AVANÇADO");
    TFrm_Calculo_TLF f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    f.module()->openRow({QStringLiteral("0400"), QStringLiteral("2024")});
    f.Botao_AtivaDesativa->click();

    // Level AVANÇADO is not enough here. The refusal comes before any confirmation, so no answer
    // is queued and the row stays.
    authoriseWith(QStringLiteral("0002"), QStringLiteral("AVA"));
    f.Botao_Excluir->click();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento não autorizado."));
    EXPECT_EQ(count(QStringLiteral("CALCULO_TLF")), 1);

    messages.clear();
    authoriseWith(QStringLiteral("0001"), QStringLiteral("ADM"));
    // With an administrator the usual question follows, and the Yes must be waiting before the
    // button is pressed. The question is also the last message: a successful deletion tells
    // nothing more.
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Confirma a exclusão ?"));
    EXPECT_EQ(count(QStringLiteral("CALCULO_TLF")), 0);
}
