#pragma once
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <utility>

// Writers of the legacy files the imports read, for tests that make their own fixtures.
namespace fw::testing {

// A field of a Paradox ('A' text of `size` characters, 'N' number, '$' money, 'D' date) or dBASE table ('C' text, 'N' number
// with `decimals`, 'D' date).
struct LegacyField {
    QString name;
    char type = 'A';
    int size = 0;
    int decimals = 0;
};

// Row values: a QString (written in Windows-1252), a QByteArray (written as it is, for other code pages), a number,
// a QDate, or a null QVariant (an empty field). A dBASE number given as QString is written as that text.
using LegacyRow = QVariantList;

// A Paradox table of `codePage`, written through pxlib.
void writeParadoxTable(const QString& path, const QList<LegacyField>& fields, const QList<LegacyRow>& rows,
                       int codePage = 1252);

// A dBASE table written through shapelib, with the language driver `ldid` (87 = Windows-1252, 2 = code page 850);
// the rows at the positions in `deleted` (from 0) are marked deleted.
void writeDbaseTable(const QString& path, const QList<LegacyField>& fields, const QList<LegacyRow>& rows,
                     int ldid = 87, const QSet<int>& deleted = {});

// A formula cell with the value its spreadsheet last computed (a number or a text).
struct CellFormula {
    QString formula;
    QVariant value;
};

// A cell as spreadsheet programs other than libxlsxwriter write it: the attributes after its reference and its
// content (` t="e"` and `<v>#N/A</v>` for an error; no attribute and `<f>5*4</f>` for a formula saved without
// its value).
struct CellXml {
    QByteArray attributes;
    QByteArray content;
};

struct WorkbookCell {
    int row = 1;      // from 1
    QString column;   // "A", "B" …
    QVariant value;   // QString, number, bool, CellFormula or CellXml
    QString numberFormat;  // the cell's number format ("dd/mm/yyyy"); the default one when empty
};

struct WorkbookSheet {
    QString name;
    QList<WorkbookCell> cells;
};

// A workbook written through libxlsxwriter; its texts are shared strings, or inline ones when `constantMemory`.
void writeWorkbook(const QString& path, const QList<WorkbookSheet>& sheets, bool constantMemory = false);

// A zip archive of the given entries (name, content), in that order, stored or deflated, through minizip.
void writeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries, bool compress = true);

// Deflated bytes (raw deflate, as a zip entry holds them) with the size and CRC of what they inflate to.
struct Deflated {
    QByteArray data;
    qint64 size = 0;
    quint32 crc = 0;
};

// `content` deflated.
Deflated deflated(const QByteArray& content);
// `head`, then `unit` repeated until the whole is at least `size` bytes, deflated without ever being held: about
// 1 KB on disk per MB, for archives that inflate far beyond their own size.
Deflated deflatedRepeat(const QByteArray& head, const QByteArray& unit, qint64 size);

// An entry as a damaged or hostile archive holds it: its deflated data under the inflated size its headers declare
// (the true one when `declaredSize` is negative), with zip64 headers when asked.
struct RawZipEntry {
    QString name;
    Deflated content;
    qint64 declaredSize = -1;
    bool zip64 = false;
};

// A zip archive of the entries as given, in that order, through minizip.
void writeRawZip(const QString& path, const QList<RawZipEntry>& entries);

}  // namespace fw::testing

Q_DECLARE_METATYPE(fw::testing::CellFormula)
Q_DECLARE_METATYPE(fw::testing::CellXml)
