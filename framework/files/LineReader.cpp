#include "framework/files/LineReader.h"
#include "framework/Error.h"
#include "framework/files/Paths.h"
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

LineReader::LineReader(const QString& path, qsizetype maxLineBytes)
    : path_(path), file_(path), maxLineBytes_(qMax<qsizetype>(1, maxLineBytes))
{
    refuseFolder(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        if (!file_.exists()) throw Error(QStringLiteral("O arquivo %1 não foi encontrado.").arg(path), file_.errorString());
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(path), file_.errorString());
    }
}

bool LineReader::fill()
{
    constexpr qsizetype piece = 64 * 1024;
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + piece);
    const qint64 got = file_.read(buffer_.data() + kept, piece);
    if (got < 0) {
        buffer_.resize(kept);
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path_), file_.errorString());
    }
    buffer_.resize(kept + got);
    return got > 0;
}

qsizetype LineReader::afterEndMark(qsizetype mark)
{
    const int line = number_ + 1;
    qsizetype at = mark + 1;
    for (;;) {
        for (; at < buffer_.size(); ++at) {
            const char c = buffer_.at(at);
            if (c != '\r' && c != '\n' && c != ' ' && c != '\0' && c != kEndOfText)
                throw Error(QStringLiteral("O arquivo %1 tem texto depois da marca de fim de arquivo (Ctrl-Z) da linha %2: "
                                           "o arquivo está danificado ou foi juntado a outro.")
                                .arg(path_)
                                .arg(line));
        }
        // Only what follows the mark is dropped: the line before it stays in the buffer.
        const qsizetype kept = mark - start_;
        buffer_.truncate(mark);
        const bool more = fill();
        at = start_ + kept;
        mark = at;
        if (!more) break;
    }
    ended_ = true;
    return mark;
}

bool LineReader::next()
{
    if (ended_) return false;
    qsizetype scanned = start_;  // the bytes before it hold no break
    qsizetype end = -1;
    for (;;) {
        // A break may stand right after the longest line allowed, no further.
        const qsizetype limit = qMin(buffer_.size(), start_ + maxLineBytes_ + 1);
        for (; scanned < limit && end < 0; ++scanned) {
            const char c = buffer_.at(scanned);
            if (c == '\n' || c == '\r' || c == kEndOfText) end = scanned;
        }
        if (end >= 0) break;
        if (scanned - start_ > maxLineBytes_)
            throw Error(QStringLiteral("A linha %1 do arquivo %2 passa de %3 caracteres, mais do que uma linha deste "
                                       "arquivo pode ter: o arquivo não é do tipo esperado ou está danificado.")
                            .arg(number_ + 1)
                            .arg(path_)
                            .arg(maxLineBytes_));
        const qsizetype offset = scanned - start_;
        const bool more = fill();
        scanned = start_ + offset;
        if (!more) break;
    }
    qsizetype next;
    if (end >= 0 && buffer_.at(end) == kEndOfText) {
        // The mark ends the text: what stands before it on its line, if anything, is the last line.
        end = next = afterEndMark(end);
        if (end == start_) return false;
    } else if (end >= 0) {
        next = end + 1;
        // CRs followed by LF are one break (a CR LF file sent once more through a text-mode transfer gets CR CR LF),
        // also when they are split between two pieces of the file; CRs followed by anything else end a line each.
        if (buffer_.at(end) == '\r') {
            qsizetype after = next;
            for (;;) {
                while (after < buffer_.size() && buffer_.at(after) == '\r' && after - end <= maxLineBytes_) ++after;
                if (after < buffer_.size() || after - end > maxLineBytes_) break;
                const qsizetype endOffset = end - start_, afterOffset = after - start_;
                const bool more = fill();
                end = start_ + endOffset;
                after = start_ + afterOffset;
                if (!more) break;
            }
            next = after < buffer_.size() && buffer_.at(after) == '\n' ? after + 1 : end + 1;
        }
    } else {
        if (start_ == buffer_.size()) return false;
        end = next = buffer_.size();
    }
    bytes_ = buffer_.mid(start_, end - start_);
    start_ = next;
    line_ = win1252::decode(bytes_);
    ++number_;
    return true;
}

}  // namespace fw::files
