#include "reports/Frm_PorAno.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"
#include <QLineEdit>

namespace {

core::EscolhaRelatorio::CampoDigitado ano(const QString& rotulo, const QString& nome, const QString& faltando)
{
    return {.rotulo = rotulo, .nome = nome, .faltando = faltando, .tamanho = 4, .inicial = [] { return core::AnoTrabalho; }, .ano = true};
}

}  // namespace

TFrm_PorAno::TFrm_PorAno(QWidget* owner)
    : EscolhaRelatorio(owner,
                       {.nome = QStringLiteral("Frm_PorAno"),
                        .titulo = QStringLiteral("Ano"),
                        .parametros =
                            [](const EscolhaRelatorio& d, QVariantMap& p) {
                                const QString inicio = d.digitado(0)->text(), fim = d.digitado(1)->text();
                                p.insert(QStringLiteral("ANO"), inicio);
                                p.insert(QStringLiteral("ANOI"), inicio);
                                p.insert(QStringLiteral("ANOF"), fim);
                                p.insert(core::kParametroExercicio, inicio + QStringLiteral(" a ") + fim);
                            },
                        .digitados = {ano(QStringLiteral("Ano Inicial"), QStringLiteral("LAnoInicial"),
                                          QStringLiteral("Informe Ano Inicial.")),
                                      ano(QStringLiteral("Ano Final"), QStringLiteral("LAnoFinal"), QStringLiteral("Informe Ano Final."))},
                        .relatorios = {{1, {QStringLiteral("TFrm_ResumoDividaAtivaReceitaAnual")}}}})
{
}

FISCORA_REGISTER_WINDOW(TFrm_PorAno)
