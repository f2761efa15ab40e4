/*
 * Writes Paradox and dBASE tables into a temporary folder, opens them with the two readers and
 * compares the rows, or the words of the refusal, with what is expected. Ordinary tables come from
 * the shared writers, level 7 dBASE ones from dbaseLevel7, and damaged ones from patch, which
 * changes the bytes of a sound table. Rows are flattened to text and errors are caught as text, so
 * that both outcomes can be listed in tables of cases.
 */
#include "framework/Error.h"
#include "framework/files/TableFile.h"
#include "framework/testing/LegacyFiles.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <future>
#include <memory>
#include <thread>

using fw::files::FieldType;
using fw::testing::LegacyField;

namespace {

// Each test gets a fixture of its own from googletest, so its folder starts empty and names such
// as BCI.DBF can recur between tests. QTemporaryDir deletes the folder with its tables when the
// fixture goes.
class TableFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    static void writeText(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The error a reader throws, or "" when it throws none.
    template <typename Work>
    static QString errorOf(Work&& work)
    {
        // Only fw::Error is turned into text. Another exception goes on to googletest, so a
        // library's own exception cannot pass for a refusal.
        try {
            work();
        } catch (const fw::Error& e) {
            return e.message();
        }
        return {};
    }
    // Flattens the table into one line a row, the record number first and then the fields: "1|
    // 0101|1234.5|10/03/2012". isNull and text both go through value(), so one field that cannot
    // be read ends the whole reading with fw::Error and no rows come back.
    static QStringList readAll(fw::files::TableFile& table)
    {
        QStringList rows;
        while (table.next()) {
            QStringList cells{QString::number(table.recordNumber())};
            for (int i = 0; i < table.fields().size(); ++i) cells << (table.isNull(i) ? QStringLiteral("<null>") : table.text(i));
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QTemporaryDir folder;
};

const QList<LegacyField> paradoxFields{{"Codigo", 'A', 10}, {"Valor", 'N'}, {"Vencimento", 'D'}};
// With the deletion flag, 10 bytes of CODIGO, 12 of VALOR and 8 of the date, a record takes 31
// bytes. The tests that patch bytes rely on these widths.
const QList<LegacyField> dbaseFields{{"CODIGO", 'C', 10}, {"VALOR", 'N', 12, 2}, {"VENCTO", 'D'}};

}  // namespace

TEST_F(TableFiles, ParadoxReadsEveryTypeAndNullInNaturalOrder)
{
    fw::testing::writeParadoxTable(path("Tabela.DB"), paradoxFields,
                                   {{" 1.01", 12.345, QDate(2012, 3, 10)},
                                    {QVariant(), QVariant(), QVariant()},
                                    {"X", 0.0, QDate(1999, 12, 31)}});
    auto table = fw::files::openParadoxTable(path("Tabela.DB"));
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->fields(), (QList<fw::files::TableField>{{0, "Codigo", FieldType::Text},
                                                             {1, "Valor", FieldType::Number},
                                                             {2, "Vencimento", FieldType::Date}}));
    ASSERT_TRUE(table->next());
    EXPECT_EQ(table->number(1)->toString(3), "12.345");  // as shown, not 12.3449999…
    EXPECT_EQ(table->date(2), QDate(2012, 3, 10));
    ASSERT_TRUE(table->next());
    EXPECT_TRUE(table->isNull(2));  // a null date is not read as a date
    EXPECT_FALSE(table->date(2).isValid());
    EXPECT_FALSE(table->number(1));
    table.reset();
    EXPECT_EQ(readAll(*fw::files::openParadoxTable(path("Tabela.DB"))),
              (QStringList{"1| 1.01|12.345|10/03/2012", "2|<null>|<null>|<null>", "3|X|0|31/12/1999"}));
}

// Rows in their natural order across the table's blocks, every one read once.
TEST_F(TableFiles, AParadoxTableOfManyBlocksIsReadInItsNaturalOrder)
{
    QList<fw::testing::LegacyRow> rows;
    QStringList written;
    for (int i = 0; i < 3000; ++i) {
        rows.append({QStringLiteral("R%1").arg(i), double(i) / 4, QDate(2000, 1, 1).addDays(i)});
        // i / 4 has an exact binary form and at most five digits (749.75), so QString::arg prints
        // it as the table should show it. For i = 7 the line is "8|R7|1.75|08/01/2000": record
        // numbers count from 1, i from 0.
        written << QStringLiteral("%1|R%2|%3|%4").arg(i + 1).arg(i).arg(double(i) / 4).arg(QDate(2000, 1, 1).addDays(i).toString("dd/MM/yyyy"));
    }
    fw::testing::writeParadoxTable(path("Iptu.DB"), paradoxFields, rows);
    EXPECT_EQ(readAll(*fw::files::openParadoxTable(path("Iptu.DB"))), written);
}

TEST_F(TableFiles, TextsAreReadInTheTablesOwnCodePage)
{
    const QByteArray conceicao("CONCEI\x80\xC7O");  // CONCEIÇÃO in code page 850
    fw::testing::writeParadoxTable(path("cp850.db"), {{"Nome", 'A', 20}}, {{conceicao}}, 850);
    fw::testing::writeDbaseTable(path("cp850.dbf"), {{"NOME", 'C', 20}}, {{conceicao}}, 2);
    fw::testing::writeDbaseTable(path("cp1252.dbf"), {{"NOME", 'C', 20}}, {{QStringLiteral("CONCEIÇÃO")}}, 87);
    // no language driver: the code page file beside the table says it, by number or by name
    fw::testing::writeDbaseTable(path("utf8.dbf"), {{"NOME", 'C', 20}}, {{QStringLiteral("CONCEIÇÃO").toUtf8()}}, 0);
    // This name is in capitals while the table is utf8.dbf, so on a case-sensitive file system the
    // two match only when case is ignored. The line break after "UTF-8" is not part of the
    // encoding's name.
    writeText(path("UTF8.CPG"), "UTF-8\n");
    fw::testing::writeDbaseTable(path("oem850.dbf"), {{"NOME", 'C', 20}}, {{conceicao}}, 0);
    writeText(path("oem850.cpg"), "CP850");
    // the Portuguese DOS code page (language driver 0x24), whose Ã code page 850 reads as Ä
    const QByteArray conceicao860("CONCEI\x80\x8EO");
    fw::testing::writeParadoxTable(path("cp860.db"), {{"Nome", 'A', 20}}, {{conceicao860}}, 860);
    fw::testing::writeDbaseTable(path("cp860.dbf"), {{"NOME", 'C', 20}}, {{conceicao860}}, 0x24);
    for (const QString& name : {"cp850.db", "cp850.dbf", "cp1252.dbf", "utf8.dbf", "oem850.dbf", "cp860.db", "cp860.dbf"}) {
        auto table = name.endsWith("db") ? fw::files::openParadoxTable(path(name)) : fw::files::openDbaseTable(path(name));
        ASSERT_TRUE(table->next());
        EXPECT_EQ(table->text(0), QStringLiteral("CONCEIÇÃO")) << name.toStdString();
    }
}

// A table whose header names another code page than its texts were written in (a DOS program's table re-stamped
// Windows-1252, the reverse, UTF-8 texts under a Windows-1252 header) is read as its texts were written: the header's
// byte is a lean, the texts decide. Every column read as written.
TEST_F(TableFiles, ATableWhoseHeaderNamesAnotherCodePageIsReadAsItsTextsWereWritten)
{
    // "JOSÉ DA CONCEIÇÃO", "PADARIA SÃO JOÃO LTDA", "ANTÔNIO ARAÚJO" in each encoding, from its standard's table
    const QList<QByteArray> cp850{"JOS\x90 DA CONCEI\x80\xC7O", "PADARIA S\xC7O JO\xC7O LTDA", "ANT\xE2NIO ARA\xE9JO"};
    // A \x escape takes in every hex digit after it, so a letter from A to F straight after one
    // would change the byte. In these texts a blank, a backslash or a letter past F follows.
    const QList<QByteArray> cp1252{"JOS\xC9 DA CONCEI\xC7\xC3O", "PADARIA S\xC3O JO\xC3O LTDA", "ANT\xD4NIO ARA\xDAJO"};
    const QList<QByteArray> utf8{"JOS\xC3\x89 DA CONCEI\xC3\x87\xC3\x83O", "PADARIA S\xC3\x83O JO\xC3\x83O LTDA",
                                 "ANT\xC3\x94NIO ARA\xC3\x9AJO"};
    const QStringList read{"1|JOSÉ DA CONCEIÇÃO|10.5|01/03/2014", "2|PADARIA SÃO JOÃO LTDA|20|02/03/2014",
                           "3|ANTÔNIO ARAÚJO|30|03/03/2014"};
    // codePage is what the header will claim, not what the texts were written in: the two disagree
    // in each case.
    const struct { const char* name; QList<QByteArray> texts; int codePage; } cases[] = {
        {"BCI.DBF", cp850, 1252},   // a DOS program's table re-stamped Windows-1252
        {"DONOS.DBF", cp1252, 850},  // the reverse
        {"UTF8.DBF", utf8, 1252},    // UTF-8 texts under a Windows-1252 header
        {"Dos.DB", cp850, 1252},
        {"Windows.DB", cp1252, 850},
    };
    for (const auto& c : cases) {
        QList<fw::testing::LegacyRow> rows;
        const double values[] = {10.5, 20, 30};
        for (int i = 0; i < 3; ++i) rows.append({c.texts[i], values[i], QDate(2014, 3, i + 1)});
        const QString name = QString::fromLatin1(c.name);
        QString message;
        QStringList got;
        if (name.endsWith(".DB")) {
            fw::testing::writeParadoxTable(path(name), {{"Nome", 'A', 30}, {"Valor", 'N'}, {"Data", 'D'}}, rows, c.codePage);
            message = errorOf([&] { got = readAll(*fw::files::openParadoxTable(path(name))); });
        } else {
            fw::testing::writeDbaseTable(path(name), {{"NOME", 'C', 30}, {"VALOR", 'N', 12, 2}, {"DATA", 'D'}}, rows,
                                         c.codePage == 850 ? 2 : 87);
            message = errorOf([&] { got = readAll(*fw::files::openDbaseTable(path(name))); });
        }
        EXPECT_EQ(message.toStdString(), "") << c.name;
        EXPECT_EQ(got.join(u'\n').toStdString(), read.join(u'\n').toStdString()) << c.name;
    }
}

// The {1} deletes the second record, counted from 0. rowCount() still says 4 and recordNumber()
// goes from 1 to 3, because the numbers are places in the file and not a count of the rows
// returned. The blanks before "0101" stay, while 1234.50 loses its last zero.
TEST_F(TableFiles, DbaseReadsEveryTypeAndNullKeepsLeadingBlanksAndSkipsDeletedRecords)
{
    fw::testing::writeDbaseTable(path("BCI.DBF"), dbaseFields,
                                 {{"  0101", "1234.50", QDate(2012, 3, 10)},
                                  {"APAGADO", 1.0, QDate(2000, 1, 1)},
                                  {QVariant(), QVariant(), QVariant()},
                                  {"Z", 87.5, QDate(1999, 12, 31)}},
                                 87, {1});
    auto table = fw::files::openDbaseTable(path("BCI.DBF"));
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->fields()[2], (fw::files::TableField{2, "VENCTO", FieldType::Date}));
    EXPECT_EQ(readAll(*table), (QStringList{"1|  0101|1234.5|10/03/2012", "3|<null>|<null>|<null>", "4|Z|87.5|31/12/1999"}));
}

// dBASE and Clipper write a number that outgrew its field's width as asterisks: its value is lost, not empty.
TEST_F(TableFiles, ADbaseNumberOfAsterisksIsRefusedNamingTheRecordAndTheField)
{
    const QString estourado = QStringLiteral("registro 1, campo VALOR: número que não coube na largura do campo, gravado "
                                             "como asteriscos \"%1\"");
    // Only asterisks, with or without blanks before them, count as a number that outgrew its
    // field. Twelve blanks are a null, and asterisks mixed with digits or a sign, as in "12*4.5"
    // and "-***", are an invalid number.
    const struct { QString escrito; QString lido; } casos[] = {
        {"************", estourado.arg("************")}, {"     *******", estourado.arg("*******")},
        {"*", estourado.arg("*")}, {"            ", "<null>"},
        {"     1234.50", "1234.5"}, {"      12*4.5", "registro 1, campo VALOR: número inválido \"12*4.5\""},
        {"        -***", "registro 1, campo VALOR: número inválido \"-***\""},
    };
    for (const auto& c : casos) {
        fw::testing::writeDbaseTable(path("VALORES.DBF"), dbaseFields, {{"A", c.escrito, QVariant()}});
        QStringList lidas;
        const QString erro = errorOf([&] { lidas = readAll(*fw::files::openDbaseTable(path("VALORES.DBF"))); });
        // One expression compares either outcome. A row such as "1|A|1234.5|<null>" is cut to its
        // part 2, counted from 0, which is VALOR. An error loses what stands before its first ": "
        // (the file and "danificada") and keeps the rest, with the later ": " after "campo VALOR".
        EXPECT_EQ(erro.isEmpty() ? lidas.value(0).section(u'|', 2, 2) : erro.section(QStringLiteral(": "), 1, -1),
                  c.lido) << c.escrito.toStdString();
    }
}

// Three kinds of bad file: cut short, filled with one letter, and never created (Nada.DB and
// Nada.DBF). For all of them the message must name the file; for Iptu.DB it must also say that the
// file is truncated.
TEST_F(TableFiles, AMissingDamagedOrTruncatedTableIsRefusedByName)
{
    QList<fw::testing::LegacyRow> rows;
    for (int i = 0; i < 300; ++i) rows.append({QStringLiteral("%1").arg(i), double(i), QDate(2000, 1, 1)});
    fw::testing::writeParadoxTable(path("Iptu.DB"), paradoxFields, rows);
    fw::testing::writeDbaseTable(path("LOGRA.DBF"), dbaseFields, rows);
    for (const QString& name : {"Iptu.DB", "LOGRA.DBF"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The dBASE records alone take 300 * 31 = 9300 bytes, so the cut leaves the header whole,
        // still counting 300, and loses nearly a hundred records.
        f.resize(f.size() - 3000);
    }
    QFile lixo(path("Lixo.DB"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(4096, 'x'));
    // Closing writes out what QFile still buffers; a copy made earlier could lack those bytes.
    lixo.close();
    QFile::copy(path("Lixo.DB"), path("Lixo.DBF"));

    const auto refusal = [&](const QString& name) {
        return errorOf([&] {
            auto table = name.endsWith(".DB") ? fw::files::openParadoxTable(path(name)) : fw::files::openDbaseTable(path(name));
            // A table may open well and break off later, so the rows are read until the break is
            // reached.
            while (table->next()) {}
        });
    };
    for (const QString& name : {"Iptu.DB", "LOGRA.DBF", "Lixo.DB", "Lixo.DBF", "Nada.DB", "Nada.DBF"}) {
        const QString message = refusal(name);
        EXPECT_TRUE(message.contains(name)) << name.toStdString() << ": " << message.toStdString();
    }
    EXPECT_TRUE(refusal("Iptu.DB").contains("truncado"));
}

// The tables have no rows, since requireFields looks only at the fields the header declares. The
// checks are names in another order, a type that differs, a position past the end (5 in a table of
// two fields) and a name that differs in case alone, which is accepted.
TEST_F(TableFiles, ATableWithAFieldMovedIsRefusedNamingIt)
{
    fw::testing::writeDbaseTable(path("LOGRA.DBF"), {{"LOG_NOME", 'C', 25}, {"LOG_CODI", 'C', 4}}, {});
    fw::testing::writeParadoxTable(path("Logradouros.DB"), {{"Cod_Logradouro", 'A', 6}, {"Logradouro", 'N'}}, {});
    auto dbase = fw::files::openDbaseTable(path("LOGRA.DBF"));
    auto paradox = fw::files::openParadoxTable(path("Logradouros.DB"));
    EXPECT_EQ(errorOf([&] { dbase->requireFields({{0, "log_codi", FieldType::Text}}); }),
              "Tabela LOGRA.DBF recusada: o campo 0 deveria ser log_codi (texto), mas é LOG_NOME (texto).");
    EXPECT_TRUE(errorOf([&] { paradox->requireFields({{1, "Logradouro", FieldType::Text}}); }).contains("Logradouro (número)"));
    EXPECT_TRUE(errorOf([&] { paradox->requireFields({{5, "Bairro", FieldType::Text}}); }).contains("Bairro"));
    EXPECT_EQ(errorOf([&] { paradox->requireFields({{0, "COD_LOGRADOURO", FieldType::Text}}); }), "");
}

namespace {

// The file's bytes, changed by `change`.
void patch(const QString& path, const std::function<void(QByteArray&)>& change)
{
    // The whole file is read, emptied and written again, so `change` may lengthen or shorten it as
    // well as alter bytes in place.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    change(bytes);
    f.resize(0);
    f.seek(0);
    f.write(bytes);
}

void putLittleEndian(QByteArray& bytes, int at, quint32 value, int size)
{
    // Lowest byte first: 0xFFF0 in 2 bytes is written as F0 FF. Bits beyond `size` are dropped,
    // and at + size must not pass the end, since indexing does not make the array grow.
    for (int i = 0; i < size; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A level 7 dBASE table as dBASE for Windows writes it: after the first 32 bytes the language driver's name, then
// 48 bytes for each field (a name of up to 31 characters), the fields' end and their properties; records as earlier
// levels keep them. `version` 0x04, or 0x8C with a memo file; `driver` the language driver byte, often left 0.
QByteArray dbaseLevel7(quint8 version, quint8 driver, const QByteArray& driverName, const QList<LegacyField>& fields,
                       const QList<QList<QByteArray>>& rows)
{
    QByteArray declared;
    // Starts at 1 for the deletion flag before a record's fields. The five fields of `ruas` then
    // give 1 + 4 + 25 + 2 + 2 + 10 = 44.
    int recordLength = 1;
    for (const LegacyField& f : fields) {
        QByteArray field(48, '\0');
        field.replace(0, int(f.name.size()), f.name.toLatin1());
        field[32] = f.type;
        field[33] = char(f.size);
        field[34] = char(f.decimals);
        declared += field;
        recordLength += f.size;
    }
    const QByteArray properties(16, '\0');  // none: no defaults, limits or constraints
    QByteArray head(68, '\0');
    head[0] = char(version);
    head[1] = char(114), head[2] = 5, head[3] = 20;  // last changed 20/05/2014
    putLittleEndian(head, 4, quint32(rows.size()), 4);
    // The header's length is also where the first record begins: after the 68 bytes, the fields,
    // the 0x0D that ends them and the properties. For `ruas` that is 68 + 240 + 1 + 16 = 325.
    putLittleEndian(head, 8, quint32(68 + declared.size() + 1 + properties.size()), 2);
    putLittleEndian(head, 10, quint32(recordLength), 2);
    head[29] = char(driver);
    head.replace(32, int(driverName.size()), driverName);
    QByteArray records;
    for (const QList<QByteArray>& row : rows) {
        records += ' ';
        // Text is padded on the right, numbers and dates on the left, and the final `true` cuts a
        // longer value, so each record is exactly recordLength bytes. A missing cell becomes
        // blanks.
        for (int i = 0; i < fields.size(); ++i)
            records += fields[i].type == 'C' ? row.value(i).leftJustified(fields[i].size, ' ', true)
                                             : row.value(i).rightJustified(fields[i].size, ' ', true);
    }
    return head + declared + '\x0D' + properties + records + '\x1A';
}

// The fields of LOGRA.DBF.
const QList<LegacyField> ruas{{"LOG_CODI", 'C', 4}, {"LOG_NOME", 'C', 25}, {"LOG_TIPO", 'C', 2}, {"LOG_DIST", 'C', 2},
                              {"INTREF", 'N', 10}};
const QList<QList<QByteArray>> duasRuas{{"0001", "DAS FLORES", "R", "01", "1"}, {"0002", "S\xC3O JO\xC3O", "AV", "02", "2"}};

}  // namespace

// Damaged tables built from a sound one, each refused naming the file and what is wrong, in Portuguese, with a
// library's own English only in the details; or read right.
TEST_F(TableFiles, AHeaderThatLiesOrAFolderInPlaceOfTheTableIsRefusedInPortuguese)
{
    const QList<fw::testing::LegacyRow> rows{{"A", 1.0, QDate(2000, 1, 1)}, {"B", 2.0, QDate(2000, 1, 2)}};
    // Each of these helpers writes a sound table, changes it and returns its name, so the files
    // are made while the table of cases below is filled in, before the loop opens the first.
    const auto dbase = [&](const QString& name, const std::function<void(QByteArray&)>& change) {
        fw::testing::writeDbaseTable(path(name), dbaseFields, rows);
        patch(path(name), change);
        return name;
    };
    const auto level7 = [&](const QString& name, const std::function<void(QByteArray&)>& change) {
        writeText(path(name), dbaseLevel7(0x04, 0, "DBWINUS0", ruas, duasRuas));
        patch(path(name), change);
        return name;
    };
    const auto paradox = [&](const QString& name, const std::function<void(QByteArray&)>& change) {
        fw::testing::writeParadoxTable(path(name), paradoxFields, rows);
        patch(path(name), change);
        return name;
    };
    // dBASE: the records counted at bytes 4-7, the record's length at 10-11; Paradox: the record size at 0-1
    const auto recordLength = [&](const QString& name) {
        QFile f(path(name));
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a lambda that returns
        // int cannot do.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(12);
        return int(quint8(head[10])) | int(quint8(head[11])) << 8;
    };
    QDir(folder.path()).mkdir("PASTA.DBF");
    QDir(folder.path()).mkdir("Pasta.DB");
    const QString sound = dbase("SOUND.DBF", [](QByteArray&) {});
    const int length = recordLength(sound);
    // An empty `says` means that the table is read without an error and yields `rows` rows;
    // otherwise the message must hold both the name and the text, and no rows come back. In
    // LONGO7.DBF, LOG_NOME starts after the flag and the 4 bytes of LOG_CODI, at byte 5, and its
    // 25 bytes do not fit in 9. Paradox records have no such flag, so Codigo starts at byte 0.
    const struct { QString name; const char* says; int rows; } cases[] = {
        {dbase("MENOS.DBF", [](QByteArray& b) { putLittleEndian(b, 4, 1, 4); }),
         "danificada: o cabeçalho conta 1 registro(s), mas o arquivo tem 2", 0},
        {dbase("SEMFIM.DBF", [](QByteArray& b) { if (b.endsWith('\x1A')) b.chop(1); }), "", 2},
        {dbase("COMFIM.DBF", [](QByteArray& b) { if (!b.endsWith('\x1A')) b.append('\x1A'); }), "", 2},
        {dbase("MENOSCOMFINS.DBF", [&](QByteArray& b) { putLittleEndian(b, 4, 1, 4); b.append(QByteArray(length, '\x1A')); }),
         "danificada: o cabeçalho conta 1 registro(s), mas o arquivo tem 2", 0},
        {dbase("MENOSNULS.DBF", [&](QByteArray& b) {  // the uncounted record's last field of NULs, then padding
             // The header is made to count one record while two are there. The second now ends in
             // NUL bytes, 8 of its own and 3 of padding, and must still count as a record because
             // its first 23 bytes hold data.
             putLittleEndian(b, 4, 1, 4);
             if (b.endsWith('\x1A')) b.chop(1);
             b.replace(b.size() - 8, 8, QByteArray(8, '\0'));
             b.append(QByteArray(3, '\0'));
         }),
         "danificada: o cabeçalho conta 1 registro(s), mas o arquivo tem 2", 0},
        {dbase("DEPOISDOFIM.DBF", [&](QByteArray& b) {  // a record after the end-of-file mark
             // With the mark last, size - 1 - length is where the last record begins. Its copy
             // lands behind the mark and must be counted as a third record, not passed over as
             // padding.
             if (!b.endsWith('\x1A')) b.append('\x1A');
             b.append(b.mid(b.size() - 1 - length, length));
         }),
         "danificada: o cabeçalho conta 2 registro(s), mas o arquivo tem 3", 0},
        {"PASTA.DBF", "PASTA.DBF é uma pasta, não um arquivo.", 0},
        {level7("CURTO7.DBF", [](QByteArray& b) { putLittleEndian(b, 8, 60, 2); }), "danificada: cabeçalho ilegível", 0},
        {level7("LONGO7.DBF", [](QByteArray& b) { putLittleEndian(b, 10, 9, 2); }),
         "danificada: o campo LOG_NOME (25 bytes a partir do byte 5) não cabe nos registros de 9 bytes que o "
         "cabeçalho declara", 0},
        {paradox("Menor.DB", [](QByteArray& b) { putLittleEndian(b, 0, 4, 2); }),
         "danificada: o campo Codigo (10 bytes a partir do byte 0) não cabe nos registros de 4 bytes que o cabeçalho "
         "declara", 0},
        {paradox("Maior.DB", [](QByteArray& b) { putLittleEndian(b, 0, quint8(b[0]) + 40, 2); }),
         "danificada: o cabeçalho declara registros de", 0},
        {paradox("Gigante.DB", [](QByteArray& b) { putLittleEndian(b, 0, 0xFFF0, 2); }), "danificada: o", 0},
        {"Pasta.DB", "Pasta.DB é uma pasta, não um arquivo.", 0},
    };
    for (const auto& c : cases) {
        QStringList read;
        const QString message = errorOf([&] {
            auto table = c.name.endsWith(".DB") ? fw::files::openParadoxTable(path(c.name)) : fw::files::openDbaseTable(path(c.name));
            read = readAll(*table);
        });
        EXPECT_TRUE(*c.says ? message.contains(c.name) && message.contains(QString::fromUtf8(c.says)) : message.isEmpty())
            << c.name.toStdString() << ": " << message.toStdString();
        EXPECT_EQ(read.size(), c.rows) << c.name.toStdString();
    }
}

// The library's English ("Paradox file has unknown table size", "Could not find record") goes to the details.
TEST_F(TableFiles, ALibrarysOwnWordsGoToTheDetailsOnly)
{
    writeText(path("Lixo.DB"), QByteArray(4096, '\0'));
    try {
        // No row is asked for: the refusal has to come from the opening. The whole message is
        // compared, so nothing of the library's words can be in it.
        fw::files::openParadoxTable(path("Lixo.DB"));
        FAIL();
    } catch (const fw::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tabela %1 danificada: cabeçalho ilegível").arg(QDir::toNativeSeparators(path("Lixo.DB"))));
    }
}

// Tables the library would loop in for ever or read outside of: a header's encryption field changed, a data block
// that follows itself or leaves the file, a table cut short. Each is refused as damaged at once, naming what is
// wrong (the opening runs apart: a table that still hangs fails the test after a few seconds instead of holding it).
TEST_F(TableFiles, AParadoxTableTheLibraryWouldLoopInIsRefusedAtOnce)
{
    const QList<fw::testing::LegacyRow> rows{{"A", 1.0, QDate(2000, 1, 1)}, {"B", 2.0, QDate(2000, 1, 2)}};
    const auto paradox = [&](const QString& name, const std::function<void(QByteArray&)>& change) {
        fw::testing::writeParadoxTable(path(name), paradoxFields, rows);
        patch(path(name), change);
        return name;
    };
    // the header's size at bytes 2-3, its blocks' count at 12-13, the first block at 14-15; a block begins with the
    // number of the next one
    const auto headerSize = [](const QByteArray& b) { return int(quint8(b[2])) | int(quint8(b[3])) << 8; };
    // XOR flips one bit whatever the byte was, so the encryption field surely changes. The table
    // has a single data block, right after the header, so the two bytes at headerSize are its
    // link: 1 makes it follow itself and 7 leads out of the file. SemBloco.DB loses one byte,
    // which is enough to leave its last block incomplete.
    const struct { QString name; const char* says; } cases[] = {
        {paradox("Cifra.DB", [](QByteArray& b) { b[0x25] = char(b[0x25] ^ 0x01); }), "cifrada"},
        {paradox("Cifra4.DB", [](QByteArray& b) { b[0x5E] = char(b[0x5E] ^ 0x40); }), "cifrada"},
        {paradox("Circulo.DB", [&](QByteArray& b) { putLittleEndian(b, headerSize(b), 1, 2); }),
         "o bloco 1 aponta para o bloco 1, que já veio antes"},
        {paradox("Fora.DB", [&](QByteArray& b) { putLittleEndian(b, headerSize(b), 7, 2); }),
         "o bloco 1 aponta para o bloco 7, fora dos 1 blocos do arquivo"},
        {paradox("Primeiro.DB", [](QByteArray& b) { putLittleEndian(b, 14, 3, 2); }), "o primeiro bloco de dados (3)"},
        {paradox("Cortada.DB", [](QByteArray& b) { b.truncate(96); }), "truncado: tem 96 bytes"},
        {paradox("Curta.DB", [](QByteArray& b) { b.truncate(40); }), "o arquivo tem 40 bytes"},
        {paradox("SemBloco.DB", [](QByteArray& b) { b.chop(1); }), "truncado"},
        {paradox("Blocos.DB", [](QByteArray& b) { putLittleEndian(b, 12, 0xFFFF, 2); }), "truncado"},
        {paradox("Versao.DB", [](QByteArray& b) { b[0x39] = 13; }), "versão do formato (13)"},
    };
    for (const auto& c : cases) {
        // Owned by the test and the thread together: if the opening hangs, the test goes on
        // without the thread, which must still hold a live promise. The path is copied into the
        // thread for the same reason.
        auto said = std::make_shared<std::promise<QString>>();
        std::thread([said, file = path(c.name)] {
            QString message;
            try {
                // Either the opening or the first next() may refuse. If neither does, the message
                // stays empty and the check below fails.
                fw::files::openParadoxTable(file)->next();
            } catch (const fw::Error& e) {
                message = e.message();
            }
            said->set_value(message);
        }).detach();
        auto told = said->get_future();
        // A detached thread is not waited for, whereas a future from std::async would block in its
        // destructor until the opening ended. So a hang costs five seconds and ends the test here.
        ASSERT_EQ(told.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.name.toStdString() << " hangs";
        const QString message = told.get();
        EXPECT_TRUE(message.contains(c.name + " danificada") && message.contains(QString::fromUtf8(c.says)))
            << c.name.toStdString() << ": " << message.toStdString();
    }
}

// dBASE tables as their writers leave them: each read, its values as stored.
TEST_F(TableFiles, ADbaseTableAsWritersLeaveItIsRead)
{
    const QList<fw::testing::LegacyRow> rows{{"A", 1.5, QDate(2000, 1, 1)}, {"B", 2.0, QDate(2000, 1, 2)}};
    // The deletion flag, CODIGO, VALOR and VENCTO: 31 bytes. Within a record VALOR therefore
    // starts at 11 and VENCTO at 23, the offsets used in the cases.
    const int record = 1 + 10 + 12 + 8;
    // The bytes of a field (its offset in the record) of the record `r`, from 0; the header's length at bytes 8-9.
    const auto field = [&](QByteArray& b, int r, int offset, const QByteArray& bytes) {
        // Record r starts at header + r * 31, so `field` with r = 1 and offset 23 reaches the date
        // of the second record. It replaces as many bytes as it is given, so nothing after them
        // moves.
        const int header = int(quint8(b[8])) | int(quint8(b[9])) << 8;
        b.replace(header + r * record + offset, bytes.size(), bytes);
    };
    // Inside a number or a date NUL bytes count as blanks: all NULs give a null, and "   1.5"
    // followed by six NULs gives 1.5. MARKS.DBF gets 36 more bytes at its end and NULS.DBF 93,
    // both more than the 31 of a record, yet neither gains a row.
    const struct { const char* name; std::function<void(QByteArray&)> change; QStringList read; } cases[] = {
        {"SOUND.DBF", [](QByteArray&) {}, {"1|A|1.5|01/01/2000", "2|B|2|02/01/2000"}},
        {"NULNUMBER.DBF", [&](QByteArray& b) { field(b, 0, 11, QByteArray(12, '\0')); },
         {"1|A|<null>|01/01/2000", "2|B|2|02/01/2000"}},
        {"NULDATE.DBF", [&](QByteArray& b) { field(b, 1, 23, QByteArray(8, '\0')); },
         {"1|A|1.5|01/01/2000", "2|B|2|<null>"}},
        {"BLANKS.DBF", [&](QByteArray& b) { field(b, 1, 11, QByteArray(12, ' ')); },
         {"1|A|1.5|01/01/2000", "2|B|<null>|02/01/2000"}},
        {"PADDED.DBF", [&](QByteArray& b) { field(b, 0, 11, QByteArray("   1.5") + QByteArray(6, '\0')); },
         {"1|A|1.5|01/01/2000", "2|B|2|02/01/2000"}},
        {"MARKS.DBF", [&](QByteArray& b) { b.append(QByteArray(record + 5, '\x1A')); },
         {"1|A|1.5|01/01/2000", "2|B|2|02/01/2000"}},
        {"NULS.DBF", [&](QByteArray& b) { b.append(QByteArray(3 * record, '\0')); },
         {"1|A|1.5|01/01/2000", "2|B|2|02/01/2000"}},
        {"MIXED.DBF", [&](QByteArray& b) { if (b.endsWith('\x1A')) b.chop(1); b.append("\0\x1A\x1A\0\0\x1A"); },
         {"1|A|1.5|01/01/2000", "2|B|2|02/01/2000"}},
    };
    for (const auto& c : cases) {
        fw::testing::writeDbaseTable(path(c.name), dbaseFields, rows);
        patch(path(c.name), c.change);
        QStringList read;
        const QString message = errorOf([&] { read = readAll(*fw::files::openDbaseTable(path(c.name))); });
        EXPECT_EQ(message, "") << c.name;
        EXPECT_EQ(read, c.read) << c.name;
    }
}

// Tables as their writers wrote them: dBASE of the Portuguese DOS code page, level 7 dBASE (its language driver
// named in the header, 48 bytes for each field), Paradox amounts in money fields. Each read as stored, its fields as
// declared.
TEST_F(TableFiles, TablesAsTheirWritersWroteThemAreRead)
{
    using Fields = QList<fw::files::TableField>;
    const QList<LegacyField> pessoas{{"NOME", 'C', 30}, {"VALOR", 'N', 12, 2}};
    // dbaseLevel7 takes every width from the field's size, so the date has to state its 8 here.
    const QList<LegacyField> longos{{"NOME_DO_PROPRIETARIO", 'C', 30}, {"VALOR_VENAL", 'N', 14, 2}, {"PAGO_EM", 'D', 8}};
    const QList<LegacyField> valores{{"Cod_Imovel", 'A', 17}, {"Valor_Terreno", '$'}, {"Valor_Venal", 'N'}};
    // In code page 860 0x8E is Ã and 0x86 is Á, where 850 has Ä and å, so a wrong choice would
    // show in the text.
    const QByteArray joao("JO\x8EO DA CONCEI\x80\x8EO"), sebastiao("SEBASTI\x8EO \x86VILA");  // in code page 860
    const struct {
        const char* name;
        std::function<void(const QString&)> write;
        Fields fields;
        QStringList read;
    } cases[] = {
        {"DOS860.DBF", [&](const QString& p) { fw::testing::writeDbaseTable(p, pessoas, {{joao, 10.5}, {sebastiao, 2.0}}, 0x24); },
         Fields{{0, "NOME", FieldType::Text}, {1, "VALOR", FieldType::Number}},
         {"1|JOÃO DA CONCEIÇÃO|10.5", "2|SEBASTIÃO ÁVILA|2"}},
        {"LOGRA.DBF", [&](const QString& p) { writeText(p, dbaseLevel7(0x04, 0, "DBWINUS0", ruas, duasRuas)); },
         Fields{{0, "LOG_CODI", FieldType::Text}, {1, "LOG_NOME", FieldType::Text}, {2, "LOG_TIPO", FieldType::Text},
                {3, "LOG_DIST", FieldType::Text}, {4, "INTREF", FieldType::Number}},
         {"1|0001|DAS FLORES|R|01|1", "2|0002|SÃO JOÃO|AV|02|2"}},
        {"DONOS.DBF", [&](const QString& p) {  // with a memo file, the driver by its name alone
             // The driver byte is 0, so in the header only the name DB860PT0 points to code page
             // 860. Eight blanks for a date, and empty cells that the builder fills with blanks,
             // must come back as nulls.
             writeText(p, dbaseLevel7(0x8C, 0, "DB860PT0", longos,
                                      {{joao, "150000.10", "20140301"}, {sebastiao, "87.50", "        "}, {"", "", ""}}));
         },
         Fields{{0, "NOME_DO_PROPRIETARIO", FieldType::Text}, {1, "VALOR_VENAL", FieldType::Number}, {2, "PAGO_EM", FieldType::Date}},
         {"1|JOÃO DA CONCEIÇÃO|150000.1|01/03/2014", "2|SEBASTIÃO ÁVILA|87.5|<null>", "3|<null>|<null>|<null>"}},
        {"Imoveis.DB", [&](const QString& p) {
             // 0.29 and 1.005 have no exact binary form and must come back with these digits, not
             // with those of the nearest double. The 0.0 in the last row reads as "0", unlike the
             // null beside it.
             fw::testing::writeParadoxTable(p, valores, {{"1.01.001.0001.001", 15000.10, 30000.0},
                                                         {"1.01.001.0002.001", 0.29, QVariant()},
                                                         {"1.01.001.0003.001", 99999999.99, 1.005},
                                                         {"1.01.001.0004.001", QVariant(), 0.0}});
         },
         Fields{{0, "Cod_Imovel", FieldType::Text}, {1, "Valor_Terreno", FieldType::Number}, {2, "Valor_Venal", FieldType::Number}},
         {"1|1.01.001.0001.001|15000.1|30000", "2|1.01.001.0002.001|0.29|<null>", "3|1.01.001.0003.001|99999999.99|1.005",
          "4|1.01.001.0004.001|<null>|0"}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        c.write(path(name));
        QStringList read;
        const QString message = errorOf([&] {
            auto table = name.endsWith(".DB") ? fw::files::openParadoxTable(path(name)) : fw::files::openDbaseTable(path(name));
            EXPECT_EQ(table->fields(), c.fields) << c.name;
            table->requireFields(c.fields);
            while (table->next()) {
                QStringList cells{QString::number(table->recordNumber())};
                // readable is asked before isNull, which would throw for a marked field. So,
                // unlike readAll, this loop shows such a field in its place and goes on with the
                // row.
                for (int i = 0; i < table->fields().size(); ++i)
                    cells << (!table->readable(i) ? QStringLiteral("<unreadable>") : table->isNull(i) ? QStringLiteral("<null>") : table->text(i));
                read << cells.join(u'|');
            }
        });
        EXPECT_EQ(message, "") << c.name;
        EXPECT_EQ(read.join(u'\n').toStdString(), c.read.join(u'\n').toStdString()) << c.name;
    }
}

// A field no one asks for never refuses the table: only asking for it does, naming the record and the field.
TEST_F(TableFiles, ADbaseFieldThatCannotBeReadRefusesOnlyWhenAskedFor)
{
    fw::testing::writeDbaseTable(path("BCI.DBF"), dbaseFields, {{"A", "      12*4.5", QDate(2000, 1, 1)}, {"B", 2.0, QDate()}});
    auto table = fw::files::openDbaseTable(path("BCI.DBF"));
    ASSERT_TRUE(table->next());
    EXPECT_EQ(table->text(0), "A");
    EXPECT_EQ(table->date(2), QDate(2000, 1, 1));
    EXPECT_FALSE(table->readable(1));
    EXPECT_TRUE(table->readable(0));
    EXPECT_TRUE(errorOf([&] { table->value(1); }).endsWith("danificada: registro 1, campo VALOR: número inválido \"12*4.5\""));
    // next() drops the marks of record 1 before it reads on, so VALOR can be read again in record
    // 2.
    ASSERT_TRUE(table->next());
    EXPECT_TRUE(table->readable(1));
    EXPECT_EQ(table->text(1), "2");
    EXPECT_FALSE(table->next());
}
