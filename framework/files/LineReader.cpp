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

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

// Fed a text's bytes piece by piece: whether they are UTF-8 by isUtf8Text's rule. A character may be split between
// two pieces.
class Utf8Check {
public:
    void feed(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            if (!valid_) return;
            take(static_cast<unsigned char>(c));
        }
    }
    bool finish() const { return valid_ && missing_ == 0 && multibyte_; }

private:
    void take(unsigned char b)
    {
        if (missing_ > 0) {
            if (b < low_ || b > high_) {
                valid_ = false;
                return;
            }
            low_ = 0x80;
            high_ = 0xBF;
            codePoint_ = (codePoint_ << 6) | (b & 0x3F);
            if (--missing_ == 0 && !win1252::holds(codePoint_)) valid_ = false;
            return;
        }
        if (b < 0x80) return;
        multibyte_ = true;
        // Lead bytes with the range of their first continuation byte, so that no overlong form, surrogate or code
        // point past U+10FFFF passes.
        low_ = 0x80;
        high_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            missing_ = 1;
            codePoint_ = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            missing_ = 2;
            codePoint_ = b & 0x0F;
            if (b == 0xE0) low_ = 0xA0;
            if (b == 0xED) high_ = 0x9F;
        } else {
            valid_ = false;  // a stray continuation byte, or a character of four bytes: none Windows-1252 holds
        }
    }

    bool valid_ = true, multibyte_ = false;
    int missing_ = 0;
    unsigned char low_ = 0x80, high_ = 0xBF;
    char32_t codePoint_ = 0;
};

}  // namespace

bool isUtf8Text(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8Mark)) return true;
    Utf8Check check;
    check.feed(bytes);
    return check.finish();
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
    utf8_ = scanIsUtf8();
}

bool LineReader::scanIsUtf8()
{
    Utf8Check check;
    QByteArray piece;
    bool first = true;
    for (;;) {
        piece = file_.read(64 * 1024);
        if (piece.isEmpty()) break;
        if (first && piece.size() < kUtf8Mark.size() && !file_.atEnd()) piece += file_.read(kUtf8Mark.size());
        if (first && piece.startsWith(kUtf8Mark)) {
            file_.seek(0);
            return true;
        }
        first = false;
        const qsizetype mark = piece.indexOf(kEndOfText);
        check.feed(QByteArrayView(piece).first(mark < 0 ? piece.size() : mark));
        if (mark >= 0) break;
    }
    if (!file_.seek(0)) throw Error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path_), file_.errorString());
    return check.finish();
}

bool LineReader::lineLooksUtf8() const
{
    if (!utf8_) return false;
    if (number_ == 1 && bytes_.startsWith(kUtf8Mark)) return true;
    for (const char c : bytes_)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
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
    if (!utf8_) line_ = win1252::decode(bytes_);
    else line_ = QString::fromUtf8(number_ == 0 && bytes_.startsWith(kUtf8Mark) ? QByteArrayView(bytes_).sliced(kUtf8Mark.size())
                                                                             : QByteArrayView(bytes_));
    ++number_;
    return true;
}

}  // namespace fw::files
