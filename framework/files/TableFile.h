#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace fw::files {

// The kinds of field the legacy desktop tables hold that the program reads.
enum class FieldType { Text, Number, Date, Other };

struct TableField {
    int position = 0;  // from 0, in the table's order
    QString name;
    FieldType type = FieldType::Text;
    friend bool operator==(const TableField&, const TableField&) = default;
};

// A Paradox or dBASE table read row by row in its natural order, each field addressed by position. Texts come
// decoded in the encoding all the table's texts show they were written in, its header's code page a lean, never the
// proof (TableTexts); numbers exact (a binary floating value at the 15 digits its program shows), dates as dates; a
// field left empty is null. A text that departs from the table's encoding, or that two encodings read as different
// words with nothing to choose between them, cannot be read (see readable).
class TableFile {
public:
    virtual ~TableFile() = default;
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    const QString& path() const { return path_; }
    QString fileName() const;
    const QList<TableField>& fields() const { return fields_; }

    // Refuses, naming the field, a table whose field at a declared position has another name (case aside) or
    // type, or that has no field there. Throws fw::Error.
    void requireFields(const QList<TableField>& declared) const;

    // Rows the table holds (for a gauge); deleted dBASE rows included.
    virtual int rowCount() const = 0;
    // Moves to the next row; false after the last one. Throws fw::Error naming the file and the record when the
    // file breaks off or a value cannot be read.
    bool next();
    // The current row's record number in the file, from 1.
    int recordNumber() const { return record_; }

    // Whether the current row's field holds a value that can be read. A field that cannot (a dBASE number or date
    // of another text) refuses the table only when it is asked for: a field nobody reads never does.
    bool readable(int position) const;

    bool isNull(int position) const { return value(position).isNull(); }
    // A text field as stored (trailing blanks cut, leading ones kept); a number as shown; a date "dd/mm/yyyy";
    // empty for a null.
    QString text(int position) const;
    // A number field's value; empty for a null.
    std::optional<Decimal> number(int position) const;
    // A date field's value; a null date for a null.
    QDate date(int position) const;
    // QString, fw::Decimal or QDate; a null QVariant for a null. Throws fw::Error naming the file, the record and
    // the field when the field cannot be read (see readable).
    const QVariant& value(int position) const;

protected:
    TableFile(const QString& path) : path_(path) {}
    // Reads the row after the current one into row_; false at the end. `record` is the row's number from 1.
    virtual bool readNext(std::vector<QVariant>& row, int& record) = 0;
    // Throws fw::Error saying the table is damaged and why; `detail` (a library's own words) goes to the details.
    [[noreturn]] void fail(const QString& reason, const QString& detail = {}) const;
    // Called by readNext for a field of the row just read whose value cannot be read: asking for it fails with
    // `reason`.
    void markUnreadable(int position, const QString& reason);

    QList<TableField> fields_;

private:
    QString path_;
    std::vector<QVariant> row_;
    std::vector<std::pair<int, QString>> unreadable_;  // of the current row
    int record_ = 0;
};

// Opens a Paradox table (.DB). Throws fw::Error naming the file when it is missing, a folder, damaged or truncated.
std::unique_ptr<TableFile> openParadoxTable(const QString& path);
// Opens a dBASE table (.DBF) of level III to 7; deleted records are skipped when read. A number or date field of
// blanks or NUL bytes is empty; a number of asterisks (what dBASE writes for one that outgrew its field) cannot be
// read; end-of-file marks and NUL bytes after the last record are padding. Throws fw::Error naming the file when
// it is missing, a folder, damaged, truncated or holds more records than its header counts.
std::unique_ptr<TableFile> openDbaseTable(const QString& path);

}  // namespace fw::files
