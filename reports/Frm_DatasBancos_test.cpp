#include "reports/Frm_DatasBancos.h"
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/ui/DataControls.h"
#include "core/testing/RecordFormFixture.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

class BancosDialogo : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;
    std::unique_ptr<TFrm_DatasBancos> dialogo;
    int previews = 0;
    QString pdf;

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        dialogo = std::make_unique<TFrm_DatasBancos>();
        dialogo->show();
        onPreview = [this](fw::report::ReportPreview& preview) {
            ++previews;
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("bancos.pdf"));
        };
    }
    void TearDown() override
    {
        dialogo.reset();
        RelatoriosFixture::TearDown();
    }
    QString visualiza(int tipo, int banco)
    {
        core::TipoRelatorio = tipo;
        core::TituloRelatorio = QStringLiteral("G E R A L - Recebimentos por Período");
        dialogo->CB_Banco->setCurrentIndex(banco);
        dialogo->DataInicial->setText(QStringLiteral("01/01/2022"));
        dialogo->DataFinal->setText(QStringLiteral("31/01/2022"));
        pdf.clear();
        dialogo->Botao_NovoClick();
        return core::testing::pdfText(pdf);
    }
    QStringList logosVisiveis() const
    {
        QStringList visiveis;
        for (QLabel* logo : {dialogo->Imagem_001, dialogo->Imagem_004, dialogo->Imagem_104, dialogo->Imagem_237})
            if (logo->isVisibleTo(dialogo.get())) visiveis << logo->objectName();
        return visiveis;
    }
};

TEST_F(BancosDialogo, TheDefaultsListBancoDoBrasilForTodayAndFitTheScreen)
{
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Informe Datas Inicial e Final"));
    EXPECT_EQ(dialogo->CB_Banco->currentText(), QStringLiteral("001 - Banco do Brasil"));
    EXPECT_EQ(dialogo->bancoEscolhido(), QStringLiteral("00001"));
    EXPECT_EQ(logosVisiveis(), QStringList{QStringLiteral("Imagem_001")});
    EXPECT_EQ(dialogo->DataInicial->displayText(), QStringLiteral("31/07/2022"));
    EXPECT_LE(dialogo->frameGeometry().width(), 1366);
    EXPECT_LE(dialogo->frameGeometry().height(), 768);

    outraTaxa({QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 1, 1), QDate(2022, 1, 3)});
    exec(QStringLiteral("UPDATE OUTRASTAXAS SET BB_BANCOBAIXA = '00001'"));
    core::TipoRelatorio = 1;
    dialogo->Botao_NovoClick();
    ASSERT_EQ(previews, 1);
    const QString texto = core::testing::pdfText(pdf);
    // (the rendered text folds the three blanks each side of the slash)
    EXPECT_TRUE(texto.simplified().contains(QStringLiteral("Período : 31/07/2022 à 31/07/2022 / 001 - Banco do Brasil")))
        << texto.toStdString();
    EXPECT_TRUE(visualiza(1, 0).contains(QStringLiteral("000001")));
}

TEST_F(BancosDialogo, EachItemPassesItsOwnNumberAndShowsOnlyItsLogo)
{
    const struct {
        const char* numero;
        const char* logo;
    } esperados[] = {{"00001", "Imagem_001"}, {"00004", "Imagem_004"}, {"00104", "Imagem_104"}, {"00237", "Imagem_237"}, {"02237", "Imagem_237"}};
    ASSERT_EQ(dialogo->CB_Banco->count(), 5);
    EXPECT_EQ(dialogo->CB_Banco->itemText(4), QStringLiteral("237 - Bradesco CNAB 400"));
    for (int i = 0; i < 5; ++i) {
        dialogo->CB_Banco->setCurrentIndex(i);
        EXPECT_EQ(dialogo->bancoEscolhido(), QString::fromLatin1(esperados[i].numero));
        EXPECT_EQ(logosVisiveis(), QStringList{QString::fromLatin1(esperados[i].logo)});
    }
}

TEST_F(BancosDialogo, TheBankListTakesTheArrowKeys)
{
    core::testing::showActive(*dialogo);
    dialogo->CB_Banco->setFocus();
    QTest::keyClick(dialogo->CB_Banco, Qt::Key_Down);
    QTest::keyClick(dialogo->CB_Banco, Qt::Key_Down);
    EXPECT_EQ(dialogo->CB_Banco->currentText(), QStringLiteral("104 - Caixa Econômica Federal"));
    EXPECT_EQ(logosVisiveis(), QStringList{QStringLiteral("Imagem_104")});
    QTest::keyClick(dialogo->CB_Banco, Qt::Key_Up);
    EXPECT_EQ(dialogo->bancoEscolhido(), QStringLiteral("00004"));
}

TEST_F(BancosDialogo, AChargeIsListedOnlyUnderTheItemOfTheBankThatSettledIt)
{
    const struct {
        const char* banco;  // empty: settled by hand
        int item;           // -1: under none
    } casos[] = {{"00004", 1}, {"02237", 4}, {"", -1}};
    for (const auto& caso : casos) {
        exec(QStringLiteral("DELETE FROM OUTRASTAXAS"));
        outraTaxa({QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 1, 1), QDate(2022, 1, 3)});
        exec(QStringLiteral("UPDATE OUTRASTAXAS SET BB_BANCOBAIXA = ?"),
             {*caso.banco ? QVariant(QString::fromLatin1(caso.banco)) : QVariant(QMetaType(QMetaType::QString))});
        for (int item = 0; item < 5; ++item) {
            const QString texto = visualiza(1, item);
            EXPECT_EQ(texto.contains(QStringLiteral("000001")), item == caso.item) << caso.banco << " item " << item;
            EXPECT_TRUE(texto.simplified().contains(QStringLiteral("31/01/2022 / ") + dialogo->CB_Banco->itemText(item)));
        }
    }
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(BancosDialogo, EveryMenuItemOfTheBankDialogPreviewsItsReport)
{
    int itens = 0;
    for (const core::menu::MenuItem& item : core::menu::menuItems()) {
        if (item.window != QStringLiteral("TFrm_DatasBancos")) continue;
        ++itens;
        EXPECT_TRUE(core::menu::isAvailable(item)) << item.caption.toStdString();
        const int antes = previews;
        visualiza(item.tipoRelatorio, 0);
        EXPECT_EQ(previews, antes + 1) << item.caption.toStdString();
    }
    EXPECT_EQ(itens, 8);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(BancosDialogo, AnEmptyDateOpensNothing)
{
    core::TipoRelatorio = 1;
    dialogo->DataInicial->setText(QString());
    dialogo->Botao_NovoClick();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Atenção, procedimento cancelado!\nInforme Data Inicial."));
}
