#include "reports/Frm_Datas.h"
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/ui/DataControls.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QPushButton>

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

namespace {
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");
}

class PeriodoDialogo : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;
    std::unique_ptr<TFrm_Datas> dialogo;
    int previews = 0;
    QString pdf;
    bool botoesHabilitadosNaPrevia = true;

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        dialogo = std::make_unique<TFrm_Datas>();
        dialogo->show();
        onPreview = [this](fw::report::ReportPreview& preview) {
            ++previews;
            botoesHabilitadosNaPrevia = dialogo->Botao_Novo->isEnabled() || dialogo->Botao_Fechar->isEnabled();
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("dialogo.pdf"));
        };
    }
    void TearDown() override
    {
        dialogo.reset();
        RelatoriosFixture::TearDown();
    }
    void visualiza(int tipo, const QString& inicio, const QString& fim)
    {
        core::TipoRelatorio = tipo;
        core::TituloRelatorio = QStringLiteral("T L F - Recebimentos por Período");
        dialogo->DataInicial->setText(inicio);
        dialogo->DataFinal->setText(fim);
        dialogo->Botao_NovoClick();
    }
};

TEST_F(PeriodoDialogo, OpensWithTodayInBothDatesAndFitsTheScreen)
{
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Informe Datas Inicial e Final"));
    EXPECT_EQ(dialogo->DataInicial->displayText(), QStringLiteral("31/07/2022"));
    EXPECT_EQ(dialogo->DataFinal->displayText(), QStringLiteral("31/07/2022"));
    EXPECT_EQ(dialogo->Botao_Novo->text(), QStringLiteral("&Visualizar"));
    EXPECT_EQ(dialogo->Botao_Fechar->text(), QStringLiteral("&Fechar"));
    EXPECT_LE(dialogo->frameGeometry().width(), 1366);
    EXPECT_LE(dialogo->frameGeometry().height(), 768);
}

TEST_F(PeriodoDialogo, EmptyOrImpossibleDatesAreRefusedInOrderAndNothingOpens)
{
    struct Caso {
        QString inicio, fim, mensagem;
        bool focoNoInicio;
    };
    const Caso casos[] = {
        {QString(), QStringLiteral("31/01/2022"), kCancelado + QStringLiteral("Informe Data Inicial."), true},
        {QString(), QString(), kCancelado + QStringLiteral("Informe Data Inicial."), true},
        {QStringLiteral("01/01/2022"), QString(), kCancelado + QStringLiteral("Informe Data Final."), false},
        {QStringLiteral("31/02/2022"), QStringLiteral("31/03/2022"),
         QStringLiteral("Atenção, data inicial inválida!\nInforme Data Inicial."), true},
        {QStringLiteral("1 /03/2022"), QStringLiteral("31/03/2022"),
         QStringLiteral("Atenção, data inicial inválida!\nInforme Data Inicial."), true},
        {QStringLiteral("01/03/2022"), QStringLiteral("32/03/2022"),
         QStringLiteral("Atenção, data final inválida!\nInforme Data Final."), false},
    };
    for (const Caso& c : casos) {
        mensagens.clear();
        dialogo->Botao_Fechar->setFocus();
        visualiza(5, c.inicio, c.fim);
        const QString inicio = dialogo->DataInicial->displayText(), fim = dialogo->DataFinal->displayText();
        EXPECT_EQ(mensagens.last(), c.mensagem) << c.inicio.toStdString() << " " << c.fim.toStdString();
        EXPECT_EQ(dialogo->focusWidget(), c.focoNoInicio ? dialogo->DataInicial : dialogo->DataFinal) << c.mensagem.toStdString();
        dialogo->Botao_NovoClick();  // the dates stay as typed
        EXPECT_EQ(dialogo->DataInicial->displayText(), inicio);
        EXPECT_EQ(dialogo->DataFinal->displayText(), fim);
        EXPECT_TRUE(dialogo->Botao_Novo->isEnabled());
    }
    EXPECT_EQ(previews, 0);
}

TEST_F(PeriodoDialogo, AKindOpensItsReportWithThePeriodLineAndTheButtonsComeBackAfterwards)
{
    exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000051', 1)"));
    exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO) "
                        "VALUES ('000051', '01', '2022', 20, '2022-01-10', '2022-01-10', 20)"));
    outraTaxa({QStringLiteral("000052"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 1, 5), QDate(2022, 1, 6)});
    core::FiltroTributo = QStringLiteral("T L F");
    visualiza(6, QStringLiteral("01/01/2022"), QStringLiteral("31/01/2022"));
    ASSERT_EQ(previews, 1);
    EXPECT_FALSE(botoesHabilitadosNaPrevia);
    EXPECT_TRUE(dialogo->Botao_Novo->isEnabled());
    EXPECT_TRUE(dialogo->Botao_Fechar->isEnabled());
    const QString texto = core::testing::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Período : 01/01/2022 à 31/01/2022")));
    EXPECT_TRUE(texto.contains(QStringLiteral("T L F - Recebimentos por Período")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total de Registros : 001")));  // the filter: not the other fee
    EXPECT_EQ(dialogo->DataInicial->displayText(), QStringLiteral("01/01/2022"));

    visualiza(5, QStringLiteral("01/01/2022"), QStringLiteral("31/01/2022"));  // all tributes whatever the filter
    EXPECT_TRUE(core::testing::pdfText(pdf).contains(QStringLiteral("Total de Registros : 002")));
}

TEST_F(PeriodoDialogo, EveryKindOfTheTableIsAReportAndAKindOutsideItOpensNothing)
{
    for (int tipo = 1; tipo <= 21; ++tipo) {
        visualiza(tipo, QStringLiteral("01/01/2022"), QStringLiteral("31/01/2022"));
        EXPECT_EQ(previews, tipo) << "kind " << tipo;
    }
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
    for (int tipo : {0, 22}) visualiza(tipo, QStringLiteral("01/01/2022"), QStringLiteral("31/01/2022"));
    EXPECT_EQ(previews, 21);
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

TEST_F(PeriodoDialogo, ADatabaseErrorIsShownAndTheDialogStaysReady)
{
    outraTaxa({QStringLiteral("000061"), QStringLiteral("2O22"), QStringLiteral("10,00"), QDate(2022, 1, 5), QDate(2022, 1, 6)});
    visualiza(5, QStringLiteral("01/01/2022"), QStringLiteral("31/01/2022"));
    EXPECT_EQ(previews, 0);
    ASSERT_EQ(mensagens.messages().size(), 1u);
    EXPECT_FALSE(mensagens.last().isEmpty());
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_TRUE(dialogo->Botao_Novo->isEnabled());
    EXPECT_TRUE(dialogo->Botao_Fechar->isEnabled());
}

// Every menu item that opens the period dialog is enabled and previews its report with its own title.
TEST_F(PeriodoDialogo, EveryMenuItemOfThePeriodDialogPreviewsItsReport)
{
    onPreview = [this](fw::report::ReportPreview&) { ++previews; };
    int itens = 0;
    for (const core::menu::MenuItem& item : core::menu::menuItems()) {
        if (item.window != QStringLiteral("TFrm_Datas")) continue;
        ++itens;
        EXPECT_TRUE(core::menu::isAvailable(item)) << item.caption.toStdString();
        const bool umTributo = item.tipoRelatorio == 6 || item.tipoRelatorio == 8 || item.tipoRelatorio == 10;
        EXPECT_EQ(!item.filtroTributo.isEmpty(), umTributo) << item.caption.toStdString();
        if (umTributo) core::FiltroTributo = item.filtroTributo;
        core::TipoRelatorio = item.tipoRelatorio;
        core::TituloRelatorio = core::menu::captionWithoutAccelerator(item.caption);
        dialogo->DataInicial->setText(QStringLiteral("01/01/2022"));
        dialogo->DataFinal->setText(QStringLiteral("31/01/2022"));
        const int antes = previews;
        dialogo->Botao_NovoClick();
        ASSERT_EQ(previews, antes + 1) << item.caption.toStdString();
        EXPECT_FALSE(pages.empty());
    }
    EXPECT_EQ(itens, 78);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
}
