#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace fw::files {

// A record of a fixed-width file exchanged with a bank, built field by field: every field takes exactly its
// width (a longer value is cut), so no value can shift the fields after it.
class FixedWidthRecord {
public:
    FixedWidthRecord() { record_.reserve(512); }
    // Text on the left, blanks on the right.
    FixedWidthRecord& text(int width, const QString& value);
    // Digits on the right, "0" on the left; a longer value keeps its first `width` characters.
    FixedWidthRecord& number(int width, const QString& digits);
    FixedWidthRecord& number(int width, qint64 value) { return number(width, QString::number(value)); }
    // A constant of the layout, written as it stands.
    FixedWidthRecord& literal(const QString& value);
    FixedWidthRecord& blanks(int width) { return text(width, QString()); }
    FixedWidthRecord& zeros(int width) { return number(width, QString()); }

    int size() const { return record_.size(); }
    // The record; throws fw::Error when it does not have `width` characters.
    QString finish(int width) const;

private:
    QString record_;
};

// The same record written straight into the Windows-1252 bytes of a file (characters as bankFileText gives them),
// for files of many records: no text is built per field.
class FixedWidthBytes {
public:
    explicit FixedWidthBytes(QByteArray& file) : file_(file), start_(file.size()) {}
    FixedWidthBytes& text(int width, QStringView value);
    FixedWidthBytes& number(int width, QStringView digits);
    FixedWidthBytes& number(int width, qint64 value);
    FixedWidthBytes& literal(QLatin1StringView value);
    FixedWidthBytes& blanks(int width);

    // Throws fw::Error, and takes the record out of the file again, when it does not have `width` bytes.
    void finish(int width);

private:
    char* field(int width);

    QByteArray& file_;
    qsizetype start_;
};

// One Windows-1252 byte per character and no control characters: a control character becomes a blank and a
// character without a byte "?", so a value can neither break a line nor lengthen a record.
QString bankFileText(const QString& value);

// Writes `contents` under a temporary name beside `path` and moves it into place only when written whole, so a
// failure leaves an earlier file of that name as it was. Returns the reason of a failure, empty on success.
QString writeWholeFile(const QString& path, const QByteArray& contents);

// The same for files that belong together: every one is written whole under a temporary name before any is moved
// into place, so a failure writing any of them leaves all earlier files as they were. Returns the reason of a
// failure, empty on success.
struct WholeFile {
    QString path;
    QByteArray contents;
};
QString writeWholeFiles(const QList<WholeFile>& files);

}  // namespace fw::files
