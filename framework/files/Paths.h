#pragma once
#include <QString>

namespace fw::files {

// Joins a folder and a relative name written with either separator ("REMESSA_BB\\RCB800_00001.REM" or
// "qrcode/envio.json"). The folder is a path of this system, taken as it stands (a backslash in it belongs to a
// folder's name). Names keep their exact case: the program's files are found on case-sensitive file systems.
QString joinPath(const QString& folder, const QString& relative);

// The file or folder `relative` under `folder` whatever the case of its name and of the folders on its way (files
// that come from Windows: "ANTIGO.FDB" found as "antigo.fdb", "DadosQuelari\\IPTU2012.xlsx" in "dadosquelari").
// An exact match wins; when nothing matches, joinPath(folder, relative), so that a message names what was looked for.
QString findPath(const QString& folder, const QString& relative);

// Throws fw::Error when `path` is a folder: where a file is expected, a folder of its name is told as what it is,
// neither as a file missing nor in the words of the library that failed to read it.
void refuseFolder(const QString& path);

}  // namespace fw::files
