#include "reports/Frm_Datas.h"
#include "core/menu/FeatureRegistry.h"

namespace {

using Tributo = core::EscolhaRelatorio::Tributo;

QMap<int, core::EscolhaRelatorio::Relatorio> relatoriosPorTipo()
{
    const auto todos = [](const char* classe) { return core::EscolhaRelatorio::Relatorio{QString::fromLatin1(classe), Tributo::Todos}; };
    const auto filtro = [](const char* classe) { return core::EscolhaRelatorio::Relatorio{QString::fromLatin1(classe), Tributo::Filtro}; };
    return {
        {1, {QStringLiteral("TFrm_Relatorio28")}},
        {2, {QStringLiteral("TFrm_Relatorio29")}},
        {3, {QStringLiteral("TFrm_Relatorio30")}},
        {4, {QStringLiteral("TFrm_Relatorio39")}},
        {5, todos("TFrm_Recebimentos")},
        {6, filtro("TFrm_Recebimentos")},
        {7, todos("TFrm_Devedores")},
        {8, filtro("TFrm_Devedores")},
        {9, todos("TFrm_RecebimentosDATIVA")},
        {10, filtro("TFrm_RecebimentosDATIVA")},
        {11, todos("TFrm_RecebimentosLiberacao")},
        {12, todos("TFrm_RecebimentosDATIVALIBERACAO")},
        {13, todos("TFrm_RecebimentosSinte")},
        {14, todos("TFrm_RecebimentosLiberacaoSinte")},
        {15, todos("TFrm_RecebimentosDATIVASinte")},
        {16, todos("TFrm_RecebimentosDATIVALIBERACAOSinte")},
        {17, todos("TFrm_RecebimentosSinteReceita")},
        {18, todos("TFrm_RecebimentosLiberacaoSinteReceita")},
        {19, todos("TFrm_RecebimentosDATIVASinteReceita")},
        {20, todos("TFrm_RecebimentosDATIVALIBERACAOSinteReceita")},
        {21, todos("TFrm_RecebimentosDATIVA2")},
    };
}

}  // namespace

TFrm_Datas::TFrm_Datas(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_Datas"),
                               .titulo = QStringLiteral("Informe Datas Inicial e Final"),
                               .datas = true,
                               .relatorios = relatoriosPorTipo()})
{
}

FISCORA_REGISTER_WINDOW(TFrm_Datas)
