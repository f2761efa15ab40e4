#include "reports/RelatoriosPeriodoIPTU.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListaImoveis.h"

namespace reports {

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");
constexpr int kValor = 62;

// Money columns, each with its total under it: T<primeiro>, T<primeiro + 1>, …; returns the next total's number.
int colunasComTotal(core::ListReport& r, std::initializer_list<std::pair<const char*, const char*>> colunas, int primeiro)
{
    for (const auto& [titulo, campo] : colunas)
        r.addColumnTotal(r.addColumn(QString::fromUtf8(titulo), QString::fromLatin1(campo), kValor, Qt::AlignRight, kMoeda),
                         QStringLiteral("T%1").arg(primeiro++));
    return primeiro;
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
    const int proximo = colunasComTotal(*this,
                                        {{"IPTU Líquido", "N_IPTULIQUIDO"}, {"Taxas", "N_TAXAS"}, {"Multa", "N_MULTA"},
                                         {"Juros", "N_JUROS"}, {"Valor Final", "N_VALORFINAL"}},
                                        1);
    addColumn(QStringLiteral("Vencimento"), QStringLiteral("D_VENCIMENTO"), 50, Qt::AlignHCenter);
    if (!d.pago) return;
    colunasComTotal(*this, {{"Valor Pago", "N_PAGAMENTO"}}, proximo);
    addColumn(QStringLiteral("Pagamento"), QStringLiteral("D_PAGAMENTO"), 50, Qt::AlignHCenter);
}

namespace {

const QString kPagoNoPeriodo = QStringLiteral("A.D_PAGAMENTO >= :DTI AND A.D_PAGAMENTO <= :DTF");
const QString kDoProprioAno = QStringLiteral(" AND (EXTRACT(YEAR FROM A.D_PAGAMENTO) = A.ANO)");
const QString kDeOutrosAnos = QStringLiteral(" AND (EXTRACT(YEAR FROM A.D_PAGAMENTO) <> A.ANO)");
const QString kEmAbertoNoPeriodo = QStringLiteral("A.D_VENCIMENTO >= :DTI AND A.D_VENCIMENTO <= :DTF AND A.D_PAGAMENTO IS NULL");

IPTUPorSelecao porSelecao(const QString& selecao)
{
    const QString e = QStringLiteral(" AND (%1)").arg(selecao);
    return {{kPagoNoPeriodo + e + kDoProprioAno}, {kEmAbertoNoPeriodo + e, false}, {kPagoNoPeriodo + e + kDeOutrosAnos}};
}

}  // namespace

const RelatorioPeriodoIPTU::Declaracao kIPTUArrecadado{kPagoNoPeriodo + kDoProprioAno};
const RelatorioPeriodoIPTU::Declaracao kIPTUDividaAtivaArrecadada{kPagoNoPeriodo + kDeOutrosAnos};
const RelatorioPeriodoIPTU::Declaracao kIPTUEmAberto{kEmAbertoNoPeriodo, false};

const IPTUPorSelecao kIPTUDoContribuinte = porSelecao(QStringLiteral("B.I_IDCONTRIBUINTE = :UM"));
const IPTUPorSelecao kIPTUDoLogradouro = porSelecao(QStringLiteral("D.I_IDLOGRADOURO = :UM"));
const IPTUPorSelecao kIPTUDoImovel = porSelecao(QStringLiteral("A.IDIMOVEL = :UM"));
const IPTUPorSelecao kIPTUDoDistrito = porSelecao(core::partesDaInscricao(QStringLiteral("B")));

TFrm_Relatorio29::TFrm_Relatorio29(QWidget* owner) : ListReport(owner)
{
    setQuery(QStringLiteral("SELECT A.IDFEIRA, B.CONTRIBUINTE, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, "
                            "A.N_VALORFINAL, A.D_VENCIMENTO, COALESCE(A.N_PAGAMENTO,0) AS N_PAGAMENTO, A.D_PAGAMENTO FROM FEIRA A "
                            "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
                            "WHERE A.D_PAGAMENTO >= :DTI AND A.D_PAGAMENTO <= :DTF ORDER BY A.IDFEIRA, A.ANO"));
    setFontSize(6);
    addColumn(QStringLiteral("Registro"), QStringLiteral("IDFEIRA"), 50, Qt::AlignHCenter);
    addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 250);
    const int proximo = colunasComTotal(*this,
                                        {{"Valor", "N_VALOR"}, {"Taxa Expediente", "N_TEXPEDIENTE"}, {"Multa", "N_MULTA"},
                                         {"Juros", "N_JUROS"}, {"Desconto", "N_DESCONTO"}, {"Valor Final", "N_VALORFINAL"}},
                                        1);
    addColumn(QStringLiteral("Vencimento"), QStringLiteral("D_VENCIMENTO"), 50, Qt::AlignHCenter);
    colunasComTotal(*this, {{"Valor Pago", "N_PAGAMENTO"}}, proximo);
    addColumn(QStringLiteral("Pagamento"), QStringLiteral("D_PAGAMENTO"), 50, Qt::AlignHCenter);
}

}  // namespace reports

FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio28, reports::RelatorioPeriodoIPTU, reports::kIPTUArrecadado)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio39, reports::RelatorioPeriodoIPTU, reports::kIPTUDividaAtivaArrecadada)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio30, reports::RelatorioPeriodoIPTU, reports::kIPTUEmAberto)
using reports::TFrm_Relatorio29;
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio29)
// The three reports of a selection, each registered under its own class name.
#define FISCORA_REGISTER_IPTU_POR_SELECAO(Arrecadado, EmAberto, DividaAtiva, selecao)                  \
    FISCORA_REGISTER_DECLARED_REPORT(Arrecadado, reports::RelatorioPeriodoIPTU, selecao.arrecadado) \
    FISCORA_REGISTER_DECLARED_REPORT(EmAberto, reports::RelatorioPeriodoIPTU, selecao.emAberto)     \
    FISCORA_REGISTER_DECLARED_REPORT(DividaAtiva, reports::RelatorioPeriodoIPTU, selecao.dividaAtiva)

FISCORA_REGISTER_IPTU_POR_SELECAO(TFrm_Relatorio31, TFrm_Relatorio35, TFrm_Relatorio42, reports::kIPTUDoContribuinte)
FISCORA_REGISTER_IPTU_POR_SELECAO(TFrm_Relatorio32, TFrm_Relatorio36, TFrm_Relatorio44, reports::kIPTUDoLogradouro)
FISCORA_REGISTER_IPTU_POR_SELECAO(TFrm_Relatorio33, TFrm_Relatorio37, TFrm_Relatorio45, reports::kIPTUDoImovel)
FISCORA_REGISTER_IPTU_POR_SELECAO(TFrm_Relatorio34, TFrm_Relatorio38, TFrm_Relatorio46, reports::kIPTUDoDistrito)
