#pragma once
#include "framework/Error.h"
#include "framework/text/PtBr.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace fw::files {

// A file that is not a workbook of this version (an .xls of an Excel before 2007, another program's file): the
// caller may ask for another version where a damaged workbook is refused as such.
class ForeignWorkbook : public fw::Error {
public:
    using fw::Error::Error;
};

// One sheet of a workbook, its cells held (the sheet's text is read as it inflates, never whole).
class Worksheet {
public:
    const QString& name() const { return name_; }
    // The cell at `row` (from 1) and column letters ("B", "AA") as the spreadsheet shows it: a text as written, a
    // number at 15 significant digits with a point and no ".0" ("12000", "1234.5"), a boolean "TRUE"/"FALSE";
    // empty for a blank cell. Throws fw::Error naming the sheet and the cell when it holds no value to show: an
    // error ("#N/A") or a formula saved without the value it computes.
    QString text(int row, const QString& column) const;
    // The cell as an exact number: a number cell as shown, a blank cell 0, a text cell read as a clerk types it
    // ("1234,5"); anything else gives no value and the refusal says why, a number shown as a date or time among
    // them (a clerk's "20.5" that the spreadsheet took for 20 May holds the day's serial, 45432), an error and a
    // formula saved without its value.
    fw::ptbr::TypedNumber number(int row, const QString& column) const;
    // The cell as an amount, read as number() reads it. Throws fw::Error naming the sheet, the cell, what it shows
    // and why it is no amount.
    Decimal amount(int row, const QString& column) const;
    // An amount that is never negative (a fee, a value, an area, a rate): a negative one is refused as amount()
    // refuses a cell that is no amount.
    Decimal nonNegativeAmount(int row, const QString& column) const;

    // Column letters to their number from 1 ("A" 1, "AA" 27); 0 when they are not letters.
    static int columnNumber(const QString& letters);

private:
    friend class Workbook;
    struct Cell {
        // Uncomputed: a formula saved without its value (a program that leaves the computing to the spreadsheet)
        enum class Kind { Text, Number, Boolean, Error, Uncomputed } kind = Kind::Text;
        QString text;  // a text as written, an error's code ("#N/A"), an uncomputed cell's formula
        double number = 0;
        bool dated = false;  // a number shown in a date or time style
    };
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 20) | quint32(column); }
    const Cell* cell(int row, const QString& column) const;
    [[noreturn]] void refuse(int row, const QString& column, const QString& shown, const QString& reason) const;

    QString name_;
    QHash<quint64, Cell> cells_;
};

// A workbook (.xlsx) read on its own: its sheets in the workbook's order, shared and inline strings, numbers,
// booleans and the values formulas last computed.
class Workbook {
public:
    // Opens the workbook: its archive's directory checked against the bounds of fw::zip::Limits, its sheets listed
    // and its shared strings read. Each part is checked as it is read, once. Throws ForeignWorkbook when the file is
    // not a workbook of this version, fw::Error naming the file when it is missing, damaged or protected by a
    // password to open (Excel then writes it encrypted inside a compound file, the container of an .xls).
    explicit Workbook(const QString& path);
    ~Workbook();

    const QString& path() const { return path_; }
    int sheetCount() const { return int(sheets_.size()); }
    QStringList sheetNames() const;
    // The sheet at `index` (from 1, in the workbook's order), read and checked at its first use. Throws fw::Error.
    const Worksheet& sheet(int index);

private:
    template <typename Parse>
    void readPart(const QString& entry, const QString& unreadable, Parse&& parse) const;

    struct SheetPart {
        QString name;
        QString entry;
        std::unique_ptr<Worksheet> read;
    };
    QString path_;
    std::vector<SheetPart> sheets_;
    QStringList sharedStrings_;
    std::vector<bool> datedStyles_;  // by the cell style index (a cell's "s"): whether it shows a date or time
};

// Whether a number format shows a date or time: the built-in formats 14-22 and 45-47, or a format code with a day,
// month, year, hour or second code outside its quoted texts, escaped characters and [colours or conditions].
bool isDateFormat(int numFmtId, const QString& formatCode);

// Whether a text is the error value a spreadsheet shows and writes into a text file (.csv) for a cell it could not
// compute: "#N/A", "#DIV/0!", "#REF!" and the like, in any case, or LibreOffice's "Err:502".
bool isErrorValue(const QString& text);

}  // namespace fw::files
