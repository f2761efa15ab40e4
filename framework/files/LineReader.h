#pragma once
#include "framework/Error.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringConverter>
#include <QStringView>

namespace fw::files {

// The characters of a fixed-width line from column `start` (counted from 1), at most `length` of them: a cut that
// runs past the end of the line gives the characters that exist, possibly none. Never trimmed.
QStringView cut(QStringView line, int start, int length);

// Whether a text's bytes are UTF-8: valid UTF-8 throughout (up to the end-of-file mark, Ctrl-Z) and holding a
// character of several bytes, the byte-order mark included. Anything else is Windows-1252, the encoding of the
// database and of every file written for this program: a mark followed by Windows-1252 letters is a Windows-1252
// text a UTF-8 editor once touched.
bool isUtf8Text(QByteArrayView bytes);
// True when the bytes hold a control character no text line holds (a NUL, say): what a database, a picture or an
// archive holds. Tabs, form feed, a carriage return and the end-of-file mark (Ctrl-Z) are text.
bool looksLikeBinary(QByteArrayView bytes);

// A text in UTF-16 (marked by FF FE or FE FF, as Notepad's "Unicode" writes it, or not) where its reader takes none: the
// message names the file, the encoding and how to save it; a reader whose advice differs catches it.
class Utf16Text : public Error {
public:
    using Error::Error;
};

// A text file read one line at a time, never whole, so memory stays flat whatever its size. A line ends with CR LF
// (or several CRs and an LF, as a CR LF file gets from a second text-mode transfer), LF or a lone CR (files saved on
// an old Mac or by some exports), the last one maybe with nothing. The end-of-file mark (Ctrl-Z) ends the text, the
// line it closes included: after it only line breaks, blanks, NULs and more marks may follow, and they are no lines;
// anything else there refuses the file naming the mark's line. The text is UTF-8 or Windows-1252, as the whole
// text up to that mark is (isUtf8Text); a UTF-8 byte-order mark is no character of the first line in either. A text
// that opens with a UTF-16 mark, or shows it is UTF-16 without one (a byte zero beside each character of its first
// bytes, in either byte order: an exporter's), is read, when its reader takes UTF-16, as the characters it holds (a
// character Windows-1252 lacks is then found as in a UTF-8 text); otherwise it is refused (Utf16Text) on its first
// line, as UTF-16, never as a text with NULs in it.
//
// The encoding is decided once, when the first line with a byte past ASCII is read (the lines before read the same
// in both): from there the reader looks ahead only until a byte decides it (one that is no UTF-8, the end of the
// text), and never past the bounds the reading keeps (a line longer than `maxLineBytes`, `maxTextBytes`), where the
// reading itself stops. A file looks ahead without being held in memory; a pipe or a device, which cannot be read
// twice, keeps what it looked at, up to kMaxLookAheadInMemory.
//
// The caller bounds a line's length: a line longer than `maxLineBytes` (its break not counted) is refused as soon as
// that many bytes are seen without a break, so a file that is no text of its kind, or has lost its breaks, never
// makes memory grow with it. A caller that refuses a text longer than some bytes says so in `maxTextBytes`.
//
//     LineReader arquivo(caminho, 400);
//     while (arquivo.next()) use(arquivo.number(), arquivo.line());
class LineReader {
public:
    // Longer than any line of the files this program reads.
    static constexpr qsizetype defaultMaxLineBytes = 64 * 1024;

    static constexpr qsizetype kMaxLookAheadInMemory = 4 * 1024 * 1024;

    // What a UTF-16 text gets, marked or not.
    enum class Utf16 { Refuse, Read };

    // Throws fw::Error naming the path when the file cannot be opened.
    explicit LineReader(const QString& path, qsizetype maxLineBytes = defaultMaxLineBytes, qint64 maxTextBytes = -1,
                        Utf16 utf16 = Utf16::Refuse);

    // Moves to the next line; false at the end of the text. Throws fw::Error when the file cannot be read, when the
    // line passes maxLineBytes (the message names the file, the line's number and the bound), or when text follows
    // the end-of-file mark; throws Utf16Text on the first line of a UTF-16 text its reader does not take.
    bool next();
    const QString& line() const { return line_; }
    // The line's bytes as they stand in the file, without the break; of a UTF-16 text, its characters in UTF-8.
    QByteArrayView bytes() const { return bytes_; }
    // Of the current line, from 1.
    int number() const { return number_; }
    // Whether next() is sure to find no line: the end-of-file mark was read, or a file read whole holds nothing, or
    // only the mark, after the current line. False where it cannot tell without reading on (a pipe, a file whose
    // last piece is not read yet). Asks the system nothing.
    bool atEnd() const;
    // Whether the text is UTF-8 (isUtf8Text); decided here when no line has decided it yet.
    bool isUtf8();
    // The text is Windows-1252 after all, though its bytes are UTF-8 too: its reader found the UTF-8 reading of a
    // line disproved. The current line and those after it are read so.
    void readAsWindows1252();
    // The current line is UTF-8, though the text after it is not (its reader weighs those lines): it is read so.
    void readLineAsUtf8();
    // Whether the text is UTF-16, read as its characters.
    bool isUtf16() const { return utf16_; }
    // Whether the text's characters come from Unicode (UTF-8 or UTF-16), so that some may lack in Windows-1252.
    bool isUnicode() { return isUtf16() || isUtf8(); }
    // Whether the current line holds a character written in UTF-8 with several bytes, or is the first line and
    // opens with the byte-order mark (whatever the text after it).
    bool lineLooksUtf8() const;
    // Whether the text opens with the UTF-8 byte-order mark, whatever its encoding turned out to be.
    bool opensWithMark() const { return marked_; }
    // Whether the current line is no text (looksLikeBinary).
    bool lineLooksBinary() const { return looksLikeBinary(bytes_); }
    // Whether the current line is ASCII alone, which reads the same in either encoding.
    bool lineIsAscii() const;
    // Where the current line of a text read as Windows-1252 holds one of the five bytes that encoding leaves without
    // a character (0x81 0x8D 0x8F 0x90 0x9D): the text was written in another code page (a DOS one, say). The column
    // counts the line's characters from 1, the byte-order mark not among them; 0 when there is none or the text is UTF-8.
    struct UndefinedByte {
        qsizetype column = 0;
        unsigned char byte = 0;
    };
    UndefinedByte undefinedByte() const;

    // Bytes of the file read so far (the lines given and their breaks) and the file's size, to move a gauge.
    qint64 position() const { return utf16_ ? utf16Mark_ + 2 * unitsGiven_ : read_ - (buffer_.size() - start_); }
    qint64 size() const { return file_.size(); }
    const QString& path() const { return path_; }
    qsizetype maxLineBytes() const { return maxLineBytes_; }

private:
    // Decides the encoding from the line just read, whose bytes stand before the unread part of the buffer.
    void decide(QByteArrayView line);
    // Appends the next piece of the file to the buffer (of a UTF-16 text, its characters in UTF-8); false at its end.
    bool fill();
    // At the first line: UTF-16, by its mark or by its bytes, either refuses the text or turns the reading to its
    // characters.
    void openUtf16();
    // Reads the rest of the file after the end-of-file mark at `mark`, refusing anything but what may pad a text's
    // end; gives where the mark's line now ends in the buffer.
    qsizetype afterEndMark(qsizetype mark);

    QString path_;
    QFile file_;
    qsizetype maxLineBytes_;
    qint64 maxTextBytes_;
    qint64 read_ = 0;  // bytes taken from the file into the buffer
    QByteArray buffer_;  // read ahead; the unread part starts at start_
    qsizetype start_ = 0;
    QByteArray bytes_;
    QString line_;
    int number_ = 0;
    bool ended_ = false;  // the end-of-file mark was read
    bool readWhole_ = false;  // the buffer holds the file's last byte (never so of a pipe or a device)
    bool decided_ = false, utf8_ = false;
    bool marked_ = false;  // the first line opens with the byte-order mark
    Utf16 takesUtf16_;
    bool utf16_ = false;
    qsizetype utf16Mark_ = 0;  // bytes of its mark, of a UTF-16 text
    QStringDecoder utf16Decoder_;
    qint64 unitsGiven_ = 0;  // UTF-16 units of the lines given and their breaks, of a UTF-16 text
};

}  // namespace fw::files
