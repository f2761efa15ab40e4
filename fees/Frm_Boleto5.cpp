#include "core/reports/SlipReport.h"

// The DAM slip of an unpaid other-fees charge (UM = IDTAXA, DOIS = ANO), titled by its guide kind.
class TFrm_Boleto5 : public core::SlipReport {
public:
    explicit TFrm_Boleto5(QWidget* owner = nullptr) : SlipReport(owner)
    {
        setTitulo(QStringLiteral("DAM Outras Taxas - "), false);
        setCampoTitulo(QStringLiteral("TIPOGUIA"));
        setQuery(QStringLiteral(
            "SELECT A.IDTAXA, A.ANO, A.D_EMISSAO, A.I_IDCONTRIBUINTE, A.TIPOGUIA, A.IDRECEITA, A.OBS, A.FALECIDO, "
            "A.D_SEPULTAMENTO, A.LOCALSEPULTAMENTO, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, "
            "A.N_VALORFINAL, A.D_VENCIMENTO, A.D_LIBERACAO, A.N_PAGAMENTO, A.D_PAGAMENTO, A.BB_NOSSONUM, A.BB_CBARRAS, "
            "A.BB_CBARRASN, A.BB_ASC, A.DIGITADO, A.ALTERADO, B.CPF, B.CNPJ, B.CONTRIBUINTE, B.ENDERECO, B.BAIRRO, "
            "B.COMPLEMENTO, B.CIDADE, B.UF, B.CEP FROM OUTRASTAXAS A "
            "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
            "WHERE A.D_PAGAMENTO IS NULL AND A.IDTAXA = :UM AND A.ANO = :DOIS"));
        setValores(valoresDaCobranca(QStringLiteral("Valor Outras Taxas :")));
        setCodigoContribuinte(QStringLiteral("I_IDCONTRIBUINTE"), {}, QStringLiteral("000000"));
        setReferenciaSemInscricao();
        setParcelaFixa(QStringLiteral("00"));
        setNumeroDocumento(QStringLiteral("IDTAXA"));
    }
};

FISCORA_REGISTER_SLIP(TFrm_Boleto5)
