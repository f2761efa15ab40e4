#include "reports/RecebimentosSintetico.h"
#include "core/menu/FeatureRegistry.h"

namespace reports {

namespace {

QString consulta(const RecebimentosSintetico::Declaracao& d)
{
    const QString condicoes =
        QStringLiteral(" WHERE ") + (d.porBanco ? kCondicaoBanco : kCondicaoTributo) + QStringLiteral(" AND ") + condicaoAno(d.comparacaoAno, d.fonte);
    if (d.porReceita)
        return QStringLiteral("SELECT A.R_IDRECEITA AS TRIBUTO, B.RECEITA, COALESCE(SUM(A.R_VALORPAGO),0) AS N_PAGAMENTO FROM ") +
               procedimento(d.fonte) + QStringLiteral(" LEFT JOIN RECEITAS B ON A.R_IDRECEITA = B.IDRECEITA") + condicoes +
               QStringLiteral(" GROUP BY A.R_IDRECEITA, B.RECEITA ORDER BY A.R_IDRECEITA");
    return QStringLiteral("SELECT A.R_TRIBUTO AS TRIBUTO, COALESCE(SUM(A.R_VALORPAGO),0) AS N_PAGAMENTO FROM ") +
           procedimento(d.fonte) + condicoes + QStringLiteral(" GROUP BY A.R_TRIBUTO ORDER BY A.R_TRIBUTO");
}

}  // namespace

RecebimentosSintetico::RecebimentosSintetico(QWidget* owner, const Declaracao& d) : ListReport(owner)
{
    setQuery(consulta(d));
    setFontSize(6);
    constexpr int kValor = 90;
    if (d.porReceita) {
        addColumn(QStringLiteral("Código"), QStringLiteral("TRIBUTO"), 90);  // the whole code of 16 characters
        addColumn(QStringLiteral("Receita"), QStringLiteral("RECEITA"), remainingWidth() - kValor - kColumnGap);
    } else {
        addColumn(QStringLiteral("Tributo"), QStringLiteral("TRIBUTO"), remainingWidth() - kValor - kColumnGap);
    }
    const fw::report::DataField& pago = addColumn(QStringLiteral("Valor Pago"), QStringLiteral("N_PAGAMENTO"), kValor,
                                                  Qt::AlignRight, QStringLiteral("###,###,##0.00"));
    T4 = &addColumnTotal(pago, QStringLiteral("T4"));
}

}  // namespace reports

namespace {
using reports::Fonte;
using reports::RecebimentosSintetico;
RecebimentosSintetico::Declaracao sintetico(Fonte fonte, const char* comparacaoAno, bool porReceita = false)
{
    return {fonte, QString::fromLatin1(comparacaoAno), porReceita};
}
}  // namespace

FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosSinte, RecebimentosSintetico, sintetico(Fonte::Pagamento, "="))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosLiberacaoSinte, RecebimentosSintetico, sintetico(Fonte::Liberacao, "="))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVASinte, RecebimentosSintetico, sintetico(Fonte::Pagamento, "<>"))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVALIBERACAOSinte, RecebimentosSintetico, sintetico(Fonte::Liberacao, "<>"))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosSinteReceita, RecebimentosSintetico, sintetico(Fonte::Pagamento, "=", true))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosLiberacaoSinteReceita, RecebimentosSintetico,
                                 sintetico(Fonte::Liberacao, "=", true))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVASinteReceita, RecebimentosSintetico, sintetico(Fonte::Pagamento, "<>", true))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVALIBERACAOSinteReceita, RecebimentosSintetico,
                                 sintetico(Fonte::Liberacao, "<>", true))
