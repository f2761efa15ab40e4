// The three charges of a cemetery lot: what Novo proposes, the price of a typed year, the bank documents of a
// saved row, a key already stored, the guide's mandatory boxes and the menu's three windows.
#include "cemetery/CobrancasLote.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include <QApplication>

using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

QVariant dinheiro(const char* valor) { return QVariant::fromValue(fw::Money::fromString(valor)); }
fw::Decimal dec(const char* valor) { return fw::Decimal::fromString(QString::fromLatin1(valor)); }

class CobrancasLote : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2024";
        core::ReceitaCemiterio = "1.1.2.2.01.1.1.0";
        core::InscricaoSelecionada = "01.002.0015";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.2.01.1.1.0', 'TAXA DE CEMITERIO')");
        exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5.00, '2020-01-01')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO) "
             "VALUES (7, 'MARIA DO LOTE', '111.444.777-35', 'RUA DA PAZ, 1')");
        exec("INSERT INTO CEMITERIOS (IDCEMITERIO, CEMITERIO) VALUES ('001', 'CEMITERIO SAO JOSE')");
        exec("INSERT INTO LOTES (IDLOTE, IDCEMITERIO, IDQUADRA, IDLOTENUMERO, I_IDCONTRIBUINTE, N_AREALOTE) "
             "VALUES ('01.002.0015', '001', '002', '0015', 7, 12.50)");
        exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) "
             "VALUES ('2024', 120.00, 1500.00, 50.00)");
        exec("INSERT INTO CALCULO_CEMITERIO (ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL) "
             "VALUES ('2023', 100.00, 1400.00, 45.00)");
    }
    // A row typed through the form: document and year, due 05/03/2024.
    void emite(TFrm_LotesCobranca& f, const char* documento, const char* ano = "2024")
    {
        f.Botao_NovoClick();
        ClientDataset& row = *f.cdsDados();
        row["DOCUMENTO"] = documento;
        row["ANO"] = ano;
        row["D_VENCIMENTO"] = QDate(2024, 3, 5);
        f.Botao_SalvarClick();
    }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

TEST_F(CobrancasLote, NovoProposesTheLotAndThePriceOfItsYear)
{
    struct Caso {
        const char* janela;
        const char* titulo;
        const char* valor;
        const char* final;
    };
    for (const Caso& c : {Caso{"TFrm_LotesVendas", "Vendas de Lote", "1500.00", "1505.00"},
                          Caso{"TFrm_LotesTaxas", "Taxas de Cemitério", "50.00", "55.00"},
                          Caso{"TFrm_LotesGuias", "Guias de Sepultamento", "120.00", "125.00"}}) {
        SCOPED_TRACE(c.janela);
        std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(c.janela, nullptr));
        auto* f = qobject_cast<TFrm_LotesCobranca*>(janela.get());
        ASSERT_NE(f, nullptr);
        core::testing::showActive(*f);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo));
        f->Botao_NovoClick();
        ClientDataset& row = *f->cdsDados();
        EXPECT_EQ(row.field("IDLOTE").asString(), "01.002.0015");
        EXPECT_EQ(row.field("CONTRIBUINTE").asString(), "MARIA DO LOTE");
        EXPECT_EQ(row.field("CEMITERIO").asString(), "CEMITERIO SAO JOSE");
        EXPECT_EQ(row.field("RECEITA").asString(), "TAXA DE CEMITERIO");
        EXPECT_EQ(row.field("ANO").asString(), "2024");
        EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec(c.valor));
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec(c.final));
        EXPECT_EQ(QApplication::focusWidget(), control(*f, "K3"));
        row["ANO"] = "2023";  // a year typed while inserting reads its price again
        EXPECT_NE(row.field("N_VALOR").asDecimal(), dec(c.valor));
        row["ANO"] = "2019";  // a year without prices: the fee alone
        EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec("0"));
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec("5.00"));
        f->Botao_CancelarClick();
    }
}

TEST_F(CobrancasLote, ASavedFeeGetsItsDocumentAndKeepsItsPriceWhenEdited)
{
    TFrm_LotesCobranca f(nullptr, cemetery::Taxas);
    emite(f, "7");
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("LOTESTAXAS", "DOCUMENTO = '000007' AND ANO = '2024' AND N_VALOR = 50 AND N_VALORFINAL = 55"), 1);
    EXPECT_EQ(scalar("SELECT CHAR_LENGTH(BB_CBARRAS) FROM LOTESTAXAS").toInt(), 44);
    EXPECT_EQ(f.cdsDados()->recordCount(), 1);

    emite(f, "000007");
    EXPECT_EQ(messages.last(), "Atenção, esse registro já existe, confirme informações!");
    EXPECT_EQ(count("LOTESTAXAS"), 1);
    f.Botao_CancelarClick();

    exec("UPDATE CALCULO_CEMITERIO SET N_TAXAANUAL = 80 WHERE ANO = '2024'");
    f.Botao_AlterarClick();
    f.cdsDados()->field("ANO") = "2024";
    EXPECT_EQ(f.cdsDados()->field("N_VALOR").asDecimal(), dec("50.00"));  // editing never reads the price
    f.Botao_CancelarClick();
}

TEST_F(CobrancasLote, AGuideStopsAtItsFirstEmptyMandatoryBox)
{
    TFrm_LotesCobranca f(nullptr, cemetery::Guias);
    core::testing::showActive(f);
    f.Botao_NovoClick();
    ClientDataset& row = *f.cdsDados();
    row["DOCUMENTO"] = "1";
    row["D_VENCIMENTO"] = QDate(2024, 3, 5);
    f.Botao_SalvarClick();
    EXPECT_EQ(messages.last(), "Campo com preenchimento obrigatório!");
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));
    EXPECT_EQ(row.state(), State::Insert);
    EXPECT_EQ(count("LOTESGUIAS"), 0);
    f.Botao_CancelarClick();
}

}  // namespace
