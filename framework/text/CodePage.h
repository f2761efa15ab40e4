#pragma once
#include <QByteArray>
#include <QString>

namespace fw {

// Text of a legacy file in a numbered DOS or Windows code page (437, 850, 1252 …); a code page the system does not
// know is read as Windows-1252, and a byte it cannot map becomes U+FFFD.
QString decodeCodePage(const QByteArray& bytes, int codePage);

}  // namespace fw
