/*
 * Runs the Quelari import end to end: a workbook is written to disk, the form imports it, and the
 * rows it leaves are read back with SQL. The fixture keeps the sheets in folhas; a test may alter
 * them, saves them with grava(), then runs importa() and inspects the messages and the tables.
 * Tests of a refused workbook first insert one old street, so a later count of 1 in LOGRADOUROS
 * shows that the run neither deleted nor added streets. Blocks are numbered across sheets, so the
 * expected keys depend on how many blocks the earlier sheets hold.
 */
#include "framework/testing/LegacyFiles.h"
#include "imports/ImportaQuelari.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

using fw::testing::WorkbookSheet;

namespace {

class ImportaQuelari : public imports::testing::ImportacaoFixture {
protected:
    // The base SetUp comes first because the folder created here lies under lado. The folder and
    // file are written in another letter case than the form asks for (DadosQuelari/IPTU2012.xlsx),
    // so these tests also need the path lookup to ignore case.
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        // core::CEPPrefeitura is a global that the import copies into each street's CEP. It is
        // saved here and put back in TearDown so that the test value doesn't leak into other
        // tests.
        cepAnterior = core::CEPPrefeitura;
        core::CEPPrefeitura = QStringLiteral("49000-000");
        QDir(lado.path()).mkpath(QStringLiteral("DADOSQUELARI"));
        // The sheet's name appears in the error messages. Sheets 3 to 38 keep no cells, yet each
        // still gives a street and its blocks: a blank cell is read as an empty text or as 0, not
        // refused.
        for (int f = 1; f <= 38; ++f) folhas << WorkbookSheet{QStringLiteral("Rua %1").arg(f), {}};
        // sheet 1, block 0: an owner with a remark, an address with a number, a venal value and a fee as numbers
        folhas[0].cells = {{4, "B", "JOSE, ESPOLIO"}, {5, "B", "RUA A, 125"}, {6, "H", 5}, {9, "D", 80}, {11, "B", 12000},
                           // block 1: the amount typed as text
                           {20, "B", "MARIA"}, {21, "B", "RUA A, 7"}, {22, "H", "5,00"}, {27, "B", "1234,5"}};
        // sheet 2: no owner on row 4; an address without a comma
        folhas[1].cells = {{5, "B", "AVENIDA BRASIL"}, {11, "B", 500}, {20, "B", "ANA"}};
    }
    void TearDown() override
    {
        core::CEPPrefeitura = cepAnterior;
        ImportacaoFixture::TearDown();
    }
    // Writes the first quantas sheets to the one path the tests use. Changes to folhas reach the
    // import only after this call; 37 gives a workbook one sheet short of what the form requires.
    void grava(int quantas = 38)
    {
        fw::testing::writeWorkbook(lado.filePath("DADOSQUELARI/iptu2012.xlsx"), folhas.mid(0, quantas));
    }
    // Joins a property's columns into one string, given the last four digits of its key. Only the
    // owner is wrapped in COALESCE, with '~' for none: in SQL a NULL in a concatenation makes the
    // whole result NULL, so another column left empty would spoil the comparison rather than pass
    // unnoticed.
    std::string imovel(const QString& numero)
    {
        return linhas("SELECT COALESCE(I_IDCONTRIBUINTE, '~') || '|' || I_IDLOGRADOURO || '|' || NUMERO || '|' || "
                      "N_AREACONSTRUIDA || '|' || N_VVENAL || '|' || N_ALIQUOTA || '|' || N_IPTU || '|' || N_IPTULIQUIDO "
                      "|| '|' || N_TEXPEDIENTE || '|' || N_TAXAS || '|' || N_IPTUTOTAL || '|' || N_AREATERRENO || '|' || "
                      "N_VTERRENO || '|' || N_VEDIFICACAO FROM IMOVEIS WHERE IDIMOVEL = '0.000.000.0000." + numero + "'")
            .join('\n')
            .toStdString();
    }
    // The dot appended to the name tells a missing taxpayer (an empty result) from one with an
    // empty name ("."), and makes trailing blanks visible.
    std::string contribuinte(int numero)
    {
        return linhas(QStringLiteral("SELECT CONTRIBUINTE || '.' FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = %1").arg(numero))
            .join('\n')
            .toStdString();
    }
    QList<WorkbookSheet> folhas;
    QString cepAnterior;
};

}  // namespace

TEST_F(ImportaQuelari, BuildsStreetsOwnersAndPropertiesFromTheBlocksOfEverySheet)
{
    grava();
    TFrm_ImportaQuelari form;
    messages.answer(true);
    importa(form, "manut");
    ASSERT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    EXPECT_EQ(linhas("SELECT I_IDLOGRADOURO || '|' || LOGRADOURO || '|' || BAIRRO || '|' || CEP FROM LOGRADOUROS "
                     "WHERE I_IDLOGRADOURO <= 2 ORDER BY 1").join('\n').toStdString(),
              "1|RUA A|CENTRO|49000-000\n2|AVENIDA BRASIL|CENTRO|49000-000");
    // "JOSE, ESPOLIO" is cut at its first comma, so the remark doesn't reach the name.
    EXPECT_EQ(contribuinte(1), "JOSE.");
    // The number keeps the blank that follows the comma: "RUA A, 125" gives " 125". The IPTU is 1%
    // of 12000, so 120.00; the only tax is the fee of 5.00, and the total is 125.00.
    EXPECT_EQ(imovel("0001"), "1|1| 125|80.00|12000.00|1.00|120.00|120.00|5.00|5.00|125.00|0.00|0.00|12000.00");
    EXPECT_EQ(contribuinte(2), "MARIA.");
    // Amounts typed as text count like numbers: "1234,5" is 1234.50. One percent of it is 12.345,
    // stored as 12.34 and not 12.35, so the total is 12.34 + 5.00 = 17.34. The blank area cell
    // gives 0.00 because the block is complete.
    EXPECT_EQ(imovel("0002"), "2|1| 7|0.00|1234.50|1.00|12.34|12.34|5.00|5.00|17.34|0.00|0.00|1234.50");
    // sheet 1 has 42 blocks; sheet 2's first block has no owner: its number is used up and its property has none
    EXPECT_EQ(contribuinte(43), "");
    // Without a comma the number is the first 10 characters of the address, "AVENIDA BR". The
    // missing owner leaves the reference null, but the tax is still computed: 1% of 500 is 5.00,
    // with no fee to add.
    EXPECT_EQ(imovel("0043"), "~|2|AVENIDA BR|0.00|500.00|1.00|5.00|5.00|0.00|0.00|5.00|0.00|0.00|500.00");
    EXPECT_EQ(contribuinte(44), "ANA.");
    // The owner on row 20 of sheet 2 keeps number 44, because the ownerless block before it used
    // up 43. If skipped blocks were not counted, every later property would point to the wrong
    // taxpayer.
    EXPECT_EQ(linhas("SELECT I_IDCONTRIBUINTE FROM IMOVEIS WHERE IDIMOVEL = '0.000.000.0000.0044'").join("").toStdString(), "44");
    // sheet 38 is read to row 256 in both sections; sheet 16 ends on row 36, within its third owner's block
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IMOVEIS WHERE I_IDLOGRADOURO = 38").join("").toStdString(), "16");
    // Owner rows on sheet 16 are 4, 20 and 36. The third block's address row would be 37, past the
    // last row, so that block gives a taxpayer and no property.
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM IMOVEIS WHERE I_IDLOGRADOURO = 16").join("").toStdString(), "2");
    // One street per sheet, including those whose cell B5 is blank.
    EXPECT_EQ(count("LOGRADOUROS"), 38);
}

TEST_F(ImportaQuelari, AFolderInPlaceOfTheWorkbookIsToldAsAFolder)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    // Creates a directory under the workbook's own name, so the lookup finds an entry that can't
    // be opened as a file. The message then shows the name as it is on disk, unlike that of a
    // missing workbook, which shows the name looked for.
    ASSERT_TRUE(QDir(lado.path()).mkpath("DADOSQUELARI/iptu2012.xlsx"));
    TFrm_ImportaQuelari form;
    messages.answer(true);
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().toStdString(),
              QStringLiteral("Atenção, procedimento cancelado!\r\r%1 é uma pasta, não um arquivo.\r\rNada foi alterado.")
                  .arg(QDir::toNativeSeparators(lado.filePath("DADOSQUELARI/iptu2012.xlsx")))
                  .toStdString());
    EXPECT_EQ(count("LOGRADOUROS"), 1);
}

TEST_F(ImportaQuelari, AWorkbookWithFewerSheetsOrNoneChangesNothing)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    // The 37 sheets are valid in themselves, so the refusal comes from the sheet count, checked
    // before any cell is read. The message must give the number found.
    grava(37);
    TFrm_ImportaQuelari form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().contains("iptu2012.xlsx") && messages.last().contains("37")) << messages.last().toStdString();
    EXPECT_EQ(count("LOGRADOUROS"), 1);

    // a missing workbook says so; only a file of another version gets the old system's box; each once
    const QString caminho = lado.filePath("DADOSQUELARI/iptu2012.xlsx");
    QFile::remove(caminho);
    // Cleared before each further run, so that the count of one box below concerns that run alone.
    messages.clear();
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().toStdString(),
              QStringLiteral("Atenção, procedimento cancelado!\r\rPlanilha %1 não encontrada.\r\rNada foi alterado.")
                  .arg(QDir::toNativeSeparators(lado.filePath("DadosQuelari/IPTU2012.xlsx")))
                  .toStdString());  // the name looked for

    QFile antiga(caminho);
    ASSERT_TRUE(antiga.open(QIODevice::WriteOnly));
    // Signature and padding make 8 + 504 = 512 bytes: enough to be recognised by its opening
    // bytes, with no workbook inside to read.
    antiga.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));  // an Excel 97-2003 file
    antiga.close();
    messages.clear();
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u);
    // This failure is rethrown through imports::versaoIncompativel, so it has its own caption and
    // text instead of the "procedimento cancelado" message. The file's name is then found in the
    // detail.
    EXPECT_EQ(messages.messages().front().caption, "Erro");
    EXPECT_EQ(messages.messages().front().text, "Versão do Ms-ExcelIncompatível");
    EXPECT_TRUE(messages.messages().front().detail.contains("iptu2012.xlsx")) << messages.messages().front().detail.toStdString();
    EXPECT_EQ(count("LOGRADOUROS"), 1);
}

// A workbook whose first sheet inflates far beyond any real one, small on disk: refused with the size it exceeds
// before anything changes, in one box, and the program goes on.
TEST_F(ImportaQuelari, AWorkbookThatInflatesBeyondItsBoundChangesNothing)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    const QByteArray cabeca = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    // qint64(300) << 20 is 300 MB once inflated, above the 256 MB allowed for one entry. Being one
    // short text repeated, it compresses to a small file.
    const auto bomba = fw::testing::deflatedRepeat(cabeca, "<row/>", qint64(300) << 20);
    // Both ways of meeting the bound are needed. The first entry is refused for its 300 MB; the
    // second declares 4096 bytes, far below the limit, so it can be caught only by counting what
    // really comes out while inflating.
    const struct {
        qint64 declarada;
        const char* motivo;
    } casos[] = {
        {-1, "tem 300 MB descompactada, acima do limite de 256 MB por entrada"},
        {4096, "descompacta além dos 4096 bytes que declara"},
    };
    const QString caminho = lado.filePath("DADOSQUELARI/iptu2012.xlsx");
    for (const auto& c : casos) {
        // This folhas hides the fixture's member inside the loop. The grava() after the loop
        // therefore still writes the fixture's own sheets.
        QString folhas, relacoes;
        QList<fw::testing::RawZipEntry> entradas;
        for (int f = 1; f <= 38; ++f) {
            // QString::arg replaces every %1, so one call fills the name, the sheetId and the
            // r:id. The rId must match the Relationship built next to it, which leads from the
            // sheet to its XML entry.
            folhas += QStringLiteral("<sheet name=\"Rua %1\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(f);
            relacoes += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                       "relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>").arg(f);
            // Only sheet 1 carries the oversized content and the false size; the other 37 are
            // small and empty, so the workbook has its full count of sheets and the refusal can't
            // be put down to a missing one.
            entradas << fw::testing::RawZipEntry{QStringLiteral("xl/worksheets/sheet%1.xml").arg(f),
                                                 f == 1 ? bomba : fw::testing::deflated(cabeca + "</sheetData></worksheet>"),
                                                 f == 1 ? c.declarada : -1};
        }
        entradas << fw::testing::RawZipEntry{"xl/workbook.xml", fw::testing::deflated(
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas."
            "openxmlformats.org/officeDocument/2006/relationships\"><sheets>" + folhas.toUtf8() + "</sheets></workbook>")};
        entradas << fw::testing::RawZipEntry{"xl/_rels/workbook.xml.rels", fw::testing::deflated(
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relacoes.toUtf8() +
            "</Relationships>")};
        fw::testing::writeRawZip(caminho, entradas);
        TFrm_ImportaQuelari form;
        messages.clear();
        messages.answer(true);
        importa(form, "manut");
        ASSERT_EQ(messages.messages().size(), 1u) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento cancelado!\r\rPlanilha %1 inválida: entrada "
                                                  "\"xl/worksheets/sheet1.xml\" %2\r\rNada foi alterado.")
                                       .arg(QDir::toNativeSeparators(caminho), QString::fromUtf8(c.motivo)));
        EXPECT_EQ(count("LOGRADOUROS"), 1);
    }
    // A normal workbook at the same path must import after both refusals, which shows that they
    // left nothing behind that blocks a later run.
    grava();
    TFrm_ImportaQuelari form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
}

// An amount, an owner or an address the workbook holds no value for is refused naming its sheet and cell, before
// anything changes: a date, an error, a formula saved without its value, a word (never stored as 0,00).
TEST_F(ImportaQuelari, ACellThatIsNoAmountOrNoTextIsRefusedNamingItAndNothingChanges)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    using fw::testing::CellXml;
    const QString erro = QStringLiteral("é um erro da planilha, não um texto nem um número");
    const QString semValor = QStringLiteral("é uma fórmula gravada sem o seu valor; abra a planilha no Excel e salve-a de novo");
    // One bad cell per case, with its 1-based sheet and the middle part of the expected message.
    // The cells are ones the import reads: H22 is the fee of sheet 1's second block (6 + 16), and
    // B235 a venal value of sheet 38 (11 + 14 × 16), which shows that the check before any change
    // reaches the last sheet.
    const struct {
        int folha;
        fw::testing::WorkbookCell celula;
        QString mensagem;
    } casos[] = {
        {1, {6, "H", 45432, "dd/mm/yyyy"}, "Planilha \"Rua 1\", célula H6 \"45432\": está em formato de data ou hora, não é um valor."},
        {1, {9, "D", 45432, "d/m"}, "Planilha \"Rua 1\", célula D9 \"45432\": está em formato de data ou hora, não é um valor."},
        {1, {11, "B", 45432, "dd/mm/yy"}, "Planilha \"Rua 1\", célula B11 \"45432\": está em formato de data ou hora, não é um valor."},
        {1, {11, "B", QVariant::fromValue(CellXml{"", "<f>B9*150</f>"})}, "Planilha \"Rua 1\", célula B11 \"=B9*150\": " + semValor + "."},
        {1, {22, "H", QVariant::fromValue(CellXml{" t=\"e\"", "<v>#N/A</v>"})}, "Planilha \"Rua 1\", célula H22 \"#N/A\": " + erro + "."},
        {1, {22, "H", "cinco reais"}, "Planilha \"Rua 1\", célula H22 \"cinco reais\": não é um número válido."},
        // a fee, an area, a venal value: never negative, as a number or as a clerk types it
        {1, {11, "B", -12000}, "Planilha \"Rua 1\", célula B11 \"-12000\": é negativo, e esta coluna não admite valores negativos."},
        {1, {22, "H", "-7,50"}, "Planilha \"Rua 1\", célula H22 \"-7,50\": é negativo, e esta coluna não admite valores negativos."},
        {2, {9, "D", -80}, "Planilha \"Rua 2\", célula D9 \"-80\": é negativo, e esta coluna não admite valores negativos."},
        {1, {4, "B", QVariant::fromValue(CellXml{" t=\"e\"", "<f>PROCV(A4;X;2)</f><v>#NAME?</v>"})},
         "Planilha \"Rua 1\", célula B4 \"#NAME?\": " + erro + "."},
        {2, {5, "B", QVariant::fromValue(CellXml{" t=\"str\"", "<f>A5&amp;\", 7\"</f>"})},
         "Planilha \"Rua 2\", célula B5 \"=A5&\", 7\"\": " + semValor + "."},
        {38, {235, "B", QVariant::fromValue(CellXml{" t=\"e\"", "<v>#VALUE!</v>"})},
         "Planilha \"Rua 38\", célula B235 \"#VALUE!\": " + erro + "."},
    };
    const QList<WorkbookSheet> validas = folhas;
    for (const auto& c : casos) {
        // Each case starts again from the valid sheets, so the bad cell of the previous case can't
        // be the one reported.
        folhas = validas;
        auto& celulas = folhas[c.folha - 1].cells;
        // A cell already at that position is removed first, or the sheet would hold two cells with
        // the same address. Where there is none, as for D9 of sheet 2, nothing is erased.
        celulas.erase(std::remove_if(celulas.begin(), celulas.end(), [&](const fw::testing::WorkbookCell& w) {
                          return w.row == c.celula.row && w.column == c.celula.column;
                      }),
                      celulas.end());
        celulas << c.celula;
        grava();
        TFrm_ImportaQuelari form;
        messages.clear();
        messages.answer(true);
        importa(form, "manut");
        ASSERT_EQ(messages.messages().size(), 1u) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(messages.last().toStdString(),
                  ("Atenção, procedimento cancelado!\r\r" + c.mensagem + "\r\rNada foi alterado.").toStdString());
        EXPECT_EQ(count("LOGRADOUROS"), 1);
        // Streets come first in the import and properties last, so both counts together show that
        // the bad cell stopped the run before its first section.
        EXPECT_EQ(count("IMOVEIS"), 0);
    }
    // a formula with the value its spreadsheet last computed is read as that value
    folhas = validas;
    folhas[0].cells[2].value = QVariant::fromValue(fw::testing::CellFormula{"=2+5", 7.0});  // H6
    grava();
    TFrm_ImportaQuelari form;
    messages.answer(true);
    importa(form, "manut");
    ASSERT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    // The fee is the saved result 7, so the taxes are 7.00 and the total is 120.00 + 7.00 =
    // 127.00.
    EXPECT_EQ(imovel("0001"), "1|1| 125|80.00|12000.00|1.00|120.00|120.00|7.00|7.00|127.00|0.00|0.00|12000.00");
}

// A sheet's register ends at its last row (36 on sheet 16, 392 on sheet 28): what stands below it, a totals row of
// words, errors and formulas without their values, is no cell of a block and is not read. The owner of a block the
// last row cuts off is still read, and so is its property when its address row is: posted with the columns its rows
// filled (owner, street, number, fee), the others empty.
TEST_F(ImportaQuelari, CellsBelowASheetsLastRowAreNotRead)
{
    using fw::testing::CellXml;
    const auto erro = QVariant::fromValue(CellXml{" t=\"e\"", "<v>#N/A</v>"});
    const auto semValor = QVariant::fromValue(CellXml{"", "<f>SOMA(D9:D36)</f>"});
    // The third block of sheet 16 starts from row 32, so these are just the cells it would read
    // for owner, address, fee, area and venal value. Only the owner, on row 36, is within the
    // sheet; reading any of the error or word cells would stop the import.
    folhas[15].cells = {{36, "B", "PEDRO"}, {37, "B", erro}, {38, "H", "TOTAL"}, {41, "D", semValor}, {43, "B", "soma"}};
    // Block 24 of sheet 28 starts from row 384: owner, address and fee (388 to 390) are within the
    // last row, 392, while area and venal value (393 and 395) are past it.
    folhas[27].cells = {{388, "B", "LUCIA"}, {389, "B", "RUA 28, 9"}, {390, "H", 3}, {393, "D", erro}, {395, "B", "TOTAL"}};
    grava();
    TFrm_ImportaQuelari form;
    messages.answer(true);
    importa(form, "manut");
    ASSERT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    EXPECT_EQ(count("CONTRIBUINTES", "CONTRIBUINTE = 'PEDRO'"), 1);
    EXPECT_EQ(count("CONTRIBUINTES", "CONTRIBUINTE = 'LUCIA'"), 1);
    // The number is looked up instead of written out, because it depends on the blocks of the 27
    // sheets before this one.
    const int lucia = linhas("SELECT I_IDCONTRIBUINTE FROM CONTRIBUINTES WHERE CONTRIBUINTE = 'LUCIA'").value(0).toInt();
    // The query asks for both owners' properties and expects a single row. '~' marks columns that
    // stayed null, which 0.00 would not match; ISENTOIMUNE and NULO are "N" even for a cut block.
    EXPECT_EQ(emLinhas("SELECT IDIMOVEL || '|' || I_IDCONTRIBUINTE || '|' || I_IDLOGRADOURO || '|' || NUMERO || '|' || "
                       "N_TEXPEDIENTE || '|' || COALESCE(N_AREACONSTRUIDA, '~') || '|' || COALESCE(N_VVENAL, '~') || '|' || "
                       "COALESCE(N_IPTU, '~') || '|' || COALESCE(N_TAXAS, '~') || '|' || COALESCE(N_IPTUTOTAL, '~') || '|' || "
                       "COALESCE(N_ALIQUOTA, '~') || '|' || COALESCE(N_VEDIFICACAO, '~') || '|' || ISENTOIMUNE || NULO "
                       "FROM IMOVEIS WHERE I_IDCONTRIBUINTE IN (SELECT I_IDCONTRIBUINTE FROM CONTRIBUINTES "
                       "WHERE CONTRIBUINTE IN ('LUCIA', 'PEDRO'))"),
              QStringLiteral("0.000.000.0000.%1|%2|28| 9|3.00|~|~|~|~|~|~|~|NN")
                  .arg(lucia, 4, 10, QLatin1Char('0'))
                  .arg(lucia)
                  .toStdString());  // PEDRO's block ends before its address row: no property
}

TEST_F(ImportaQuelari, ItsMenuItemOpensItForAdministrators)
{
    core::UsuarioAdministrador = true;
    EXPECT_EQ(abre("Importação Geral - Quelari", "TFrm_ImportaQuelari"), "TFrm_ImportaQuelari");
    // Nothing precedes the comma, so the whole text is kept rather than an empty name.
    EXPECT_EQ(imports::NomeQuelari(", SEM NOME"), ", SEM NOME");
    EXPECT_EQ(imports::NumeroQuelari("RUA SEM NUMERO NENHUM"), "RUA SEM NU");
}
