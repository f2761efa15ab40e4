/*
 * Returns a fresh TLF descriptor on each call; the Bradesco pieces keep one digit of the year, so
 * that a six-digit inscription and two-digit instalment fill exactly eleven with the tribute code.
 */
#include "core/charges/DescritorTLF.h"

namespace core {

DescritorCobranca DescritorTLF()
{
    return {.Tabela = QStringLiteral("TLF"),
            .ColunasChave = {QStringLiteral("IDINSCRICAO"), QStringLiteral("PARCELA"), QStringLiteral("ANO")},
            .CodigoTributo = QStringLiteral("05"),
            .Identificacao = {{QStringLiteral("IDINSCRICAO")}, {QStringLiteral("ANO")}, {QStringLiteral("PARCELA")}},
            .IdentificacaoBradesco = {{QStringLiteral("IDINSCRICAO")}, {QStringLiteral("PARCELA")}, QuartoDigitoAno()},
            .DescricaoPix = QStringLiteral("TLF")};
}

}  // namespace core
