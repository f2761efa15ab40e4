#include "registers/PesquisaLogradouro.h"
#include "core/menu/FeatureRegistry.h"

TFrm_PesquisaLogradouro::TFrm_PesquisaLogradouro(QWidget* owner)
    : SearchDialog(owner,
                   {.caption = QStringLiteral("Pesquisa Logradouro"),
                    .sql = QStringLiteral("SELECT I_IDLOGRADOURO, LOGRADOURO, BAIRRO FROM LOGRADOUROS"),
                    .columns = {{QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("Código")},
                                {QStringLiteral("LOGRADOURO"), QStringLiteral("Logradouro")},
                                {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")}},
                    .formats = {{QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("0000")}},
                    .sortField = QStringLiteral("LOGRADOURO"),
                    .prompt = QStringLiteral("Informe Logradouro"),
                    .results = {{QStringLiteral("I_IDLOGRADOURO"), 4},
                                {QStringLiteral("LOGRADOURO")},
                                {QStringLiteral("BAIRRO")}},
                    .emptiedBoxSearches = true,
                    .showsHint = false})
{
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaLogradouro)
