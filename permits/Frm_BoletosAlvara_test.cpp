/*
 * Prints the slips of three permit kinds through the feature registry and searches the text of the
 * exported PDF for the title, labels and values of an inserted row.
 */
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"

using namespace core::testing;

namespace {

class BoletosAlvara : public ListReportFixture {
protected:
    ConfiguracaoBancariaDeTeste banco;
};

}  // namespace

TEST_F(BoletosAlvara, EachKindReadsItsTableUnderItsTitle)
{
    addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
    // Code 9 links this name to each charge row through the join in the slip's query.
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (9, 'CONSTRUTORA BOA OBRA')");
    const struct {
        const char *classe, *tabela, *titulo;
    } casos[] = {{"TFrm_Boleto7", "ALVARACONSTRUCAO", "DAM Alvará de Construção"},
                 {"TFrm_Boleto12", "ALVARAREFORMA", "DAM Alvará de Reforma"},
                 {"TFrm_Boleto9", "ALVARADESMEMBRAMENTO", "DAM Alvará de Desmembramento"}};
    for (const auto& caso : casos) {
        // The amounts agree with each other: 250 plus the fee of 5 gives the final 255. The year
        // 2023 is there to bring out the title's " - Dívida Ativa" ending.
        exec(QStringLiteral("INSERT INTO %1 (IDALVARA, ANO, I_IDCONTRIBUINTE, IDIMOVEL, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, "
                            "N_DESCONTO, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, BB_NOSSONUM) VALUES ('000031', '2023', 9, "
                            "'01.02.003.0004.001', 250, 5, 0, 0, 0, 255, '2023-02-01', '2023-03-01', 'NOSSO031')")
                 .arg(caso.tabela));
        QString pdf;
        // Set again in each pass, before the slip is shown, because the lambda holds a reference
        // to this pass's pdf.
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "a.pdf"); };
        ASSERT_TRUE(core::FeatureRegistry::showReport(caso.classe, nullptr, {{"UM", "000031"}, {"DOIS", "2023"}}));
        // simplified() turns line breaks and runs of spaces into single spaces, so "Sacado" can be
        // expected right after the title.
        const QString texto = pdfText(pdf).simplified();
        for (const QString& esperado : {QString::fromUtf8(caso.titulo) + " - Dívida Ativa Sacado", QStringLiteral("Valor Alvará :"),
                                        QStringLiteral("CONSTRUTORA BOA OBRA"), QStringLiteral("250,00"), QStringLiteral("255,00"),
                                        QStringLiteral("Inscrição Imóvel :"), QStringLiteral("01.02.003.0004.001"), QStringLiteral("000031"),
                                        QStringLiteral("NOSSO031")})
            EXPECT_TRUE(texto.contains(esperado)) << caso.classe << ": " << esperado.toStdString() << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains("Valor TLF"));
    }
}
