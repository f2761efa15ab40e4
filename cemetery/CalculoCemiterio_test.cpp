#include "cemetery/CalculoCemiterio.h"
#include "core/Globals.h"
#include "core/menu/MainMenu.h"
#include "core/testing/ListReportFixture.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchPages.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

using namespace core::testing;

namespace {

class CemeteryPrices : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = QStringLiteral("2024");
    }
};

}  // namespace

TEST_F(CemeteryPrices, NewYearProposesTheWorkingYearWithZeroPricesWhichAreSaved)
{
    TFrm_Calculo_Cemiterio f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(f.windowTitle(), "Cálculo do Cemitério");
    EXPECT_TRUE(f.cdsDados()->isEmpty());
    f.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "K1"));
    EXPECT_EQ(shown(f, "K1"), "2024");
    EXPECT_EQ(shown(f, "C1J"), "0,00");
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("CALCULO_CEMITERIO", "ANO = '2024' AND N_GUIASEPULTAMENTO = 0 AND N_VENDALOTE = 0 AND N_TAXAANUAL = 0 "
                                         "AND DIGITADO = '123.456.789-09 - MARIA'"),
              1);

    // Another year typed; a cleared price stops the save at its edit.
    f.Botao_Novo->click();
    typeAndLeave(control(f, "K1"), "2025", control(f, "C1J"));
    typeAndLeave(control(f, "C1J"), "1234,5", control(f, "C2J"));
    typeAndLeave(control(f, "C2J"), "", control(f, "C3J"));
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{"Campo com preenchimento obrigatório!"});
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C2J"));
    typeAndLeave(control(f, "C2J"), "10", control(f, "C3J"));
    messages.clear();
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("CALCULO_CEMITERIO", "ANO = '2025' AND N_GUIASEPULTAMENTO = 1234.50 AND N_VENDALOTE = 10"), 1);
    f.Botao_Alterar->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));
    f.Botao_Cancelar->click();

    // A year that exists: the core's duplicate message, nothing stored twice.
    f.Botao_Novo->click();
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.last(), "Atenção, esse registro já existe, confirme informações!");
    EXPECT_EQ(count("CALCULO_CEMITERIO"), 2);
}

TEST_F(CemeteryPrices, SearchesTakeTheYearAsTypedAndThePricesAsNumbers)
{
    exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) VALUES ('2023', 100, 1000, 50)");
    exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) VALUES ('2024', 120, 1200, 60)");
    TFrm_Calculo_Cemiterio f;
    EXPECT_EQ(shown(f, "C2J"), "1.200,00");
    EXPECT_EQ(f.TabPesquisaS->normalised("ANO", "202"), "202");
    ASSERT_NE(f.TabPesquisaC, nullptr);
    f.PageControl1->setCurrentWidget(f.TabPesquisaS);
    f.TabPesquisaS->DBGrid1TitleClick(0);
    f.TabPesquisaS->Procura->setText("202");
    f.TabPesquisaS->ProcuraChange();
    EXPECT_EQ(f.module()->cdsPesquisa->field("ANO").asString(), "2023");
    f.TabPesquisaS->DBGrid1DblClick();
    EXPECT_EQ(f.cdsDados()->field("ANO").asString(), "2023");
}

// A price typed with more decimals than it shows is read in the workstation's format and taken as its pattern
// shows it: "1,234" reads 1,23, and the condition looks for 1,23.
TEST_F(CemeteryPrices, AComposedPriceIsTheNumberAsShown)
{
    exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) VALUES ('2023', 1.23, 0, 0)");
    exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) VALUES ('2024', 1.24, 0, 0)");
    TFrm_Calculo_Cemiterio f;
    showActive(f);
    auto* pagina = f.TabPesquisaC;
    f.PageControl1->setCurrentWidget(pagina);
    pagina->Campo->setCurrentIndex(1);
    emit pagina->Campo->activated(1);
    ASSERT_EQ(pagina->campoConsulta(), "N_GUIASEPULTAMENTO");
    type(pagina->ProcuraC, "1,234");
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(pagina->ProcuraC->text(), "1,234");
    EXPECT_EQ(pagina->ProcuraCValor->text(), "1,23");
    pagina->BitBtn3->click();
    ASSERT_EQ(pagina->Consulta->count(), 1);
    EXPECT_TRUE(pagina->Consulta->item(0)->text().contains(" 1,23 "));
    pagina->BitBtn4->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    fw::data::ClientDataset& resultado = *f.module()->cdsPesquisaC;
    ASSERT_EQ(resultado.recordCount(), 1);
    EXPECT_EQ(resultado.field("ANO").asString(), "2023");
}

TEST_F(CemeteryPrices, TheMenuItemsFindTheirWindowsAndLists)
{
    const QStringList waiting = core::countMainMenuItems().waitingTargets();
    for (const char* name : {"TFrm_Calculo_Cemiterio", "TFrm_Relatorio84"})
        EXPECT_FALSE(waiting.contains(QString::fromLatin1(name))) << name;
}

namespace {

class CemeteryLists : public ListReportFixture {
protected:
    QString pdfOf(const char* classe, const char* titulo, int vezes = 1)
    {
        QStringList textos;
        onPreview = [&](fw::report::ReportPreview& preview) {
            for (int i = 0; i < vezes; ++i)
                textos << pdfText(exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("l%1.pdf").arg(i)));
        };
        openList(classe, QString::fromUtf8(titulo));
        for (const QString& t : textos) EXPECT_EQ(t, textos.first());  // printed again from the preview: the same
        return textos.value(0);
    }
};

}  // namespace

TEST_F(CemeteryLists, PricesAreSummedExactlyUnderTheirColumnsAndAgainOnEveryRun)
{
    EXPECT_TRUE(pdfOf("TFrm_Relatorio84", "Relatório Cálculo Cemitério").contains("TOTAL"));
    exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) VALUES ('2023', 100, 1000, 50)");
    exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) VALUES ('2024', 120, 1200, 60)");
    for (int run = 0; run < 2; ++run) {
        const QString pdf = pdfOf("TFrm_Relatorio84", "Relatório Cálculo Cemitério", 2);
        EXPECT_TRUE(pdf.contains("Total de Registros : 002")) << pdf.toStdString();
        const QString soma = pdf.section(QStringLiteral("Total de Registros"), 1);
        EXPECT_TRUE(soma.contains("220,00")) << pdf.toStdString();
        EXPECT_TRUE(soma.contains("2.200,00"));
        EXPECT_TRUE(soma.contains("110,00"));
        EXPECT_TRUE(pdf.contains("Guia do Sepultamento"));
    }
}

TEST_F(CemeteryLists, CemeteriesAndLotsAreCountedAndAnEmptyListSaysSo)
{
    EXPECT_TRUE(pdfOf("TFrm_Relatorio79", "Relatório dos Cemitérios").contains("TOTAL"));
    EXPECT_TRUE(pdfOf("TFrm_Relatorio80", "Relatório dos Lotes").contains("TOTAL"));
    exec("INSERT INTO CEMITERIOS (IDCEMITERIO, CEMITERIO, BAIRRO) VALUES ('001', 'SAO JOSE', 'CENTRO')");
    exec("INSERT INTO CEMITERIOS (IDCEMITERIO, CEMITERIO) VALUES ('002', 'SANTA RITA')");
    exec("INSERT INTO LOTES (IDLOTE, IDCEMITERIO, IDQUADRA) VALUES ('01.002.0015', '001', '002')");
    const QString cemiterios = pdfOf("TFrm_Relatorio79", "Relatório dos Cemitérios");
    EXPECT_TRUE(cemiterios.contains("Total de Registros : 002"));
    EXPECT_TRUE(cemiterios.contains("SANTA RITA"));
    const QString lotes = pdfOf("TFrm_Relatorio80", "Relatório dos Lotes");
    EXPECT_TRUE(lotes.contains("Total de Registros : 001"));
    EXPECT_TRUE(lotes.contains("01.002.0015"));
}

TEST_F(CemeteryPrices, WindowFitsTheScreen)
{
    TFrm_Calculo_Cemiterio f;
    showActive(f);
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
}
