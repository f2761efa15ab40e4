#include "core/reports/DocumentReport.h"
#include "core/testing/ListReportFixture.h"
#include <QDir>

using namespace core;
using namespace core::testing;

namespace {

// A member as later documents declare one: query, title, fields, a justified text in a fixed box, two signatories.
class Certidao : public DocumentReport {
public:
    explicit Certidao(QWidget* owner = nullptr) : DocumentReport(owner)
    {
        setQuery(QStringLiteral("SELECT I_IDCONTRIBUINTE, CONTRIBUINTE, CAST('2024-05-10' AS DATE) AS D_EMISSAO FROM CONTRIBUINTES "
                                "WHERE I_IDCONTRIBUINTE = :UM"));
        setAssinatura(DocumentoAssinado::Certidao, QStringLiteral("D_EMISSAO"));
        corpo().height = 120;
        addTitulo(corpo(), 2, QStringLiteral("C E R T I D Ã O"));
        addCampo(corpo(), 0, 14, QStringLiteral("Contribuinte :"), 30, QStringLiteral("CONTRIBUINTE"), 100);
        QString texto = QStringLiteral("PRIMEIRA FRASE do texto da certidão.");
        for (int i = 0; i < 200; ++i) texto += QStringLiteral(" Texto de preenchimento da certidão número %1.").arg(i);
        addTexto(corpo(), QStringLiteral("Texto"), QRectF(0, 22, 190, 30), texto + QStringLiteral(" ULTIMA FRASE."));
        addSignatario(corpo(), 70, 0, 90, LocalAssinatura::Acima);
        addSignatario(corpo(), 70, 100, 90, LocalAssinatura::Abaixo);
    }
};

class DocumentTemplate : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        DiretorioSistema = out.path();
        addOrgao(CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (5, 'MARIA DAS DORES')");
        int id = 0;
        for (const char* linha : {"PREFEITO ANTIGO|ACIMA|2020-01-01", "PREFEITO ATUAL|ACIMA|2024-01-01", "SECRETARIO|ABAIXO|2023-01-01",
                                  "SECRETARIO FUTURO|ABAIXO|2025-01-01"}) {
            const QStringList c = QString::fromUtf8(linha).split('|');
            exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, LADO, D_CADASTRO, CERTIDAO) VALUES (?, ?, ?, ?, 'ASSINA')",
                 {QString::number(++id).rightJustified(6, '0'), c[0], c[1], c[2]});
        }
    }
    QString imprime()
    {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "c.pdf"); };
        Certidao certidao;
        certidao.abre(nullptr, {{"UM", 5}});
        return pdfText(pdf).simplified();
    }
};

}  // namespace

TEST_F(DocumentTemplate, MemberPrintsItsBodyTextCutAtTheBoxAndBothSignatoriesOfTheDate)
{
    const QString texto = imprime();
    for (const char* esperado : {"PREFEITURA DE BERLAVIA", "Contribuinte : MARIA DAS DORES", "PRIMEIRA FRASE", "PREFEITO ATUAL", "SECRETARIO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    for (const char* ausente : {"ULTIMA FRASE", "PREFEITO ANTIGO", "SECRETARIO FUTURO"}) EXPECT_FALSE(texto.contains(ausente)) << ausente;
    ASSERT_EQ(pages.size(), 1u);
    const fw::report::PlacedBand* cabecalho = band(pages[0], "PageHeaderBand1");
    EXPECT_FALSE(hasPicture(*cabecalho));  // no logo in the row, no "Logo_Gestao.JPG": nothing in their place

    QImage gestao(30, 20, QImage::Format_RGB32);
    gestao.fill(Qt::darkGreen);
    ASSERT_TRUE(gestao.save(QDir(out.path()).filePath("Logo_Gestao.JPG"), "JPG"));
    imprime();
    EXPECT_TRUE(hasPicture(*band(pages[0], "PageHeaderBand1")));
}
