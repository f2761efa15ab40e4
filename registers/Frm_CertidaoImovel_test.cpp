#include "registers/CertidaoImovel.h"
#include "core/testing/ListReportFixture.h"
#include "registers/testing/FormFixture.h"
#include "registers/testing/ImovelSeed.h"
#include "framework/text/PtBr.h"

using namespace registers;
using registers::testing::semeiaImovel;
using registers::testing::semeiaIPTU;

namespace {

const QString kImovel = QStringLiteral("1.001.002.0003.0004");

class PropertyDocuments : public registers::testing::FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        semeiaImovel(*dm.KDConnection, kImovel);
        core::CNPJPrefeitura = QStringLiteral("12.345.678/0001-90");
        core::CidadePrefeitura = QStringLiteral("BERLAVIA");
        core::CorDestaque = QStringLiteral("clNavy");
        dm.KDConnection->execute("UPDATE OR INSERT INTO ORGAO (CNPJ, ORGAO) VALUES (:C, 'PREFEITURA MUNICIPAL DE BERLAVIA')",
                                 {{"C", core::CNPJPrefeitura}});
    }
    // The text of what the next preview shows (empty when none is shown).
    QString impresso(const std::function<void()>& imprime)
    {
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath("doc.pdf");
        bool mostrado = false;
        const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& p) {
            mostrado = true;
            p.saveAs(fw::report::ExportFormat::Pdf, pdf);
        });
        imprime();
        fw::report::ReportPreview::setInterceptor(anterior);
        return mostrado ? core::testing::pdfText(pdf).simplified() : QString();
    }
    QString certidao(OrigemCertidao origem = OrigemCertidao::DebitoIPTU)
    {
        return impresso([&] { EmiteCertidaoImovel(nullptr, kImovel, origem, false); });
    }
};

}  // namespace

TEST_F(PropertyDocuments, NegativeAndPositiveCertificates)
{
    const QDate hoje = QDate::currentDate();
    semeiaIPTU(*dm.KDConnection, kImovel, "01", "2024", hoje.addDays(1), "50.00");
    QString texto = certidao();
    EXPECT_TRUE(texto.contains("que NÃO EXISTE débito registrado")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("JOSE DA SILVA 1"));
    EXPECT_TRUE(texto.contains(fw::ptbr::formatDate(hoje.addDays(60))));
    EXPECT_EQ(texto.count("Certificamos"), 1);
    // A second issue prints the sentence alone again.
    EXPECT_EQ(certidao().count("Certificamos"), 1);

    core::CodigoCliente = 1;
    EXPECT_TRUE(certidao(OrigemCertidao::CadastroImovel).contains(fw::ptbr::formatDate(hoje.addDays(180))));

    dm.KDConnection->execute("UPDATE IPTU SET D_VENCIMENTO = :D", {{"D", hoje.addDays(-1)}});
    semeiaIPTU(*dm.KDConnection, kImovel, "02", "2024", hoje.addDays(-1), "25.00");
    texto = certidao();
    EXPECT_TRUE(texto.contains("que EXISTE débito registrado")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Total de Registros : 002"));
    EXPECT_TRUE(texto.contains("75,00"));
    EXPECT_TRUE(texto.contains("76,50"));  // the fine once, one day late
}

TEST_F(PropertyDocuments, TypingFirstPrintsNothing)
{
    EXPECT_EQ(impresso([] { EmiteCertidaoImovel(nullptr, kImovel, OrigemCertidao::DebitoIPTU, true); }), "");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro conclua a digitação."});
}

TEST_F(PropertyDocuments, RegistrationBulletin)
{
    const auto bulletin = [this](const QString& id) {
        return impresso([&] { core::FeatureRegistry::showReport("TFrm_Documento29", nullptr, {{"UM", id}}); });
    };
    QString texto = bulletin(kImovel);
    EXPECT_TRUE(texto.contains("BCI - BOLETIM DE CADASTRO IMOBILIÁRIO")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("CPF / CNPJ : 111.444.777-35 Cód"));
    EXPECT_TRUE(texto.contains("55.000,00"));
    dm.KDConnection->execute("UPDATE CONTRIBUINTES SET CNPJ = '12.345.678/0001-90'");
    EXPECT_TRUE(bulletin(kImovel).contains("111.444.777-3512.345.678/0001-90"));

    semeiaImovel(*dm.KDConnection, "1.001.002.0003.0009", 0, 0);
    texto = bulletin("1.001.002.0003.0009");
    EXPECT_TRUE(texto.contains("1.001.002.0003.0009"));
    EXPECT_FALSE(texto.contains("JOSE DA SILVA"));
}
