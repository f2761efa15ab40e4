#include "core/Rotinas.h"
#include "core/reports/DocumentReport.h"
#include "framework/report/Render.h"
#include "framework/testing/MessageRecorder.h"
#include "tlf/testing/CobrancasTLF.h"
#include <QDir>

using tlf::testing::CobrancasTLF;

namespace {

const QVariantMap kCobranca{{"UM", "000123"}, {"DOIS", "01"}, {"TRES", "2024"}, {"ANO", "2024"}};

class DocumentosTLF : public CobrancasTLF {
protected:
    void SetUp() override
    {
        CobrancasTLF::SetUp();
        core::CidadePrefeitura = QStringLiteral("Berlavia");
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
        contribuinte(42, QStringLiteral("JOSE DA SILVA"), QStringLiteral("MERCADINHO DO ZE"));
        inscricao(QStringLiteral("000123"), 42, QStringLiteral("01.02.003.0004.001"));
        cobranca("000123", "01", "2024", QDate(2024, 3, 10), "10.00", true);  // documents print paid charges too
    }
    void signatario(const QString& id, const QString& nome, const QString& desde, const QString& tlf = QStringLiteral("ASSINA"))
    {
        exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, REGISTRO, D_CADASTRO, TLF) VALUES (?, ?, ?, ?, ?, ?)",
             {id, nome, "FUNCAO " + nome, "REG " + id, desde, tlf});
    }
    // Share of the watermark's rectangle, and of a strip beside it, that came out in the watermark's red.
    std::pair<double, double> vermelho(const fw::report::Page& page)
    {
        const qreal dpi = 20, s = dpi / 25.4;
        const QImage image = fw::report::renderPage(page, dpi);
        const QRectF dentro = core::DocumentReport::retanguloMarcaDagua(page.size);
        auto parte = [&](const QRectF& r) {
            int red = 0, total = 0;
            for (qreal y = r.top() + 1; y < r.bottom() - 1; y += 2)
                for (qreal x = r.left() + 1; x < r.right() - 1; x += 2) {
                    const QColor c(image.pixel(QPointF(x * s, y * s).toPoint()));
                    red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
                    ++total;
                }
            return double(red) / total;
        };
        return {parte(dentro), parte(QRectF(dentro.right() + 3, dentro.top(), 30, dentro.height()))};
    }
};

}  // namespace

TEST_F(DocumentosTLF, LicenceWithTheLatestSignatoryNotAfterTheIssueDate)
{
    signatario("000001", "ANTIGO", "2023-05-01");
    signatario("000002", "VIGENTE", "2024-01-10");
    signatario("000003", "FUTURO", "2024-02-01");
    signatario("000004", "NAO ASSINA", "2024-01-09", "NÃO ASSINA");
    const QString texto = CobrancasTLF::texto(imprime("TFrm_Documento5", kCobranca));
    for (const char* esperado : {"ALVARÁ DE LICENÇA PARA LOCALIZAÇÃO E FUNCIONAMENTO", "Fica obrigatória a exibição desta licença em lugar visível.",
                                 "JOSE DA SILVA", "MERCADINHO DO ZE", "000321", "4711301", "COMERCIO VAREJISTA", "02/03/2015",
                                 "01.02.003.0004.001", "Contribuinte", "VIGENTE", "FUNCAO VIGENTE", "REG 000002", "007 - MARIA",
                                 "Validade : 31/12/2024"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    for (const char* ausente : {"ANTIGO", "FUTURO", "NAO ASSINA"}) EXPECT_FALSE(texto.contains(ausente)) << ausente;
}

TEST_F(DocumentosTLF, NoSignatoryBeforeTheIssueDateLeavesTheFieldsEmpty)
{
    signatario("000003", "FUTURO", "2024-02-01");
    const QString texto = CobrancasTLF::texto(imprime("TFrm_Documento5", kCobranca));
    EXPECT_TRUE(texto.contains("JOSE DA SILVA"));
    EXPECT_FALSE(texto.contains("FUTURO"));
}

TEST_F(DocumentosTLF, WithoutTheOrganisationRowSaysWhatToRegisterAndPrintsNothing)
{
    exec("DELETE FROM ORGAO");
    fw::testing::MessageRecorder messages;
    EXPECT_TRUE(imprime("TFrm_Documento5", kCobranca).isEmpty());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Cadastre-o em Órgão antes de imprimir."))) << messages.last().toStdString();
}

TEST_F(DocumentosTLF, InscriptionDocumentListsSecondaryAndInformedItemsOfTheChargesYear)
{
    signatario("000002", "VIGENTE", "2024-01-10");
    exec("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('4711301', '2024', 'MINIMERCADOS', 100)");
    exec("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('5611201', '2024', 'BARES E LANCHONETES 2024', 50)");
    exec("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('5611201', '2023', 'DESCRICAO DE 2023', 50)");
    exec("INSERT INTO TLF_CNAES (IDINSCRICAO, CNAE) VALUES ('000123', '5611201')");
    exec("INSERT INTO TLF_CNAESINF (IDINSCRICAO, CNAE, DESCRICAO) VALUES ('000123', '9999999', 'ATIVIDADE INFORMADA')");
    const QString texto = CobrancasTLF::texto(imprime("TFrm_Documento22", kCobranca));
    for (const QString& esperado : {QStringLiteral("INSCRIÇÃO MUNICIPAL"), QStringLiteral("Razão Social : JOSE DA SILVA"),
                                    QStringLiteral("4711301 MINIMERCADOS"), QStringLiteral("5611201 BARES E LANCHONETES 2024"),
                                    QStringLiteral("9999999 ATIVIDADE INFORMADA"), QStringLiteral("SALA 2"), QStringLiteral("57000-000"),
                                    core::DataPorExtensoComDia(QStringLiteral("Berlavia"), QDate::currentDate()),
                                    QStringLiteral("VIGENTE"),
                                    QStringLiteral("Esse documento deverá permanecer exposto em local visívil no estabelecimento empresarial.")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    for (const char* ausente : {"DESCRICAO DE 2023", "Validade", "Fica obrigatória", "Emissão"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(ausente))) << ausente;
}

TEST_F(DocumentosTLF, EmptyItemListsStillPrintTheDocument)
{
    const QString pdf = imprime("TFrm_Documento22", kCobranca);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(countBands(pages[0], "SubDetailBand1"), 1);
    EXPECT_EQ(countBands(pages[0], "SubDetailBand2"), 1);
    EXPECT_TRUE(CobrancasTLF::texto(pdf).contains("Esse documento deverá permanecer exposto"));
}

TEST_F(DocumentosTLF, WatermarkOfTheWorkingFolderTintsItsRectangleOnlyAndIsAbsentWithoutTheFile)
{
    for (const char* documento : {"TFrm_Documento5", "TFrm_Documento22"}) {
        QFile::remove(QDir(core::DiretorioSistema).filePath("marcadagua.bmp"));
        imprime(documento, kCobranca);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(vermelho(pages[0]).first, 0.0) << documento;

        QImage marca(31, 17, QImage::Format_RGB32);  // any size is stretched to the rectangle
        marca.fill(QColor(255, 0, 0));
        ASSERT_TRUE(marca.save(QDir(core::DiretorioSistema).filePath("marcadagua.bmp"), "BMP"));
        const QString pdf = imprime(documento, kCobranca);
        const auto [dentro, fora] = vermelho(pages[0]);
        EXPECT_GT(dentro, 0.8) << documento;   // the text over it stays dark
        EXPECT_EQ(fora, 0.0) << documento;
        EXPECT_TRUE(CobrancasTLF::texto(pdf).contains("JOSE DA SILVA")) << documento;
    }
}
