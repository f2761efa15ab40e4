#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

namespace fw::files {

// The characters of a fixed-width line from column `start` (counted from 1), at most `length` of them: a cut that
// runs past the end of the line gives the characters that exist, possibly none. Never trimmed.
QStringView cut(QStringView line, int start, int length);

// True when the bytes hold a character written in UTF-8 with two or more bytes (an accented letter, say), or
// begin with the UTF-8 byte-order mark. Text in Windows-1252 practically never forms such a sequence.
bool looksLikeUtf8(QByteArrayView bytes);
// True when the bytes hold a control character no text line holds (a NUL, say): what a database, a picture or an
// archive holds. Tabs, form feed, a carriage return and the end-of-file mark (Ctrl-Z) are text.
bool looksLikeBinary(QByteArrayView bytes);

// A text file read one line at a time, never whole, so memory stays flat whatever its size. Lines end with CR LF or
// LF, the last one maybe with nothing; a lone end-of-file mark (Ctrl-Z) closing the file is not a line. The text is
// Windows-1252.
//
//     LineReader arquivo(caminho);
//     while (arquivo.next()) use(arquivo.number(), arquivo.line());
class LineReader {
public:
    // Throws fw::Error naming the path when the file cannot be opened.
    explicit LineReader(const QString& path);

    // Moves to the next line; false at the end of the file. Throws fw::Error when the file cannot be read.
    bool next();
    const QString& line() const { return line_; }
    // The line's bytes as they stand in the file, without the break.
    QByteArrayView bytes() const { return bytes_; }
    // Of the current line, from 1.
    int number() const { return number_; }
    // Whether the current line was written in UTF-8 (looksLikeUtf8).
    bool lineLooksUtf8() const { return looksLikeUtf8(bytes_); }
    // Whether the current line is no text (looksLikeBinary).
    bool lineLooksBinary() const { return looksLikeBinary(bytes_); }

    // Bytes read so far and the file's size, to move a gauge.
    qint64 position() const { return file_.pos(); }
    qint64 size() const { return file_.size(); }
    const QString& path() const { return path_; }

private:
    QString path_;
    QFile file_;
    QByteArray bytes_;
    QString line_;
    int number_ = 0;
};

}  // namespace fw::files
