/*
 * Runs the cemetery import against a small old database and compares the rows that arrive. The
 * fixture creates the old tables with one fee whose document number is too long, so each test that
 * wants a full import has to shorten it first. One test covers the refused run and the mended one,
 * another the conversion of the time of death by itself, and the last the way through the menu.
 */
#include "imports/Importa1.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QTime>

using imports::testing::ImportacaoFixture;

namespace {

// Columns common to the three old charge tables. ANO is text, as the year filter of the import
// expects, and DOCUMENTO is an integer, so it can hold more than the six digits the new column
// takes.
const char* kEncargo = "DOCUMENTO INTEGER, ANO VARCHAR(4), COD_LOTE VARCHAR(11), DATA_EMISSAO DATE, VALOR NUMERIC(15,2), "
                       "TAXA_EXPEDIENTE NUMERIC(15,2), DESCONTO NUMERIC(15,2), JUROS NUMERIC(15,2), VALOR_TOTAL NUMERIC(15,2), "
                       "DATA_VENCIMENTO DATE, VALOR_PAGO NUMERIC(15,2), DATA_PAGAMENTO DATE, NOSSONUM1 VARCHAR(20), "
                       "CBARRAS1 VARCHAR(44), CBARRASN1 VARCHAR(56), ASC1 VARCHAR(24), DATA_LIBERACAO DATE, "
                       "COD_RECEITA VARCHAR(16)";

class Importa1 : public ImportacaoFixture {
protected:
    // The rows are chosen for their edges: a sale of 2011 that the year filter must leave out, a
    // fee with the seven-digit document 1234567, and three guides whose time of death is
    // impossible, good and empty. All charges point at the single lot '01-002-0003'.
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        const QString encargo = QString::fromLatin1(kEncargo);
        antigoRun({
            "CREATE TABLE LOTES (COD_LOTE VARCHAR(11), COD_UNICO INTEGER, AREA_LOTE NUMERIC(15,2), ISENTO VARCHAR(10), "
            "DATA_AQUISICAO DATE)",
            "CREATE TABLE VENDA_DE_LOTE (" + encargo + ")",
            "CREATE TABLE TAXA_DE_CEMITERIO (" + encargo + ")",
            "CREATE TABLE GUIASEPULTAMENTO (" + encargo + ", DECLARANTE VARCHAR(100), DECLARANTE_CPF VARCHAR(14), "
            "FALECIDO VARCHAR(100), FALECIDO_SEXO VARCHAR(1), FALECIDO_NATURALIDADE VARCHAR(100), "
            "FALECIDO_DATA_NASCIMENTO DATE, FALECIDO_PAI VARCHAR(100), FALECIDO_MAE VARCHAR(100), "
            "FALECIDO_ENDERECO VARCHAR(100), FALECIDO_BAIRRO VARCHAR(100), FALECIDO_CIDADE VARCHAR(100), "
            "FALECIDO_UF VARCHAR(2), FALECIDO_DATA_OBITO DATE, FALECIDO_HORA_OBITO VARCHAR(10), "
            "FALECIDO_LOCAL_OBITO VARCHAR(500), FALECIDO_CAUSA_MORTE VARCHAR(500), FALECIDO_ATESTADO VARCHAR(100))",
            "INSERT INTO LOTES VALUES ('01-002-0003', 12, 2.5, 'N', DATE '2010-02-03')",
            "INSERT INTO VENDA_DE_LOTE (DOCUMENTO, ANO, COD_LOTE, VALOR, VALOR_TOTAL, VALOR_PAGO, DATA_PAGAMENTO, CBARRAS1, "
            "COD_RECEITA) VALUES (45, '2012', '01-002-0003', 300, 310, 310, DATE '2012-04-05', '8161', '1121.04.00.00.01')",
            "INSERT INTO VENDA_DE_LOTE (DOCUMENTO, ANO, COD_LOTE, VALOR) VALUES (46, '2011', '01-002-0003', 300)",
            "INSERT INTO TAXA_DE_CEMITERIO (DOCUMENTO, ANO, COD_LOTE, VALOR) VALUES (1234567, '2013', '01-002-0003', 20)",
            "INSERT INTO GUIASEPULTAMENTO (DOCUMENTO, ANO, COD_LOTE, VALOR, FALECIDO, FALECIDO_HORA_OBITO) "
            "VALUES (7, '2014', '01-002-0003', 50, 'JOSÉ', '25:70')",
            "INSERT INTO GUIASEPULTAMENTO (DOCUMENTO, ANO, COD_LOTE, VALOR, FALECIDO, FALECIDO_HORA_OBITO) "
            "VALUES (8, '2014', '01-002-0003', 50, 'ANA', '14:30')",
            "INSERT INTO GUIASEPULTAMENTO (DOCUMENTO, ANO, COD_LOTE, VALOR, FALECIDO, FALECIDO_HORA_OBITO) "
            "VALUES (9, '2014', '01-002-0003', 50, 'RUI', '')",
        });
    }
};

}  // namespace

// The import empties the four tables of the cemetery and fills them again, the charges pointing at the lots: a row
// refused in any of them (a number longer than its column) undoes the run, the row told; mended, the run imports all.
TEST_F(Importa1, LotsKeepTheirCodeAndChargesOf2012OnArriveWithTheirDocumentFilledAndNoFine)
{
    // First run, with the fee still too long.
    TFrm_Importa1 form;
    messages.answer(true);
    importa(form, "manut");
    ASSERT_TRUE(messages.last().startsWith("Atenção, procedimento cancelado!\r\r1 linha(s) de ")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith("\r\rNada foi alterado.")) << messages.last().toStdString();
    // The detail names the section by its legend and the row by its number; the only fee is record
    // 1.
    EXPECT_TRUE(messages.messages().back().detail.startsWith("T A X A S  D E  C E M I T É R I O, registro 1: "))
        << messages.messages().back().detail.toStdString();
    // The lot and the sale of 2012 have nothing wrong with them, so their empty tables show that
    // one refused fee undoes the other sections too.
    for (const char* tabela : {"LOTES", "LOTESVENDAS", "LOTESTAXAS", "LOTESGUIAS"}) EXPECT_EQ(count(tabela), 0) << tabela;

    // Six digits fill the document's width exactly, so the fee now fits.
    antigoRun({"UPDATE TAXA_DE_CEMITERIO SET DOCUMENTO = 123456"});
    messages.clear();
    messages.answer(true);
    importa(form, "manut");
    ASSERT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    // One row shows the lot code kept whole as the key and also cut into its parts, with the "0"
    // put before the cemetery's "01".
    EXPECT_EQ(emLinhas("SELECT IDLOTE || '|' || IDCEMITERIO || '|' || IDQUADRA || '|' || IDLOTENUMERO || '|' || I_IDCONTRIBUINTE "
                     "|| '|' || N_AREALOTE || '|' || D_AQUISICAO FROM LOTES"),
              "01-002-0003|001|002|0003|12|2.50|2010-02-03");
    // "0000452012" is document 45 filled to six digits, followed by the year 2012. As this is the
    // only line, sale 46 of 2011 was left out; the 0.00 is the fine, which the old table does not
    // have.
    EXPECT_EQ(emLinhas("SELECT DOCUMENTO || ANO || '|' || N_MULTA || '|' || N_VALORFINAL || '|' || D_PAGAMENTO || '|' || "
                     "BB_CBARRAS || '|' || IDRECEITA FROM LOTESVENDAS"),
              "0000452012|0.00|310.00|2012-04-05|8161|1121.04.00.00.01");
    EXPECT_EQ(count("LOTESTAXAS"), 1);
    // An old time of death that is no time of day (or none) arrives empty.
    EXPECT_EQ(emLinhas("SELECT DOCUMENTO || FALECIDO || '|' || COALESCE(T_FALECIDO_HORA, '~') FROM LOTESGUIAS ORDER BY 1"),
              "000007JOSÉ|~\n000008ANA|14:30:00.0000\n000009RUI|~");
}

// Calls the static conversion directly, with no form or database.
TEST(Importa1Hora, OldTimesOfDeath)
{
    EXPECT_EQ(TFrm_Importa1::horaDoObito("14:30").toTime(), QTime(14, 30));
    EXPECT_EQ(TFrm_Importa1::horaDoObito(" 8:05:09").toTime(), QTime(8, 5, 9));
    // "25:70" has the right shape but is out of range, "14h30" lacks the colon, and the other two
    // hold no time at all.
    for (const char* ruim : {"25:70", "", "14h30", "abc"}) EXPECT_TRUE(TFrm_Importa1::horaDoObito(ruim).isNull()) << ruim;
    // A null value turns into an empty text and so ends like "".
    EXPECT_TRUE(TFrm_Importa1::horaDoObito(QVariant()).isNull());
}

// Opens the import by its menu caption and expects the form of that class to run.
TEST_F(Importa1, RunsThroughItsHiddenMenuItem)
{
    // Without this the run would be refused, as in the first test.
    antigoRun({"UPDATE TAXA_DE_CEMITERIO SET DOCUMENTO = 123456"});
    EXPECT_EQ(importaPeloMenu("Importação Geral", "TFrm_Importa1"), "TFrm_Importa1");
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    // All three guides arrive, also the two without a usable time of death: a missing time does
    // not refuse the row.
    EXPECT_EQ(count("LOTESGUIAS"), 3);
}
