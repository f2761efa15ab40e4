#include "framework/text/Win1252.h"
#include "framework/Error.h"
#include <array>
#include <cstring>

namespace fw::win1252 {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

std::optional<char> byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c && c != 0) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

}  // namespace

bool canEncode(const QString& text)
{
    for (QChar c : text)
        if (!byteOf(c.unicode())) return false;
    return true;
}

bool holds(char32_t codePoint)
{
    return codePoint <= 0xFFFF && byteOf(char16_t(codePoint)).has_value();
}

Missing firstMissing(const QString& text)
{
    // a text of ASCII and Latin-1 letters alone (the common one) misses nothing
    const char16_t* c = reinterpret_cast<const char16_t*>(text.utf16());
    bool outros = false;
    for (qsizetype i = 0; i < text.size(); ++i) outros |= (c[i] > 0xFF) | ((c[i] & 0xE0) == 0x80);
    if (!outros) return {};
    qsizetype column = 0;
    for (const char32_t c : text.toUcs4()) {
        ++column;
        if (!holds(c)) return {column, QString::fromUcs4(&c, 1)};
    }
    return {};
}

QByteArray encode(const QString& text)
{
    // Text of ASCII and Latin-1 letters only (nothing from U+0080 to U+009F or above U+00FF) is its own bytes: the
    // check and Qt's conversion both run over whole words at a time.
    const char16_t* c = reinterpret_cast<const char16_t*>(text.utf16());
    bool outros = false;
    for (qsizetype i = 0; i < text.size(); ++i) outros |= (c[i] > 0xFF) | ((c[i] & 0xE0) == 0x80);
    if (!outros && !text.isEmpty()) return text.toLatin1();
    QByteArray out(text.size(), Qt::Uninitialized);
    char* byte = out.data();
    for (QChar c : text) {
        auto b = byteOf(c.unicode());
        if (!b) throw Error(QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado em Windows-1252.")
                                .arg(c).arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
        *byte++ = *b;
    }
    return out;
}

QByteArray encodeLossy(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* byte = out.data();
    for (QChar c : text) *byte++ = byteOf(c.unicode()).value_or('?');
    return out;
}

char encodeLossy(QChar c)
{
    return byteOf(c.unicode()).value_or('?');
}

QString decode(const QByteArray& bytes)
{
    // Latin-1 (Qt converts it whole words at a time), then the bytes 0x80 to 0x9F from the table: every line of a file
    // read goes through here
    QString out = QString::fromLatin1(bytes);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    // (eight bytes at a time: a byte 0x80 to 0x9F has its top bit set and the two below it clear)
    bool alguns = false;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size() && !alguns; i += 8) {
        quint64 w;
        std::memcpy(&w, b + i, 8);
        alguns = (w & ~(w << 1) & ~(w << 2) & 0x8080808080808080ull) != 0;
    }
    for (; i < bytes.size() && !alguns; ++i) alguns = (b[i] & 0xE0) == 0x80;
    if (!alguns) return out;
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if ((b[i] & 0xE0) == 0x80 && kHighControls[b[i] - 0x80] != 0) to[i] = kHighControls[b[i] - 0x80];
    return out;
}

qsizetype firstUndefined(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] == 0) return i;
    }
    return -1;
}

}  // namespace fw::win1252
