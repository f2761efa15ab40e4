#include "reports/RelatorioCobrancas.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/text/PtBr.h"

namespace reports {

namespace {

const QString kMoeda = QStringLiteral("###,###,##0.00");

QString campoData(Fonte fonte)
{
    return fonte == Fonte::Liberacao ? QStringLiteral("D_LIBERACAO") : QStringLiteral("D_PAGAMENTO");
}

// The total of the row's invoice: of its number and year, for a database of an older installation numbers its
// invoices anew each year; of its number alone where the row's or the invoice's year is empty. One invoice per row,
// the one of the same year first, so no row prints twice.
const QString kTotalDaNota = QStringLiteral(
    ", (SELECT FIRST 1 N.N_TOTALNOTA FROM NOTAAVULSA N WHERE N.IDNOTA = A.R_DOCUMENTO "
    "AND (N.ANO = A.R_ANO OR COALESCE(N.ANO, '') = '' OR COALESCE(A.R_ANO, '') = '') "
    "ORDER BY CASE WHEN COALESCE(N.ANO, '') = COALESCE(A.R_ANO, '') THEN 0 ELSE 1 END) AS N_TOTALNOTA");

QString consulta(const RelatorioCobrancas::Declaracao& d)
{
    QString sql = QStringLiteral(
                      "SELECT A.R_IMOVEL AS IDIMOVEL, A.R_DOCUMENTO AS DOCUMENTO, A.R_PARCELA AS PARCELA, A.R_ANO AS ANO, "
                      "A.R_VALOR AS N_VALORFINAL, A.R_DVENCIMENTO AS D_VENCIMENTO, A.R_VALORPAGO AS N_PAGAMENTO, "
                      "A.%1 AS %2, A.R_TRIBUTO AS TRIBUTO, A.R_CONTRIBUINTE AS I_IDCONTRIBUINTE")
                      .arg(colunaData(d.fonte), campoData(d.fonte));
    if (d.contribuinte) sql += QStringLiteral(", B.CONTRIBUINTE, B.CPF, B.CNPJ");
    if (d.receita) sql += QStringLiteral(", C.RECEITA");
    if (d.notaFiscal) sql += kTotalDaNota;
    if (!d.origem.isEmpty()) sql += QStringLiteral(", A.R_PROPRIETARIO AS PROPRIETARIO");
    sql += QStringLiteral(" FROM ") + (d.origem.isEmpty() ? procedimento(d.fonte) : QStringLiteral("(%1) A").arg(d.origem));
    if (d.contribuinte) sql += QStringLiteral(" LEFT JOIN CONTRIBUINTES B ON A.R_CONTRIBUINTE = B.I_IDCONTRIBUINTE");
    if (d.receita) sql += QStringLiteral(" LEFT JOIN RECEITAS C ON A.R_IDRECEITA = C.IDRECEITA");
    QStringList condicoes = d.condicoes;
    if (d.filtraTributo) condicoes.prepend(kCondicaoTributo);
    if (!condicoes.isEmpty()) sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY ") + d.ordem;
}

}  // namespace

RelatorioCobrancas::RelatorioCobrancas(QWidget* owner, const Declaracao& d) : ListReport(owner), colunaAberto_(campoData(d.fonte))
{
    setQuery(consulta(d));
    setFontSize(6);
    setAtualizaDebitos();
    const Qt::Alignment centro = Qt::AlignHCenter, direita = Qt::AlignRight;
    if (d.origem.isEmpty())
        addColumn(QStringLiteral("Imóvel / Lote"), QStringLiteral("IDIMOVEL"), 95, centro);
    else
        addColumn(QStringLiteral("Proprietário"), QStringLiteral("PROPRIETARIO"), 170);
    addColumn(QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), 45, centro);
    addColumn(QStringLiteral("Parcela"), QStringLiteral("PARCELA"), 35, centro);
    addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 28, centro);
    if (d.notaFiscal)
        T0 = &addColumnTotal(addColumn(QStringLiteral("Valor Nota Fiscal"), QStringLiteral("N_TOTALNOTA"), 70, direita, kMoeda),
                             QStringLiteral("T0"));
    const fw::report::DataField& valor = addColumn(QStringLiteral("Valor"), QStringLiteral("N_VALORFINAL"), 62, direita, kMoeda);
    LAberto = &addComputedColumn(QStringLiteral("Vlr.em Aberto"), QStringLiteral("LAberto"), 62, direita);
    LAbertoAtual = &addComputedColumn(QStringLiteral("Vlr.em Aberto Atual"), QStringLiteral("LAbertoAtual"), 80, direita);
    addColumn(QStringLiteral("Vencimento"), QStringLiteral("D_VENCIMENTO"), 50, centro);
    const fw::report::DataField& pago = addColumn(QStringLiteral("Valor Pago"), QStringLiteral("N_PAGAMENTO"), 62, direita, kMoeda);
    addColumn(d.fonte == Fonte::Liberacao ? QStringLiteral("Liberação") : QStringLiteral("Pagamento"), colunaAberto_, 50, centro);
    if (d.receitaQuebra)  // wrapped, the name needs no more room than a tribute: the taxpayer keeps its width
        addWrappingColumn(QStringLiteral("Receita"), QStringLiteral("RECEITA"), d.contribuinte ? 130 : remainingWidth());
    else if (d.receita)
        addColumn(QStringLiteral("Receita"), QStringLiteral("RECEITA"), d.contribuinte ? 200 : remainingWidth());
    else
        addColumn(QStringLiteral("Tributo"), QStringLiteral("TRIBUTO"), d.contribuinte ? 130 : remainingWidth()).font =
            fw::report::reportFont(5);
    if (d.contribuinte) addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), remainingWidth());

    T1 = &addColumnTotal(valor, QStringLiteral("T1"));
    T2 = &addTotal(QStringLiteral("T2"), *LAberto);
    T3 = &addTotal(QStringLiteral("T3"), *LAbertoAtual);
    T4 = &addColumnTotal(pago, QStringLiteral("T4"));
}

void RelatorioCobrancas::preencheLinha()
{
    if (!cdsDados->field(colunaAberto_).isNull()) {
        LAberto->text = LAbertoAtual->text = fw::ptbr::formatMask(fw::Decimal(), kMoeda);
        return;
    }
    const fw::Money valor = cdsDados->field(QStringLiteral("N_VALORFINAL")).asDecimal();
    const fw::Money atual = valorAtualizado();
    LAberto->text = fw::ptbr::formatMask(valor, kMoeda);
    LAbertoAtual->text = fw::ptbr::formatMask(atual, kMoeda);
    T2->soma += valor;
    T3->soma += atual;
}

namespace {
const QString kPorTributo = QStringLiteral("A.R_TRIBUTO, A.R_DPAGAMENTO");
const QString kPorTributoLiberacao = QStringLiteral("A.R_TRIBUTO, A.R_DLIBERACAO");
}  // namespace

const RelatorioCobrancas::Declaracao kRecebimentos{
    .fonte = Fonte::Pagamento, .condicoes = {condicaoAno(QStringLiteral("="), Fonte::Pagamento)}, .ordem = kPorTributo};
const RelatorioCobrancas::Declaracao kDevedores{
    .fonte = Fonte::Vencimento, .condicoes = {QStringLiteral("(A.R_DPAGAMENTO IS NULL)")}, .ordem = kPorTributo};
const RelatorioCobrancas::Declaracao kRecebimentosDATIVA{.fonte = Fonte::Pagamento,
                                                         .condicoes = {condicaoAno(QStringLiteral("<>"), Fonte::Pagamento)},
                                                         .ordem = kPorTributo,
                                                         .contribuinte = false};
const RelatorioCobrancas::Declaracao kRecebimentosLiberacao{.fonte = Fonte::Liberacao,
                                                            .condicoes = {condicaoAno(QStringLiteral("="), Fonte::Liberacao)},
                                                            .ordem = kPorTributoLiberacao,
                                                            .contribuinte = false};
const RelatorioCobrancas::Declaracao kRecebimentosDATIVALIBERACAO{
    .fonte = Fonte::Liberacao,
    .condicoes = {condicaoAno(QStringLiteral("<>"), Fonte::Liberacao)},
    .ordem = kPorTributoLiberacao,
    .contribuinte = false};
const RelatorioCobrancas::Declaracao kRecebimentosDATIVA2{.fonte = Fonte::Pagamento,
                                                          .condicoes = {condicaoAno(QStringLiteral("<>"), Fonte::Pagamento)},
                                                          .ordem = QStringLiteral("A.R_DPAGAMENTO, C.RECEITA"),
                                                          .receita = true};

namespace {
const QString kDaReceita = QStringLiteral("(A.R_IDRECEITA = :IDRECEITA)");
}  // namespace

const RelatorioCobrancas::Declaracao kRecebimentosReceita{
    .fonte = Fonte::Pagamento, .condicoes = {condicaoAno(QStringLiteral("="), Fonte::Pagamento), kDaReceita}, .ordem = kPorTributo};
const RelatorioCobrancas::Declaracao kDevedoresReceita{
    .fonte = Fonte::Vencimento, .condicoes = {kDaReceita, QStringLiteral("(A.R_DPAGAMENTO IS NULL)")}, .ordem = kPorTributo};
const RelatorioCobrancas::Declaracao kRecebimentosComReceita{.fonte = Fonte::Pagamento,
                                                             .condicoes = {condicaoAno(QStringLiteral("="), Fonte::Pagamento)},
                                                             .ordem = QStringLiteral("A.R_DPAGAMENTO, A.R_TRIBUTO"),
                                                             .receita = true,
                                                             .receitaQuebra = true};

namespace {
const QString kPorDocumento = QStringLiteral("A.R_DOCUMENTO, A.R_TRIBUTO, A.R_DVENCIMENTO");

// The property's IPTU charges and the instalments of its IPTU agreements due in the period, under the procedures'
// column names, with the property's current owner.
const QString kIPTUDoImovel = QStringLiteral(
    "SELECT A.IDIMOVEL AS R_IMOVEL, CAST('000000' AS VARCHAR(6)) AS R_DOCUMENTO, A.PARCELA AS R_PARCELA, A.ANO AS R_ANO, "
    "A.N_VALORFINAL AS R_VALOR, A.D_VENCIMENTO AS R_DVENCIMENTO, COALESCE(A.N_PAGAMENTO,0) AS R_VALORPAGO, "
    "A.D_PAGAMENTO AS R_DPAGAMENTO, CAST('I P T U ' AS VARCHAR(50)) AS R_TRIBUTO, B.I_IDCONTRIBUINTE AS R_CONTRIBUINTE, "
    "C.CONTRIBUINTE AS R_PROPRIETARIO FROM IPTU A "
    "LEFT JOIN IMOVEIS B ON A.IDIMOVEL = B.IDIMOVEL LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
    "WHERE A.D_VENCIMENTO >= :DTI AND A.D_VENCIMENTO <= :DTF AND A.IDIMOVEL = :UM "
    "UNION ALL "
    "SELECT B.IDIMOVEL, CAST('000000' AS VARCHAR(6)), SUBSTRING(A.PARCELA FROM 2 FOR 2), A.ANO, A.N_VALORFINAL, A.D_VENCIMENTO, "
    "COALESCE(A.N_PAGAMENTO,0), A.D_PAGAMENTO, CAST('I P T U - PARCELAMENTO' AS VARCHAR(50)), B.I_IDCONTRIBUINTE, C.CONTRIBUINTE "
    "FROM IPTU_PARCELAS A LEFT JOIN SUPER_IPTU2 AA ON A.PARCELAMENTO = AA.IDREGISTRO "
    "LEFT JOIN IMOVEIS B ON AA.IDIMOVEL = B.IDIMOVEL LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
    "WHERE A.D_VENCIMENTO >= :DTI AND A.D_VENCIMENTO <= :DTF AND AA.IDIMOVEL = :UM");
}  // namespace

const RelatorioCobrancas::Declaracao kExtratao{.fonte = Fonte::Extrato, .ordem = kPorDocumento, .contribuinte = false};
const RelatorioCobrancas::Declaracao kExtrataoNota{
    .fonte = Fonte::Extrato, .ordem = kPorDocumento, .contribuinte = false, .notaFiscal = true};
const RelatorioCobrancas::Declaracao kExtratoImovel{.fonte = Fonte::Extrato,
                                                    .ordem = QStringLiteral("A.R_ANO, A.R_PARCELA"),
                                                    .contribuinte = false,
                                                    .filtraTributo = false,
                                                    .origem = kIPTUDoImovel};
const RelatorioCobrancas::Declaracao kDividaAtivaAno{
    .fonte = Fonte::Ano, .condicoes = {QStringLiteral("(A.R_DPAGAMENTO IS NULL)")}, .ordem = kPorTributo, .contribuinte = false};

}  // namespace reports

FISCORA_REGISTER_DECLARED_REPORT(TFrm_DividaAtivaAno, reports::RelatorioCobrancas, reports::kDividaAtivaAno)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Extratao, reports::RelatorioCobrancas, reports::kExtratao)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_ExtrataoNota, reports::RelatorioCobrancas, reports::kExtrataoNota)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio54, reports::RelatorioCobrancas, reports::kExtratoImovel)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Recebimentos, reports::RelatorioCobrancas, reports::kRecebimentos)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Devedores, reports::RelatorioCobrancas, reports::kDevedores)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVA, reports::RelatorioCobrancas, reports::kRecebimentosDATIVA)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosLiberacao, reports::RelatorioCobrancas, reports::kRecebimentosLiberacao)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVALIBERACAO, reports::RelatorioCobrancas,
                                 reports::kRecebimentosDATIVALIBERACAO)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosReceita, reports::RelatorioCobrancas, reports::kRecebimentosReceita)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_DevedoresReceita, reports::RelatorioCobrancas, reports::kDevedoresReceita)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosComReceita, reports::RelatorioCobrancas, reports::kRecebimentosComReceita)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVA2, reports::RelatorioCobrancas, reports::kRecebimentosDATIVA2)
