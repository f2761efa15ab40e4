#include "reports/RelatoriosPeriodoIPTU.h"
#include "core/menu/FeatureRegistry.h"

namespace reports {

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");
constexpr int kValor = 62;

// A money column with its total under it.
void colunaComTotal(core::ListReport& r, const QString& titulo, const QString& campo, const QString& total)
{
    r.addColumnTotal(r.addColumn(titulo, campo, kValor, Qt::AlignRight, kMoeda), total);
}

}  // namespace

RelatorioPeriodoIPTU::RelatorioPeriodoIPTU(QWidget* owner, const Declaracao& d) : ListReport(owner)
{
    setQuery(QStringLiteral("SELECT A.IDIMOVEL, C.CONTRIBUINTE AS PROPRIETARIO, D.LOGRADOURO, B.NUMERO, A.N_IPTULIQUIDO, "
                            "A.N_TAXAS, A.N_MULTA, A.N_JUROS, A.N_VALORFINAL, A.D_VENCIMENTO, "
                            "COALESCE(A.N_PAGAMENTO,0) AS N_PAGAMENTO, A.D_PAGAMENTO FROM IPTU A "
                            "LEFT JOIN IMOVEIS B ON A.IDIMOVEL = B.IDIMOVEL "
                            "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
                            "LEFT JOIN LOGRADOUROS D ON B.I_IDLOGRADOURO = D.I_IDLOGRADOURO WHERE ") +
             d.condicoes + QStringLiteral(" ORDER BY A.IDIMOVEL, A.ANO, A.PARCELA"));
    setFontSize(6);
    const int left = nextColumnLeft();
    addColumn({}, QStringLiteral("IDIMOVEL"), 95, Qt::AlignHCenter);
    addColumnCaption(QStringLiteral("Cab_Codigo"), QStringLiteral("Código"), left, 5, 95, Qt::AlignHCenter);
    addColumnCaption(QStringLiteral("Cab_Imovel"), QStringLiteral("Imóvel"), left, 20, 95, Qt::AlignHCenter);
    addColumn(QStringLiteral("Proprietário"), QStringLiteral("PROPRIETARIO"), 200);
    addColumn(QStringLiteral("Logradouro"), QStringLiteral("LOGRADOURO"), 160);
    addColumn(QStringLiteral("Número"), QStringLiteral("NUMERO"), 45, Qt::AlignHCenter);
    colunaComTotal(*this, QStringLiteral("IPTU Líquido"), QStringLiteral("N_IPTULIQUIDO"), QStringLiteral("T1"));
    colunaComTotal(*this, QStringLiteral("Taxas"), QStringLiteral("N_TAXAS"), QStringLiteral("T2"));
    colunaComTotal(*this, QStringLiteral("Multa"), QStringLiteral("N_MULTA"), QStringLiteral("T3"));
    colunaComTotal(*this, QStringLiteral("Juros"), QStringLiteral("N_JUROS"), QStringLiteral("T4"));
    colunaComTotal(*this, QStringLiteral("Valor Final"), QStringLiteral("N_VALORFINAL"), QStringLiteral("T5"));
    addColumn(QStringLiteral("Vencimento"), QStringLiteral("D_VENCIMENTO"), 50, Qt::AlignHCenter);
    if (!d.pago) return;
    colunaComTotal(*this, QStringLiteral("Valor Pago"), QStringLiteral("N_PAGAMENTO"), QStringLiteral("T6"));
    addColumn(QStringLiteral("Pagamento"), QStringLiteral("D_PAGAMENTO"), 50, Qt::AlignHCenter);
}

const RelatorioPeriodoIPTU::Declaracao kIPTUArrecadado{
    QStringLiteral("A.D_PAGAMENTO >= :DTI AND A.D_PAGAMENTO <= :DTF AND (EXTRACT(YEAR FROM A.D_PAGAMENTO) = A.ANO)")};
const RelatorioPeriodoIPTU::Declaracao kIPTUDividaAtivaArrecadada{
    QStringLiteral("A.D_PAGAMENTO >= :DTI AND A.D_PAGAMENTO <= :DTF AND (EXTRACT(YEAR FROM A.D_PAGAMENTO) <> A.ANO)")};
const RelatorioPeriodoIPTU::Declaracao kIPTUEmAberto{
    QStringLiteral("A.D_VENCIMENTO >= :DTI AND A.D_VENCIMENTO <= :DTF AND A.D_PAGAMENTO IS NULL"), false};

TFrm_Relatorio29::TFrm_Relatorio29(QWidget* owner) : ListReport(owner)
{
    setQuery(QStringLiteral("SELECT A.IDFEIRA, B.CONTRIBUINTE, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, "
                            "A.N_VALORFINAL, A.D_VENCIMENTO, COALESCE(A.N_PAGAMENTO,0) AS N_PAGAMENTO, A.D_PAGAMENTO FROM FEIRA A "
                            "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
                            "WHERE A.D_PAGAMENTO >= :DTI AND A.D_PAGAMENTO <= :DTF ORDER BY A.IDFEIRA, A.ANO"));
    setFontSize(6);
    addColumn(QStringLiteral("Registro"), QStringLiteral("IDFEIRA"), 50, Qt::AlignHCenter);
    addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 250);
    colunaComTotal(*this, QStringLiteral("Valor"), QStringLiteral("N_VALOR"), QStringLiteral("T1"));
    colunaComTotal(*this, QStringLiteral("Taxa Expediente"), QStringLiteral("N_TEXPEDIENTE"), QStringLiteral("T2"));
    colunaComTotal(*this, QStringLiteral("Multa"), QStringLiteral("N_MULTA"), QStringLiteral("T3"));
    colunaComTotal(*this, QStringLiteral("Juros"), QStringLiteral("N_JUROS"), QStringLiteral("T4"));
    colunaComTotal(*this, QStringLiteral("Desconto"), QStringLiteral("N_DESCONTO"), QStringLiteral("T5"));
    colunaComTotal(*this, QStringLiteral("Valor Final"), QStringLiteral("N_VALORFINAL"), QStringLiteral("T6"));
    addColumn(QStringLiteral("Vencimento"), QStringLiteral("D_VENCIMENTO"), 50, Qt::AlignHCenter);
    colunaComTotal(*this, QStringLiteral("Valor Pago"), QStringLiteral("N_PAGAMENTO"), QStringLiteral("T7"));
    addColumn(QStringLiteral("Pagamento"), QStringLiteral("D_PAGAMENTO"), 50, Qt::AlignHCenter);
}

}  // namespace reports

FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio28, reports::RelatorioPeriodoIPTU, reports::kIPTUArrecadado)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio39, reports::RelatorioPeriodoIPTU, reports::kIPTUDividaAtivaArrecadada)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio30, reports::RelatorioPeriodoIPTU, reports::kIPTUEmAberto)
using reports::TFrm_Relatorio29;
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio29)
