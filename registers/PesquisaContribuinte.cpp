#include "registers/PesquisaContribuinte.h"
#include "core/menu/FeatureRegistry.h"

TFrm_PesquisaContribuinte::TFrm_PesquisaContribuinte(QWidget* owner)
    : SearchDialog(owner,
                   {.caption = QStringLiteral("Pesquisa Contribuinte"),
                    .sql = QStringLiteral("SELECT I_IDCONTRIBUINTE, CAST(UPPER(CONTRIBUINTE) AS VARCHAR(100)) AS CONTRIBUINTE, "
                                          "CPF, CNPJ FROM CONTRIBUINTES"),
                    .columns = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Código"), 70},
                                {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 250},
                                {QStringLiteral("CPF"), QStringLiteral("CPF"), 90},
                                {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 120}},
                    .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}},
                    .sortField = QStringLiteral("CONTRIBUINTE"),
                    .prompt = QStringLiteral("Informe Contribuinte"),
                    .results = {{QStringLiteral("I_IDCONTRIBUINTE"), 6},
                                {QStringLiteral("CONTRIBUINTE")},
                                {QStringLiteral("CPF")},
                                {QStringLiteral("CNPJ")}}})
{
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaContribuinte)
