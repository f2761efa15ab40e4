#include "core/charges/DescritorTLF.h"

namespace core {

DescritorCobranca DescritorTLF()
{
    return {.CodigoTributo = QStringLiteral("05"),
            .Identificacao = {{QStringLiteral("IDINSCRICAO")}, {QStringLiteral("ANO")}, {QStringLiteral("PARCELA")}},
            .IdentificacaoBradesco = {{QStringLiteral("IDINSCRICAO")}, {QStringLiteral("PARCELA")}, QuartoDigitoAno()},
            .DescricaoPix = QStringLiteral("TLF")};
}

}  // namespace core
