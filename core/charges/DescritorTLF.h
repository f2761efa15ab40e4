#pragma once
#include "core/charges/DescritorCobranca.h"

namespace core {

// The bank document of a row of table TLF (key IDINSCRICAO, PARCELA, ANO): tribute "05", the inscription, year and
// instalment in the document key, and the inscription, instalment and the year's last digit in the Bradesco nosso
// número. The TLF charge form, the yearly generation and the demo's seeded debts build their rows from it.
DescritorCobranca DescritorTLF();

}  // namespace core
