/*
 * Writes small fixed-width files to a temporary folder, reads each through FonteTextoFixo and
 * checks what comes out: how many rows were handed over and how the refusal is worded. imovel()
 * and rua() lay out one line each for the two kinds of register, utf8() joins lines into a file's
 * bytes, and le() does the reading and turns a thrown fw::Error into text. Both tests are tables
 * of cases run through le(), so a new case needs just a row. The first covers characters the
 * database cannot hold, the second a last line without a line end.
 */
#include "imports/FonteTextoFixo.h"
#include "framework/Error.h"
#include "imports/testing/LinhaFixa.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using imports::SecaoEspecial;
using S = SecaoEspecial;
using Linha = imports::testing::LinhaFixa;

// A property line: its last field, "01" at column 512, ends at column 513, the end of record that
// the cut-copy refusal names.
QString imovel(const QString& dono, const QString& codigo)
{
    return Linha().em(13, dono).em(97, "1").em(180, "00000001").em(321, "12345678901").em(362, codigo).em(457, "004000")
        .em(463, "00").em(512, "01");
}

// A street line: the eight-digit key fills columns 1 to 8, the name starts at 9 and the district
// at 42.
QString rua(const QString& chave, const QString& nome, const QString& bairro)
{
    return Linha().em(1, chave).em(9, nome).em(42, bairro).ate(71);
}

// Ends each line with CR LF, the last one too, so a case about an unended last line has to build
// its bytes without this helper.
QByteArray utf8(const QStringList& linhas)
{
    QByteArray bytes;
    for (const QString& l : linhas) bytes += l.toUtf8() + "\r\n";
    return bytes;
}

// What reading the whole file as the section gives: the rows handed over and the refusal, if any.
struct Lido {
    // Counts the empty rows handed over for skipped lines as well, and keeps the rows that came
    // before a refusal.
    int registros = 0;
    QString recusa;
};
Lido le(S secao, const QString& arquivo, const QByteArray& conteudo)
{
    // Declared before the reader, so the folder outlives it and is removed after the reading is
    // over.
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(arquivo);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    // Closed before the reading starts, so that buffered bytes are on disk.
    f.close();
    Lido lido;
    try {
        imports::FonteTextoFixo fonte(secao, caminho, {});
        fonte.abre();
        QVariantList valores;
        while (fonte.proxima(valores)) ++lido.registros;
    } catch (const fw::Error& e) {
        // Just the program's own errors become a refusal; an exception of another type leaves le()
        // and fails the test.
        lido.recusa = e.message();
    }
    return lido;
}

// A name or district in another alphabet, UTF-8 among UTF-8 lines, after the UTF-8 mark or among Windows-1252 ones:
// the line is refused naming the file, the line and the character the database cannot hold.
TEST(FonteTextoFixo, ACharacterOfAnotherAlphabetIsRefusedNamingIt)
{
    // These names have letters beyond ASCII that Windows-1252 holds, so their lines show an
    // encoding without being refused themselves.
    const QString jose = QStringLiteral("JOSÉ DA CONCEIÇÃO"), antonio = QStringLiteral("ANTÔNIO");
    const QString zhanna = QStringLiteral("ЖАННА SILVA"), atenas = QStringLiteral("ΑΘΗΝΑ SILVA");
    // This character lies beyond the 16-bit range and takes two QChars, so the refusal must quote
    // the pair whole, not half of it.
    const QString riso = QStringLiteral("MARIA \U0001F600 SILVA");
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    // toLatin1() serves for Windows-1252 here because the two agree on É, Ç, Ã and Ô; the middle
    // line alone is UTF-8.
    const QByteArray entreWindows1252 = imovel(jose, "0001").toLatin1() + "\r\n" + imovel(zhanna, "0002").toUtf8() + "\r\n" +
                                        imovel(antonio, "0003").toLatin1() + "\r\n";
    const struct { S secao; const char* arquivo; QByteArray conteudo; QString linha, caractere; } casos[] = {
        {S::ContribuintesImoveis, "CADIMO_QZ.TXT",
         utf8({imovel(jose, "0001"), imovel(zhanna, "0002"), imovel(antonio, "0003")}), "linha 2", "Ж"},
        {S::Imoveis, "CADIMO_QZ.TXT", utf8({imovel(jose, "0001"), imovel(zhanna, "0002"), imovel(antonio, "0003")}),
         "linha 2", "Ж"},
        {S::ContribuintesImoveis, "CADIMO_QZ.TXT", utf8({imovel(zhanna, "0001")}), "linha 1", "Ж"},
        {S::ContribuintesImoveis, "CADIMO_QZ.TXT",
         utf8({imovel(jose, "0001"), imovel(atenas, "0002"), imovel(antonio, "0003")}), "linha 2", "Α"},
        {S::ContribuintesImoveis, "CADIMO_QZ.TXT", utf8({imovel(jose, "0001"), imovel(riso, "0002")}), "linha 2",
         QStringLiteral("\U0001F600")},
        {S::ContribuintesImoveis, "CADIMO_QZ.TXT",
         bom + utf8({imovel(jose, "0001"), imovel(zhanna, "0002"), imovel(antonio, "0003")}), "linha 2", "Ж"},
        {S::ContribuintesImoveis, "CADIMO_QZ.TXT", bom + utf8({imovel(zhanna, "0001")}), "linha 1", "Ж"},
        {S::ContribuintesImoveis, "CADIMO_QZ.TXT", entreWindows1252, "linha 2", "Ж"},
        {S::Logradouros, "TABLOG_QZ.TXT",
         utf8({rua("00000001", QStringLiteral("RUA SÃO JOÃO"), "CENTRO"), rua("00000002", "RUA A", QStringLiteral("ЖУКОВКА"))}),
         "linha 2", "Ж"},
        {S::Logradouros, "TABLOG_QZ.TXT",
         utf8({rua("00000001", QStringLiteral("RUA SÃO JOÃO"), "CENTRO"), rua("00000002", QStringLiteral("ΟΔΟΣ ΑΘΗΝΩΝ"), "CENTRO")}),
         "linha 2", "Ο"},
        {S::Logradouros, "TABLOG_QZ.TXT",
         rua("00000001", QStringLiteral("RUA SÃO JOÃO"), "CENTRO").toLatin1() + "\r\n" +
             rua("00000002", "RUA A", QStringLiteral("ЖУКОВКА")).toUtf8() + "\r\n",
         "linha 2", "Ж"},
    };
    for (const auto& c : casos) {
        const Lido lido = le(c.secao, QString::fromLatin1(c.arquivo), c.conteudo);
        // The character is looked for between quotes, so that a letter merely occurring elsewhere
        // in the message does not pass.
        EXPECT_TRUE(lido.recusa.contains(QString::fromLatin1(c.arquivo)) && lido.recusa.contains(c.linha) &&
                    lido.recusa.contains(QStringLiteral("\"%1\"").arg(c.caractere)))
            << c.arquivo << " " << c.caractere.toStdString() << ": " << lido.recusa.toStdString();
    }
}

// A file's last line that no line end follows, short of its record: where only its width, which is where a copy
// stopped, would set it against the file's reading, the copy is told cut; where its columns agree with the file, or a
// line end follows it, it is read as any other line.
TEST(FonteTextoFixo, ALastLineShortOfItsRecordIsToldCutOnlyWhereItsWidthAloneSetsItAgainstTheFile)
{
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    // É takes two bytes, so this line is one column wider read as Windows-1252 than as UTF-8, and
    // either way far short of column 513.
    const QByteArray cortada = bom + QStringLiteral("10 JOSÉ     ").toUtf8();
    // Without rua()'s ate(71) the line stops after "CENTRO", at column 47, yet its three fields
    // stand at their columns.
    const QString ruaUtf8 = Linha().em(1, "00000001").em(9, QStringLiteral("RUA SÃO JOÃO")).em(42, "CENTRO");
    // An empty recusa means that the file must be read without refusal.
    const struct { const char* caso; S secao; const char* arquivo; QByteArray conteudo; int registros; QString recusa; } casos[] = {
        {"marked UTF-8 owner cut short", S::ContribuintesImoveis, "CADIMO_QZ.TXT", cortada, 0,
         "termina na linha 1 antes do fim do seu registro (coluna 513), sem quebra de linha depois dela: a cópia do "
         "arquivo foi cortada ali"},
        {"the same line ended", S::ContribuintesImoveis, "CADIMO_QZ.TXT", cortada + "\r\n", 0, "não se pode saber"},
        {"marked UTF-8 street, trimmed, unended", S::Logradouros, "TABLOG_QZ.TXT", bom + ruaUtf8.toUtf8(), 1, {}},
        {"UTF-8 street, trimmed, unended", S::Logradouros, "TABLOG_QZ.TXT", ruaUtf8.toUtf8(), 1, {}},
        {"Windows-1252 street, trimmed, unended", S::Logradouros, "TABLOG_QZ.TXT",
         "00000001RUA JOS\xC9                         CENTRO", 1, {}},
    };
    for (const auto& c : casos) {
        const Lido lido = le(c.secao, QString::fromLatin1(c.arquivo), c.conteudo);
        EXPECT_EQ(lido.registros, c.registros) << c.caso << ": " << lido.recusa.toStdString();
        // The empty case is tested apart because contains() with an empty string is true for
        // whatever text, and would let a refusal pass.
        EXPECT_TRUE(c.recusa.isEmpty() ? lido.recusa.isEmpty() : lido.recusa.contains(c.recusa))
            << c.caso << ": " << lido.recusa.toStdString();
    }
}

}  // namespace
