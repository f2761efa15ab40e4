#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

namespace fw::zip {

struct Entry {
    QString name;          // relative path inside the archive, '/' separated
    qint64 size = 0;
    bool directory = false;
    int unixMode = 0;      // permission bits when the archive was made on Unix, else 0
};

// Reads every entry of the archive in full and checks its CRC; refuses encrypted entries and entries whose
// name is absolute or climbs out of the folder (".."). Throws fw::Error with the reason.
std::vector<Entry> verify(const QString& archivePath);

// Verifies the whole archive first, then writes every entry under `folder` keeping its relative path and
// overwriting existing files. Nothing is written when the archive does not verify. Throws fw::Error.
std::vector<Entry> extractAll(const QString& archivePath, const QString& folder);

// The whole content of the entry named `entryName` (exact case, '/' separated), its CRC checked. Throws fw::Error
// when the archive cannot be opened, the entry is missing or it does not verify.
QByteArray readEntry(const QString& archivePath, const QString& entryName);

}  // namespace fw::zip
