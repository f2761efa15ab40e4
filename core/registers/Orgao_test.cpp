#include "core/registers/Orgao.h"
#include "core/testing/ListReportFixture.h"
#include "framework/forms/SearchPages.h"
#include "framework/testing/MessageRecorder.h"
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace core::testing;
using State = fw::data::ClientDataset::State;

namespace {

class Orgaos : public ListReportFixture {
protected:
    fw::testing::MessageRecorder messages;
    std::function<QString(QWidget*)> previousChooser;

    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::CPFUsuario = QStringLiteral("123.456.789-09");
        core::NomeUsuario = QStringLiteral("MARIA");
        core::UFPrefeitura = QStringLiteral("AL");
        core::CidadePrefeitura = QStringLiteral("Berlavia");
        core::SetorPrefeitura = QStringLiteral("SETOR DE TRIBUTOS");
        core::DiretorioSistema = out.path();
        previousChooser = core::TFrm_Orgao::escolheArquivo;
    }
    void TearDown() override
    {
        core::TFrm_Orgao::escolheArquivo = previousChooser;
        ListReportFixture::TearDown();
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(out.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    QByteArray storedLogo(const QString& cnpj)
    {
        return dm.KDConnection->scalar(QStringLiteral("SELECT B_LOGOMARCA FROM ORGAO WHERE CNPJ = :C"), {{"C", cnpj}}).toByteArray();
    }
    static void choose(const QString& path)
    {
        core::TFrm_Orgao::escolheArquivo = [path](QWidget*) { return path; };
    }
};

}  // namespace

TEST_F(Orgaos, OpensEmptyWhenNoRowHasTheConfiguredCnpjAndNovoProposesTheConfiguredOrganisation)
{
    core::TFrm_Orgao form;
    form.show();
    EXPECT_EQ(form.cdsDados()->recordCount(), 0);
    EXPECT_TRUE(form.Botao_Novo->isEnabled());
    EXPECT_TRUE(form.Botao_Fechar->isEnabled());
    EXPECT_FALSE(form.Botao_Alterar->isEnabled());
    EXPECT_FALSE(form.Botao_Excluir->isEnabled());
    EXPECT_FALSE(form.Botao_Salvar->isEnabled());

    form.Botao_Novo->click();
    const auto& row = *form.cdsDados();
    const QList<QPair<const char*, QString>> expected{
        {"CNPJ", core::CNPJPrefeitura},       {"ORGAO", core::NomePrefeitura},   {"SETOR", core::SetorPrefeitura},
        {"ESTADO", QStringLiteral("ESTADO DE ALAGOAS")}, {"UF", QStringLiteral("AL")}, {"TRATAMENTO", QStringLiteral("O Prefeito")},
        {"MUNICIPIO", QStringLiteral("Berlavia")}, {"EXCELENCIA", QStringLiteral("Exmo.")},
        {"DIGITADO", QStringLiteral("123.456.789-09 - MARIA")}};
    for (const auto& [field, value] : expected) EXPECT_EQ(row.field(field).asString(), value) << field;
    EXPECT_EQ(form.findChild<QLineEdit*>("K1")->text(), core::CNPJPrefeitura);
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(dm.KDConnection->scalar("SELECT COUNT(*) FROM ORGAO").toInt(), 1);

    core::TFrm_Orgao second;
    second.Botao_Novo->click();
    second.Botao_Salvar->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, esse registro já existe, confirme informações!"));
    EXPECT_EQ(dm.KDConnection->scalar("SELECT COUNT(*) FROM ORGAO").toInt(), 1);
}

TEST_F(Orgaos, LogoPageShowsPlaceholderOrStoredPictureAndTakesOnlyJpegFilesWhileEditing)
{
    QImage placeholder(8, 8, QImage::Format_RGB32);
    placeholder.fill(Qt::white);
    writeFile("Limpa.JPG", fw::jpeg::encode(placeholder));
    addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA"), {});
    core::TFrm_Orgao form;
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    EXPECT_FALSE(form.Botao_Inserir_Foto->isEnabled());
    EXPECT_FALSE(form.Botao_WebCam->isEnabled());
    EXPECT_EQ(form.imagemMostrada().size(), QSize(8, 8));  // the placeholder

    // Outside insert or edit the logo cannot be chosen.
    choose(writeFile("logo.jpg", jpegOfColour(Qt::blue, 20)));
    form.Botao_Inserir_FotoClick();
    EXPECT_EQ(messages.last(), QStringLiteral("Primeiro clique em Alterar !"));

    form.Botao_Alterar->click();
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    EXPECT_TRUE(form.Botao_Inserir_Foto->isEnabled());
    messages.clear();
    choose(writeFile("nao.jpg", "isto nao e uma figura"));
    form.Botao_Inserir_Foto->click();
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(form.cdsDados()->field("B_LOGOMARCA").isNull());

    choose(out.filePath("logo.jpg"));
    form.Botao_Inserir_Foto->click();
    EXPECT_EQ(form.imagemMostrada().size(), QSize(20, 20));
    form.Botao_Salvar->click();
    QFile chosen(out.filePath("logo.jpg"));
    chosen.open(QIODevice::ReadOnly);
    const QByteArray chosenBytes = chosen.readAll();
    EXPECT_EQ(storedLogo(core::CNPJPrefeitura), chosenBytes);  // byte for byte

    // A logo chosen and then cancelled leaves the stored one.
    form.Botao_Alterar->click();
    choose(writeFile("outro.jpg", jpegOfColour(Qt::red, 30)));
    form.Botao_Inserir_Foto->click();
    form.Botao_Cancelar->click();
    EXPECT_EQ(storedLogo(core::CNPJPrefeitura), chosenBytes);
    EXPECT_EQ(form.cdsDados()->field("B_LOGOMARCA").asBytes(), chosenBytes);
    form.Botao_Ver_FOTOClick();
    EXPECT_EQ(form.imagemMostrada().size(), QSize(20, 20));
}

TEST_F(Orgaos, MissingPlaceholderIsReported)
{
    addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA"), {});
    core::TFrm_Orgao form;
    form.Botao_Ver_FOTOClick();
    EXPECT_TRUE(form.imagemMostrada().isNull());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains("Limpa.JPG"));
}

TEST_F(Orgaos, OrganisationListShowsEachPageTheLogoOfItsFirstRowAndReadsNoConfiguredRow)
{
    addOrgao(QStringLiteral("00.000.000/0001-00"), QStringLiteral("CAMARA MUNICIPAL"), jpegOfColour(Qt::blue));
    addOrgao(QStringLiteral("11.111.111/0001-11"), QStringLiteral("FUNDO MUNICIPAL"), {});
    QString pdf, csv;
    onPreview = [&](fw::report::ReportPreview& preview) {
        pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "o.pdf");
        csv = exportFromPreview(preview, fw::report::ExportFormat::Csv, "o.csv");
    };
    openList("TFrm_Relatorio81", QStringLiteral("Relatório dos Órgãos"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(hasPicture(*band(pages[0], "PageHeaderBand1")));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("CAMARA MUNICIPAL"));
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório dos Órgãos")));
    EXPECT_TRUE(text.contains("Total de Registros : 002"));
    QFile file(csv);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("CNPJ;Órgão;Setor"), "00.000.000/0001-00;CAMARA MUNICIPAL;SETOR DE ARRECADACAO",
                           "11.111.111/0001-11;FUNDO MUNICIPAL;SETOR DE ARRECADACAO", "Total de Registros : 002"}));
}

TEST_F(Orgaos, MemosRefuseTypingWhileBrowsingAndDefaultsAreStoredInCapitals)
{
    core::NomePrefeitura = QStringLiteral("Prefeitura Municipal de Demonstração");
    core::TFrm_Orgao form;
    form.show();
    form.Botao_AtivaDesativa->click();
    auto* memo = form.findChild<fw::ui::DBMemo*>("DBMemo1");
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->isReadOnly());  // browsing: nothing typed could be kept

    form.Botao_Novo->click();
    EXPECT_FALSE(memo->isReadOnly());
    memo->setFocus();
    memo->setPlainText(QStringLiteral("Verso"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(memo->isReadOnly());
    const auto stored = [&](const char* column) {
        return dm.KDConnection->scalar(QStringLiteral("SELECT %1 FROM ORGAO").arg(QLatin1String(column))).toString();
    };
    EXPECT_EQ(stored("ORGAO"), QStringLiteral("PREFEITURA MUNICIPAL DE DEMONSTRAÇÃO"));  // upper-case edit
    EXPECT_EQ(stored("ESTADO"), QStringLiteral("ESTADO DE ALAGOAS"));
    EXPECT_EQ(stored("MUNICIPIO"), QStringLiteral("Berlavia"));  // an edit as typed keeps its case
    EXPECT_EQ(stored("CAST(B_FRENTEVERSO_01 AS VARCHAR(20))"), QStringLiteral("Verso"));
}

TEST_F(Orgaos, FormCanShrinkToALaptopScreenKeepingItsButtonsInView)
{
    core::TFrm_Orgao form;
    form.show();
    // 1366 × 768 less a task bar and a title bar.
    EXPECT_LE(form.minimumSizeHint().height(), 768 - 48 - 32);
    EXPECT_LE(form.minimumSizeHint().width(), 1366);
    form.resize(form.width(), 600);
    QApplication::processEvents();
    const QPoint salvar = form.Botao_Salvar->mapTo(&form, QPoint(0, form.Botao_Salvar->height()));
    EXPECT_LE(salvar.y(), form.height());
}

TEST_F(Orgaos, EditsAreAsWideAsTheirFieldsAndSearchColumnsShowWholeValues)
{
    core::TFrm_Orgao form;
    form.show();
    const int cnpj = form.findChild<QWidget*>("K1")->width();
    const int orgao = form.findChild<QWidget*>("C1J")->width();
    EXPECT_LT(cnpj, orgao);
    EXPECT_GE(cnpj, form.fontMetrics().horizontalAdvance(QStringLiteral("99.999.999/9999-99")));

    form.Botao_Novo->click();
    form.Botao_Salvar->click();
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    QApplication::processEvents();
    fw::ui::DBGrid* grid = form.TabPesquisaS->DBGrid1;
    ASSERT_GE(grid->model()->rowCount(), 1);
    const QString shown = grid->model()->index(0, 0).data().toString();
    EXPECT_EQ(shown, core::CNPJPrefeitura);
    EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(shown));
    EXPECT_FALSE(grid->wordWrap());
}
