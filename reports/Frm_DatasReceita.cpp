#include "reports/Frm_DatasReceita.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"
#include <QLineEdit>

namespace {

using Escolha = core::EscolhaRelatorio;
using Tributo = Escolha::Tributo;

// The account's code and name follow the period on the header's period line.
void daConta(const Escolha& dialogo, QVariantMap& parametros)
{
    const auto& d = static_cast<const TFrm_DatasReceita&>(dialogo);
    parametros.insert(QStringLiteral("IDRECEITA"), d.idReceita->text());
    parametros.insert(core::kParametroPeriodo, d.textoPeriodo() + QStringLiteral(" Receita: ") + d.idReceita->text() +
                                                   QLatin1Char(' ') + d.Receita->text());
}

QMap<int, Escolha::Relatorio> relatoriosPorTipo()
{
    return {
        {5, {QStringLiteral("TFrm_RecebimentosComReceita"), Tributo::Todos}},
        {6, {QStringLiteral("TFrm_RecebimentosReceita"), Tributo::Filtro, daConta}},
        {8, {QStringLiteral("TFrm_DevedoresReceita"), Tributo::Filtro, daConta}},
    };
}

}  // namespace

TFrm_DatasReceita::TFrm_DatasReceita(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_DatasReceita"),
                               .titulo = QStringLiteral("Informe Datas Inicial e Final"),
                               .registro = QStringLiteral("TFrm_Receitas"),
                               .legendaEscolha = QStringLiteral("Alt+&1"),
                               .campos = {{QStringLiteral("Receita"), QStringLiteral("idReceita"), QStringLiteral("IDRECEITA"),
                                           QStringLiteral("Label3")},
                                          {QStringLiteral("Receita"), QStringLiteral("Receita"), QStringLiteral("RECEITA"),
                                           QStringLiteral("Label4")}},
                               .escolhaDepoisDasDatas = true,
                               .semEscolha = QStringLiteral("Atenção, procedimento cancelado!\nInforme Receita."),
                               .datas = true,
                               .relatorios = relatoriosPorTipo()}),
      idReceita(campo(0)), Receita(campo(1))
{
    idReceita->setMaxLength(16);
}

FISCORA_REGISTER_WINDOW(TFrm_DatasReceita)
