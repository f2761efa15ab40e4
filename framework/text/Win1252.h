#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace fw::win1252 {

// Windows-1252, the single-byte encoding of the database and of the files the program exchanges.
bool canEncode(const QString& text);
// Whether the character has a Windows-1252 byte.
bool holds(char32_t codePoint);
// Throws fw::Error naming the first character that has no Windows-1252 byte.
QByteArray encode(const QString& text);
// Characters without a byte become '?' (for files written to banks, where a stop would be worse).
QByteArray encodeLossy(const QString& text);
char encodeLossy(QChar c);
QString decode(const QByteArray& bytes);

}  // namespace fw::win1252
