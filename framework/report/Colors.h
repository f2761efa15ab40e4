#pragma once
#include <QColor>
#include <QString>

namespace fw::report {

// The window toolkit's standard colour names used by the configuration ("clMoneyGreen", "clSilver", "clWhite" …).
// An unknown name gives an invalid colour, which the engine draws as transparent.
QColor namedColor(const QString& name);

}  // namespace fw::report
