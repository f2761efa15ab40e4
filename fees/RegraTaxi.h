#pragma once
#include "framework/money/Decimal.h"
#include <QString>

namespace fees {

// The occupation charge of a taxi point in a year, from the price of its type (N_PERCENTUAL) and its vehicle's
// area in m²: for a year after "2017" (compared as text) the price itself; for earlier ones the price per m² times
// the area, to the cent (halves away from zero), or 0 when either is not above 0. The taxi charge form and the
// yearly generation both charge by this rule.
fw::Decimal OcupacaoTaxi(const QString& ano, const fw::Decimal& preco, const fw::Decimal& area);

}  // namespace fees
