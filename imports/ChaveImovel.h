#pragma once
#include <QString>

// The older systems' property codes widened to our 19-character key "D.SSS.QQQ.LLLL.UUUU", each rule written once
// for the imports that read it (from a side query's column or a table's field).
namespace imports {

// The 15-character code "D.SS.QQQ.LLL.UU": a "0" before the sector and the lot, "00" before the unit
// (1.23.456.789.01 → 1.023.456.0789.0001).
QString ChaveImovel15(const QString& codigo);

// The 17-character code: a "0" before the sector and the unit (1.01.001.0001.001 → 1.001.001.0001.0001).
QString ChaveImovel17(const QString& codigo);

}  // namespace imports
