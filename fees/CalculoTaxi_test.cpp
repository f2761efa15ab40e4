#include "core/Globals.h"
#include "core/menu/MainMenu.h"
#include "core/testing/ListReportFixture.h"
#include "core/testing/RecordFormFixture.h"
#include "fees/CalculoTaxi.h"
#include "framework/forms/SearchPages.h"

using namespace core::testing;
using fw::data::ClientDataset;

namespace {

class TaxiPrices : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = QStringLiteral("2024");
        user("0001", "SENHA", "AVANÇADO");
        user("0002", "SENHA", "ADMINISTRADOR");
        exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('01', 'COMUM')");
        exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('07', 'MOTO')");
    }
};

}  // namespace

TEST_F(TaxiPrices, TypeFilledToTwoAndAZeroRateRefusedBeforeAnythingElse)
{
    TFrm_CalculoTaxi f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(f.windowTitle(), "Cálculo TÁXI");
    EXPECT_TRUE(f.cdsDados()->isEmpty());
    EXPECT_EQ(f.TabPesquisaC, nullptr);
    f.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "K1"));
    EXPECT_EQ(shown(f, "K1"), "2024");
    typeAndLeave(control(f, "K2"), "7", control(f, "C1"));
    EXPECT_EQ(f.cdsDados()->field("IDTAXITIPO").asString(), "07");
    EXPECT_EQ(f.K3->currentText(), "MOTO");

    // Rate 0: refused first, focus on the rate.
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, valor inválido!"});
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C2"));
    EXPECT_EQ(count("CALCULO_TAXI"), 0);

    // A negative rate and an ISS of 0 are kept.
    typeAndLeave(control(f, "C2"), "-1,5", control(f, "C1"));
    messages.clear();
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("CALCULO_TAXI", "ANO = '2024' AND IDTAXITIPO = '07' AND N_VALORISS = 0 AND N_PERCENTUAL = -1.50 AND "
                                    "DIGITADO = '123.456.789-09 - MARIA'"),
              1);
    f.Botao_Alterar->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1"));
    f.Botao_Cancelar->click();

    // The same year and type again: the core's duplicate message.
    f.Botao_Novo->click();
    typeAndLeave(control(f, "K2"), "07", control(f, "C2"));
    typeAndLeave(control(f, "C2"), "2", control(f, "C1"));
    messages.clear();
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, esse registro já existe, confirme informações!"});
    EXPECT_EQ(count("CALCULO_TAXI"), 1);
}

TEST_F(TaxiPrices, TheTypeRegisterAsPickerAndDeletionOnlyForTheAdministrator)
{
    exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2024', '01', 10, 2)");
    TFrm_CalculoTaxi f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_EQ(f.cdsDados()->field("IDTAXITIPO").asString(), "01");
    auto fechaTipos = [this](const char* chave) {
        QTimer::singleShot(0, &guard, [chave] {
            auto* cadastro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
            ASSERT_NE(cadastro, nullptr);
            cadastro->module()->openRow({QString::fromLatin1(chave)});
            cadastro->Botao_Fechar->click();
        });
    };
    exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('09', 'VAN')");
    f.Botao_Alterar->click();
    fechaTipos("09");
    messages.answer(false);
    f.K4Click();
    EXPECT_EQ(messages.texts(), QStringList{"Deseja usar registro incluido ou selecionado ?"});
    EXPECT_EQ(f.cdsDados()->field("IDTAXITIPO").asString(), "01");  // No keeps the type
    EXPECT_GE(f.K3->findText("VAN"), 0);
    f.Botao_Cancelar->click();

    // An advanced user is refused; the administrator deletes.
    messages.clear();
    authoriseWith("0001", "SENHA");
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado.");
    EXPECT_EQ(count("CALCULO_TAXI"), 1);
    authoriseWith("0002", "SENHA");
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(count("CALCULO_TAXI"), 0);
}

TEST_F(TaxiPrices, APickedRowOpensByYearAndType)
{
    exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2023', '07', 5, 1)");
    exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2024', '07', 6, 1)");
    TFrm_CalculoTaxi f;
    EXPECT_EQ(f.TabPesquisaS->normalised("IDTAXITIPO", "7"), "7");  // sought as typed
    f.PageControl1->setCurrentWidget(f.TabPesquisaS);
    f.TabPesquisaS->DBGrid1TitleClick(0);
    f.TabPesquisaS->Procura->setText("2024");
    f.TabPesquisaS->ProcuraChange();
    f.TabPesquisaS->DBGrid1DblClick();
    EXPECT_EQ(f.cdsDados()->field("ANO").asString(), "2024");
    EXPECT_EQ(f.cdsDados()->field("IDTAXITIPO").asString(), "07");

    const QStringList waiting = core::countMainMenuItems().waitingTargets();
    for (const char* name : {"TFrm_CalculoTaxi", "TFrm_Relatorio83"}) EXPECT_FALSE(waiting.contains(QString::fromLatin1(name))) << name;
}

namespace {

class TaxiPriceList : public ListReportFixture {};

}  // namespace

TEST_F(TaxiPriceList, RowsWithTheirTypeNameEvenWhenTheTypeIsGone)
{
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) {
        pdf = pdfText(exportFromPreview(preview, fw::report::ExportFormat::Pdf, "l.pdf"));
    };
    openList("TFrm_Relatorio83", QStringLiteral("Relatório Cálculo TÁXI"));
    EXPECT_TRUE(pdf.contains("TOTAL"));
    exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('01', 'COMUM')");
    exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2024', '01', 1234.5, 2)");
    exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2024', '05', 10, 1)");
    openList("TFrm_Relatorio83", QStringLiteral("Relatório Cálculo TÁXI"));
    EXPECT_TRUE(pdf.contains("Total de Registros : 002")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("COMUM"));
    EXPECT_TRUE(pdf.contains("1.234,50"));
    EXPECT_TRUE(pdf.contains("05"));
}

TEST_F(TaxiPrices, WindowFitsTheScreen)
{
    TFrm_CalculoTaxi f;
    showActive(f);
    EXPECT_LE(f.width(), 1366);
    EXPECT_LE(f.height(), 768);
}
