#include "framework/files/LineReader.h"
#include "framework/Error.h"
#include "framework/text/Win1252.h"

namespace fw::files {

QStringView cut(QStringView line, int start, int length)
{
    const qsizetype first = qsizetype(start) - 1;
    if (first < 0 || length <= 0 || first >= line.size()) return {};
    return line.mid(first, qMin<qsizetype>(length, line.size() - first));
}

namespace {

bool continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Continuation bytes a UTF-8 lead byte announces; 0 for a byte that does not lead a multi-byte character.
int followers(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF) return 1;
    if (b >= 0xE0 && b <= 0xEF) return 2;
    if (b >= 0xF0 && b <= 0xF4) return 3;
    return 0;
}

}  // namespace

bool looksLikeUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return true;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int more = followers(static_cast<unsigned char>(bytes[i]));
        if (more == 0 || i + more >= n) continue;
        bool whole = true;
        for (int k = 1; k <= more && whole; ++k) whole = continuation(static_cast<unsigned char>(bytes[i + k]));
        if (whole) return true;
    }
    return false;
}

bool looksLikeBinary(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A) return true;
    }
    return false;
}

LineReader::LineReader(const QString& path) : path_(path), file_(path)
{
    if (!file_.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file_.errorString()));
}

bool LineReader::next()
{
    if (file_.atEnd()) return false;
    bytes_ = file_.readLine();
    if (bytes_.isEmpty() && !file_.atEnd())
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path_, file_.errorString()));
    if (bytes_.endsWith('\n')) bytes_.chop(1);
    if (bytes_.endsWith('\r')) bytes_.chop(1);
    if (bytes_ == "\x1A" && file_.atEnd()) return false;
    line_ = win1252::decode(bytes_);
    ++number_;
    return true;
}

}  // namespace fw::files
