#pragma once
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

namespace fw::files {

// Why a Paradox table (.DB) cannot be handed to the library that reads it, judged from its own bytes: a file shorter
// than its header, a header that declares a size, kind, block size or count of fields no table has, a table that
// says it is encrypted, or a chain of data blocks that leaves the file, passes its count of blocks or comes back to
// a block it has passed (the library would follow it for ever). Empty for a sound table. Reads the header and six
// bytes of each data block, whatever the file's size.
QString paradoxTableFault(QIODevice& file);
// The same for the table at `path`; a file that cannot be opened is named so.
QString paradoxTableFault(const QString& path);

}  // namespace fw::files
