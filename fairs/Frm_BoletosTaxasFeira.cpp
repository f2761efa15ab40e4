#include "core/reports/SlipReport.h"
#include "fairs/Feira_Taxas.h"

namespace {

// The DAM slip of one fee row (UM = IDINSCRICAO, DOIS = PARCELA, TRES = ANO), paid or not.
class BoletoTaxaFeira : public core::SlipReport {
public:
    BoletoTaxaFeira(QWidget* owner, const fairs::TaxaFeira& taxa) : SlipReport(owner)
    {
        setTituloFixo(taxa.tituloBoleto);
        setQuery(QStringLiteral(
            "SELECT A.IDINSCRICAO, A.PARCELA, A.ANO, A.D_EMISSAO, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, "
            "A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.D_PAGAMENTO, A.N_PAGAMENTO, A.D_LIBERACAO, A.BB_NOSSONUM, "
            "A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, A.IDRECEITA, B.D_INICIOATIVIDADES, B.D_FIMATIVIDADES, "
            "B.I_IDCONTRIBUINTE, B.I_ATIVIDADE, C.CONTRIBUINTE, C.CPF, C.CNPJ, C.ENDERECO, C.BAIRRO, C.CIDADE, C.UF, "
            "C.CEP, C.COMPLEMENTO, D.ATIVIDADE FROM %1 A "
            "LEFT JOIN FEIRA_INSCRICAO B ON A.IDINSCRICAO = B.IDINSCRICAO "
            "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
            "LEFT JOIN FEIRA_ATIVIDADES D ON B.I_ATIVIDADE = D.I_ATIVIDADE "
            "WHERE A.IDINSCRICAO = :UM AND A.PARCELA = :DOIS AND A.ANO = :TRES")
                     .arg(taxa.cobranca.Tabela));
        setValores(valoresDaCobranca(QStringLiteral("Valor Feira :")));
        setInscricao(QStringLiteral("Inscrição Feira :"), QStringLiteral("IDINSCRICAO"));
        setCodigoContribuinte(QStringLiteral("I_IDCONTRIBUINTE"), {}, QStringLiteral("000000"));
        setParcela(QStringLiteral("PARCELA"));
        setNumeroDocumento(QStringLiteral("PARCELA"));
        setPixSoEmAberto();
        setNomesBancoFixos();
    }
};

template <const fairs::TaxaFeira& taxa> void abre(QWidget* owner, const QVariantMap& parameters)
{
    BoletoTaxaFeira boleto(owner, taxa);
    boleto.abre(owner, parameters);
}

}  // namespace

FISCORA_REGISTER_REPORT(TFrm_Boleto30, abre<fairs::Abate>)
FISCORA_REGISTER_REPORT(TFrm_Boleto31, abre<fairs::Metros>)
FISCORA_REGISTER_REPORT(TFrm_Boleto32, abre<fairs::Tarimba>)
