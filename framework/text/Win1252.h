#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace fw::win1252 {

// Windows-1252, the single-byte encoding of the database and of the files the program exchanges.
bool canEncode(const QString& text);
// Whether the character has a Windows-1252 byte.
bool holds(char32_t codePoint);
// The first character of a text that has no Windows-1252 byte, with its column (counted in characters, from 1):
// what a message names when the text cannot be stored. Column 0 when every character has one.
struct Missing {
    qsizetype column = 0;
    QString character;
};
Missing firstMissing(const QString& text);
// Throws fw::Error naming the first character that has no Windows-1252 byte.
QByteArray encode(const QString& text);
// Characters without a byte become '?' (for files written to banks, where a stop would be worse).
QByteArray encodeLossy(const QString& text);
char encodeLossy(QChar c);
QString decode(const QByteArray& bytes);
// Where the bytes hold one of the five bytes Windows-1252 leaves without a character (0x81 0x8D 0x8F 0x90 0x9D),
// which decode() gives as control characters: a text holding one was written in another code page (a DOS one,
// say). -1 when there is none.
qsizetype firstUndefined(QByteArrayView bytes);

}  // namespace fw::win1252
