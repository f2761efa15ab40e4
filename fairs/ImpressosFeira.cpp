#include "core/reports/ListReport.h"
#include "core/reports/SlipReport.h"

// The DAM slip of an unpaid market-fair charge (UM = IDFEIRA, DOIS = ANO); the books are not printed.
class TFrm_Boleto18 : public core::SlipReport {
public:
    explicit TFrm_Boleto18(QWidget* owner = nullptr) : SlipReport(owner)
    {
        setTitulo(QStringLiteral("DAM Feira Livre"), false);
        setQuery(QStringLiteral(
            "SELECT A.IDFEIRA, A.ANO, A.D_EMISSAO, A.I_IDCONTRIBUINTE, A.IDRECEITA, A.N_VALOR, A.N_TEXPEDIENTE, "
            "A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.D_LIBERACAO, A.N_PAGAMENTO, "
            "A.D_PAGAMENTO, A.BB_NOSSONUM, A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, A.DIGITADO, A.ALTERADO, B.CPF, B.CNPJ, "
            "B.CONTRIBUINTE, B.ENDERECO, B.BAIRRO, B.COMPLEMENTO, B.CIDADE, B.UF, B.CEP FROM FEIRA A "
            "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
            "WHERE A.D_PAGAMENTO IS NULL AND A.IDFEIRA = :UM AND A.ANO = :DOIS"));
        setValores(valoresDaCobranca(QStringLiteral("Valor Feira :")));
        setCodigoContribuinte(QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Cód. Contribuinte :"),
                              QStringLiteral("000000"));
        setReferenciaSemInscricao();
        setParcelaFixa(QStringLiteral("00"));
        setNumeroDocumento(QStringLiteral("IDFEIRA"));
    }
};

// "Relatório Feira Livre": every fair charge by its number, its date of issue before its year.
class TFrm_Relatorio52 : public core::ListReport {
public:
    explicit TFrm_Relatorio52(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT A.IDFEIRA, A.D_EMISSAO, A.ANO FROM FEIRA A ORDER BY A.IDFEIRA"));
        addColumn(QStringLiteral("Código"), QStringLiteral("IDFEIRA"), 60, Qt::AlignHCenter);
        addColumn(QStringLiteral("Data de Emissão"), QStringLiteral("D_EMISSAO"), 100, Qt::AlignHCenter);
        addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 60, Qt::AlignHCenter);
    }
};

FISCORA_REGISTER_SLIP(TFrm_Boleto18)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio52)
