/*
 * Writes Paradox, dBASE, workbook and zip files from values held in memory; each writer first
 * removes what stood at the path and throws Error when a library call it checks fails. The table
 * writers go through the rows by field position, so a row shorter than the field list leaves its
 * last fields empty. writeWorkbook lets libxlsxwriter make the file and, when some cells are raw
 * XML, reads the archive back and rewrites it through writeZip. deflated and deflatedRepeat
 * prepare compressed data with its size and CRC, which writeRawZip then stores without compressing
 * it again.
 */
#include "framework/testing/LegacyFiles.h"
#include "framework/Error.h"
#include "framework/files/Workbook.h"
#include "framework/files/ZipArchive.h"
#include "framework/text/Win1252.h"
#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
extern "C" {
#include <paradox.h>
}
#include <shapefil.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>

namespace fw::testing {
namespace {

QByteArray bytesOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QByteArray>()) return value.toByteArray();
    return win1252::encode(value.toString());
}

// Other numeric types, such as unsigned or float, do not count and fall to the callers' text
// branches.
bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: return true;
    default: return false;
    }
}

[[noreturn]] void failed(const QString& what, const QString& path)
{
    throw Error(QStringLiteral("teste: não foi possível gravar %1 (%2)").arg(path, what));
}

}  // namespace

void writeParadoxTable(const QString& path, const QList<LegacyField>& fields, const QList<LegacyRow>& rows, int codePage)
{
    QFile::remove(path);
    pxdoc_t* doc = PX_new();
    // pxlib frees the field array and its names itself, so both come from its allocator
    auto* list = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fields"));
    for (int i = 0; i < fields.size(); ++i) {
        const QByteArray name = fields[i].name.toLatin1();
        list[i].px_fname = static_cast<char*>(doc->malloc(doc, name.size() + 1, "name"));
        std::memcpy(list[i].px_fname, name.constData(), name.size() + 1);
        list[i].px_ftype = fields[i].type == 'A'   ? pxfAlpha
                           : fields[i].type == 'D' ? pxfDate
                           : fields[i].type == '$' ? pxfCurrency
                                                   : pxfNumber;
        // These lengths also set where each field starts in the record: an 'A' of 10, a 'D' and an
        // 'N' start at 0, 10 and 14 and make 22 bytes.
        list[i].px_flen = fields[i].type == 'A' ? fields[i].size : fields[i].type == 'D' ? 4 : 8;
        list[i].px_fdc = 0;
    }
    if (PX_create_file(doc, list, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0)
        failed(QStringLiteral("PX_create_file"), path);
    PX_set_value(doc, "codepage", float(codePage));
    PX_set_tablename(doc, "teste");
    QByteArray record(PX_get_recordsize(doc), '\0');
    for (const LegacyRow& row : rows) {
        // Empty fields are skipped below and must stay all zero bytes, which Paradox reads as
        // blank; without this the values of the row before would show through.
        record.fill('\0');
        char* data = record.data();
        // The pointer moves in the loop header, so a skipped field still advances it by its
        // length.
        for (int i = 0; i < fields.size(); data += list[i].px_flen, ++i) {
            const QVariant& value = i < row.size() ? row[i] : QVariant();
            if (value.isNull()) continue;
            if (fields[i].type == 'A') {
                QByteArray text = bytesOf(value);
                PX_put_data_alpha(doc, data, list[i].px_flen, text.data());
            } else if (fields[i].type == 'D') {
                // Paradox counts days from 1 January of year 1 as day 1, whose Julian day is
                // 1721426. 1 January 2000 is Julian day 2451545 and is written as 730120.
                PX_put_data_long(doc, data, 4, int(value.toDate().toJulianDay() - 1721425));
            } else {
                PX_put_data_double(doc, data, 8, value.toDouble());
            }
        }
        if (PX_put_record(doc, record.data()) < 0) failed(QStringLiteral("PX_put_record"), path);
    }
    PX_close(doc);
    PX_delete(doc);
}

void writeDbaseTable(const QString& path, const QList<LegacyField>& fields, const QList<LegacyRow>& rows, int ldid,
                     const QSet<int>& deleted)
{
    QFile::remove(path);
    // shapelib takes a code page of the form "LDID/87" as the driver number to put in the table's
    // header.
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), QByteArray("LDID/" + QByteArray::number(ldid)).constData());
    if (!dbf) failed(QStringLiteral("DBFCreateEx"), path);
    for (const LegacyField& f : fields) {
        const char type = f.type;
        // A date is always 8 characters, yyyyMMdd, whatever size the field gives.
        const int width = type == 'D' ? 8 : f.size;
        if (DBFAddNativeFieldType(dbf, f.name.toLatin1().constData(), type, width, type == 'N' ? f.decimals : 0) < 0)
            failed(QStringLiteral("DBFAddNativeFieldType"), path);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant& value = i < rows[r].size() ? rows[r][i] : QVariant();
            if (value.isNull()) {
                // blanks, as dBASE leaves an empty field (shapelib's null writes asterisks into numbers)
                QByteArray blank(fields[i].type == 'D' ? 8 : fields[i].size, ' ');
                DBFWriteAttributeDirectly(dbf, r, i, blank.data());
            } else if (fields[i].type == 'D') {
                // the string writer would put "0" in a date field
                const QByteArray text = value.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
                DBFWriteAttributeDirectly(dbf, r, i, const_cast<char*>(text.constData()));
            } else if (fields[i].type == 'N' && isNumber(value)) {
                DBFWriteDoubleAttribute(dbf, r, i, value.toDouble());
            } else if (fields[i].type == 'N') {
                // The text skips number formatting and is only aligned to the right, as dBASE
                // keeps numbers: "12.5" in a field of 8 gets four blanks before it.
                const QByteArray text = value.toString().toLatin1().rightJustified(fields[i].size, ' ');
                DBFWriteAttributeDirectly(dbf, r, i, const_cast<char*>(text.constData()));
            } else {
                DBFWriteStringAttribute(dbf, r, i, bytesOf(value).constData());
            }
        }
        // The mark comes after the fields because the record must exist before it can be marked.
        if (deleted.contains(r)) DBFMarkRecordDeleted(dbf, r, 1);
    }
    DBFClose(dbf);
    // shapelib names the file it creates with a lower-case ".dbf"
    const QString written = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".dbf");
    // QFile::rename does not replace an existing file, so this relies on the path having been
    // removed at the start.
    if (written != path) QFile::rename(written, path);
}

void writeWorkbook(const QString& path, const QList<WorkbookSheet>& sheets, bool constantMemory)
{
    QFile::remove(path);
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) failed(QStringLiteral("workbook_new_opt"), path);
    QHash<QString, QList<std::pair<QByteArray, CellXml>>> rawCells;  // by sheet entry: reference, cell
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const WorkbookSheet& s = sheets[i];
        // The name libxlsxwriter gives the sheet's part, counted from 1; it is the key by which
        // the raw cells are found again in the archive.
        const QString entry = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.toUtf8().constData());
        QList<WorkbookCell> cells = s.cells;
        // constant memory mode writes each row once, in order
        std::stable_sort(cells.begin(), cells.end(), [](const WorkbookCell& a, const WorkbookCell& b) {
            // Comparing column numbers puts AA (27) after Z (26), where comparing letters would
            // put it before B. The stable sort keeps cells with the same reference in their given
            // order.
            return std::pair(a.row, files::Worksheet::columnNumber(a.column)) <
                   std::pair(b.row, files::Worksheet::columnNumber(b.column));
        });
        for (const WorkbookCell& c : cells) {
            // libxlsxwriter counts rows and columns from 0, so B3 becomes row 2, column 1.
            const lxw_row_t row = lxw_row_t(c.row - 1);
            const lxw_col_t col = lxw_col_t(files::Worksheet::columnNumber(c.column) - 1);
            const QVariant& v = c.value;
            // The format is passed on only with a plain number, so a date cell is given as its
            // serial number with a date format.
            lxw_format* format = nullptr;
            if (!c.numberFormat.isEmpty()) {
                format = workbook_add_format(book);
                format_set_num_format(format, c.numberFormat.toUtf8().constData());
            }
            if (v.metaType() == QMetaType::fromType<CellXml>()) {
                // a placeholder, replaced once the archive is written
                rawCells[entry].append({(c.column.toUpper() + QString::number(c.row)).toLatin1(), v.value<CellXml>()});
                // The 0 makes the library write a cell element with this reference, which the
                // replacement below needs to find.
                worksheet_write_number(sheet, row, col, 0, nullptr);
            } else if (v.metaType() == QMetaType::fromType<CellFormula>()) {
                const CellFormula f = v.value<CellFormula>();
                const QByteArray formula = f.formula.toUtf8();
                if (f.value.metaType().id() == QMetaType::QString)
                    worksheet_write_formula_str(sheet, row, col, formula.constData(), nullptr, f.value.toString().toUtf8().constData());
                else
                    worksheet_write_formula_num(sheet, row, col, formula.constData(), nullptr, f.value.toDouble());
            } else if (v.metaType().id() == QMetaType::Bool) {
                worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr);
            } else if (isNumber(v)) {
                worksheet_write_number(sheet, row, col, v.toDouble(), format);
            } else {
                worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // Closing is what completes the file on disk, so the raw cells can be put in only after it.
    if (workbook_close(book) != LXW_NO_ERROR) failed(QStringLiteral("workbook_close"), path);
    if (rawCells.isEmpty()) return;
    QList<std::pair<QString, QByteArray>> entries;
    // All entries are gathered in memory first, because writeZip removes the archive before
    // writing it anew under the same path.
    for (const zip::Entry& e : zip::list(path)) {
        QString content = QString::fromUtf8(zip::readEntry(path, e.name));
        for (const auto& [reference, cell] : rawCells.value(e.name)) {
            // The quote after the reference keeps A1 from matching A10, and the lazy match stops
            // at the cell's own end tag instead of a later one.
            const QRegularExpression placeholder(QStringLiteral("<c r=\"%1\"[^>]*>.*?</c>").arg(QString::fromLatin1(reference)),
                                                 QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = placeholder.match(content);
            if (!m.hasMatch()) failed(QStringLiteral("cell ") + QString::fromLatin1(reference), path);
            content.replace(m.capturedStart(), m.capturedLength(),
                            QString::fromUtf8("<c r=\"" + reference + '"' + cell.attributes + '>' + cell.content + "</c>"));
        }
        entries.append({e.name, content.toUtf8()});
    }
    writeZip(path, entries);
}

void writeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries, bool compress)
{
    QFile::remove(path);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) failed(QStringLiteral("zipOpen64"), path);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        // Method 0 stores the content as it is. The chain stops at the first step that fails, and
        // the error names the entry.
        if (zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  compress ? Z_DEFLATED : 0, compress ? Z_DEFAULT_COMPRESSION : 0, 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            failed(name, path);
    }
    zipClose(zip, nullptr);
}

namespace {

// Raw deflate of the pieces handed to it; a full flush after each piece lets a piece's bytes be repeated.
class Deflater {
public:
    Deflater()
    {
        // Negative window bits give raw deflate without zlib's header and trailer, the form a zip
        // entry holds.
        if (deflateInit2(&stream_, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) failed(QStringLiteral("deflateInit2"), {});
    }
    ~Deflater() { deflateEnd(&stream_); }
    QByteArray piece(const QByteArray& bytes, int flush)
    {
        QByteArray out;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream_.avail_in = uInt(bytes.size());
        char buffer[65536];
        int status = Z_OK;
        // A full buffer may mean that more output is waiting, so the loop goes on until one is
        // left partly empty: 150,000 bytes come out as 65,536, 65,536 and 18,928. Finishing must
        // also reach Z_STREAM_END, after which the object can take no more pieces.
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            status = deflate(&stream_, flush);
            if (status == Z_STREAM_ERROR) failed(QStringLiteral("deflate"), {});
            out.append(buffer, qsizetype(sizeof buffer - stream_.avail_out));
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return out;
    }

private:
    z_stream stream_{};
};

quint32 crcOf(const QByteArray& bytes)
{
    return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

}  // namespace

Deflated deflated(const QByteArray& content)
{
    Deflater d;
    return {d.piece(content, Z_FINISH), content.size(), crcOf(content)};
}

Deflated deflatedRepeat(const QByteArray& head, const QByteArray& unit, qint64 size)
{
    // The block is made of whole units and reaches at least 1 MB: a unit of 3 bytes is repeated
    // 349,526 times, for 1,048,578 bytes. The unit must not be empty, or the block would never
    // grow.
    QByteArray block;
    while (block.size() < (1 << 20)) block += unit;
    Deflater d;
    Deflated r{d.piece(head, Z_FULL_FLUSH), head.size(), crcOf(head)};
    // The full flush after the head and after the block ends each on a byte boundary and clears
    // the compressor's history. The block's bytes therefore refer to nothing before them and can
    // be appended any number of times.
    const QByteArray blockDeflated = d.piece(block, Z_FULL_FLUSH);
    const uLong blockCrc = crcOf(block);
    // Whole blocks are added, so the result can pass the size by less than one block. With a head
    // of 100 bytes, a block of 1,048,576 and a size of 3,000,000, three blocks give 3,145,828. A
    // head that already reaches the size gets none.
    while (r.size < size) {
        r.data += blockDeflated;
        // The CRC of the joined data comes from the two CRCs and the second part's length, without
        // going over the inflated bytes.
        r.crc = quint32(crc32_combine(r.crc, blockCrc, z_off_t(block.size())));
        r.size += block.size();
    }
    // The empty last piece writes the closing block, without which a reader would find no end to
    // the stream.
    r.data += d.piece({}, Z_FINISH);
    return r;
}

void writeRawZip(const QString& path, const QList<RawZipEntry>& entries)
{
    QFile::remove(path);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) failed(QStringLiteral("zipOpen64"), path);
    for (const RawZipEntry& e : entries) {
        zip_fileinfo info{};
        // Only the size can be made to differ: a declared size of 10 over 5,000 inflated bytes is
        // written as 10, while the CRC stays that of the content.
        const qint64 declared = e.declaredSize < 0 ? e.content.size : e.declaredSize;
        // The 1 after the compression level opens the entry as raw, so minizip copies the deflated
        // bytes untouched. It cannot work out the inflated size and CRC from them, so the raw
        // close has to supply both.
        if (zipOpenNewFileInZip2_64(zip, e.name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 1, e.zip64 ? 1 : 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, e.content.data.constData(), unsigned(e.content.data.size())) != ZIP_OK ||
            zipCloseFileInZipRaw64(zip, ZPOS64_T(declared), e.content.crc) != ZIP_OK)
            failed(e.name, path);
    }
    zipClose(zip, nullptr);
}

}  // namespace fw::testing
