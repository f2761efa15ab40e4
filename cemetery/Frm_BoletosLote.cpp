#include "cemetery/CobrancasLote.h"
#include "core/reports/SlipReport.h"

namespace {

// The DAM slip of one unpaid lot charge (UM = IDLOTE, DOIS = DOCUMENTO, TRES = ANO); a paid row prints its
// header only.
class BoletoLote : public core::SlipReport {
public:
    BoletoLote(QWidget* owner, const QString& tabela, const QString& titulo) : SlipReport(owner)
    {
        setTitulo(titulo);
        setQuery(QStringLiteral(
                     "SELECT A.IDLOTE, A.DOCUMENTO, A.ANO, A.D_EMISSAO, A.IDRECEITA, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, "
                     "A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.D_LIBERACAO, A.N_PAGAMENTO, A.D_PAGAMENTO, "
                     "A.BB_NOSSONUM, A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, A.DIGITADO, A.ALTERADO, L.I_IDCONTRIBUINTE, "
                     "B.CPF, B.CNPJ, B.CONTRIBUINTE, B.ENDERECO, B.BAIRRO, B.COMPLEMENTO, B.CIDADE, B.UF, B.CEP FROM %1 A "
                     "LEFT JOIN LOTES L ON A.IDLOTE = L.IDLOTE "
                     "LEFT JOIN CONTRIBUINTES B ON L.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
                     "WHERE A.D_PAGAMENTO IS NULL AND A.IDLOTE = :UM AND A.DOCUMENTO = :DOIS AND A.ANO = :TRES")
                     .arg(tabela));
        setValores(valoresDaCobranca(QStringLiteral("Valor Lote :")));
        setInscricao(QStringLiteral("Lote :"), QStringLiteral("IDLOTE"));
        setCodigoContribuinte(QStringLiteral("I_IDCONTRIBUINTE"), {}, QStringLiteral("000000"));
        setParcelaFixa(QStringLiteral("00"));
        setNumeroDocumento(QStringLiteral("DOCUMENTO"));
    }
};

template <const cemetery::CobrancaLote& lote> void abre(QWidget* owner, const QVariantMap& parameters)
{
    BoletoLote boleto(owner, lote.cobranca.Tabela, QStringLiteral("DAM ") + lote.titulo);
    boleto.abre(owner, parameters);
}

}  // namespace

FISCORA_REGISTER_REPORT(TFrm_Boleto13, abre<cemetery::Taxas>)
FISCORA_REGISTER_REPORT(TFrm_Boleto14, abre<cemetery::Vendas>)
FISCORA_REGISTER_REPORT(TFrm_Boleto15, abre<cemetery::Guias>)
