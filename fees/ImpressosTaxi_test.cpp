// Printouts of a taxi fee charge: the DAM slip's labels and titles, and the licence titled with the taxi type and
// signed by the signatories in force on the issue date.
#include "core/charges/CobrancasTaxas.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"
#include "iptu/testing/ImpressaoTeste.h"

using namespace core::testing;

namespace {

class ImpressosTaxi : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::AnoTrabalho = "2022";
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), {});
        exec("UPDATE ORGAO SET OBS_TAXI = 'PORTE OBRIGATÓRIO NO VEÍCULO'");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (7, 'JOÃO PEREIRA', '529.982.247-25')");
        exec("INSERT INTO VEICULOS (IDVEICULO, VEICULO, PLACA, N_AREA_OCUPACAO) VALUES ('000010', 'SEDAN', 'ABC1D23', 8)");
        exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('01', 'Táxi Comum')");
        exec("INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE, IDVEICULO, IDTAXITIPO, D_INICIOATIV) "
             "VALUES ('000123', 7, '000010', '01', '2020-01-02')");
    }
    // An open charge with its bank document built as the form builds it.
    core::DocumentoGerado cobra(const QString& ano)
    {
        const QDate vencimento(2022, 3, 31);
        const fw::Money valor = fw::Money::fromString("140.00");
        const core::DocumentoGerado d = core::DocumentoDaLinha(core::Taxi.Documento, [&](const QString& c) -> QVariant {
            if (c == QLatin1String("IDPONTO")) return QStringLiteral("000123");
            if (c == QLatin1String("PARCELA")) return QStringLiteral("00");
            if (c == QLatin1String("ANO")) return ano;
            if (c == QLatin1String("D_VENCIMENTO")) return vencimento;
            return QVariant::fromValue(valor);
        });
        exec("INSERT INTO TAXI (IDPONTO, PARCELA, ANO, D_EMISSAO, D_VALIDADE, D_VENCIMENTO, N_OCUPACAO, N_ISSQN, N_VALOR, "
             "N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, BB_ASC) "
             "VALUES ('000123', '00', ?, '2022-02-20', '2022-12-31', ?, 120, 15, 135, 5, 0, 0, 0, 140, ?, ?, ?, ?)",
             {ano, vencimento, d.NossoNumero, d.CodigoBarras, d.LinhaDigitavel, d.TextoBarras});
        return d;
    }
    iptu::testing::Impressao imprime(const char* classe, const QString& ano)
    {
        return iptu::testing::capturaImpressao([&] {
            EXPECT_TRUE(core::FeatureRegistry::showReport(classe, nullptr, {{"UM", "000123"}, {"DOIS", "00"}, {"TRES", ano}}));
        });
    }
    void signatario(const QString& id, const QString& nome, const char* desde, const char* lado)
    {
        exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, REGISTRO, D_CADASTRO, TAXI, LADO) "
             "VALUES (?, ?, ?, ?, ?, 'ASSINA', ?)",
             {id, nome, "FUNCAO " + nome, "REG " + id, QDate::fromString(desde, Qt::ISODate), lado});
    }

    ConfiguracaoBancariaDeTeste banco;
};

}  // namespace

TEST_F(ImpressosTaxi, SlipShowsItsLabelsTitleLineAndBars)
{
    const core::DocumentoGerado d = cobra("2022");
    const iptu::testing::Impressao atual = imprime("TFrm_Boleto6", "2022");
    ASSERT_TRUE(atual.mostrada);
    const QString texto = atual.texto.simplified();
    EXPECT_EQ(texto.count("DAM Táxi"), 2) << texto.toStdString();  // title and reference
    EXPECT_FALSE(texto.contains("Dívida Ativa"));
    for (const QString& esperado :
         {QStringLiteral("Taxa de Ocupação :"), QStringLiteral("Valor ISSQN :"), QStringLiteral("Valor Táxi :"),
          QStringLiteral("Taxa Expediente :"), QStringLiteral("Valor Documento :"), QStringLiteral("Ponto Táxi :"),
          QStringLiteral("000123"), QStringLiteral("Número Documento :"), QStringLiteral("Parcela :"),
          QStringLiteral("JOÃO PEREIRA"), QStringLiteral("120,00"), QStringLiteral("135,00"), QStringLiteral("140,00")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(d.LinhaDigitavel)) << d.LinhaDigitavel.toStdString();
    EXPECT_EQ(iptu::testing::barrasLidas(atual.paginas), QStringList{d.CodigoBarras});

    // A charge of another year is dívida ativa.
    cobra("2021");
    const QString anterior = imprime("TFrm_Boleto6", "2021").texto.simplified();
    EXPECT_EQ(anterior.count("DAM Táxi - Dívida Ativa"), 2) << anterior.toStdString();
}

TEST_F(ImpressosTaxi, LicenceTitledWithTheTypeAndSignedOnTheIssueDate)
{
    cobra("2022");
    exec("UPDATE TAXI SET D_PAGAMENTO = '2022-03-01'");  // the licence prints in any state
    signatario("01", "ANTIGO PREFEITO", "2010-01-01", "ACIMA");
    signatario("02", "PREFEITA ATUAL", "2022-01-01", "ACIMA");
    signatario("03", "FUTURO PREFEITO", "2022-06-01", "ACIMA");
    signatario("04", "SECRETARIO", "2021-01-01", "ABAIXO");
    const iptu::testing::Impressao licenca = imprime("TFrm_Documento4", "2022");
    ASSERT_TRUE(licenca.mostrada);
    const QString texto = licenca.texto.simplified();
    EXPECT_TRUE(texto.contains("A L V A R Á D E L I C E N Ç A P A R A Táxi Comum")) << texto.toStdString();
    for (const QString& esperado : {QStringLiteral("PORTE OBRIGATÓRIO NO VEÍCULO"), QStringLiteral("PREFEITA ATUAL"),
                                    QStringLiteral("SECRETARIO"), QStringLiteral("JOÃO PEREIRA"), QStringLiteral("ABC1D23"),
                                    QStringLiteral("Início das Atividades : 02/01/2020"), QStringLiteral("Contribuinte")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("FUTURO PREFEITO"));
    EXPECT_FALSE(texto.contains("ANTIGO PREFEITO"));
}
