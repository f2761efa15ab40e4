#include "reports/Frm_PorSelecaoDatas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include "framework/forms/SearchDialog.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Typing.h"
#include "framework/ui/DataControls.h"
#include "reports/testing/Pesquisa.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using reports::testing::RelatoriosFixture;
using reports::testing::digita;
using reports::testing::pesquisa;

namespace {
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");
const QString kImovel = QStringLiteral("1.001.001.0001.0001");
}  // namespace

class DialogosPorSelecao : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;
    int previews = 0;
    QString pdf;

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        core::AnoTrabalho = QStringLiteral("2022");
        exec(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (7, 'RUA DAS FLORES', 'CENTRO')"));
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO) VALUES (?, 1, 7, '12')"), {kImovel});
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDLOGRADOURO, NUMERO) VALUES ('2.002.002.0002.0002', 7, '40')"));
        onPreview = [this](fw::report::ReportPreview& preview) {
            ++previews;
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("dialogo.pdf"));
        };
    }
    void visualiza(core::EscolhaRelatorio& dialogo, int tipo)
    {
        core::TipoRelatorio = tipo;
        core::TituloRelatorio = QStringLiteral("Relatório por Seleção");
        dialogo.Botao_NovoClick();
    }
    static QString periodo(const QString& texto) { return linha(texto, QStringLiteral("Período :")); }
};

TEST_F(DialogosPorSelecao, TheTaxpayerIsCheckedBeforeTheDatesAndASearchWithoutPickKeepsTheChoice)
{
    TFrm_PorContribuinteDatas dialogo;
    dialogo.show();
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Informe o Período do Contribuinte"));
    EXPECT_EQ(dialogo.DataInicial->displayText(), QStringLiteral("01/01/2022"));
    EXPECT_EQ(dialogo.DataFinal->displayText(), QStringLiteral("31/07/2022"));
    EXPECT_TRUE(dialogo.LCodigo->isReadOnly());
    EXPECT_EQ(dialogo.LNome->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(dialogo.SpeedButton1->focusPolicy() & Qt::TabFocus, 0);  // the search is reached by the keyboard

    dialogo.DataInicial->setText(QString());
    visualiza(dialogo, 4);
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Contribuinte."));

    exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (2, 'ANA LIMA', 'F')"));
    pesquisa(dialogo, QStringLiteral("MARIA"));
    EXPECT_EQ(QStringList({dialogo.LCodigo->text(), dialogo.LNome->text()}), QStringList({QStringLiteral("000001"), QStringLiteral("MARIA DAS DORES")}));
    pesquisa(dialogo, {});
    EXPECT_EQ(dialogo.LCodigo->text(), QStringLiteral("000001"));
    EXPECT_EQ(dialogo.LNome->text(), QStringLiteral("MARIA DAS DORES"));

    visualiza(dialogo, 4);
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Data Inicial."));
    EXPECT_EQ(previews, 0);
    dialogo.DataInicial->setText(QStringLiteral("01/01/2022"));
    outraTaxa({QStringLiteral("000011"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 2, 1)});
    visualiza(dialogo, 4);
    ASSERT_EQ(previews, 1);
    const QString texto = core::testing::pdfText(pdf);
    EXPECT_EQ(periodo(texto), QStringLiteral("Contribuinte : 000001 - MARIA DAS DORES / Período : 01/01/2022 à 31/07/2022"));
    EXPECT_FALSE(linha(texto, QStringLiteral("000011")).isEmpty());
    EXPECT_TRUE(dialogo.Botao_Novo->isEnabled() && dialogo.Botao_Fechar->isEnabled());
}

// The picked fields take no focus: F4 from the dialog opens the search; in a date edit F4 and Alt+Down open its
// calendar.
TEST_F(DialogosPorSelecao, F4OrAltDownOpensTheSearchAndInADateItsCalendar)
{
    TFrm_PorContribuinteDatas dialogo;
    fw::testing::showActive(&dialogo);
    const struct {
        QWidget* foco;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* aberta;
    } casos[] = {
        {dialogo.Botao_Novo, Qt::Key_F4, Qt::NoModifier, "TFrm_PesquisaContribuinte"},
        {dialogo.Botao_Fechar, Qt::Key_F4, Qt::NoModifier, "TFrm_PesquisaContribuinte"},
        {dialogo.DataInicial, Qt::Key_F4, Qt::NoModifier, "QCalendarWidget"},
        {dialogo.DataFinal, Qt::Key_Down, Qt::AltModifier, "QCalendarWidget"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(fw::testing::openedBy(caso.foco, caso.key, caso.modifiers), QLatin1String(caso.aberta))
            << caso.foco->objectName().toStdString();
}

TEST_F(DialogosPorSelecao, ThePropertyDialogWantsAPickAndItsStatementNamesStreetAndNumber)
{
    TFrm_PorImovelDatas dialogo;
    dialogo.show();
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Informe o Período do Imóvel"));
    EXPECT_LE(dialogo.frameGeometry().height(), 768);
    EXPECT_LE(dialogo.frameGeometry().width(), 1366);
    visualiza(dialogo, 4);
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Imóvel."));

    pesquisa(dialogo, QStringLiteral("2"));  // 2.002.002.0002.0002, without owner
    EXPECT_EQ(dialogo.LCodigo->text(), QStringLiteral("000000"));
    visualiza(dialogo, 1);
    EXPECT_EQ(previews, 1);

    pesquisa(dialogo, QStringLiteral("1"));
    EXPECT_EQ(dialogo.LImovel->text(), kImovel);
    visualiza(dialogo, 4);
    ASSERT_EQ(previews, 2);
    EXPECT_EQ(periodo(core::testing::pdfText(pdf)),
              QStringLiteral("Imóvel : 1.001.001.0001.0001 - RUA DAS FLORES, 12 / Período : 01/01/2022 à 31/07/2022"));
    visualiza(dialogo, 2);
    EXPECT_EQ(periodo(core::testing::pdfText(pdf)), QStringLiteral("Imóvel : 1.001.001.0001.0001 / Período : 01/01/2022 à 31/07/2022"));

    // A year that is no number: the database refuses the comparison, its message is shown and the dialog stays ready.
    exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
                        "VALUES (?, '01', '2O22', 10, '2022-03-01', '2022-03-02')"),
         {kImovel});
    const int antes = mensagens.messages().size();
    visualiza(dialogo, 1);
    EXPECT_EQ(previews, 3);
    EXPECT_EQ(int(mensagens.messages().size()), antes + 1);
    EXPECT_TRUE(dialogo.Botao_Novo->isEnabled() && dialogo.Botao_Fechar->isEnabled());
}

TEST_F(DialogosPorSelecao, TheStreetPickGivesTheStreetsReportsAndItsLine)
{
    TFrm_PorLogradouroDatas dialogo;
    dialogo.show();
    visualiza(dialogo, 1);
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Logradouro."));
    pesquisa(dialogo, QStringLiteral("RUA DAS"));
    EXPECT_EQ(QStringList({dialogo.LCodigo->text(), dialogo.LLogradouro->text(), dialogo.LBairro->text()}),
              QStringList({QStringLiteral("0007"), QStringLiteral("RUA DAS FLORES"), QStringLiteral("CENTRO")}));
    visualiza(dialogo, 3);
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(periodo(core::testing::pdfText(pdf)), QStringLiteral("Logradouro : 0007 - RUA DAS FLORES / Período : 01/01/2022 à 31/07/2022"));
}

TEST_F(DialogosPorSelecao, DistrictPartsLeftTypedAreFilledWithZerosAndEmptyOnesStayEmpty)
{
    TFrm_PorDistritoDatas dialogo;
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    visualiza(dialogo, 2);
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Distrito e/ou Setor e/ou Quadra e/ou Lote e/ou Unidade."));

    digita(dialogo.LDistrito, QStringLiteral("1"));
    digita(dialogo.LSetor, QStringLiteral("7"));
    digita(dialogo.LQuadra, QString());
    digita(dialogo.LLote, QStringLiteral("12"));
    digita(dialogo.LUnidade, QStringLiteral("a"));
    dialogo.DataInicial->setFocus();
    EXPECT_EQ(QStringList({dialogo.LDistrito->text(), dialogo.LSetor->text(), dialogo.LQuadra->text(), dialogo.LLote->text(),
                           dialogo.LUnidade->text()}),
              QStringList({QStringLiteral("1"), QStringLiteral("007"), QString(), QStringLiteral("0012"), QStringLiteral("000a")}));

    visualiza(dialogo, 2);
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(periodo(core::testing::pdfText(pdf)),
              QStringLiteral("Distrito : 1 Setor : 007 Quadra : Lote : 0012 Unidade : 000a / Período : 01/01/2022 à 31/07/2022"));
}

// Every menu item of the four dialogs is enabled, fits the screen and previews its report once a selection is made.
TEST_F(DialogosPorSelecao, EveryMenuItemOfTheFourDialogsPreviewsItsReport)
{
    onPreview = [this](fw::report::ReportPreview&) { ++previews; };
    const QStringList janelas{QStringLiteral("TFrm_PorContribuinteDatas"), QStringLiteral("TFrm_PorLogradouroDatas"),
                              QStringLiteral("TFrm_PorImovelDatas"), QStringLiteral("TFrm_PorDistritoDatas")};
    QMap<QString, QSet<int>> tipos;
    for (const core::menu::MenuItem& item : core::menu::menuItems()) {
        if (!janelas.contains(item.window)) continue;
        EXPECT_TRUE(core::menu::isAvailable(item)) << item.caption.toStdString();
        tipos[item.window].insert(item.tipoRelatorio);
        core::TipoRelatorio = item.tipoRelatorio;
        core::FiltroTributo = item.filtroTributo;
        core::TituloRelatorio = core::menu::captionWithoutAccelerator(item.caption);
        std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(item.window, nullptr));
        auto* dialogo = static_cast<core::EscolhaRelatorio*>(janela.get());
        dialogo->show();
        EXPECT_TRUE(dialogo->frameGeometry().width() <= 1366 && dialogo->frameGeometry().height() <= 768) << item.window.toStdString();
        for (const char* nome : {"LCodigo", "LImovel", "LDistrito"})
            if (auto* edit = dialogo->findChild<QLineEdit*>(QString::fromLatin1(nome))) edit->setText(QStringLiteral("1"));
        const int antes = previews;
        dialogo->Botao_NovoClick();
        EXPECT_EQ(previews, antes + 1) << item.caption.toStdString();
    }
    EXPECT_EQ(tipos.value(janelas[0]).size(), 26);
    EXPECT_EQ(tipos.value(janelas[2]).size(), 4);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();

    TFrm_PorContribuinteDatas dialogo;
    dialogo.show();
    dialogo.LCodigo->setText(QStringLiteral("000001"));
    const int antes = previews;
    for (int tipo : {0, 27}) visualiza(dialogo, tipo);
    EXPECT_EQ(previews, antes);
}

// The hidden "Certidao Negativa do Imóvel" opens its own property-and-period dialog: it refuses a missing property,
// start or end date, in this order, and otherwise prints nothing and says nothing, whatever kind the menu set.
TEST_F(DialogosPorSelecao, TheNegativeCertificateItemChecksPropertyAndPeriodAndPrintsNothing)
{
    const core::menu::MenuItem* item = nullptr;
    for (const core::menu::MenuItem& i : core::menu::menuItems())
        if (i.caption == QStringLiteral("Certidao Negativa do Imóvel")) item = &i;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(core::menu::isAvailable(*item));

    const struct {
        const char* procura;  // the property found in the search; none: nothing picked
        const char* inicio;
        const char* fim;
        const char* recusa;   // none: accepted
    } casos[] = {{nullptr, "01/01/2022", "31/07/2022", "Informe Imóvel."},
                 {nullptr, "", "", "Informe Imóvel."},
                 {"1", "", "31/07/2022", "Informe Data Inicial."},
                 {"1", "", "", "Informe Data Inicial."},
                 {"1", "01/01/2022", "", "Informe Data Final."},
                 {"1", "01/01/2022", "31/07/2022", nullptr},
                 {"2", "15/03/2022", "31/07/2022", nullptr}};
    QObject guarda;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.procura ? c.procura : "-") + " " + c.inicio + " " + c.fim);
        mensagens.clear();
        QString aberta;
        QStringList periodoInicial;
        QString foco;
        QTimer::singleShot(0, &guarda, [&] {
            auto* dialogo = dynamic_cast<TFrm_PorImovelDatas2*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            aberta = dialogo->windowTitle();
            periodoInicial = {dialogo->DataInicial->displayText(), dialogo->DataFinal->displayText()};
            if (c.procura) pesquisa(*dialogo, QString::fromLatin1(c.procura));
            dialogo->DataInicial->setText(QString::fromLatin1(c.inicio));
            dialogo->DataFinal->setText(QString::fromLatin1(c.fim));
            dialogo->Botao_NovoClick();
            foco = dialogo->focusWidget() ? dialogo->focusWidget()->objectName() : QString();
            if (!c.recusa) EXPECT_EQ(dialogo->LImovel->text(), c.procura == QLatin1String("1") ? kImovel : QStringLiteral("2.002.002.0002.0002"));
            dialogo->Botao_Fechar->click();
        });
        core::menu::runMenuItem(*item, nullptr);
        EXPECT_EQ(aberta, QStringLiteral("Informe o Período do Imóvel"));
        EXPECT_EQ(periodoInicial, (QStringList{QStringLiteral("01/01/2022"), QStringLiteral("31/07/2022")}));
        EXPECT_EQ(core::TipoRelatorio, 1);
        if (c.recusa) EXPECT_EQ(mensagens.texts(), QStringList{kCancelado + QString::fromUtf8(c.recusa)});
        else EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(QLatin1Char('|')).toStdString();
        if (c.recusa && QByteArray(c.recusa).contains("Data"))
            EXPECT_EQ(foco, QByteArray(c.recusa).contains("Inicial") ? QStringLiteral("DataInicial") : QStringLiteral("DataFinal"));
    }
    EXPECT_EQ(previews, 0);
}
