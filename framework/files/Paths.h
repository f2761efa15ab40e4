#pragma once
#include <QString>

namespace fw::files {

// Joins a folder and a relative name written with either separator ("REMESSA_BB\\RCB800_00001.REM" or
// "qrcode/envio.json"). Names keep their exact case: the program's files are found on case-sensitive file systems.
QString joinPath(const QString& folder, const QString& relative);

}  // namespace fw::files
