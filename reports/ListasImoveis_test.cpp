#include "core/menu/FeatureRegistry.h"
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include "framework/testing/MessageRecorder.h"
#include "reports/Frm_PorSelecao.h"
#include "reports/testing/Pesquisa.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>

using reports::testing::digita;
using reports::testing::pesquisa;
using reports::testing::RelatoriosFixture;

namespace {
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");
}  // namespace

// Taxpayer 1 MARIA DAS DORES (the fixture's) owns two properties on RUA DAS FLORES; a third has no owner and no
// street; ANA LIMA owns none.
class ListasImoveis : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;
    int previews = 0;
    bool botoesDesabilitados = false;
    QString pdf;
    core::EscolhaRelatorio* aberto = nullptr;  // the dialog whose buttons the preview looks at

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (2, 'ANA LIMA', 'F')"));
        exec(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (7, 'RUA DAS FLORES', 'CENTRO')"));
        imovel("1.001.001.0001.0001", 1, 7, "1", "001", "001", "0001", "0001", "100.10", "20.05");
        imovel("2.001.002.0003.0001", 1, 7, "2", "001", "002", "0003", "0001", "1000000.10", "0.10");
        imovel("2.002.001.0001.0002", {}, {}, "2", "002", "001", "0001", "0002", "5.00", {});
        onPreview = [this](fw::report::ReportPreview& preview) {
            ++previews;
            if (aberto) botoesDesabilitados = !aberto->Botao_Novo->isEnabled() && !aberto->Botao_Fechar->isEnabled();
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("imoveis.pdf"));
        };
    }
    void imovel(const char* id, const QVariant& dono, const QVariant& rua, const char* distrito, const char* setor,
                const char* quadra, const char* lote, const char* unidade, const char* iptu, const QVariant& taxas)
    {
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO, DISTRITO, SETOR, QUADRA, LOTE, "
                            "UNIDADE, N_AREATERRENO, N_AREACONSTRUIDA, N_IPTU, N_TAXAS, TIPO, D_CADASTRO) "
                            "VALUES (?, ?, ?, '12', ?, ?, ?, ?, ?, 360, 120.5, ?, ?, '01 - RESIDENCIAL', '2020-02-03')"),
             {QString::fromLatin1(id), dono, rua, QString::fromLatin1(distrito), QString::fromLatin1(setor), QString::fromLatin1(quadra),
              QString::fromLatin1(lote), QString::fromLatin1(unidade), QString::fromLatin1(iptu), taxas});
    }
    // Presses "&Visualizar" for kind 1; returns the rendered text of what was previewed (empty: nothing was).
    QString visualiza(core::EscolhaRelatorio& dialogo)
    {
        core::TipoRelatorio = 1;
        core::TituloRelatorio = QStringLiteral("Relatório dos Imóveis");
        aberto = &dialogo;
        const int antes = previews;
        pdf.clear();
        dialogo.Botao_NovoClick();
        aberto = nullptr;
        EXPECT_TRUE(dialogo.Botao_Novo->isEnabled() && dialogo.Botao_Fechar->isEnabled());
        return previews > antes ? core::testing::pdfText(pdf) : QString();
    }
    // The listed property lines, simplified, in the order printed.
    static QStringList imoveis(const QString& texto)
    {
        QStringList linhas;
        for (const QString& l : texto.split(QLatin1Char('\n')))
            if (QRegularExpression(QStringLiteral("^\\s*\\d\\.\\d{3}\\.")).match(l).hasMatch()) linhas << l.simplified();
        return linhas;
    }
};

// Each row's total is its IPTU plus its fees; T3 is T1 plus T2, all exact.
TEST_F(ListasImoveis, TheTaxpayerListingPrintsItsPropertiesWithTheirTotalsAndTheTaxpayersLine)
{
    TFrm_PorContribuinte dialogo;
    dialogo.show();
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Informe o Contribuinte"));
    EXPECT_TRUE(visualiza(dialogo).isEmpty());
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Contribuinte."));

    pesquisa(dialogo, QStringLiteral("MARIA"));
    EXPECT_EQ(dialogo.LCodigo->text(), QStringLiteral("000001"));
    const QString texto = visualiza(dialogo);
    EXPECT_TRUE(botoesDesabilitados);
    EXPECT_EQ(linha(texto, QStringLiteral("Contribuinte :")), QStringLiteral("Contribuinte : 000001 - MARIA DAS DORES"));
    EXPECT_EQ(imoveis(texto),
              QStringList({QStringLiteral("1.001.001.0001.0001 000001 MARIA DAS DORES 0007 RUA DAS FLORES 12 360,00 120,50 100,10 20,05 120,15"),
                           QStringLiteral("2.001.002.0003.0001 000001 MARIA DAS DORES 0007 RUA DAS FLORES 12 360,00 120,50 1.000.000,10 0,10 1.000.000,20")}));
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")),
              QStringLiteral("Total de Registros : 002 1.000.100,20 20,15 1.000.120,35"));

    pesquisa(dialogo, QStringLiteral("ANA"));
    const QString vazio = visualiza(dialogo);
    EXPECT_TRUE(imoveis(vazio).isEmpty());
    EXPECT_EQ(linha(vazio, QStringLiteral("TOTAL")), QStringLiteral("TOTAL 0,00 0,00 0,00")) << vazio.toStdString();
}

TEST_F(ListasImoveis, TheStreetAndPropertyPicksFillTheirFieldsAndListTheirProperties)
{
    TFrm_PorLogradouro rua;
    rua.show();
    EXPECT_TRUE(visualiza(rua).isEmpty());
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Logradouro."));
    pesquisa(rua, QStringLiteral("RUA DAS"));
    EXPECT_EQ(QStringList({rua.LCodigo->text(), rua.LLogradouro->text(), rua.LBairro->text()}),
              QStringList({QStringLiteral("0007"), QStringLiteral("RUA DAS FLORES"), QStringLiteral("CENTRO")}));
    const QString daRua = visualiza(rua);
    EXPECT_EQ(linha(daRua, QStringLiteral("Logradouro :")), QStringLiteral("Logradouro : 0007 - RUA DAS FLORES"));
    EXPECT_EQ(imoveis(daRua).size(), 2);

    TFrm_PorImovel imovel;
    imovel.show();
    EXPECT_EQ(imovel.windowTitle(), QStringLiteral("Informe o Imóvel"));
    EXPECT_TRUE(visualiza(imovel).isEmpty());
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Imóvel."));
    pesquisa(imovel, QStringLiteral("2.001"));
    QStringList campos;
    for (const char* nome : {"LImovel", "LDistrito", "LSetor", "LQuadra", "LLote", "LUnidade", "LCodigo", "LNome", "LCodigo2",
                             "LLogradouro", "LNumero", "LTipo"})
        campos << imovel.findChild<QLineEdit*>(QString::fromLatin1(nome))->text();
    EXPECT_EQ(campos, QStringList({"2.001.002.0003.0001", "2", "001", "002", "0003", "0001", "000001", "MARIA DAS DORES", "0007",
                                   "RUA DAS FLORES", "12", "01 - RESIDENCIAL"}));
    const QString umImovel = visualiza(imovel);
    EXPECT_EQ(linha(umImovel, QStringLiteral("Imóvel :")), QStringLiteral("Imóvel : 2.001.002.0003.0001"));
    EXPECT_EQ(imoveis(umImovel).size(), 1);

    // Without owner or street: still listed, with empty name and street.
    pesquisa(imovel, QStringLiteral("2.002"));
    EXPECT_EQ(imoveis(visualiza(imovel)), QStringList({QStringLiteral("2.002.001.0001.0002 12 360,00 120,50 5,00 5,00")}));
}

// The parts are compared as typed, on their own width: a sector typed "1" is no sector "001".
TEST_F(ListasImoveis, TheDistrictListingSelectsOnlyThePartsTyped)
{
    TFrm_PorDistrito dialogo;
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    EXPECT_TRUE(visualiza(dialogo).isEmpty());
    EXPECT_EQ(mensagens.last(), kCancelado + QStringLiteral("Informe Distrito e/ou Setor e/ou Quadra e/ou Lote e/ou Unidade."));

    digita(dialogo.LSetor, QStringLiteral("001"));
    const QString doSetor = visualiza(dialogo);
    EXPECT_EQ(linha(doSetor, QStringLiteral("Distrito :")), QStringLiteral("Distrito : Setor : 001 Quadra : Lote : Unidade :"));
    const QStringList setor = imoveis(doSetor);
    ASSERT_EQ(setor.size(), 2);
    EXPECT_TRUE(setor[0].startsWith(QStringLiteral("1.001.001.0001.0001")) && setor[1].startsWith(QStringLiteral("2.001.002.0003.0001")));

    dialogo.LSetor->clear();
    digita(dialogo.LUnidade, QStringLiteral("0002"));
    EXPECT_EQ(imoveis(visualiza(dialogo)).size(), 1);

    dialogo.LUnidade->clear();
    digita(dialogo.LSetor, QStringLiteral("1"));
    dialogo.LQuadra->setFocus();
    EXPECT_EQ(dialogo.LSetor->text(), QStringLiteral("1"));
    const QString semZeros = visualiza(dialogo);
    EXPECT_TRUE(imoveis(semZeros).isEmpty());
    EXPECT_EQ(linha(semZeros, QStringLiteral("TOTAL")), QStringLiteral("TOTAL 0,00 0,00 0,00"));
}

// A database error: its message, and the dialog stays open with its buttons enabled.
TEST_F(ListasImoveis, ADatabaseErrorIsShownAndTheDialogStaysReady)
{
    TFrm_PorImovel dialogo;
    dialogo.show();
    dialogo.LCodigo->setText(QStringLiteral("000001"));
    dialogo.LImovel->setText(QStringLiteral("1.001.001.0001.0001"));
    exec(QStringLiteral("ALTER TABLE IMOVEIS ALTER COLUMN N_TAXAS TO N_TAXAS_ANTIGAS"));
    EXPECT_TRUE(visualiza(dialogo).isEmpty());
    ASSERT_EQ(mensagens.messages().size(), 1u);
    EXPECT_TRUE(dialogo.isVisible());
}

// Every menu item of the dívida ativa reports, the property listings with their four dialogs, the IPTU list and the
// district summary is enabled and previews its report, titled by the item.
TEST_F(ListasImoveis, EveryItemOfTheseReportsPreviewsFromTheMenu)
{
    const QStringList janelas{QStringLiteral("TFrm_ResumoDividaAtiva"), QStringLiteral("TFrm_DividaAtivaAno"),
                              QStringLiteral("TFrm_ResumoDividaAtivaReceita"), QStringLiteral("TFrm_PorAno"),
                              QStringLiteral("TFrm_Relatorio25"), QStringLiteral("TFrm_PorContribuinte"),
                              QStringLiteral("TFrm_PorLogradouro"), QStringLiteral("TFrm_PorImovel"),
                              QStringLiteral("TFrm_PorDistrito"), QStringLiteral("TFrm_Relatorio26"), QStringLiteral("TFrm_Relatorio27")};
    QWidget janela;
    int itens = 0;
    for (const core::menu::MenuItem& item : core::menu::menuItems()) {
        if (!janelas.contains(item.window)) continue;
        ++itens;
        const std::string nome = item.caption.toStdString();
        EXPECT_TRUE(core::menu::isAvailable(item)) << nome;
        if (item.kind == core::menu::MenuKind::YearReport) mensagens.answerText(QStringLiteral("2022"));
        if (item.kind == core::menu::MenuKind::SelectionDialog)
            QTimer::singleShot(0, &janela, [] {
                auto* dialogo = dynamic_cast<core::EscolhaRelatorio*>(QApplication::activeModalWidget());
                ASSERT_NE(dialogo, nullptr);
                EXPECT_TRUE(dialogo->frameGeometry().width() <= 1366 && dialogo->frameGeometry().height() <= 768);
                for (const char* campo : {"LCodigo", "LImovel", "LSetor"})
                    if (auto* edit = dialogo->findChild<QLineEdit*>(QString::fromLatin1(campo))) edit->setText(QStringLiteral("001"));
                dialogo->Botao_Novo->click();
                dialogo->close();
            });
        const int antes = previews;
        core::menu::runMenuItem(item, &janela);
        EXPECT_EQ(previews, antes + 1) << nome;
        EXPECT_EQ(core::TituloRelatorio, core::menu::captionWithoutAccelerator(item.caption)) << nome;
    }
    EXPECT_EQ(itens, 32);
    QStringList outras = mensagens.texts();
    outras.removeAll(QStringLiteral("Informe Ano"));  // the year items' question
    EXPECT_TRUE(outras.isEmpty()) << outras.join(QLatin1Char('|')).toStdString();
}
