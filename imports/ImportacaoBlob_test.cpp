/*
 * Runs both windows against a prepared side database and checks what our tables hold afterwards.
 * In each fixture antigoRun fills the side, exec fills our rows, and importa then runs the form
 * with a password. The tests read the closing message for the counts and query our tables for the
 * values, so a wrong count and a wrong value show up separately.
 */
#include "imports/ImportacaoBlob.h"
#include "imports/testing/ImportacaoFixture.h"

using imports::testing::ImportacaoFixture;

namespace {

// Pairs side rows with rows of ours so that each null case occurs: side filled and ours null, side
// null and ours filled, and one column of each kind in the same row.
class ImportacaoBlob : public ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        // Must match the bancoLateral name the form is built with, or the form would not read
        // these tables.
        const QString lado = QStringLiteral("berlaviablob.FDB");
        // The side tables need only the key and copied columns, which is what each section
        // selects. The twelve tables have to exist even when left empty, because the form queries
        // each of them.
        antigoRun({"CREATE TABLE ORGAO (CNPJ VARCHAR(18), B_LOGOMARCA BLOB SUB_TYPE 0)",
                   "CREATE TABLE REQUERIMENTOS (IDREQUERIMENTO VARCHAR(6), B_TEXTO BLOB SUB_TYPE 1)",
                   "CREATE TABLE OFICIOS (IDOFICIO VARCHAR(6), B_TEXTO BLOB SUB_TYPE 1)",
                   "CREATE TABLE DECLARACOES (IDDECLARACAO VARCHAR(6), B_TEXTO BLOB SUB_TYPE 1)",
                   "CREATE TABLE HABITESE (IDHABITESE VARCHAR(6), ANO VARCHAR(4), ESPECIFICACOES BLOB SUB_TYPE 1)",
                   "CREATE TABLE ITBI (IDITBI VARCHAR(6), ANO VARCHAR(4), DESCRICAOIMOVEL BLOB SUB_TYPE 1, OBS BLOB SUB_TYPE 1)"},
                  lado);
        for (const char* alvara : {"ALVARACONSTRUCAO", "ALVARADEMOLICAO", "ALVARADESMEMBRAMENTO", "ALVARALOTEAMENTO",
                                   "ALVARAOUTROS", "ALVARAREFORMA"})
            antigoRun({QStringLiteral("CREATE TABLE %1 (IDALVARA VARCHAR(6), ANO VARCHAR(4), ESPECIFICACOES BLOB SUB_TYPE 1)")
                           .arg(alvara)},
                      lado);
        // Since 31 is odd, the sequence 7, 38, 69 and so on passes through the 256 byte values
        // before repeating. The logo therefore holds zero bytes and bytes that are not text, and a
        // copy that treated it as a string would differ.
        for (int i = 0; i < 5000; ++i) logo += char((i * 31 + 7) % 256);
        antigo(lado).execute("INSERT INTO ORGAO VALUES ('12.345.678/0001-90', :L)", {{"L", logo}});
        // The doubled quote is SQL's escape, so the key is D'AV1 and the match is also tried with
        // an apostrophe in it.
        antigoRun({"INSERT INTO REQUERIMENTOS VALUES ('D''AV1', 'TEXTO DO REQUERIMENTO')",
                   "INSERT INTO REQUERIMENTOS VALUES ('000002', NULL)",
                   "INSERT INTO ITBI VALUES ('000001', '2023', NULL, 'SÓ A OBSERVAÇÃO')",
                   "INSERT INTO ITBI VALUES ('000001', '2022', 'DESCRIÇÃO', NULL)",
                   "INSERT INTO ALVARAREFORMA VALUES ('000001', '2021', 'ESPECIFICAÇÕES')"},
                  lado);
        exec("DELETE FROM ORGAO");  // our one organisation row, the one the side database's logo goes into
        exec("INSERT INTO ORGAO (CNPJ, ORGAO) VALUES ('12.345.678/0001-90', 'PREFEITURA')");
        exec("INSERT INTO REQUERIMENTOS (IDREQUERIMENTO, B_TEXTO) VALUES ('D''AV1', NULL)");
        exec("INSERT INTO REQUERIMENTOS (IDREQUERIMENTO, B_TEXTO) VALUES ('000002', 'NOSSO TEXTO')");
        // The two ITBI rows share a number and differ only in year, so matching on IDITBI alone
        // would mix them up. Each lacks the memo that its side row supplies.
        exec("INSERT INTO ITBI (IDITBI, ANO, DESCRICAOIMOVEL, OBS) VALUES ('000001', '2023', 'NOSSA DESCRIÇÃO', NULL)");
        exec("INSERT INTO ITBI (IDITBI, ANO, DESCRICAOIMOVEL, OBS) VALUES ('000001', '2022', NULL, 'NOSSA OBS')");
    }
    // Takes a scalar expression, so a subquery must bring its own parentheses. RDB$DATABASE has a
    // single row, which gives a single result; the cast turns the blob into text and limits it to
    // 200 characters.
    std::string texto(const QString& sql) { return scalar("SELECT CAST(" + sql + " AS VARCHAR(200)) FROM RDB$DATABASE").toString().toStdString(); }
    QByteArray logo;
};

}  // namespace

TEST_F(ImportacaoBlob, CopiesOnlyNonNullSideValuesIntoOurRowsOfTheSameKey)
{
    TFrm_ImportacaoBlob form;
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u) << core::testing::joined(messages.texts());  // nothing deleted: no question
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!\r\rÓ R G Ã O: 1 lido(s), 1 importado(s)")) << messages.last().toStdString();
    // Our table has no permit with this key, so the side row is read and skipped, not inserted.
    EXPECT_TRUE(messages.last().contains("ALVARÁ REFORMA: 1 lido(s), 0 importado(s), 0 já existente(s), 1 pulado(s)"))
        << messages.last().toStdString();
    EXPECT_EQ(scalar("SELECT B_LOGOMARCA FROM ORGAO").toByteArray(), logo);
    EXPECT_EQ(scalar("SELECT ORGAO FROM ORGAO").toString(), "PREFEITURA");
    EXPECT_EQ(texto("(SELECT B_TEXTO FROM REQUERIMENTOS WHERE IDREQUERIMENTO = 'D''AV1')"), "TEXTO DO REQUERIMENTO");
    EXPECT_EQ(texto("(SELECT B_TEXTO FROM REQUERIMENTOS WHERE IDREQUERIMENTO = '000002')"), "NOSSO TEXTO");
    // In SQL, joining text to a null gives null, so this also fails if either memo was left empty.
    EXPECT_EQ(texto("(SELECT DESCRICAOIMOVEL || ' / ' || OBS FROM ITBI WHERE ANO = '2023')"), "NOSSA DESCRIÇÃO / SÓ A OBSERVAÇÃO");
    EXPECT_EQ(texto("(SELECT DESCRICAOIMOVEL || ' / ' || OBS FROM ITBI WHERE ANO = '2022')"), "DESCRIÇÃO / NOSSA OBS");
    EXPECT_EQ(count("ALVARAREFORMA"), 0);
    EXPECT_EQ(form.LImporta->text(), "I M P O R T A Ç Ã O");
}

namespace {

// Property 1 is on the side twice, 7 only on the side and 3 only in our table, so repeated and
// unmatched keys are both covered.
class Preenche : public ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        // The inserts name no columns, so their values follow this order: the first row has rate
        // 9, N_IPTU 100, N_TMELHORIA null and N_IPTUTOTAL 96.
        antigoRun({"CREATE TABLE IMOVEIS (IDIMOVEL VARCHAR(19), N_ALIQUOTA NUMERIC(15,2), N_IPTU NUMERIC(15,2), "
                   "N_PDESCONTO NUMERIC(15,2), N_VDESCONTO NUMERIC(15,2), N_IPTULIQUIDO NUMERIC(15,2), "
                   "N_TEXPEDIENTE NUMERIC(15,2), N_TLIMPEZA NUMERIC(15,2), N_TMELHORIA NUMERIC(15,2), N_TAXAS NUMERIC(15,2), "
                   "N_IPTUTOTAL NUMERIC(15,2))",
                   "INSERT INTO IMOVEIS VALUES ('1', 9, 100, 10, 10, 90, 5, 1, NULL, 6, 96)",
                   "INSERT INTO IMOVEIS VALUES ('2', 9, 50, 0, 0, 50, 5, 0, 0, 5, 55)",
                   "INSERT INTO IMOVEIS VALUES ('1', 9, 200, 10, 20, 180, 5, 1, 0, 6, 186)",
                   "INSERT INTO IMOVEIS VALUES ('7', 9, 1, 1, 1, 1, 1, 1, 1, 1, 1)"},
                  "FISCORAKD.FDB");
        for (const char* id : {"1", "2", "3"})
            exec("INSERT INTO IMOVEIS (IDIMOVEL, N_ALIQUOTA, N_IPTU) VALUES (:I, 1.5, 3)", {{"I", id}});
    }
    // One null among these columns makes the whole joined text null, so this suits only properties
    // whose amounts are filled.
    QString valores(const char* id)
    {
        return scalar("SELECT N_ALIQUOTA || '|' || N_IPTU || '|' || N_VDESCONTO || '|' || N_IPTULIQUIDO || '|' || N_TMELHORIA "
                      "|| '|' || N_IPTUTOTAL FROM IMOVEIS WHERE IDIMOVEL = :I",
                      {{"I", id}})
            .toString();
    }
};

}  // namespace

TEST_F(Preenche, TheLaterSideRowWinsTheRateStaysAndAMissingPropertyKeepsItsValues)
{
    TFrm_Preenche form;
    EXPECT_EQ(form.LImporta->text(), "P R E E N C H E");
    // The first password is refused because the form asks for SenhaExigida::ManutencaoAvancada.
    importa(form, "manut");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado! Senha não confere."});
    messages.clear();
    importa(form, "avanc");
    // Four rows are read, for properties 1, 2, 1 and 7. Property 1 counts as imported twice, and 7
    // is skipped.
    EXPECT_EQ(messages.last(), "Preenchimento concluido!\r\rI M Ó V E I S: 4 lido(s), 3 importado(s), 0 já existente(s), "
                               "1 pulado(s), 0 recusado(s)");
    EXPECT_EQ(valores("1"), "1.50|200.00|20.00|180.00|0.00|186.00");
    EXPECT_EQ(valores("2"), "1.50|50.00|0.00|50.00|0.00|55.00");
    // Property 3 is not on the side, so its N_IPTU stays 3 and its total stays null, shown here as
    // a tilde.
    EXPECT_EQ(scalar("SELECT N_IPTU || '|' || COALESCE(N_IPTUTOTAL, '~') FROM IMOVEIS WHERE IDIMOVEL = '3'").toString(), "3.00|~");
    EXPECT_EQ(count("IMOVEIS"), 3);
    EXPECT_EQ(form.LImporta->text(), "P R E E N C H E");
}
