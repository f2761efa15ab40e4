// The charge table of the other fees, fairs and cemetery: each row's document key, Bradesco nosso número and
// Caixa number for the worked examples, the popups it declares and the record-form variants.
#include "core/charges/CobrancasTaxas.h"
#include "core/charges/FormularioTaxa.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include <QHash>

using namespace core;

namespace {

class CobrancasTaxas : public core::testing::ConfiguracaoBancaria {
protected:
    static DocumentoGerado documento(const CobrancaTaxa& c, const QHash<QString, QString>& linha, const QDate& vencimento)
    {
        return DocumentoDaLinha(c.Documento, [&](const QString& coluna) -> QVariant {
            if (coluna == QLatin1String("D_VENCIMENTO")) return vencimento;
            if (coluna == QLatin1String("N_VALORFINAL")) return QVariant::fromValue(fw::Money::fromString("10.00"));
            return linha.value(coluna);
        });
    }
};

const QHash<QString, QString> kLote = {{"IDLOTE", "01.002.0015"}, {"DOCUMENTO", "000123"}, {"ANO", "2024"}};
const QHash<QString, QString> kLoteTaxa = {{"IDLOTE", "01.002.0015"}, {"DOCUMENTO", "000003"}, {"ANO", "2023"}};
const QHash<QString, QString> kInscricao = {{"IDINSCRICAO", "000012"}, {"PARCELA", "001"}, {"ANO", "2022"}};

}  // namespace

TEST_F(CobrancasTaxas, DocumentKeysAndBankNumbersOfEachRow)
{
    const struct {
        const CobrancaTaxa* cobranca;
        QHash<QString, QString> linha;
        QDate vencimento;
        const char *anoMesDia, *diaPrimeiro, *bradesco;
    } casos[] = {
        {&OutrasTaxas, {{"IDTAXA", "000001"}, {"ANO", "2024"}}, {2024, 3, 5}, "2024030511000001202400000",
         "0503202411000001202400000", "11000001240"},
        {&Feira, {{"IDFEIRA", "000123"}, {"ANO", "2024"}}, {2024, 3, 5}, "2024030513000123202400000",
         "0503202413000123202400000", "13000123240"},
        {&FeiraAbate, kInscricao, {2022, 3, 5}, "2022030528000012202200100", "0503202228000012202200100", "28000012012"},
        {&FeiraMetros, kInscricao, {2022, 3, 5}, "2022030529000012202200100", "0503202229000012202200100", "29000012012"},
        {&FeiraTarimba, kInscricao, {2022, 3, 5}, "2022030530000012202200100", "0503202230000012202200100", "30000012012"},
        {&LotesVendas, kLote, {2024, 3, 5}, "2024030519010020015232024", "0503202419010020015232024", "19102015234"},
        {&LotesTaxas, kLoteTaxa, {2023, 3, 10}, "2023031021010020015032023", "1003202321010020015032023", "21102015033"},
        {&LotesGuias, kLoteTaxa, {2023, 3, 10}, "2023031020010020015032023", "1003202320010020015032023", "20102015033"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cobranca->Tabela.toStdString());
        CodigoBanco = "001";
        VencimentoAnoMesDia = true;
        EXPECT_EQ(documento(*c.cobranca, c.linha, c.vencimento).ChaveDocumento, c.anoMesDia);
        CodigoBanco = "341";  // another bank: day first whatever the flag
        EXPECT_EQ(documento(*c.cobranca, c.linha, c.vencimento).ChaveDocumento, c.diaPrimeiro);
        CodigoBanco = "237";
        const DocumentoGerado bradesco = documento(*c.cobranca, c.linha, c.vencimento);
        EXPECT_EQ(bradesco.Bradesco11, c.bradesco);
        EXPECT_TRUE(bradesco.Bradesco);
    }
}

TEST_F(CobrancasTaxas, CaixaTakesTheSlipOrTheDocumentNumberAsEachRowSays)
{
    CodigoBanco = "104";
    ConvenioArrecadacao = "0000";
    CodigoBeneficiario = "123456";
    // A lot sale's Caixa number is 17 long: the slip takes its first 15.
    EXPECT_TRUE(documento(LotesVendas, kLote, {2024, 3, 5}).NossoNumero.startsWith("24190100200152320-"));
    EXPECT_TRUE(documento(LotesTaxas, kLoteTaxa, {2023, 3, 10}).NossoNumero.startsWith("24210100200150320-"));
    EXPECT_TRUE(documento(OutrasTaxas, {{"IDTAXA", "000001"}, {"ANO", "2024"}}, {2024, 3, 5})
                    .NossoNumero.startsWith("24110000012024000-"));
    // The market-fair charge always takes the collection code with its document number.
    const DocumentoGerado feira = documento(Feira, {{"IDFEIRA", "000123"}, {"ANO", "2024"}}, {2024, 3, 5});
    EXPECT_EQ(feira.ChaveDocumento, "0503202413000123202400000");
    EXPECT_EQ(feira.NossoNumero.size(), 17);
    EXPECT_TRUE(feira.NossoNumero.startsWith("80"));
    // No beneficiary ("000000") and no agreement: the document number for every row.
    CodigoBeneficiario = "000000";
    EXPECT_EQ(documento(OutrasTaxas, {{"IDTAXA", "000001"}, {"ANO", "2024"}}, {2024, 3, 5}).NossoNumero.size(), 17);
}

TEST_F(CobrancasTaxas, PopupOfEachRow)
{
    const auto itens = [](const CobrancaTaxa& c) {
        QStringList legendas;
        for (const ItemCobranca& item : MenuDaCobranca(c).itens) legendas << item.legenda;
        return legendas;
    };
    const QStringList base{"Boleto", "Liberação - Taxa Expediente", "Liberação - Multa", "Liberação - Juros",
                           "Liberação - Desconto"};
    EXPECT_EQ(itens(OutrasTaxas), base + QStringList({"Calcular Multa e Juros", "Remessa do Banco Bradesco"}));
    for (const CobrancaTaxa* c : {&Feira, &FeiraAbate, &FeiraMetros, &FeiraTarimba}) EXPECT_EQ(itens(*c), base);
    for (const CobrancaTaxa* c : {&LotesVendas, &LotesTaxas, &LotesGuias})
        EXPECT_EQ(itens(*c), base + QStringList({"Calcular Multa e Juros"}));

    const MenuCobranca lotes = MenuDaCobranca(LotesTaxas);
    EXPECT_EQ(lotes.itens[0].impressao.relatorio, "TFrm_Boleto13");
    ASSERT_EQ(lotes.itens[0].impressao.parametros.size(), 3);
    EXPECT_EQ(lotes.itens[0].impressao.parametros[1].first, "DOIS");
    EXPECT_EQ(lotes.itens[0].impressao.parametros[1].second.coluna, "DOCUMENTO");
    EXPECT_EQ(lotes.camposBaixa, (QStringList{"oiiiii3", "oiii4", "oiiiii5"}));
    const MenuCobranca outras = MenuDaCobranca(OutrasTaxas);
    EXPECT_EQ(outras.remessa.tributo, "OUTRAS TAXAS");
    EXPECT_EQ(outras.remessa.chave.fixo, "0.000.000.0000.0000");
    EXPECT_EQ(outras.remessa.parcela.fixo, "00");
    EXPECT_FALSE(Feira.TaxaExpedienteNoNovo);
    EXPECT_TRUE(LotesGuias.TaxaExpedienteNoNovo);
}

TEST_F(CobrancasTaxas, RecordFormVariants)
{
    using fw::forms::SearchPages;
    using fw::ui::ControlKind;
    const struct {
        VarianteQuadro variante;
        SearchPages paginas;
        bool memo, lookUp;
    } casos[] = {{VarianteQuadro::Completa, SearchPages::Both, false, true},
                 {VarianteQuadro::Memo, SearchPages::Both, true, true},
                 {VarianteQuadro::UmaPagina, SearchPages::SimpleOnly, false, true},
                 {VarianteQuadro::SemPagina, SearchPages::None, false, true},
                 {VarianteQuadro::SoEdicao, SearchPages::Both, false, false},
                 {VarianteQuadro::SoEdicaoUmaPagina, SearchPages::SimpleOnly, false, false}};
    for (const auto& c : casos) {
        const fw::forms::RecordFormSettings s = ComVariante(c.variante, {.titulo = "X"});
        EXPECT_EQ(s.titulo, "X");
        EXPECT_EQ(s.searchPages, c.paginas);
        EXPECT_EQ(s.governedKinds.contains(ControlKind::Memo), c.memo);
        EXPECT_EQ(s.governedKinds.contains(ControlKind::LookupComboBox), c.lookUp);
        EXPECT_TRUE(s.governedKinds.contains(ControlKind::Edit) && s.governedKinds.contains(ControlKind::CheckBox));
    }
}

namespace {

class ModuloLotes : public core::testing::RecordFormFixture {
protected:
    core::testing::ConfiguracaoBancariaDeTeste banco;
};

}  // namespace

// A member's module needs only its row query: keys filled as typed, defaults, final value and bank columns come
// from the table; the twin guard refuses the yearly fee of 2033 while the one of 2023 is open (one Bradesco number).
TEST_F(ModuloLotes, ModuleOfARowKeepsTheTwinGuard)
{
    CodigoBanco = "237";
    AnoTrabalho = "2023";
    ModuloTaxa modulo(LotesTaxas, {.sqlDados = "SELECT IDLOTE, DOCUMENTO, ANO, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, "
                                               "N_DESCONTO, N_VALORFINAL, N_PAGAMENTO, D_VENCIMENTO, D_PAGAMENTO, BB_NOSSONUM, "
                                               "BB_CBARRAS, BB_CBARRASN, BB_ASC, BRADESCO_06, BRADESCO_07, BRADESCO_11, "
                                               "BRADESCO_12, DIGITADO, ALTERADO FROM LOTESTAXAS "
                                               "WHERE IDLOTE = :UM AND DOCUMENTO = :DOIS AND ANO = :TRES"});
    modulo.openRow({"", "", ""});
    fw::data::ClientDataset& row = *modulo.cdsDados;
    const auto poe = [&](const char* ano) {
        row.append();
        EXPECT_EQ(row.field("ANO").asString(), "2023");
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), fw::Decimal());
        row["IDLOTE"] = "01.002.0015";
        row["DOCUMENTO"] = "3";
        row["ANO"] = ano;
        row["N_VALOR"] = QVariant::fromValue(fw::Money::fromString("40.00"));
        row["N_TEXPEDIENTE"] = QVariant::fromValue(fw::Money::fromString("5.00"));
        row["D_VENCIMENTO"] = QDate(2023, 3, 10);
        row.post();
    };
    poe("2023");
    EXPECT_EQ(row.field("DOCUMENTO").asString(), "000003");
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), fw::Decimal::fromString("45.00"));
    EXPECT_EQ(row.field("BRADESCO_11").asString(), "21102015033");
    ASSERT_TRUE(row.applyUpdates().ok());
    EXPECT_THROW(poe("2033"), fw::forms::SaveRefused);
    row.cancel();
    EXPECT_EQ(count("LOTESTAXAS"), 1);
}
