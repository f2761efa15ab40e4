#include "agreements/ModuloParcelamento.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/testing/Catalogue.h"
#include <QSet>
#include <memory>

using namespace agreements;
using fw::data::ClientDataset;

namespace {

const fw::Money kValor = fw::Money::fromString("150.00");

class AgreementModule : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2023";
    }
    std::unique_ptr<ModuloParcelamento> modulo(const QString& familia = "TLF")
    {
        return std::unique_ptr<ModuloParcelamento>(NovoModuloParcelamento(familia));
    }
    // Appends and applies one instalment of agreement `numero`/2022.
    void parcela(ModuloParcelamento& m, const QString& numero, const QString& parcela, const QDate& vencimento,
                 const fw::Money& valor = kValor)
    {
        m.abreParcelas(numero, "2022");
        ClientDataset& p = *m.cdsParcelas;
        p.append();
        p["PARCELAMENTO"] = numero;
        p["ANO"] = "2022";
        p["PARCELA"] = parcela;
        p["D_VENCIMENTO"] = vencimento;
        p["N_VALORFINAL"] = QVariant::fromValue(valor);
        p.post();
        ASSERT_TRUE(p.applyUpdates().ok());
    }
    // The stored instalment, column by column.
    QVariantMap armazenada(const QString& tabela, const QString& numero, const QString& parcela)
    {
        QVariantMap linha;
        for (const QString& coluna : {"BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC", "BRADESCO_06", "BRADESCO_07",
                                      "BRADESCO_11", "BRADESCO_12"})
            linha[coluna] = dm.KDConnection->scalar(
                QStringLiteral("SELECT %1 FROM %2 WHERE PARCELAMENTO = :P AND ANO = '2022' AND PARCELA = :N").arg(coluna, tabela),
                {{"P", numero}, {"N", parcela}});
        return linha;
    }
    core::testing::ConfiguracaoBancariaDeTeste banco;
};

enum class Rota { BBAnoPrimeiro, BBDiaPrimeiro, CaixaConvenio, CaixaBeneficiario, CaixaNenhum, Bradesco, Outro };

void configura(Rota rota)
{
    core::CodigoBanco = rota == Rota::Bradesco ? "237"
                        : rota == Rota::Outro  ? "341"
                        : rota == Rota::CaixaConvenio || rota == Rota::CaixaBeneficiario || rota == Rota::CaixaNenhum ? "104"
                                                                                                                      : "001";
    core::VencimentoAnoMesDia = rota != Rota::BBDiaPrimeiro;
    core::ConvenioArrecadacao = rota == Rota::CaixaConvenio ? "1234" : "0000";
    core::CodigoBeneficiario = rota == Rota::CaixaNenhum ? "000000" : "123456";
}

const Rota kRotas[] = {Rota::BBAnoPrimeiro, Rota::BBDiaPrimeiro, Rota::CaixaConvenio, Rota::CaixaBeneficiario,
                       Rota::CaixaNenhum,   Rota::Bradesco,      Rota::Outro};

}  // namespace

TEST_F(AgreementModule, InstalmentKeysOfEveryBankCarryTheInstalmentNumber)
{
    struct Caso {
        const char* nome;
        QString familia;
        Rota rota;
        QString chave;        // the document key at the end of a collection bar code
        QString nossoNumero;  // as stored; "80…" only its start
        QString bradesco11;
    };
    const Caso casos[] = {
        {"BB year first", "TLF", Rota::BBAnoPrimeiro, "2023030514000012202200100", "", ""},
        {"BB day first", "TLF", Rota::BBDiaPrimeiro, "0503202314000012202200100", "", ""},
        {"Caixa agreement", "TLF", Rota::CaixaConvenio, "2023030514000012202200100", "801400001220220-", ""},
        {"Caixa beneficiary", "TLF", Rota::CaixaBeneficiario, "", "24140000122022001", ""},
        {"Caixa neither", "TLF", Rota::CaixaNenhum, "2023030514000012202200100", "801400001220220-", ""},
        {"Bradesco", "TLF", Rota::Bradesco, "", "", "14000012001"},
        {"other bank", "TLF", Rota::Outro, "0503202314000012202200100", "", ""},
        {"IPTU", "IPTU", Rota::BBAnoPrimeiro, "2023030518000012202200100", "", ""},
        {"IPTU Caixa beneficiary", "IPTU", Rota::CaixaBeneficiario, "", "24180000122022001", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        configura(c.rota);
        const auto m = modulo(c.familia);
        const QString tabela = m->familia().TabelaParcelas;
        dm.KDConnection->execute("DELETE FROM " + tabela);
        parcela(*m, "000012", "001", QDate(2023, 3, 5));
        const QVariantMap linha = armazenada(tabela, "000012", "001");
        const QString barras = linha["BB_CBARRAS"].toString();
        ASSERT_EQ(barras.size(), 44);
        if (!c.chave.isEmpty()) EXPECT_EQ(barras.right(25), c.chave);
        if (c.nossoNumero.startsWith("80")) {
            EXPECT_TRUE(linha["BB_NOSSONUM"].toString().startsWith(c.nossoNumero)) << linha["BB_NOSSONUM"].toString().toStdString();
            EXPECT_EQ(linha["BB_NOSSONUM"].toString().size(), 17);
        } else {
            EXPECT_EQ(linha["BB_NOSSONUM"].toString(), c.nossoNumero);
        }
        EXPECT_EQ(linha["BRADESCO_11"].toString(), c.bradesco11);
        if (c.rota == Rota::Bradesco) {
            EXPECT_EQ(linha["BRADESCO_07"].toString(), "1234" "09" "14000012001" "0012345" "0");
            EXPECT_EQ(barras.mid(19), linha["BRADESCO_07"].toString());
            EXPECT_EQ(linha["BRADESCO_06"].toString().size(), 17);
            EXPECT_EQ(linha["BRADESCO_12"].toString().size(), 1);
        } else {
            EXPECT_TRUE(linha["BRADESCO_07"].isNull());
        }
        EXPECT_EQ(linha["BB_CBARRASN"].toString().isEmpty(), false);
    }
}

TEST_F(AgreementModule, EqualInstalmentsOfOneAgreementGetDistinctCodesInEveryBranch)
{
    const QDate vencimentos[] = {{2023, 1, 31}, {2023, 3, 31}, {2023, 4, 30}, {2023, 5, 31}, {2023, 5, 31}, {2023, 6, 30}};
    for (Rota rota : kRotas) {
        SCOPED_TRACE(int(rota));
        configura(rota);
        dm.KDConnection->execute("DELETE FROM TLF_PARCELAS");
        const auto m = modulo();
        for (int i = 0; i < 6; ++i) parcela(*m, "000012", QString::number(i + 1).rightJustified(3, '0'), vencimentos[i]);
        QSet<QString> barras, nossos, bradesco;
        for (int i = 1; i <= 6; ++i) {
            const QVariantMap linha = armazenada("TLF_PARCELAS", "000012", QString::number(i).rightJustified(3, '0'));
            barras << linha["BB_CBARRAS"].toString();
            nossos << linha["BB_NOSSONUM"].toString();
            bradesco << linha["BRADESCO_11"].toString();
        }
        EXPECT_EQ(barras.size(), 6);
        if (rota == Rota::CaixaBeneficiario) EXPECT_EQ(nossos.size(), 6);
        if (rota == Rota::Bradesco) EXPECT_EQ(bradesco.size(), 6);
    }
}

TEST_F(AgreementModule, BankColumnsFollowDueDateAndValueAndSurviveASettlementPost)
{
    configura(Rota::BBAnoPrimeiro);
    const auto m = modulo();
    parcela(*m, "000012", "001", QDate(2023, 3, 5));
    const QString primeiro = armazenada("TLF_PARCELAS", "000012", "001")["BB_CBARRAS"].toString();

    ClientDataset& p = *m->cdsParcelas;
    m->abreParcelas("000012", "2022");
    // A settlement posts its columns alone: the printed slip's code stays, even after the bank setting changed.
    core::VencimentoAnoMesDia = false;
    p.edit();
    p["D_PAGAMENTO"] = QDate(2023, 3, 6);
    p["N_PAGAMENTO"] = QVariant::fromValue(kValor);
    p.post();
    ASSERT_TRUE(p.applyUpdates().ok());
    EXPECT_EQ(armazenada("TLF_PARCELAS", "000012", "001")["BB_CBARRAS"].toString(), primeiro);

    p.edit();
    p["D_VENCIMENTO"] = QDate(2023, 4, 5);
    p.post();
    ASSERT_TRUE(p.applyUpdates().ok());
    const QString novo = armazenada("TLF_PARCELAS", "000012", "001")["BB_CBARRAS"].toString();
    EXPECT_NE(novo, primeiro);
    EXPECT_EQ(novo.right(25), "0504202314000012202200100");

    p.edit();
    p["N_VALORFINAL"] = QVariant::fromValue(fw::Money::fromString("151.00"));
    p.post();
    ASSERT_TRUE(p.applyUpdates().ok());
    EXPECT_NE(armazenada("TLF_PARCELAS", "000012", "001")["BB_CBARRAS"].toString(), novo);
}

TEST_F(AgreementModule, NumbersAgreementsFromOneAndTheKeyRefusesASecondTakerOfANumber)
{
    const auto primeiro = modulo();
    primeiro->openRow({"000000"});
    primeiro->cdsDados->append();
    EXPECT_EQ((*primeiro->cdsDados)["IDREGISTRO"].asString(), "000001");
    EXPECT_EQ((*primeiro->cdsDados)["DIGITADO"].asString(), "123.456.789-09 - MARIA");
    EXPECT_EQ(core::SQLNovoCodigo, "SELECT COALESCE(MAX(IDREGISTRO),'0') FROM SUPER_TLF");
    primeiro->cdsDados->post();
    ASSERT_TRUE(primeiro->cdsDados->applyUpdates().ok());

    // The number is taken again at the post: a header appended before another was saved gets the next one.
    const auto segundo = modulo(), terceiro = modulo();
    for (ModuloParcelamento* m : {segundo.get(), terceiro.get()}) {
        m->openRow({"000000"});
        m->cdsDados->append();
    }
    segundo->cdsDados->post();
    terceiro->cdsDados->post();
    EXPECT_EQ((*segundo->cdsDados)["IDREGISTRO"].asString(), "000002");
    EXPECT_EQ((*terceiro->cdsDados)["IDREGISTRO"].asString(), "000002");
    ASSERT_TRUE(segundo->cdsDados->applyUpdates().ok());
    // Two workstations that read the same greatest number: the key refuses the second save.
    EXPECT_THROW(terceiro->cdsDados->applyUpdates(), fw::data::DatabaseError);
    EXPECT_EQ(count("SUPER_TLF"), 2);

    primeiro->cdsDados->edit();
    EXPECT_EQ((*primeiro->cdsDados)["ALTERADO"].asString(), "123.456.789-09 - MARIA");
    EXPECT_EQ((*primeiro->cdsDados)["IDREGISTRO"].asString(), "000001");
}

TEST_F(AgreementModule, IptuAgreementsAreNumberedAboveTheOlderIptuAgreements)
{
    dm.KDConnection->execute("INSERT INTO PARCELAMENTO_IPTU (PARCELAMENTO, ANO) VALUES ('000040', '2020')");
    dm.KDConnection->execute("INSERT INTO SUPER_IPTU (IDREGISTRO) VALUES ('000007')");
    const auto m = modulo("IPTU");
    m->openRow({"000000"});
    m->cdsDados->append();
    EXPECT_EQ((*m->cdsDados)["IDREGISTRO"].asString(), "000041");
    dm.KDConnection->execute("INSERT INTO SUPER_IPTU (IDREGISTRO) VALUES ('000050')");
    m->cdsDados->post();
    EXPECT_EQ((*m->cdsDados)["IDREGISTRO"].asString(), "000051");
}

TEST_F(AgreementModule, DebtorKeyIsFilledAndLooksUpItsDebtorByBoundValue)
{
    dm.KDConnection->execute("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'JOANA SILVA')");
    dm.KDConnection->execute("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, NIVEL1, IDIMOVEL, D_INICIOATIVIDADES) "
                             "VALUES ('000045', 7, '4711', '1.001.001.0001.0001', '2019-02-01')");
    dm.KDConnection->execute("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO) VALUES ('4711', '2022', 'ANTIGA')");
    dm.KDConnection->execute("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO) VALUES ('4711', '2023', 'COMERCIO VAREJISTA')");
    const auto m = modulo();
    m->openRow({"000000"});
    ClientDataset& d = *m->cdsDados;
    d.append();
    d["IDINSCRICAO"] = "45";
    EXPECT_EQ(d["IDINSCRICAO"].asString(), "000045");
    EXPECT_EQ(d["I_IDCONTRIBUINTE"].displayText(), "000007");
    EXPECT_EQ(d["CONTRIBUINTE"].asString(), "JOANA SILVA");
    EXPECT_EQ(d["NIVEL1"].asString(), "4711");
    EXPECT_EQ(d["IDIMOVEL"].asString(), "1.001.001.0001.0001");
    EXPECT_EQ(d["D_INICIOATIVIDADES"].asDate(), QDate(2019, 2, 1));
    EXPECT_EQ(d["DESCRICAO_ATIVIDADE"].asString(), "COMERCIO VAREJISTA");

    for (const QString chave : {"99", "4'5"}) {
        SCOPED_TRACE(chave.toStdString());
        d["IDINSCRICAO"] = "45";
        d["IDINSCRICAO"] = chave;
        EXPECT_EQ(d["IDINSCRICAO"].asString(), chave.rightJustified(6, '0'));
        for (const char* campo : {"I_IDCONTRIBUINTE", "CONTRIBUINTE", "NIVEL1", "IDIMOVEL", "D_INICIOATIVIDADES", "DESCRICAO_ATIVIDADE"})
            EXPECT_TRUE(d[campo].isNull()) << campo;
    }
    d["IDINSCRICAO"] = "45";
    d.post();
    ASSERT_TRUE(d.applyUpdates().ok());
    EXPECT_EQ(count("SUPER_TLF", "IDINSCRICAO = '000045'"), 1);

    // The saved header opens with the same look-ups.
    m->openRow({"000001"});
    EXPECT_EQ((*m->cdsDados)["CONTRIBUINTE"].asString(), "JOANA SILVA");
    EXPECT_EQ((*m->cdsDados)["DESCRICAO_ATIVIDADE"].asString(), "COMERCIO VAREJISTA");
}

TEST_F(AgreementModule, TaxpayerAndPropertyDebtorsLookUpTheirRegisters)
{
    dm.KDConnection->execute("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (7, 'JOANA', '123.456.789-09')");
    dm.KDConnection->execute("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (3, 'RUA A')");
    dm.KDConnection->execute("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO) "
                             "VALUES ('1.001.001.0001.0001', 7, 3, '12')");
    const auto issqn = modulo("ISSQN");
    issqn->openRow({"000000"});
    issqn->cdsDados->append();
    (*issqn->cdsDados)["I_IDCONTRIBUINTE"] = 7;
    EXPECT_EQ((*issqn->cdsDados)["CONTRIBUINTE"].asString(), "JOANA");
    EXPECT_EQ((*issqn->cdsDados)["CPF"].asString(), "123.456.789-09");
    EXPECT_EQ((*issqn->cdsDados)["I_IDCONTRIBUINTE"].displayText(), "000007");

    const auto iptu = modulo("IPTU");
    iptu->openRow({"000000"});
    iptu->cdsDados->append();
    (*iptu->cdsDados)["IDIMOVEL"] = "1.001.001.0001.0001";
    EXPECT_EQ((*iptu->cdsDados)["LOGRADOURO"].asString(), "RUA A");
    EXPECT_EQ((*iptu->cdsDados)["I_IDLOGRADOURO"].displayText(), "0003");
    EXPECT_EQ((*iptu->cdsDados)["CONTRIBUINTE"].asString(), "JOANA");

    dm.KDConnection->execute("INSERT INTO VEICULOS (IDVEICULO, VEICULO) VALUES ('000010', 'SEDAN')");
    dm.KDConnection->execute("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('03', 'COMUM')");
    dm.KDConnection->execute("INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE, IDVEICULO, IDTAXITIPO) VALUES ('000003', 7, '000010', '03')");
    const auto taxi = modulo("TAXI");
    taxi->openRow({"000000"});
    taxi->cdsDados->append();
    (*taxi->cdsDados)["IDPONTO"] = "3";
    EXPECT_EQ((*taxi->cdsDados)["IDPONTO"].asString(), "000003");
    EXPECT_EQ((*taxi->cdsDados)["VEICULO"].asString(), "SEDAN");
    EXPECT_EQ((*taxi->cdsDados)["TIPO"].asString(), "COMUM");
    EXPECT_EQ((*taxi->cdsDados)["CONTRIBUINTE"].asString(), "JOANA");
}

TEST_F(AgreementModule, ATotalsRowIsDatedTodayAndTheOtherDatasetsOpenByTheirParameters)
{
    dm.KDConnection->execute("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000045')");
    for (const char* ano : {"2017", "2018", "2022", "2023"})
        dm.KDConnection->execute("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR) VALUES ('000045', '00', :A, 10)", {{"A", ano}});
    dm.KDConnection->execute("UPDATE TLF SET D_PAGAMENTO = '2022-05-01' WHERE ANO = '2022'");
    const auto m = modulo();
    m->abreTotais("000001", "000045");
    m->cdsDados2->append();
    EXPECT_EQ((*m->cdsDados2)["D_EMISSAO"].asDate(), QDate::currentDate());
    m->abreOrigem("000045", "2023", "2018");
    EXPECT_EQ(m->cdsOrigem->recordCount(), 1);  // 2018: 2017 is before the first debt year, 2022 is paid
    EXPECT_EQ((*m->cdsOrigem)["N_VALOR"].displayText(), "10,00");
    m->abreDestino("000001", "2023");
    EXPECT_EQ(m->cdsDestino->fieldNames(), m->cdsOrigem->fieldNames());
    m->abreParcelas("000001", "2023");
    EXPECT_TRUE(m->cdsParcelas->fieldNames().contains("BB_BANCOBAIXA"));  // removing a settlement clears it

    const auto taxi = modulo("TAXI");
    dm.KDConnection->execute("INSERT INTO TAXI_PONTOS (IDPONTO) VALUES ('000003')");
    dm.KDConnection->execute("INSERT INTO TAXI (IDPONTO, PARCELA, ANO) VALUES ('000003', '00', '2010')");
    taxi->abreOrigem("000003", "2023", "2018");
    EXPECT_EQ(taxi->cdsOrigem->recordCount(), 1);  // every unpaid year before the agreement's
}

TEST_F(AgreementModule, MovedColumnsAreEveryColumnTheTributeTableAndItsParkedDebtsShare)
{
    const auto catalogo = fw::testing::Catalogue::read(dm.KDConnection->database());
    for (const FamiliaParcelamento& f : FamiliasParcelamento()) {
        SCOPED_TRACE(f.Nome.toStdString());
        const auto& tributo = catalogo.columns.at(f.TabelaOrigem);
        const auto& parcelados = catalogo.columns.at(f.TabelaAParcelar);
        QSet<QString> comuns;
        for (const auto& [coluna, tipo] : tributo)
            if (parcelados.count(coluna)) comuns << coluna;
        const QStringList& movidas = f.ColunasMovidas;
        EXPECT_EQ(QSet<QString>(movidas.begin(), movidas.end()), comuns);
        EXPECT_EQ(movidas.size(), comuns.size());  // none twice
        EXPECT_EQ(comuns.size(), int(tributo.size()));  // no column of the tribute table is left behind
        EXPECT_EQ(movidas.mid(movidas.size() - 2), QStringList({"PARCELAMENTO", "PARCELAMENTOANO"}));
    }
}

TEST_F(AgreementModule, VariantTableNamesEachFamilysTablesCodesAndForms)
{
    QStringList codigos, cabecalhos, pesquisas;
    for (const FamiliaParcelamento& f : FamiliasParcelamento()) {
        codigos << f.CodigoTributo;
        cabecalhos << f.TabelaCabecalho + "/" + f.TabelaTotais + "/" + f.TabelaAParcelar + "/" + f.TabelaParcelas;
        pesquisas << f.PesquisaDevedor;
    }
    EXPECT_EQ(codigos, QStringList({"14", "16", "15", "17", "18"}));
    EXPECT_EQ(cabecalhos[2], "SUPER_OUTRASTAXAS/SUPER_OUTRASTAXAS2/OUTRASTAXAS_APARCELAR/OUTRASTAXAS_PARCELAS");
    EXPECT_EQ(pesquisas, QStringList({"TFrm_PesquisaInscricaoTLF", "TFrm_PesquisaContribuinte", "TFrm_PesquisaContribuinte",
                                      "TFrm_PesquisaPontoTAXI", "TFrm_PesquisaImovel"}));
    EXPECT_EQ(Familia("OUTRASTAXAS").Titulo, "Parcelamento - Dívida Ativa Outras Taxas");
    EXPECT_EQ(Familia("TAXI").Formulario, "TFrm_SUPER_TAXI");
    EXPECT_EQ(Familia("IPTU").CondicaoOrigem, "IDIMOVEL = :UM AND ANO >= :TRES AND ANO < :DOIS AND D_PAGAMENTO IS NULL");
    EXPECT_EQ(Familia("ISSQN").CondicaoOrigem, "I_IDCONTRIBUINTE = :UM AND ANO < :DOIS AND D_PAGAMENTO IS NULL");
    EXPECT_THROW(Familia("ITBI"), fw::Error);
}
