/*
 * Drives the two rate forms through their buttons against a test database and checks both the
 * screen and the stored rows. Answers and authorisations are queued before the click that needs
 * them, because the dialogs run inside that click. Amounts are typed and shown with a decimal
 * comma but compared in SQL with a dot.
 */
#include "registers/Aliquotas.h"
#include "registers/testing/FormFixture.h"

using namespace registers::testing;
using State = fw::data::ClientDataset::State;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class AliquotaForms : public FormFixture {};

}  // namespace

// Runs the same steps on both forms: new row, save, change, and a second new row that is
// cancelled.
TEST_F(AliquotaForms, NewRowInAnEmptyTableGetsKeyOneZeroRateAndToday)
{
    for (const QString& table : {QStringLiteral("ALIQUOTAT"), QStringLiteral("ALIQUOTAE")}) {
        // Names the table in a failure message, which otherwise would not tell the two passes
        // apart.
        SCOPED_TRACE(table.toStdString());
        std::unique_ptr<fw::forms::RecordForm> form;
        if (table == QLatin1String("ALIQUOTAT")) form = std::make_unique<TFrm_AliquotaT>();
        else form = std::make_unique<TFrm_AliquotaE>();
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_FALSE(form->Botao_Alterar->isEnabled());  // row 1 does not exist yet
        form->Botao_Novo->click();
        // The key query shows that the form works on its own table and not on its twin's.
        EXPECT_EQ(core::SQLNovoCodigo, QStringLiteral("SELECT COALESCE(MAX(I_D),'0') FROM ") + table);
        EXPECT_EQ(shown(*form, "ddd"), QStringLiteral("001"));
        EXPECT_EQ(shown(*form, "C1J"), QStringLiteral("0,00"));
        EXPECT_EQ(form->cdsDados()->field("D_DATA").asDate(), QDate::currentDate());
        EXPECT_EQ(QApplication::focusWidget(), control(*form, "C1J"));
        // 0,00 counts as filled: the row saves as it is.
        form->Botao_Salvar->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(count(table, "I_D = 1 AND N_ALIQUOTA = 0 AND D_DATA = CURRENT_DATE AND DIGITADO = '123.456.789-09 - MARIA'"), 1);

        form->Botao_Alterar->click();
        EXPECT_EQ(QApplication::focusWidget(), control(*form, "C1J"));
        // 1,5 is stored as 1.50 and shown as 1,50 after the save.
        retype(control(*form, "C1J"), QStringLiteral("1,5"));
        // The digits are typed without separators as day, month and year: 01012023 becomes
        // 2023-01-01.
        retype(control(*form, "C2"), QStringLiteral("01012023"));
        form->Botao_Salvar->click();
        EXPECT_EQ(count(table, "I_D = 1 AND N_ALIQUOTA = 1.50 AND D_DATA = '2023-01-01'"), 1);
        EXPECT_EQ(shown(*form, "C1J"), QStringLiteral("1,50"));

        // Row 1 exists now, so the next key is 1 + 1, shown as 002. Cancelling leaves the table
        // with that one row.
        form->Botao_Novo->click();
        EXPECT_EQ(shown(*form, "ddd"), QStringLiteral("002"));
        form->Botao_Cancelar->click();
    }
}

// An empty rate is not the same as 0,00: the save stops with a message and nothing is written.
TEST_F(AliquotaForms, ClearingTheRateStopsTheSave)
{
    TFrm_AliquotaE form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.Botao_Novo->click();
    retype(control(form, "C1J"), {});
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Campo com preenchimento obrigatório!")});
    // The row stays in insertion, so the clerk can fill the rate and save again.
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(count("ALIQUOTAE"), 0);
}

// The building rate goes after one question. The land rate is tried twice: refused for an advanced
// user, then deleted with an administrator's authorisation.
TEST_F(AliquotaForms, LandRateDeletionNeedsAnAdministratorBuildingRateOnlyTheQuestion)
{
    user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
    user(QStringLiteral("0002"), QStringLiteral("PERITO"), QStringLiteral("AVANÇADO"));
    exec(QStringLiteral("INSERT INTO ALIQUOTAT (I_D, N_ALIQUOTA, D_DATA) VALUES (1, 1.00, '2020-01-01')"));
    exec(QStringLiteral("INSERT INTO ALIQUOTAE (I_D, N_ALIQUOTA, D_DATA) VALUES (1, 2.00, '2020-01-01')"));

    TFrm_AliquotaE edificacao;
    edificacao.show();
    messages.answer(true);
    edificacao.Botao_Excluir->click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Confirma a exclusão ?"));
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(count("ALIQUOTAE"), 0);

    TFrm_AliquotaT terreno;
    terreno.show();
    // Drops the messages of the building form, so that the checks below see those of the land
    // form.
    messages.clear();
    authoriseWith(QStringLiteral("2"), QStringLiteral("PERITO"));  // an advanced user is not enough
    terreno.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento não autorizado."));
    EXPECT_EQ(count("ALIQUOTAT"), 1);

    // Cleared again because the full list is compared: after a valid authorisation the
    // confirmation must be the single message.
    messages.clear();
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    messages.answer(true);
    terreno.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
    EXPECT_EQ(count("ALIQUOTAT"), 0);
}

TEST_F(AliquotaForms, SearchListsKeyRateAndDateUnderTheirTitles)
{
    // Key 2 is inserted before key 1, so finding 001 first proves the ordering by key. The rate
    // 1234.5 exercises the thousands separator: 1.234,50.
    exec(QStringLiteral("INSERT INTO ALIQUOTAT (I_D, N_ALIQUOTA, D_DATA) VALUES (2, 1.50, '2023-01-01')"));
    exec(QStringLiteral("INSERT INTO ALIQUOTAT (I_D, N_ALIQUOTA, D_DATA) VALUES (1, 1234.5, '2020-01-01')"));
    TFrm_AliquotaT form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Alíquota Terreno"));
    EXPECT_EQ(shown(form, "C1J"), QStringLiteral("1.234,50"));  // opened on key 1
    fw::data::ClientDataset& list = *form.module()->cdsPesquisa;
    // The list is looked at after moving to the search tab, the second page.
    form.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(list.recordCount(), 2);
    list.first();
    EXPECT_EQ(list.field("I_D").displayText(), QStringLiteral("001"));
    EXPECT_EQ(list.field("N_ALIQUOTA").displayText(), QStringLiteral("1.234,50"));
}
