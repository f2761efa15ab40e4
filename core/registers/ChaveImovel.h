#pragma once
#include "framework/forms/RecordForm.h"

namespace core {

// What a clerk types to find a property by its code, as a search box's normaliser: the typed digits laid into
// "#.###.###.####.####", "0" in the places not typed (1001 looks for 1.001.000.0000.0000); where properties are
// found by the last group of their code, the typed text is that group (5 looks for 0.000.000.0000.0005).
fw::forms::Normaliser NormalizaChaveImovel();

}  // namespace core
