#include "core/charges/ModuloCobranca.h"
#include "core/charges/RequisicaoPix.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace core;
using fw::data::ClientDataset;
using fw::forms::KeyColumn;
using fw::forms::NewKeyRule;
using fw::forms::RecordForm;
using fw::forms::RecordModuleSettings;
using fw::forms::SearchPages;

namespace {

const QString kColunas = QStringLiteral(
    "D_VENCIMENTO, N_VALORFINAL, D_PAGAMENTO, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, BB_ASC, BRADESCO_06, "
    "BRADESCO_07, BRADESCO_11, BRADESCO_12, DIGITADO, ALTERADO");

class ModuloTLF : public ModuloCobranca {
public:
    ModuloTLF()
        : ModuloCobranca(
              {.table = "TLF",
               .keys = {{"IDINSCRICAO", 6}, {"PARCELA", 2}, {"ANO", 4}},
               .sqlDados = "SELECT IDINSCRICAO, PARCELA, ANO, " + kColunas +
                           " FROM TLF WHERE IDINSCRICAO = :UM AND PARCELA = :DOIS AND ANO = :TRES",
               .newKey = NewKeyRule::Typed},
              {.CodigoTributo = "05",
               .Identificacao = {{"IDINSCRICAO"}, {"ANO"}, {"PARCELA"}},
               .IdentificacaoBradesco = {{"IDINSCRICAO"}, {"PARCELA"}, QuartoDigitoAno()},
               .DescricaoPix = "TLF"})
    {
    }
};

class ModuloNota : public ModuloCobranca {
public:
    ModuloNota()
        : ModuloCobranca({.table = "NOTAAVULSA",
                          .keys = {{"IDNOTA", 6}},
                          .sqlDados = "SELECT IDNOTA, ANO, " + kColunas + " FROM NOTAAVULSA WHERE IDNOTA = :UM",
                          .firstNumber = PrimeiroNumeroNotaAvulsa},
                         {.CodigoTributo = "03",
                          .Identificacao = {{"IDNOTA"}, {"ANO"}},
                          .IdentificacaoBradesco = {{"IDNOTA"}, AnoDoisDigitos()},
                          .DescricaoPix = "Nota Fiscal Avulsa"})
    {
    }
};

class Formulario : public RecordForm {
public:
    explicit Formulario(fw::forms::RecordModule* modulo)
        : RecordForm(nullptr, {.titulo = "Cobrança", .searchPages = SearchPages::None}, modulo)
    {
    }
};

class ChargeModule : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        for (const char* id : {"000123", "000999"})
            dm.KDConnection->execute("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES (:ID)", {{"ID", id}});
    }
    // A new TLF row typed and saved through the form.
    void novaTLF(Formulario& form, const char* parcela, const QDate& vencimento, const char* valor)
    {
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["IDINSCRICAO"] = "000123";
        row["PARCELA"] = parcela;
        row["ANO"] = "2022";
        row["D_VENCIMENTO"] = vencimento;
        row["N_VALORFINAL"] = QVariant::fromValue(fw::Money::fromString(valor));
        form.Botao_SalvarClick();
    }
    QVariant coluna(const QString& nome, const char* parcela = "01")
    {
        return dm.KDConnection->scalar("SELECT " + nome + " FROM TLF WHERE IDINSCRICAO = '000123' AND PARCELA = :P",
                                       {{"P", parcela}});
    }
    static bool requisicaoGravada() { return core::testing::PastaPixDeTeste::requisicaoGravada(); }
    static QByteArray requisicao() { return core::testing::PastaPixDeTeste::requisicao(); }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(ChargeModule, SaveWritesTheColumnsOfEachBankBranch)
{
    const struct {
        const char* banco;
        const char* convenio;
        const char* beneficiario;
        const char* nossoNumero;
        const char* bradesco11;
    } ramos[] = {
        {"001", "1234", "123456", "", ""},
        {"104", "0000", "123456", "24050001232022010", ""},  // Caixa slip, before its check digit
        {"104", "0000", "000000", "800500012320220-", ""},  // collection code with its document number
        {"237", "0000", "000000", "", "05000123012"},
        {"341", "0000", "000000", "", ""},
    };
    for (const auto& r : ramos) {
        SCOPED_TRACE(std::string(r.banco) + " " + r.beneficiario);
        CodigoBanco = r.banco;
        ConvenioArrecadacao = r.convenio;
        CodigoBeneficiario = r.beneficiario;
        dm.KDConnection->execute("DELETE FROM TLF");
        Formulario form(new ModuloTLF);
        novaTLF(form, "01", QDate(2022, 3, 15), "150.00");
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());

        const DocumentoGerado esperado = DocumentoDaLinha(
            static_cast<ModuloCobranca*>(form.module())->descritor(), LinhaAtual(*form.cdsDados()));
        for (const auto& [nome, valor] : esperado.colunas()) EXPECT_EQ(coluna(nome).toString(), valor) << nome.toStdString();
        EXPECT_EQ(coluna("BB_NOSSONUM").toString().left(int(strlen(r.nossoNumero))), r.nossoNumero);
        EXPECT_EQ(coluna("BRADESCO_11").toString(), r.bradesco11);
        EXPECT_EQ(coluna("BB_CBARRAS").toString().size(), 44);
        EXPECT_TRUE(requisicao().contains("\"codigoBarra\": \"" + coluna("BB_CBARRAS").toString().toLatin1() + "\""));
    }
}

TEST_F(ChargeModule, EditAndSaveRebuildTheColumnsAndTheRequest)
{
    Formulario form(new ModuloTLF);
    novaTLF(form, "01", QDate(2022, 3, 15), "150.00");
    const QString antes = coluna("BB_CBARRAS").toString();
    ASSERT_TRUE(requisicaoGravada());

    form.Botao_AlterarClick();
    form.cdsDados()->field("D_VENCIMENTO") = QDate(2022, 4, 15);
    form.Botao_SalvarClick();
    const QString depois = coluna("BB_CBARRAS").toString();
    EXPECT_NE(depois, antes);
    EXPECT_TRUE(depois.endsWith("1504202205000123202201000"));
    EXPECT_TRUE(requisicao().contains(depois.toLatin1()));
}

TEST_F(ChargeModule, NoRequestForAPaidRowOrAnEmptyBarCode)
{
    Formulario form(new ModuloTLF);
    novaTLF(form, "01", QDate(2022, 3, 15), "0.00");
    EXPECT_EQ(coluna("BB_CBARRAS").toString(), "");
    EXPECT_FALSE(requisicaoGravada());

    form.Botao_AlterarClick();
    form.cdsDados()->field("N_VALORFINAL") = QVariant::fromValue(fw::Money::fromString("10.00"));
    form.cdsDados()->field("D_PAGAMENTO") = QDate(2022, 3, 10);
    form.Botao_SalvarClick();
    EXPECT_EQ(coluna("BB_CBARRAS").toString().size(), 44);
    EXPECT_FALSE(requisicaoGravada());
}

TEST_F(ChargeModule, ABuilderErrorRefusesTheSave)
{
    Formulario form(new ModuloTLF);
    novaTLF(form, "01", QDate(2022, 3, 15), "1000000000.00");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith("Atenção, esse registro tem informações confusas"));
    EXPECT_EQ(form.cdsDados()->state(), ClientDataset::State::Insert);
    EXPECT_EQ(count("TLF"), 0);
    EXPECT_FALSE(requisicaoGravada());
}

TEST_F(ChargeModule, InstalmentsOfOneDueDateAndValueGetTwoCodes)
{
    for (const char* banco : {"001", "104", "341"}) {
        SCOPED_TRACE(banco);
        CodigoBanco = banco;
        dm.KDConnection->execute("DELETE FROM TLF");
        Formulario form(new ModuloTLF);
        novaTLF(form, "01", QDate(2022, 3, 15), "150.00");
        novaTLF(form, "02", QDate(2022, 3, 15), "150.00");
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        EXPECT_EQ(count("TLF"), 2);
        EXPECT_NE(coluna("BB_CBARRAS", "01"), coluna("BB_CBARRAS", "02"));
    }
}

TEST_F(ChargeModule, ATwinCodeOfAnOpenRowIsRefusedOfAPaidRowNot)
{
    Formulario form(new ModuloTLF);
    novaTLF(form, "01", QDate(2022, 3, 15), "150.00");
    const QString codigo = coluna("BB_CBARRAS").toString();
    dm.KDConnection->execute("UPDATE TLF SET IDINSCRICAO = '000999' WHERE IDINSCRICAO = '000123'");
    requisicaoGravada();

    novaTLF(form, "01", QDate(2022, 3, 15), "150.00");
    EXPECT_EQ(messages.texts(),
              QStringList{"Atenção, procedimento cancelado!\nO código de barras é o mesmo do documento em aberto 000999/01/2022."});
    EXPECT_EQ(count("TLF"), 1);
    EXPECT_FALSE(requisicaoGravada());

    dm.KDConnection->execute("UPDATE TLF SET D_PAGAMENTO = '2022-03-10'");
    form.Botao_SalvarClick();
    EXPECT_EQ(count("TLF"), 2);
    EXPECT_EQ(coluna("BB_CBARRAS").toString(), codigo);
}

TEST_F(ChargeModule, TwinBradescoNumbersInABatchAreRefusedInMemory)
{
    CodigoBanco = "237";
    ModuloTLF modulo;
    modulo.openRow({"", "", ""});
    modulo.carregaCodigosAbertos();
    ClientDataset& row = *modulo.cdsDados;
    const auto poe = [&](const char* parcela, const char* ano, const QDate& vencimento) {
        row.append();
        row["IDINSCRICAO"] = "000123";
        row["PARCELA"] = parcela;
        row["ANO"] = ano;
        row["D_VENCIMENTO"] = vencimento;
        row["N_VALORFINAL"] = QVariant::fromValue(fw::Money::fromString("10.00"));
        row.post();
    };
    poe("01", "2012", QDate(2012, 3, 15));
    // Years ten apart give one Bradesco nosso número.
    EXPECT_THROW(poe("01", "2022", QDate(2022, 3, 15)), fw::forms::SaveRefused);
    row.cancel();
    EXPECT_TRUE(row.applyUpdates().ok());
    EXPECT_EQ(count("TLF"), 1);
    EXPECT_FALSE(requisicaoGravada());
}

TEST_F(ChargeModule, ALongBatchReadsTheOpenCodesOnceAndStillFindsTwins)
{
    VencimentoAnoMesDia = true;
    ModuloTLF modulo;
    const QVariantMap ano2030{{"IDINSCRICAO", "000123"}, {"PARCELA", "01"}, {"ANO", "2030"},
                              {"D_VENCIMENTO", QDate(2022, 3, 15)}, {"N_VALORFINAL", QVariant::fromValue(fw::Money::fromString("10.00"))}};
    const QString codigo = DocumentoDaLinha(modulo.descritor(), [&](const QString& c) { return ano2030.value(c); }).CodigoBarras;
    dm.KDConnection->execute("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, BB_CBARRAS) VALUES ('000999', '01', '2022', :C)",
                             {{"C", codigo}});
    modulo.openRow({"", "", ""});
    ClientDataset& row = *modulo.cdsDados;
    const auto poe = [&](int ano) {
        row.append();
        row["IDINSCRICAO"] = "000123";
        row["PARCELA"] = "01";
        row["ANO"] = QString::number(ano);
        row["D_VENCIMENTO"] = QDate(2022, 3, 15);
        row["N_VALORFINAL"] = QVariant::fromValue(fw::Money::fromString("10.00"));
        row.post();
    };
    for (int ano = 2500; ano < 2800; ++ano) poe(ano);
    // The bar code of year 2030 is held by the open row 000999/01/2022 read with the others.
    EXPECT_THROW(poe(2030), fw::forms::SaveRefused);
    row.cancel();
    EXPECT_TRUE(row.applyUpdates().ok());
    EXPECT_EQ(count("TLF"), 301);
}

TEST_F(ChargeModule, FirstInvoiceNumberForAnEmptyTable)
{
    PrimeiroNumeroNotaAvulsa = 871;
    {
        Formulario form(new ModuloNota);
        form.Botao_NovoClick();
        EXPECT_EQ(form.cdsDados()->field("IDNOTA").asString(), "000871");
        dm.KDConnection->execute("INSERT INTO NOTAAVULSA (IDNOTA, ANO) VALUES ('000000', '2022')");
        form.cdsDados()->field("ANO") = "2022";
        form.cdsDados()->field("D_VENCIMENTO") = QDate(2022, 3, 15);
        form.cdsDados()->field("N_VALORFINAL") = QVariant::fromValue(fw::Money::fromString("10.00"));
        form.Botao_SalvarClick();
        EXPECT_EQ(count("NOTAAVULSA", "IDNOTA = '000871'"), 1);
        form.Botao_NovoClick();
        EXPECT_EQ(form.cdsDados()->field("IDNOTA").asString(), "000872");
        form.Botao_CancelarClick();
    }
    PrimeiroNumeroNotaAvulsa = 1;
}
