#include "agreements/FamiliaParcelamento.h"
#include "core/reports/SlipReport.h"

namespace agreements {
namespace {

// The DAM slips of an agreement's unpaid instalments (UM the agreement, DOIS its year) in instalment order, or
// of one of them (TRES): the family's title, its debtor-key box and the taxpayer reached through the debtor.
class BoletoParcelamento : public core::SlipReport {
public:
    BoletoParcelamento(QWidget* owner, const QString& familia, bool umaParcela) : SlipReport(owner)
    {
        const FamiliaParcelamento& f = Familia(familia);
        const bool temCadastro = !f.RotuloChaveBoleto.isEmpty();
        setTituloFixo(f.TituloBoleto, f.AnosNoBoleto ? QStringLiteral("SELECT ANO FROM %1 WHERE PARCELAMENTO = :UM AND "
                                                                      "PARCELAMENTOANO = :DOIS GROUP BY ANO ORDER BY ANO")
                                                           .arg(f.TabelaAParcelar)
                                                     : QString());
        setQuery(QStringLiteral(
                     "SELECT A.PARCELAMENTO, A.ANO, A.PARCELA, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, "
                     "A.N_VALORFINAL, A.D_VENCIMENTO, A.N_PAGAMENTO, A.D_PAGAMENTO, A.D_LIBERACAO, A.BB_NOSSONUM, A.BB_CBARRAS, "
                     "A.BB_CBARRASN, A.BB_ASC, A.IDRECEITA, %1B.D_VENCIMENTO1 AS D_EMISSAO, %2.I_IDCONTRIBUINTE, D.CPF, D.CNPJ, "
                     "D.CONTRIBUINTE, D.ENDERECO, D.BAIRRO, D.COMPLEMENTO, D.CIDADE, D.UF, D.CEP FROM %3 A "
                     "LEFT JOIN %4 B ON B.IDREGISTRO = A.PARCELAMENTO AND B.ANO = A.ANO %5"
                     "LEFT JOIN CONTRIBUINTES D ON D.I_IDCONTRIBUINTE = %2.I_IDCONTRIBUINTE "
                     "WHERE A.PARCELAMENTO = :UM AND A.ANO = :DOIS %6AND A.D_PAGAMENTO IS NULL ORDER BY A.PARCELA")
                     .arg(temCadastro ? QStringLiteral("B.%1, ").arg(f.ChaveDevedor) : QString(), temCadastro ? QStringLiteral("C") : QStringLiteral("B"), f.TabelaParcelas,
                          f.TabelaTotais,
                          temCadastro ? QStringLiteral("LEFT JOIN %1 C ON C.%2 = B.%2 ").arg(f.CadastroDevedor, f.ChaveDevedor)
                                      : QString(),
                          umaParcela ? QStringLiteral("AND A.PARCELA = :TRES ") : QString()));
        setValores(valoresDaCobranca(QStringLiteral("Valor :")));
        if (temCadastro) setInscricao(f.RotuloChaveBoleto, f.ChaveDevedor);
        else setReferenciaSemInscricao();
        setNumeroDocumento(QStringLiteral("PARCELAMENTO"));
        QR_Relatorio.find<fw::report::DataField>(QStringLiteral("CodigoContribuinte"))->displayFormat = QStringLiteral("000000");
        setSemPix();  // instalments write no PIX request
    }
};

}  // namespace
}  // namespace agreements

#define FISCORA_BOLETO_PARCELAMENTO(ClassName, familia, umaParcela)                                          \
    class ClassName : public agreements::BoletoParcelamento {                                              \
    public:                                                                                                \
        explicit ClassName(QWidget* owner = nullptr) : BoletoParcelamento(owner, QStringLiteral(familia), umaParcela) {} \
    };                                                                                                     \
    FISCORA_REGISTER_SLIP(ClassName)

FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto20, "IPTU", false)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto21, "IPTU", true)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto22, "ISSQN", false)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto23, "ISSQN", true)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto24, "OUTRASTAXAS", false)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto25, "OUTRASTAXAS", true)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto26, "TAXI", false)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto27, "TAXI", true)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto28, "TLF", false)
FISCORA_BOLETO_PARCELAMENTO(TFrm_Boleto29, "TLF", true)
