#include "core/testing/ListReportFixture.h"
#include "core/testing/RecordFormFixture.h"
#include "tables/Descontos.h"
#include <QLineEdit>

using core::testing::retype;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

class DiscountTables : public core::testing::RecordFormFixture {
protected:
    static QLineEdit* edit(QWidget& form, const char* name) { return form.findChild<QLineEdit*>(name); }
};

class DiscountLists : public core::testing::ListReportFixture {};

}  // namespace

TEST_F(DiscountTables, NewRowsAreNumberedFromTheGreatestKeyAndStartAtZeroToday)
{
    TFrm_DescontoIPTU form;
    core::testing::showActive(form);
    form.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), edit(form, "C11J"));
    EXPECT_TRUE(edit(form, "ddd")->isReadOnly());
    EXPECT_EQ(edit(form, "ddd")->text(), QStringLiteral("001"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("DESCONTOIPTU", "I_D = 1 AND N_PERCENTUAL = 0 AND D_DATA = CURRENT_DATE"), 1);

    form.Botao_Novo->click();
    form.Botao_Salvar->click();
    ASSERT_EQ(count("DESCONTOIPTU"), 2);
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
    form.Botao_Novo->click();
    EXPECT_EQ(form.cdsDados()->field("I_D").value().toInt(), 2);  // the deleted greatest number is given again
}

TEST_F(DiscountTables, PercentageIsMandatoryAndTheDateMayBeEmptied)
{
    TFrm_DescontoTLF form;
    core::testing::showActive(form);
    form.Botao_Novo->click();
    form.cdsDados()->field("N_PERCENTUAL").clear();
    form.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Campo com preenchimento obrigatório!")});
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), edit(form, "C11J"));

    messages.clear();
    form.cdsDados()->field("N_PERCENTUAL") = 5;
    form.cdsDados()->field("D_DATA").clear();
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("DESCONTOTLF", "D_DATA IS NULL AND N_PERCENTUAL = 5"), 1);
}

// The three discount lists keep the report engine's own opening of the preview (a normal window, the page at its
// actual size, plain text proposed for saving); the other lists open it maximised, fitted, proposing PDF.
TEST_F(DiscountLists, ThePreviewOpensWithTheEnginesOwnDefaults)
{
    const struct {
        const char* list;
        bool engineDefaults;
    } cases[] = {{"TFrm_Relatorio67", true}, {"TFrm_Relatorio68", true}, {"TFrm_Relatorio69", true}, {"TFrm_Relatorio85", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        bool shown = false;
        onPreview = [&](fw::report::ReportPreview& preview) {
            shown = true;
            EXPECT_EQ(preview.windowState().testFlag(Qt::WindowMaximized), !c.engineDefaults);
            EXPECT_EQ(preview.fitsPage(), !c.engineDefaults);
            if (c.engineDefaults) EXPECT_EQ(preview.zoom(), 1.0);
            EXPECT_EQ(preview.saveType(), c.engineDefaults ? fw::report::ExportFormat::Text : fw::report::ExportFormat::Pdf);
        };
        openList(QString::fromLatin1(c.list), QStringLiteral("Relatório"));
        EXPECT_TRUE(shown);
    }
}

TEST_F(DiscountLists, TheTlfListPrintsKeyAndPercentageAsStored)
{
    for (const char* table : {"DESCONTOIPTU", "DESCONTOTLF", "DESCONTOTAXI"})
        exec(QStringLiteral("INSERT INTO %1 (I_D, N_PERCENTUAL) VALUES (1, 1234.5)").arg(QLatin1String(table)));
    struct Case {
        const char* list;
        const char* caption;
        bool formatted;
    } cases[] = {{"TFrm_Relatorio67", "ID", true}, {"TFrm_Relatorio68", "Código", false}, {"TFrm_Relatorio69", "Código", true}};
    for (const Case& c : cases) {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) {
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "d.pdf");
        };
        openList(QString::fromLatin1(c.list), QStringLiteral("Relatório"));
        ASSERT_EQ(pages.size(), 1u) << c.list;
        const auto* line = band(pages[0], "DetailBand1");
        ASSERT_NE(line, nullptr) << c.list;
        QStringList texts;
        for (const auto& item : line->items) texts << item.text;
        EXPECT_EQ(texts.contains(QStringLiteral("001")), c.formatted) << c.list << texts.join('|').toStdString();
        EXPECT_EQ(texts.contains(QStringLiteral("1.234,50")), c.formatted) << c.list << texts.join('|').toStdString();
        EXPECT_EQ(texts.contains(QStringLiteral("1")), !c.formatted) << c.list;
        EXPECT_EQ(texts.contains(QStringLiteral("1234,50")), !c.formatted) << c.list << texts.join('|').toStdString();
        const QString header = core::testing::pdfText(pdf);
        EXPECT_TRUE(header.contains(QString::fromUtf8(c.caption)) && header.contains(QStringLiteral("Valor Percentual")))
            << c.list;
    }
}
