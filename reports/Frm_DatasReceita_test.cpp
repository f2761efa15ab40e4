#include "reports/Frm_DatasReceita.h"
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/ui/DataControls.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

namespace {
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");
const QString kConta = QStringLiteral("1.1.2.1.01.1.1.9");
}  // namespace

class ReceitaDialogo : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;
    std::unique_ptr<TFrm_DatasReceita> dialogo;
    QObject guarda;
    int previews = 0;
    QString pdf;

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.1.1.9', 'TAXA DE EXEMPLO')"));
        core::FiltroTributo = QStringLiteral("OUTRAS TAXAS");
        dialogo = std::make_unique<TFrm_DatasReceita>();
        core::testing::showActive(*dialogo);
        onPreview = [this](fw::report::ReportPreview& preview) {
            ++previews;
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("receita.pdf"));
        };
    }
    void TearDown() override
    {
        dialogo.reset();
        RelatoriosFixture::TearDown();
    }
    // Alt+1 opens the revenue register; it shows `conta` (none: no account) and is closed; the question is answered.
    void escolhe(const QString& conta, bool sim)
    {
        mensagens.answer(sim);
        auto* espera = new QTimer(&guarda);
        QObject::connect(espera, &QTimer::timeout, espera, [espera, conta] {
            auto* registro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
            if (!registro) return;
            espera->deleteLater();
            if (!conta.isEmpty()) registro->module()->openRow({conta});
            registro->Botao_Fechar->click();
        });
        espera->start(10);
        core::testing::showActive(*dialogo);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialogo.get(), Qt::Key_1, Qt::AltModifier);
        QTest::qWait(200);
    }
    QString visualiza(int tipo, const QString& inicio = QStringLiteral("01/01/2022"), const QString& fim = QStringLiteral("31/01/2022"))
    {
        core::TipoRelatorio = tipo;
        core::TituloRelatorio = QStringLiteral("Outras Taxas - Recebimentos por periodo e Receita");
        dialogo->DataInicial->setText(inicio);
        dialogo->DataFinal->setText(fim);
        pdf.clear();
        dialogo->Botao_NovoClick();
        return pdf.isEmpty() ? QString() : core::testing::pdfText(pdf);
    }
};

TEST_F(ReceitaDialogo, TheAccountPickedWithAlt1FollowsThePeriodOnTheHeader)
{
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Informe Datas Inicial e Final"));
    EXPECT_EQ(dialogo->DataInicial->displayText(), QStringLiteral("31/07/2022"));
    EXPECT_LE(dialogo->frameGeometry().width(), 1366);
    EXPECT_LE(dialogo->frameGeometry().height(), 768);
    for (QLineEdit* conta : {dialogo->idReceita, dialogo->Receita}) {
        EXPECT_TRUE(conta->text().isEmpty());
        EXPECT_TRUE(conta->isReadOnly());
        EXPECT_EQ(conta->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(dialogo->SpeedButton1->text(), QStringLiteral("Alt+&1"));

    outraTaxa({QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 1, 1), QDate(2022, 1, 3)});
    escolhe(kConta, true);
    EXPECT_EQ(dialogo->idReceita->text(), kConta);
    EXPECT_EQ(dialogo->Receita->text(), QStringLiteral("TAXA DE EXEMPLO"));
    const QString texto = visualiza(6);
    ASSERT_EQ(previews, 1) << mensagens.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Período : 01/01/2022 à 31/01/2022 Receita: 1.1.2.1.01.1.1.9 TAXA DE EXEMPLO")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("000001")));
    EXPECT_TRUE(dialogo->Botao_Novo->isEnabled());
    EXPECT_TRUE(dialogo->Botao_Fechar->isEnabled());
}

TEST_F(ReceitaDialogo, TheAccountIsAskedAfterTheDatesByKinds6And8Only)
{
    const struct {
        int tipo;
        const char* inicio;
        const char* falta;  // empty: the report opens
    } casos[] = {
        {6, "01/01/2022", "Informe Receita."},
        {8, "01/01/2022", "Informe Receita."},
        {6, "", "Informe Data Inicial."},
    };
    for (const auto& caso : casos) {
        mensagens.clear();
        visualiza(caso.tipo, QString::fromLatin1(caso.inicio));
        EXPECT_EQ(mensagens.texts(), QStringList{kCancelado + QString::fromLatin1(caso.falta)}) << caso.tipo;
    }
    EXPECT_EQ(previews, 0);

    // Kind 5 with the account controls hidden, as its menu item leaves them: the receipts of every account.
    for (const char* nome : {"idReceita", "Receita", "Label3", "Label4", "SpeedButton1"})
        dialogo->findChild<QWidget*>(QString::fromLatin1(nome))->setVisible(false);
    mensagens.clear();
    visualiza(5);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(ReceitaDialogo, ThePickerClosedWithoutAnAccountKeepsItOnNoAndEmptiesItOnYes)
{
    escolhe(kConta, true);
    ASSERT_EQ(dialogo->idReceita->text(), kConta);
    escolhe(QString(), false);
    EXPECT_EQ(dialogo->idReceita->text(), kConta);
    EXPECT_EQ(dialogo->Receita->text(), QStringLiteral("TAXA DE EXEMPLO"));
    escolhe(QString(), true);
    EXPECT_TRUE(dialogo->idReceita->text().isEmpty());
    EXPECT_TRUE(dialogo->Receita->text().isEmpty());
    mensagens.clear();
    visualiza(8);
    EXPECT_EQ(mensagens.texts(), QStringList{kCancelado + QStringLiteral("Informe Receita.")});
    EXPECT_EQ(previews, 0);
}

// The three menu items open a fresh dialog each, the first with the account controls hidden, and preview their
// report with their own title.
TEST_F(ReceitaDialogo, EveryMenuItemOfTheAccountDialogPreviewsItsReport)
{
    dialogo.reset();
    QStringList titulos;
    int itens = 0;
    for (const core::menu::MenuItem& item : core::menu::menuItems()) {
        if (item.window != QStringLiteral("TFrm_DatasReceita")) continue;
        ++itens;
        EXPECT_TRUE(core::menu::isAvailable(item)) << item.caption.toStdString();
        bool oculta = false;
        QTimer::singleShot(0, &guarda, [&] {
            auto* aberto = dynamic_cast<TFrm_DatasReceita*>(QApplication::activeModalWidget());
            ASSERT_NE(aberto, nullptr);
            oculta = true;
            for (const char* nome : {"idReceita", "Receita", "Label3", "Label4", "SpeedButton1"})
                oculta = oculta && aberto->findChild<QWidget*>(QString::fromLatin1(nome))->isHidden();
            EXPECT_TRUE(aberto->idReceita->text().isEmpty());
            aberto->idReceita->setText(kConta);
            aberto->Botao_NovoClick();
            titulos << core::TituloRelatorio;
            aberto->Botao_Fechar->click();
        });
        core::menu::runMenuItem(item, nullptr);
        EXPECT_EQ(oculta, item.tipoRelatorio == 5) << item.caption.toStdString();
    }
    EXPECT_EQ(itens, 3);
    EXPECT_EQ(previews, 3);
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("G E R A L - Recebimentos por Período com Receitas"),
                                    QStringLiteral("Outras Taxas - Recebimentos por periodo e Receita"),
                                    QStringLiteral("Outras Taxas - Devedores por Período e Receita")}));
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
}
