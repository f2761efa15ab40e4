#pragma once
#include "core/registers/ValoresVigentes.h"
#include "framework/money/Decimal.h"

namespace fw::ui {
class DBComboBox;
}

// The service tax as every ISSQN charge reckons it (the launch and the stand-alone service invoice).
namespace issqn {

// TruncaDuasCasas(services ÷ 100 × rate) when the services are above 0, else 0.
fw::Money ValorISSQN(const fw::Money& servicos, const fw::Decimal& aliquota);

// Fills the rate chooser with the rates a clerk may choose from the row in force (every rate above 0, in slot
// order, shown "###,##0.00": "5,00", "2,50"); the field receives the chosen rate. Built once, when the form opens.
void PreencheAliquotas(fw::ui::DBComboBox& escolha, const core::AliquotasISSQN& vigentes);

}  // namespace issqn
