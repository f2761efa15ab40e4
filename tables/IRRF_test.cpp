#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchPages.h"
#include "tables/IRRF.h"
#include <QLabel>
#include <QLineEdit>

using core::testing::type;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

class IncomeTaxBrackets : public core::testing::RecordFormFixture {};

}  // namespace

TEST_F(IncomeTaxBrackets, SavingWithoutADateIsRefusedAndTheRowStaysOpen)
{
    TFrm_IRRF form;
    core::testing::showActive(form);
    form.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit*>("K1"));
    type(form.findChild<QLineEdit*>("K1"), "1");
    EXPECT_EQ(form.cdsDados()->field("N_FINAL5").value().toInt(), 0);
    EXPECT_TRUE(form.cdsDados()->field("N_ALIQUOTAJURIDICA").isNull());
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, informe data do cadastro")});
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);

    messages.clear();
    form.cdsDados()->field("D_DATA") = QDate(2024, 1, 1);
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("IRRF", "IDIRRF = '0001' AND N_INICIAL1 = 0 AND N_DEDUCAODEPENDENTE = 0 AND ULTIMO IS NULL"), 1);
}

TEST_F(IncomeTaxBrackets, ChangingARowStampsUltimo)
{
    dm.KDConnection->execute(QStringLiteral("INSERT INTO IRRF (IDIRRF, D_DATA) VALUES ('0001', '2024-01-01')"));
    TFrm_IRRF form;
    core::testing::showActive(form);
    ASSERT_EQ(form.cdsDados()->recordCount(), 1);  // opens on 0001
    form.Botao_Alterar->click();
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit*>("C1"));
    form.Botao_Salvar->click();
    EXPECT_EQ(count("IRRF", "ULTIMO = '123.456.789-09 - MARIA'"), 1);
    for (const auto* label : form.findChildren<QLabel*>())
        EXPECT_FALSE(!label->isHidden() && label->text().contains("Atualizar")) << label->objectName().toStdString();
}

// The simple search by "Sequência" looks for the typed number filled with zeros to four digits.
TEST_F(IncomeTaxBrackets, SimpleSearchBySequenceFillsTheTypedNumberWithZeros)
{
    for (const char* id : {"0001", "0002", "0003"})
        dm.KDConnection->execute(QStringLiteral("INSERT INTO IRRF (IDIRRF, D_DATA) VALUES (:I, '2024-01-01')"),
                                 {{"I", QString::fromLatin1(id)}});
    TFrm_IRRF form;
    core::testing::showActive(form);
    fw::forms::SimpleSearchPage* page = form.TabPesquisaS;
    form.PageControl1->setCurrentWidget(page);
    ASSERT_EQ(page->DBGrid1->columnTitle(0), QStringLiteral("Sequência"));
    page->DBGrid1TitleClick(0);
    const struct {
        const char* typed;
        const char* selected;
    } cases[] = {{"2", "0002"}, {"1", "0001"}, {"3", "0003"}, {"02", "0002"}, {"0003", "0003"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        core::testing::retype(page->Procura, QString::fromLatin1(c.typed));
        EXPECT_EQ(form.module()->cdsPesquisa->field("IDIRRF").asString(), QString::fromLatin1(c.selected));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
}
