#include "reports/ResumosDividaAtiva.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/Error.h"
#include "framework/text/PtBr.h"
#include <QRegularExpression>

namespace reports {

namespace {
const QString kMoeda = QStringLiteral("###,###,##0.00");

// The due date a revenue row is counted from: 31 December of its year; invalid when the year is no year.
QDate vencimentoDoAno(const QString& ano)
{
    static const QRegularExpression kAno(QStringLiteral("^\\d{1,4}$"));
    const QString texto = ano.trimmed();
    if (!kAno.match(texto).hasMatch() || texto.toInt() < 1) return {};
    return QDate(texto.toInt(), 12, 31);
}
}  // namespace

TFrm_ResumoDividaAtiva::TFrm_ResumoDividaAtiva(QWidget* owner) : ListReport(owner)
{
    setQuery(QStringLiteral("SELECT A.R_TRIBUTO, A.R_ANO, A.R_VALOR FROM SP_DIVIDAATIVA(:AANO) A ORDER BY A.R_TRIBUTO"));
    addColumn(QStringLiteral("Tributo"), QStringLiteral("R_TRIBUTO"), 300);
    addColumn(QStringLiteral("Ano"), QStringLiteral("R_ANO"), 60, Qt::AlignHCenter);
    addColumnTotal(addColumn(QStringLiteral("Valor"), QStringLiteral("R_VALOR"), 100, Qt::AlignRight, kMoeda),
                   QStringLiteral("T1"));
}

const QString kDividaAtivaReceita = QStringLiteral("SP_DIVIDAATIVARECEITA(:AANO) A");
const QString kDividaAtivaReceitaAnos = QStringLiteral("SP_DIVIDAATIVARECEITAANOS(:ANO,:ANOI,:ANOF) A");

ResumoDividaAtivaReceita::ResumoDividaAtivaReceita(QWidget* owner, const QString& procedimento) : ListReport(owner)
{
    setQuery(QStringLiteral("SELECT A.R_TRIBUTO, B.RECEITA, A.R_ANO, SUM(A.R_VALOR) AS R_VALOR FROM %1 "
                            "LEFT JOIN RECEITAS B ON A.R_TRIBUTO = B.IDRECEITA "
                            "GROUP BY A.R_TRIBUTO, B.RECEITA, A.R_ANO ORDER BY A.R_TRIBUTO, A.R_ANO")
                 .arg(procedimento));
    setAtualizaDebitos();
    addColumn(QStringLiteral("Código"), QStringLiteral("R_TRIBUTO"), 110);
    addColumn(QStringLiteral("Receita"), QStringLiteral("RECEITA"), 380);
    addColumn(QStringLiteral("Ano"), QStringLiteral("R_ANO"), 50, Qt::AlignHCenter);
    const auto& valor = addColumn(QStringLiteral("Valor"), QStringLiteral("R_VALOR"), 100, Qt::AlignRight, kMoeda);
    LAbertoAtual = &addComputedColumn(QStringLiteral("Vlr.em Aberto Atual"), QStringLiteral("LAbertoAtual"), 110);
    addColumnTotal(valor, QStringLiteral("T1"));
    T2 = &addTotal(QStringLiteral("T2"), *LAbertoAtual);
}

void ResumoDividaAtivaReceita::preencheCabecalho(const QVariantMap& parameters)
{
    ListReport::preencheCabecalho(parameters);
    for (int linha = 1; linha <= cdsDados->recordCount(); ++linha) {
        cdsDados->setRecNo(linha);
        const QString ano = cdsDados->field(QStringLiteral("R_ANO")).asString();
        if (!vencimentoDoAno(ano).isValid())
            throw fw::Error(QStringLiteral("Atenção, a receita %1 tem o ano \"%2\", que não é um ano válido.")
                                .arg(cdsDados->field(QStringLiteral("R_TRIBUTO")).asString().trimmed(), ano));
    }
    cdsDados->first();
}

void ResumoDividaAtivaReceita::preencheLinha()
{
    const fw::Money atual = valorAtualizado(cdsDados->field(QStringLiteral("R_VALOR")).asDecimal(),
                                            vencimentoDoAno(cdsDados->field(QStringLiteral("R_ANO")).asString()));
    LAbertoAtual->text = fw::ptbr::formatMask(atual, kMoeda);
    T2->soma += atual;
}

}  // namespace reports

using reports::TFrm_ResumoDividaAtiva;
FISCORA_REGISTER_LIST_REPORT(TFrm_ResumoDividaAtiva)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_ResumoDividaAtivaReceita, reports::ResumoDividaAtivaReceita, reports::kDividaAtivaReceita)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_ResumoDividaAtivaReceitaAnual, reports::ResumoDividaAtivaReceita,
                                 reports::kDividaAtivaReceitaAnos)
