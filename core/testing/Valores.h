#pragma once
// Amounts as tests write them ("1234.56"): the exact value, and the value a field takes.
#include "framework/money/Decimal.h"
#include <QVariant>

namespace core::testing {

inline fw::Decimal dec(const char* valor) { return fw::Decimal::fromString(QString::fromLatin1(valor)); }
inline QVariant dinheiro(const char* valor) { return QVariant::fromValue(dec(valor)); }

}  // namespace core::testing
