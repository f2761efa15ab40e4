#include "framework/files/LineReader.h"
#include "framework/text/AsciiWords.h"
#include <cstring>
#include "framework/Error.h"
#include "framework/files/Paths.h"
#include "framework/text/EncodingMeasure.h"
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

constexpr char kEndOfText = '\x1A';

bool pastAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Fed a text's bytes piece by piece: whether they are UTF-8 by isUtf8Text's rule, the answer known as soon as a byte
// decides it. A character may be split between two pieces. With a line bound, a line longer than it stops the
// check there: the reading refuses that line, so nothing after it is ever text.
class Utf8Check {
public:
    explicit Utf8Check(qsizetype maxLineBytes = 0) : maxLine_(maxLineBytes) {}

    // False once the answer is known.
    bool feed(QByteArrayView bytes)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (qsizetype i = 0; i < bytes.size();) {
            if (done_) break;
            // eight bytes of printable ASCII at a time (no break, no end mark, none beyond ASCII) between characters
            if (missing_ == 0 && i + 8 <= bytes.size()) {
                const quint64 w = asciiwords::at(p + i);
                if (!asciiwords::anyControl(w) && !asciiwords::anyBeyondAscii(w)) {
                    i += 8;
                    if (maxLine_ > 0 && (run_ += 8) > maxLine_) done_ = true;
                    continue;
                }
            }
            const auto b = p[i++];
            if (b == kEndOfText) {
                end();
                break;
            }
            if (maxLine_ > 0) {
                run_ = (b == '\r' || b == '\n') ? 0 : run_ + 1;
                if (run_ > maxLine_) {
                    done_ = true;
                    break;
                }
            }
            take(b);
        }
        return !done_;
    }
    // The text ends: a character cut by its end is no UTF-8.
    void end()
    {
        if (missing_ > 0) valid_ = false;
        done_ = true;
    }
    bool utf8() const { return valid_ && multibyte_; }

private:
    void take(unsigned char b)
    {
        if (missing_ > 0) {
            if (b < low_ || b > high_) {
                valid_ = false;
                done_ = true;
                return;
            }
            low_ = 0x80;
            high_ = 0xBF;
            --missing_;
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
        } else if (b >= 0xE0 && b <= 0xEF) {
            missing_ = 2;
            if (b == 0xE0) low_ = 0xA0;
            if (b == 0xED) high_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            missing_ = 3;
            if (b == 0xF0) low_ = 0x90;
            if (b == 0xF4) high_ = 0x8F;
        } else {
            valid_ = false;  // a stray continuation byte, or a byte UTF-8 never holds
            done_ = true;
        }
    }

    qsizetype maxLine_, run_ = 0;
    bool valid_ = true, multibyte_ = false, done_ = false;
    int missing_ = 0;
    unsigned char low_ = 0x80, high_ = 0xBF;
};

}  // namespace

bool isUtf8Text(QByteArrayView bytes)
{
    Utf8Check check;
    if (check.feed(bytes)) check.end();
    return check.utf8();
}

bool looksLikeBinary(QByteArrayView bytes)
{
    const auto binary = [](unsigned char b) {
        return b < 0x20 && b != '\t' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A;
    };
    // eight bytes at a time: only a word holding a byte below 0x20 (a tab, say) is looked at byte by byte
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        if (!asciiwords::anyControl(asciiwords::at(bytes.data() + i))) continue;
        for (qsizetype k = i; k < i + 8; ++k)
            if (binary(static_cast<unsigned char>(bytes[k]))) return true;
    }
    for (; i < bytes.size(); ++i)
        if (binary(static_cast<unsigned char>(bytes[i]))) return true;
    return false;
}

LineReader::LineReader(const QString& path, qsizetype maxLineBytes, qint64 maxTextBytes, Utf16 utf16)
    : path_(path), file_(path), maxLineBytes_(qMax<qsizetype>(1, maxLineBytes)), maxTextBytes_(maxTextBytes),
      takesUtf16_(utf16)
{
    refuseFolder(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        if (!file_.exists()) throw Error(QStringLiteral("O arquivo %1 não foi encontrado.").arg(path), file_.errorString());
        throw Error(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(path), file_.errorString());
    }
}

bool LineReader::isUtf8()
{
    if (!decided_) decide({});
    return utf8_;
}

void LineReader::decide(QByteArrayView line)
{
    decided_ = true;
    Utf8Check check(maxLineBytes_);
    const auto done = [&] { utf8_ = check.utf8(); };
    if (!check.feed(line) || !check.feed("\n")) return done();
    qsizetype fed = buffer_.size() - start_;
    if (!check.feed(QByteArrayView(buffer_).sliced(start_)) || ended_) {
        if (ended_) check.end();
        return done();
    }
    const auto pastBound = [&](qint64 at) { return maxTextBytes_ >= 0 && at > maxTextBytes_; };
    if (file_.isSequential()) {
        // What a pipe gives is given once: it stays in the buffer, to be read as lines.
        while (fed < kMaxLookAheadInMemory && !pastBound(read_)) {
            if (!fill()) {
                check.end();
                break;
            }
            if (!check.feed(QByteArrayView(buffer_).sliced(start_ + fed))) break;
            fed = buffer_.size() - start_;
        }
        return done();
    }
    const qint64 back = file_.pos();
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (qint64 at = back; !pastBound(at);) {
        const qint64 got = file_.read(piece.data(), piece.size());
        if (got < 0) throw Error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path_), file_.errorString());
        if (got == 0) {
            check.end();
            break;
        }
        at += got;
        if (!check.feed(QByteArrayView(piece).first(got))) break;
    }
    if (!file_.seek(back)) throw Error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path_), file_.errorString());
    done();
}

bool LineReader::lineLooksUtf8() const
{
    if (number_ == 1 && marked_) return true;
    return decided_ && utf8_ && pastAscii(bytes_);
}

void LineReader::openUtf16()
{
    while (buffer_.size() < 2 && fill()) {}
    const bool little = buffer_.startsWith("\xFF\xFE"), big = buffer_.startsWith("\xFE\xFF");
    // Without a mark, the text shows it is UTF-16 by a byte zero beside each of its characters, on the same side
    // all along (NULs in place of blanks run together instead): its first bytes are weighed.
    std::optional<encoding::Reading> unmarked;
    if (!little && !big) {
        unmarked = encoding::utf16Shown(QByteArrayView(buffer_).first(qMin<qsizetype>(buffer_.size(), 4096)));
        if (!unmarked) return;
    }
    if (takesUtf16_ == Utf16::Refuse) {
        if (unmarked)
            throw Utf16Text(QStringLiteral("O arquivo %1 está gravado em UTF-16 sem a marca que o identifica (um byte zero "
                                           "ao lado de cada caractere), que este arquivo não pode ter: grave-o de novo "
                                           "em Windows-1252 (\"ANSI\").")
                                .arg(path_));
        throw Utf16Text(QStringLiteral("O arquivo %1 está gravado em UTF-16 (o \"Unicode\" do Bloco de Notas), que este "
                                       "arquivo não pode ter: grave-o de novo em Windows-1252 (\"ANSI\").")
                            .arg(path_));
    }
    utf16_ = decided_ = true;
    utf16Mark_ = unmarked ? 0 : 2;
    utf16Decoder_ = QStringDecoder(little || unmarked == encoding::Reading::Utf16LE ? QStringConverter::Utf16LE
                                                                                   : QStringConverter::Utf16BE);
    buffer_ = QString(utf16Decoder_.decode(QByteArrayView(buffer_).sliced(utf16Mark_))).toUtf8();
}

bool LineReader::fill()
{
    constexpr qsizetype piece = 64 * 1024;
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    if (utf16_) {
        QByteArray raw(piece, Qt::Uninitialized);
        const qint64 got = file_.read(raw.data(), piece);
        if (got < 0) throw Error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path_), file_.errorString());
        read_ += got;
        readWhole_ = readWhole_ || (got < piece && !file_.isSequential());
        buffer_ += QString(utf16Decoder_.decode(QByteArrayView(raw).first(got))).toUtf8();
        return got > 0;
    }
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + piece);
    const qint64 got = file_.read(buffer_.data() + kept, piece);
    if (got < 0) {
        buffer_.resize(kept);
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1.").arg(path_), file_.errorString());
    }
    buffer_.resize(kept + got);
    read_ += got;
    readWhole_ = readWhole_ || (got < piece && !file_.isSequential());  // a file gives less than asked only at its end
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

bool LineReader::atEnd() const
{
    if (ended_) return true;
    return readWhole_ && (start_ >= buffer_.size() || buffer_.at(start_) == kEndOfText);
}

bool LineReader::next()
{
    if (ended_) return false;
    if (number_ == 0 && read_ == 0) openUtf16();
    qsizetype scanned = start_;  // the bytes before it hold no break
    qsizetype end = -1;
    for (;;) {
        // A break may stand right after the longest line allowed, no further.
        const qsizetype limit = qMin(buffer_.size(), start_ + maxLineBytes_ + 1);
        if (scanned < limit) {
            // each of the three looked for with memchr, the next one only up to the one found
            const char* from = buffer_.constData() + scanned;
            size_t within = size_t(limit - scanned);
            for (const char c : {'\n', '\r', kEndOfText})
                if (const void* found = std::memchr(from, c, within))
                    within = size_t(static_cast<const char*>(found) - from);
            if (within < size_t(limit - scanned)) end = scanned + qsizetype(within);
            scanned = end >= 0 ? end + 1 : limit;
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
    if (utf16_)
        for (qsizetype i = start_; i < next; ++i) {
            const auto b = static_cast<unsigned char>(buffer_.at(i));
            unitsGiven_ += ((b & 0xC0) != 0x80) + (b >= 0xF0);  // a character past U+FFFF takes two units
        }
    start_ = next;
    ++number_;
    if (number_ == 1) marked_ = bytes_.startsWith(kUtf8Mark);
    if (!decided_ && pastAscii(bytes_)) decide(bytes_);
    const bool skipMark = number_ == 1 && marked_;
    if (decided_ && (utf8_ || utf16_)) line_ = QString::fromUtf8(skipMark ? QByteArrayView(bytes_).sliced(kUtf8Mark.size()) : QByteArrayView(bytes_));
    else line_ = win1252::decode(skipMark ? bytes_.sliced(kUtf8Mark.size()) : bytes_);
    return true;
}

void LineReader::readAsWindows1252()
{
    if (utf16_) return;
    decided_ = true;
    utf8_ = false;
    line_ = win1252::decode(number_ == 1 && marked_ ? bytes_.sliced(kUtf8Mark.size()) : bytes_);
}

void LineReader::readLineAsUtf8()
{
    if (utf16_) return;
    line_ = QString::fromUtf8(number_ == 1 && marked_ ? QByteArrayView(bytes_).sliced(kUtf8Mark.size()) : QByteArrayView(bytes_));
}

bool LineReader::lineIsAscii() const
{
    return !pastAscii(bytes_);
}

LineReader::UndefinedByte LineReader::undefinedByte() const
{
    if (decided_ && (utf8_ || utf16_)) return {};
    const QByteArrayView text = number_ == 1 && marked_ ? QByteArrayView(bytes_).sliced(kUtf8Mark.size()) : QByteArrayView(bytes_);
    const qsizetype at = win1252::firstUndefined(text);
    if (at < 0) return {};
    return {at + 1, static_cast<unsigned char>(text[at])};
}

}  // namespace fw::files
