#pragma once
#include "core/charges/DescritorCobranca.h"

namespace core {

// The bank document of a TLF row: tribute "05", the inscription, year and instalment in the document key, and
// the inscription, instalment and the year's last digit in the Bradesco nosso número. The TLF charge form and
// the yearly generation both build their rows from it.
DescritorCobranca DescritorTLF();

}  // namespace core
