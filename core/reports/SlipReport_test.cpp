#include "core/reports/SlipReport.h"
#include "core/testing/SementeImpressos.h"
#include "framework/testing/MessageRecorder.h"

using namespace core;
using namespace core::testing;

namespace {

// Columns at the picture's left and right edges hold only its background: the name is not cut.
bool margensLimpas(const QImage& logo)
{
    const QRgb fundo = logo.pixel(0, 0);
    const int margem = logo.width() * 3 / 100;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < margem; ++x)
            if (logo.pixel(x, y) != fundo || logo.pixel(logo.width() - 1 - x, y) != fundo) return false;
    return true;
}

}  // namespace

TEST(SlipTemplate, BankLogosShowTheirWholeName)
{
    SlipReport slip;
    for (fw::report::Picture* logo : {slip.ImageBB, slip.ImageCEF, slip.ImageBradesco}) {
        ASSERT_FALSE(logo->image.isNull());
        EXPECT_TRUE(margensLimpas(logo->image)) << logo->name.toStdString();
    }
}

class SemOrgao : public SementeImpressos {};

TEST_F(SemOrgao, SlipsCertificatesAndDocumentsSayWhatToRegisterAndPrintNothing)
{
    exec(QStringLiteral("DELETE FROM ORGAO"));
    const QString imovel = dm.KDConnection->scalar(QStringLiteral("SELECT MIN(IDIMOVEL) FROM IMOVEIS")).toString();
    for (const char* nome : {"TFrm_Boleto1", "TFrm_Documento28", "TFrm_Documento5", "TFrm_Notificacao_IPTU",
                             "TFrm_Notificacao_IPTU_02", "TFrm_CarneIPTUTOPADO_Verso"}) {
        fw::testing::MessageRecorder mensagens;
        bool previa = false;
        onPreview = [&previa](fw::report::ReportPreview&) { previa = true; };
        ASSERT_TRUE(FeatureRegistry::showReport(QLatin1String(nome), nullptr,
                                                {{"UM", "000001"}, {"DOIS", "01"}, {"TRES", AnoTrabalho}, {"ANO", AnoTrabalho},
                                                 {"IMOVEL1", imovel}, {"IMOVEL2", imovel}, {"INICIO", imovel}, {"FIM", imovel}}));
        EXPECT_FALSE(previa) << nome;
        ASSERT_EQ(mensagens.texts().size(), 1) << nome;
        EXPECT_EQ(mensagens.last(), QStringLiteral("Atenção, nenhum órgão cadastrado com o CNPJ %1.\n"
                                                   "Cadastre-o em Órgão antes de imprimir.").arg(CNPJPrefeitura));
    }
}
