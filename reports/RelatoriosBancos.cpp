// The receipts of one settling bank: the receipts reports with the bank test in place of the tribute test, the
// detail ones without the taxpayer column, the synthetic ones by revenue account.
#include "core/menu/FeatureRegistry.h"
#include "reports/RecebimentosSintetico.h"
#include "reports/RelatorioCobrancas.h"

namespace reports {

RelatorioCobrancas::Declaracao recebimentosDoBanco(Fonte fonte, const QString& comparacaoAno)
{
    return {.fonte = fonte,
            .condicoes = {kCondicaoBanco, condicaoAno(comparacaoAno, fonte)},
            .ordem = QStringLiteral("A.R_TRIBUTO, A.") + colunaData(fonte),
            .contribuinte = false,
            .filtraTributo = false};
}

}  // namespace reports

namespace {

using reports::Fonte;
using reports::RecebimentosSintetico;
using reports::RelatorioCobrancas;

RelatorioCobrancas::Declaracao detalhe(Fonte fonte, const char* comparacaoAno)
{
    return reports::recebimentosDoBanco(fonte, QString::fromLatin1(comparacaoAno));
}

RecebimentosSintetico::Declaracao sintetico(Fonte fonte, const char* comparacaoAno)
{
    return {.fonte = fonte, .comparacaoAno = QString::fromLatin1(comparacaoAno), .porReceita = true, .porBanco = true};
}

}  // namespace

FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosBancos, RelatorioCobrancas, detalhe(Fonte::Pagamento, "="))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosLiberacaoBancos, RelatorioCobrancas, detalhe(Fonte::Liberacao, "="))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVABancos, RelatorioCobrancas, detalhe(Fonte::Pagamento, "<>"))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVALIBERACAOBancos, RelatorioCobrancas, detalhe(Fonte::Liberacao, "<>"))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosSinteReceitaBancos, RecebimentosSintetico, sintetico(Fonte::Pagamento, "="))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosLiberacaoSinteReceitaBancos, RecebimentosSintetico,
                                 sintetico(Fonte::Liberacao, "="))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVASinteReceitaBancos, RecebimentosSintetico,
                                 sintetico(Fonte::Pagamento, "<>"))
FISCORA_REGISTER_DECLARED_REPORT(TFrm_RecebimentosDATIVALIBERACAOSinteReceitaBancos, RecebimentosSintetico,
                                 sintetico(Fonte::Liberacao, "<>"))
