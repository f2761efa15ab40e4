#pragma once
#include "framework/data/Connection.h"
#include <QStringList>
#include <QVariant>

// A statement's values bound as the driver takes them. Inside framework/data only.
namespace fw::data::detail {

// The value of the parameter `name` in `params`, its name matched exactly or else without regard to case; null when
// there is none.
QVariant paramValue(const Params& params, const QString& name);

// Binds to `query`, by position, the values in `params` of the parameters `names`, as the driver takes them.
void bind(Cursor& query, const QStringList& names, const Params& params);

}  // namespace fw::data::detail
