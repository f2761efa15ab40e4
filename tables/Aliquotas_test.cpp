#include "core/menu/FeatureRegistry.h"
#include "core/testing/ListReportFixture.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/ui/DataControls.h"
#include "tables/Aliquotas.h"
#include <QLineEdit>

using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

class RateTables : public core::testing::RecordFormFixture {
protected:
    // The lista flagged "S" in the form's row.
    static QList<int> flagged(TFrm_TabelaAliquotas& form)
    {
        QList<int> lista;
        for (int slot = 1; slot <= kSlotsAliquota; ++slot)
            if (form.cdsDados()->field(QStringLiteral("PALIQUOTA%1").arg(slot)).asString() == QLatin1String("S")) lista << slot;
        return lista;
    }
    static QList<int> ticked(TFrm_TabelaAliquotas& form)
    {
        QList<int> lista;
        for (int slot = 1; slot <= kSlotsAliquota; ++slot)
            if (form.caixas[slot - 1]->isChecked()) lista << slot;
        return lista;
    }
    // A click takes the focus, as the mouse's does.
    static void click(fw::ui::DBCheckBox* box)
    {
        box->setFocus();
        box->click();
    }
};

class RateLists : public core::testing::ListReportFixture {};

}  // namespace

TEST_F(RateTables, FlagRuleLeavesAtMostTheLastFlagSet)
{
    TFrm_AliquotaISSQN form;
    core::testing::showActive(form);
    form.Botao_Novo->click();
    struct Step {
        int slot;
        const char* value;
        QList<int> flagged;
    } steps[] = {{3, "S", {3}}, {5, "S", {5}}, {5, "N", {}}, {16, "S", {16}}, {1, "N", {16}}};
    for (const Step& s : steps) {
        form.cdsDados()->field(QStringLiteral("PALIQUOTA%1").arg(s.slot)) = QString::fromLatin1(s.value);
        EXPECT_EQ(flagged(form), s.flagged) << s.slot << s.value;
    }
}

TEST_F(RateTables, NewRowSavedUntouchedStoresZeroRatesNoFlagAndToday)
{
    TFrm_AliquotaISSQN form;
    core::testing::showActive(form);
    form.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit*>("C2J"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    QStringList zero;
    for (int slot = 1; slot <= kSlotsAliquota; ++slot)
        zero << QStringLiteral("N_ALIQUOTA%1 = 0 AND PALIQUOTA%1 = 'N'").arg(slot);
    EXPECT_EQ(count("ALIQUOTAISSQN", QStringLiteral("I_D = 1 AND D_DATA = CURRENT_DATE AND ") + zero.join(" AND ")), 1);
}

TEST_F(RateTables, IssqnBoxWritesWhenLeftAndItbiBoxAtOnce)
{
    TFrm_AliquotaISSQN issqn;
    core::testing::showActive(issqn);
    issqn.Botao_Novo->click();
    issqn.cdsDados()->field("PALIQUOTA3") = QStringLiteral("S");
    click(issqn.caixas[4]);
    EXPECT_EQ(ticked(issqn), (QList<int>{3, 5}));
    EXPECT_EQ(flagged(issqn), QList<int>{3});
    issqn.findChild<QLineEdit*>("C2J")->setFocus();
    EXPECT_EQ(ticked(issqn), QList<int>{5});
    // A tick the clerk never left still goes with the save.
    click(issqn.caixas[7]);
    issqn.Botao_Salvar->click();
    EXPECT_EQ(count("ALIQUOTAISSQN", "PALIQUOTA8 = 'S' AND PALIQUOTA5 = 'N' AND PALIQUOTA3 = 'N'"), 1);
    issqn.close();

    TFrm_AliquotaITBI_SF itbi;
    core::testing::showActive(itbi);
    click(itbi.caixas[2]);  // browsing: nothing happens
    EXPECT_TRUE(ticked(itbi).isEmpty());
    itbi.Botao_Novo->click();
    click(itbi.caixas[2]);
    EXPECT_EQ(flagged(itbi), QList<int>{3});
    click(itbi.caixas[4]);
    EXPECT_EQ(ticked(itbi), QList<int>{5});
    EXPECT_EQ(flagged(itbi), QList<int>{5});
}

TEST_F(RateTables, KeysAreTheGreatestPlusOneAndEachTableNumbersApart)
{
    dm.KDConnection->execute(QStringLiteral("INSERT INTO ALIQUOTAITBI_CF (I_D) VALUES (7)"));
    TFrm_AliquotaITBI_SF form;
    core::testing::showActive(form);
    for (int i = 0; i < 2; ++i) {
        form.Botao_Novo->click();
        form.Botao_Salvar->click();
    }
    EXPECT_EQ(count("ALIQUOTAITBI_SF", "I_D IN (1, 2)"), 2);
    messages.answer(true);
    form.Botao_Excluir->click();
    form.Botao_Novo->click();
    EXPECT_EQ(form.cdsDados()->field("I_D").value().toInt(), 2);
}

TEST_F(RateLists, EachSlotPrintsUnderItsOwnHeading)
{
    QStringList colunas, valores;
    for (int slot = 1; slot <= 16; ++slot) {
        colunas << QStringLiteral("N_ALIQUOTA%1").arg(slot);
        valores << QString::number(slot * 100 + 0.25, 'f', 2);
    }
    for (const char* table : {"ALIQUOTAISSQN", "ALIQUOTAITBI_CF"})
        exec(QStringLiteral("INSERT INTO %1 (I_D, %2) VALUES (1, %3)")
                 .arg(QLatin1String(table), colunas.join(", "), valores.join(", ")));
    for (const char* list : {"TFrm_Relatorio85", "TFrm_Relatorio102"}) {
        openList(QString::fromLatin1(list), QStringLiteral("Relatório"));
        ASSERT_EQ(pages.size(), 1u) << list;
        const auto* detail = band(pages[0], "DetailBand1");
        const auto* header = band(pages[0], "ColumnHeaderBand1");
        ASSERT_NE(detail, nullptr);
        ASSERT_NE(header, nullptr);
        // The value whose box stands under the heading "Alíquota Nº 8".
        QRectF heading;
        for (const auto& item : header->items)
            if (item.text == QStringLiteral("Alíquota Nº 8")) heading = item.rect;
        ASSERT_FALSE(heading.isNull()) << list;
        QStringList under;
        for (const auto& item : detail->items)
            if (qAbs(item.rect.left() - heading.left()) < 0.5 && !item.text.isEmpty()) under << item.text;
        EXPECT_EQ(under, (QStringList{QStringLiteral("800,25"), QStringLiteral("1.600,25")})) << list;
    }
}

// The flag boxes follow the buttons in the Tab order, slot after slot.
TEST_F(RateTables, TabReachesTheFlagBoxesAfterTheButtonsInSlotOrder)
{
    for (const char* name : {"TFrm_AliquotaISSQN", "TFrm_AliquotaITBI_SF", "TFrm_AliquotaITBI_CF"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(QString::fromLatin1(name), nullptr));
        auto& form = static_cast<TFrm_TabelaAliquotas&>(*window);
        QWidget* before = form.Botao_Fechar;
        for (fw::ui::DBCheckBox* box : form.caixas) {
            EXPECT_EQ(box->window(), window.get()) << box->objectName().toStdString();
            EXPECT_EQ(before->nextInFocusChain(), box) << box->objectName().toStdString();
            before = box;
        }
    }
}

TEST_F(RateTables, EveryTableWindowOpensThroughTheRegistry)
{
    for (const char* name : {"TFrm_AliquotaISSQN", "TFrm_AliquotaITBI_SF", "TFrm_AliquotaITBI_CF", "TFrm_IRRF",
                             "TFrm_DescontoIPTU", "TFrm_DescontoTLF", "TFrm_DescontoTaxi"}) {
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(QString::fromLatin1(name), nullptr));
        ASSERT_NE(window, nullptr) << name;
        core::testing::showActive(*window);
        EXPECT_TRUE(window->isVisible()) << name;
        EXPECT_TRUE(messages.texts().isEmpty()) << name << core::testing::joined(messages.texts());
        window->close();
    }
    for (const char* name : {"TFrm_Relatorio85", "TFrm_Relatorio101", "TFrm_Relatorio102", "TFrm_Relatorio67",
                             "TFrm_Relatorio68", "TFrm_Relatorio69"})
        EXPECT_TRUE(core::FeatureRegistry::hasReport(QString::fromLatin1(name))) << name;
}
