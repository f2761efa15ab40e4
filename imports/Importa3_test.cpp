/*
 * Fills an old database with a small register, runs the import form against it and compares our
 * tables with the expected rows. The fixture sets the revenue codes, creates the old schema and
 * inserts the registers and then the debts. One test checks a full run column by column, two check
 * that a failed run leaves our data as it was, and the last goes through the menu. Queries join
 * several columns into one text, so an expected value such as "00004520141121.99.00.00.03" is a
 * key, a year and a revenue code in a row.
 */
#include "imports/Importa3.h"
#include "imports/testing/EsquemaOutroFornecedor.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QLabel>

using imports::testing::ImportacaoFixture;

namespace {

// A debt of the old system: base 100, fees 2, fine 3, interest 4, discount 1, total 108, issued 01/03 and due 10/03
// of its year, paid as `pago` says (value and date).
QString debito(const QString& colunas, const QString& valores, int ano, const char* tabela, const QString& pago = "NULL, NULL")
{
    // The first arg call fills the table, columns and values in a single pass; the year then
    // replaces both %4 marks. The last mark, %5, stands for two columns at once, which is why
    // `pago` must hold a value and a date separated by a comma. The year is wanted twice by the
    // caller: inside `valores` for the ANO column and as `ano` for the dates.
    return QStringLiteral("INSERT INTO %1 (%2, VALOR_BASE, VALOR_TAXAS, VALOR_MULTA, VALOR_JUROS, VALOR_DESCONTO, VALOR, "
                          "DT_EMISSAO, DT_VENCIMENTO, VALOR_PAGO, DT_PAGAMENTO, B_NOSSONUM, B_CBARRAS, B_CBARRASN, B_ASC) "
                          "VALUES (%3, 100, 2, 3, 4, 1, 108, DATE '%4-03-01', DATE '%4-03-10', %5, 'NN', '8161', '81610', 'ASC')")
        .arg(QString::fromLatin1(tabela), colunas, valores)
        .arg(ano)
        .arg(pago);
}

// Gives each test the same old database. A test that needs a broken source alters it afterwards
// and before it runs the form.
class Importa3 : public ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        // Each code ends in a different number, 01 to 07, so an expected row shows which of the
        // settings a section used. They are set before any form builds its sections.
        core::ReceitaHabitese = "1121.01.00.00.01";
        core::ReceitaITBI = "1113.02.00.00.02";
        core::ReceitaOutrasTaxas = "1121.99.00.00.03";
        core::ReceitaISSQN = "1113.05.01.00.04";
        core::ReceitaTLF = "1121.01.01.00.05";
        core::ReceitaFeira = "1121.03.00.00.06";
        core::ReceitaAlvaras = "1121.02.00.00.07";
        antigoRun(imports::testing::esquemaOutroFornecedor());
        // The rows cover the branches of the mapping: one CNPJ with punctuation and one without,
        // properties marked 'IMUNE', 'NULO' and neither, and four taxi points of which the last
        // has a kind that the translation does not know.
        antigoRun({
            "INSERT INTO LOGRADOUROS VALUES (5, 'RUA DO SOL', 'CENTRO', '57000-000')",
            "INSERT INTO CONTRIBUINTES (COD_CONTRIBUINTE, NOME, CNPJ) VALUES (1, 'EMPRESA D''ÁVILA', '12.345.678/0001-90')",
            "INSERT INTO CONTRIBUINTES (COD_CONTRIBUINTE, NOME, CPF, CNPJ, DT_CADASTRO) VALUES (2, 'JOSÉ', "
            "'123.456.789-09', '12345678000190', '2019-05-04')",
            "INSERT INTO IMOVEIS (COD_IMOVEL, COD_CONTRIBUINTE, COD_LOGRADOURO, VALOR_VENAL, VALOR_IPTU, ISENTO) "
            "VALUES ('2.05.010.123.07', '1', 5, 10000, 100, 'IMUNE')",
            "INSERT INTO IMOVEIS (COD_IMOVEL, COD_CONTRIBUINTE, COD_LOGRADOURO, ISENTO) VALUES ('1.01.001.001.01', '2', 5, 'NULO')",
            "INSERT INTO IMOVEIS (COD_IMOVEL, COD_CONTRIBUINTE, COD_LOGRADOURO, ISENTO) VALUES ('1.01.001.002.01', '2', 5, 'NÃO')",
            "INSERT INTO MERCANTIL VALUES (10, 2, DATE '2014-01-02', NULL, '1.01.001.001.01', 'COMÉRCIO')",
            "INSERT INTO MERCANTIL VALUES (11, 1, DATE '2014-01-02', NULL, '2.05.010.123.07', 'SERVIÇOS')",
            "INSERT INTO PONTOS_TAXI (COD_PONTO, COD_CONTRIBUINTE, COD_VEICULO, TIPO) VALUES (1, 2, 9, 'TAXI')",
            "INSERT INTO PONTOS_TAXI (COD_PONTO, COD_CONTRIBUINTE, TIPO) VALUES (2, 2, 'MOTO TAXI')",
            "INSERT INTO PONTOS_TAXI (COD_PONTO, COD_CONTRIBUINTE, TIPO) VALUES (3, 2, 'CONDUTOR AUTÔNOMO')",
            "INSERT INTO PONTOS_TAXI (COD_PONTO, COD_CONTRIBUINTE, TIPO) VALUES (4, 2, 'CARROÇA')",
            "INSERT INTO VEICULOS (COD_VEICULO, VEICULO, PLACA, ANO_FABRICACAO) VALUES (9, 'FUSCA', 'ABC1234', '1975')",
        });
        // The TLF debts are inserted out of order on purpose of the numbering: inscription 10
        // alternates between 2016 and 2015 with 11 in between, so the instalments come out right
        // only if the source is sorted. IPTU, HABITESE and TLF also have a debt of 2012 that must
        // not arrive.
        antigoRun({
            debito("COD_IMOVEL, PARCELA, ANO", "'2.05.010.123.07', '01', 2013", 2013, "IPTU"),
            debito("COD_IMOVEL, PARCELA, ANO", "'2.05.010.123.07', '01', 2012", 2012, "IPTU"),
            debito("COD_IMOVEL, ANO", "'2.05.010.123.07', 2012", 2012, "HABITESE"),
            debito("COD_IMOVEL, ANO", "'2.05.010.123.07', 2013", 2013, "HABITESE"),
            debito("COD_IMOVEL, ANO, COD_CONTRIBUINTE_A, COD_CONTRIBUINTE_B, OBS", "'1.01.001.001.01', 2014, 1, 2, "
                   "'OBSERVAÇÃO LONGA DA TRANSMISSÃO'", 2014, "ITBI"),
            debito("DOCUMENTO, ANO, COD_CONTRIBUINTE", "45, 2014, 2", 2014, "OUTRAS_TAXAS"),
            debito("DOCUMENTO, ANO, COD_CONTRIBUINTE_P, COD_CONTRIBUINTE_T, RETIDO_FONTE", "7, 2015, 1, 2, 'SIM'", 2015,
                   "NOTA_AVULSA"),
            debito("DOCUMENTO, ANO, COD_CONTRIBUINTE_P, COD_CONTRIBUINTE_T, RETIDO_FONTE", "8, 2015, 1, 2, 'NAO'", 2015,
                   "NOTA_AVULSA", "50, DATE '2015-04-01'"),
            debito("COD_MERCANTIL, ANO", "10, 2016", 2016, "TLF"),
            debito("COD_MERCANTIL, ANO", "10, 2015", 2015, "TLF"),
            debito("COD_MERCANTIL, ANO", "11, 2015", 2015, "TLF"),
            debito("COD_MERCANTIL, ANO", "10, 2015", 2015, "TLF"),
            debito("COD_MERCANTIL, ANO", "10, 2016", 2016, "TLF"),
            debito("COD_MERCANTIL, ANO", "10, 2015", 2015, "TLF"),
            debito("COD_MERCANTIL, ANO", "10, 2012", 2012, "TLF"),
            debito("DOCUMENTO, ANO, COD_CONTRIBUINTE", "3, 2014, 1", 2014, "CERTIDAO_NEGATIVA"),
            debito("COD_PONTO, ANO", "1, 2014", 2014, "TAXI"),
            debito("COD_PONTO, ANO", "1, 2014", 2014, "TAXI"),
            debito("COD_MERCANTIL, ANO, REFERENTE", "11, 2014, 'JANEIRO'", 2014, "ISSQN"),
            debito("ANO, COD_CONTRIBUINTE, TIPO_ALVARA", "2013, 2, 'REFORMA'", 2013, "ALVARAS"),
        });
    }
};

}  // namespace

TEST_F(Importa3, TheSixteenSectionsWidenKeysNumberWhatTheOldSystemLacksAndLeaveTheOldYearsBehind)
{
    // An inscription of ours with two TLF debts, one of them paid, gives the question something to
    // count.
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000099')");
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, D_PAGAMENTO) VALUES ('000099', '01', '2020', '2020-05-05')");
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO) VALUES ('000099', '02', '2020')");
    TFrm_Importa3 form;
    messages.answer(true);
    importa(form, "manut");
    // One question before the run and one closing message. This is an ASSERT because the next
    // check reads the first message by index.
    ASSERT_EQ(messages.messages().size(), 2u) << core::testing::joined(messages.texts());
    EXPECT_TRUE(messages.messages()[0].text.contains("TLF_INSCRICAO: 1 registro(s), e com eles 2 registro(s) de TLF (1 pago(s))"))
        << messages.messages()[0].text.toStdString();
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    // Seven TLF debts exist in the old database, but the one of 2012 is filtered out by the query
    // and so is not even counted as read. The same holds for one of the two HABITESE rows.
    EXPECT_TRUE(fim.contains("T L F: 6 lido(s), 6 importado(s)")) << fim.toStdString();
    EXPECT_TRUE(fim.contains("H A B I T E S E: 1 lido(s), 1 importado(s)")) << fim.toStdString();
    ASSERT_EQ(form.contagens().size(), 16);

    // The two flags stand side by side: "NS" is the 'NULO' property, "SN" the 'IMUNE' one and "NN"
    // the one marked 'NÃO'. A property without an old VALOR_IPTU ends with a total of 0.00.
    EXPECT_EQ(emLinhas("SELECT IDIMOVEL || '|' || I_IDCONTRIBUINTE || '|' || ISENTOIMUNE || NULO || '|' || N_IPTUTOTAL || '|' "
                     "|| TIPO || IDCONSERVACAO FROM IMOVEIS ORDER BY 1"),
              "1.001.001.0001.0001|2|NS|0.00|01 - RESIDENCIALEC03\n1.001.001.0002.0001|2|NN|0.00|01 - RESIDENCIALEC03\n2.005.010.0123.0007|1|SN|100.00|01 - RESIDENCIALEC03");
    // Taxpayer 2 has a CNPJ of 14 bare digits and therefore stays 'F'. The "~" stands for a null
    // date, which would otherwise turn the whole joined text into null.
    EXPECT_EQ(emLinhas("SELECT I_IDCONTRIBUINTE || TIPO || '|' || CONTRIBUINTE || '|' || COALESCE(D_CADASTRO, '~') "
                     "FROM CONTRIBUINTES ORDER BY 1"),
              "1J|EMPRESA D'ÁVILA|~\n2F|JOSÉ|2019-05-04");
    EXPECT_EQ(emLinhas("SELECT IDIMOVEL || PARCELA || ANO || '|' || N_VALORFINAL || '|' || N_ORIGINAL || D_ORIGINAL FROM IPTU"),
              "2.005.010.0123.0007012013|108.00|108.002013-03-10");
    // The 2012 certificate was inserted first, yet the one of 2013 is number "000001": rows left
    // behind take no number. Taxpayer 1 comes from the property.
    EXPECT_EQ(emLinhas("SELECT IDHABITESE || ANO || IDIMOVEL || '|' || I_IDCONTRIBUINTE || IDRECEITA FROM HABITESE"),
              "00000120132.005.010.0123.0007|11121.01.00.00.01");
    EXPECT_EQ(emLinhas("SELECT IDITBI || ANO || I_IDADQUIRENTE || I_IDTRANSMITENTE || ISENTO || IDRECEITA || '|' || "
                     "CAST(OBS AS VARCHAR(100)) FROM ITBI"),
              "000001201412N1113.02.00.00.02|OBSERVAÇÃO LONGA DA TRANSMISSÃO");
    EXPECT_EQ(emLinhas("SELECT IDTAXA || ANO || IDRECEITA FROM OUTRASTAXAS"), "00004520141121.99.00.00.03");
    // Withheld at source: paid on its issue date with its whole value, though the old system held no payment.
    EXPECT_EQ(emLinhas("SELECT IDNOTA || RETIDO || I_IDPRESTADOR || I_IDTOMADOR || '|' || COALESCE(D_PAGAMENTO, '~') || '|' || "
                     "N_PAGAMENTO || '|' || IDRECEITA || ISENTO || N_IRRF || N_INSS FROM NOTAAVULSA ORDER BY 1"),
              "000007S12|2015-03-01|108.00|1113.05.01.00.04N0.000.00\n000008N12|2015-04-01|50.00|1113.05.01.00.04N0.000.00");
    // Inscription 10 has three debts in 2015 and two in 2016, so it counts 01 to 03 and then 01
    // and 02; inscription 11 starts again at 01. The old inscription "000099" and its debts are
    // gone.
    EXPECT_EQ(emLinhas("SELECT IDINSCRICAO || '|' || ANO || '|' || PARCELA || '|' || IDRECEITA FROM TLF ORDER BY 1"),
              "000010|2015|01|1121.01.01.00.05\n000010|2015|02|1121.01.01.00.05\n000010|2015|03|1121.01.01.00.05\n000010|2016|01|1121.01.01.00.05\n000010|2016|02|1121.01.01.00.05\n000011|2015|01|1121.01.01.00.05");
    EXPECT_EQ(emLinhas("SELECT IDINSCRICAO || IDIMOVEL || I_IDCONTRIBUINTE || ISENTO FROM TLF_INSCRICAO ORDER BY 1"),
              "0000101.001.001.0001.00012N\n0000112.005.010.0123.00071N");
    EXPECT_EQ(emLinhas("SELECT IDCERTIDAO || ANO || I_IDCONTRIBUINTE FROM CERTIDAO"), "00000320141");
    EXPECT_EQ(emLinhas("SELECT IDVEICULO || VEICULO || ANO FROM VEICULOS"), "000009FUSCA1975");
    // Point 4 has the unknown kind 'CARROÇA' and gets a null kind instead of stopping the import.
    // Points without a vehicle keep a null code, not a padded one.
    EXPECT_EQ(emLinhas("SELECT IDPONTO || COALESCE(IDTAXITIPO, '~') || COALESCE(IDVEICULO, '~') FROM TAXI_PONTOS ORDER BY 1"),
              "00000101000009\n00000202~\n00000303~\n000004~~");
    // Two debts of the same point and year become instalments 01 and 02, each with zero occupancy
    // and the base of 100 as ISSQN.
    EXPECT_EQ(emLinhas("SELECT IDPONTO || PARCELA || ANO || N_OCUPACAO || '|' || N_ISSQN || IDRECEITAOCUPACAO || IDRECEITAISSQN "
                     "FROM TAXI ORDER BY 1"),
              "0000010120140.00|100.001121.03.00.00.061113.05.01.00.04\n0000010220140.00|100.001121.03.00.00.061113.05.01.00.04");
    EXPECT_EQ(emLinhas("SELECT IDISSQN || ANO || I_IDCONTRIBUINTE || REFERENTE || IDRECEITA FROM ISSQN"),
              "00000120141JANEIRO1113.05.01.00.04");
    EXPECT_EQ(emLinhas("SELECT IDALVARA || ANO || I_IDCONTRIBUINTE || TIPOALVARA || IDRECEITA FROM ALVARACONSTRUCAO"),
              "00000120132REFORMA1121.02.00.00.07");
    EXPECT_EQ(emLinhas("SELECT I_IDLOGRADOURO || LOGRADOURO || CEP FROM LOGRADOUROS"), "5RUA DO SOL57000-000");
}

// A bad value in the third section must undo or prevent the work of the sections before it as
// well.
TEST_F(Importa3, AnOldCodeThatIsNoIntegerWritesNothingAndNamesTheSectionAndRow)
{
    // The old taxpayer code is a text column, so it can hold 'X1', while our I_IDCONTRIBUINTE
    // accepts only an integer. The row changed is the third property inserted, hence "registro 3"
    // below.
    antigoRun({"UPDATE IMOVEIS SET COD_CONTRIBUINTE = 'X1' WHERE COD_IMOVEL = '1.01.001.002.01'"});
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'NOSSA')");
    TFrm_Importa3 form;
    messages.answer(true);
    importa(form, "manut");
    const QString falha = messages.last();
    EXPECT_TRUE(falha.contains("I M Ó V E I S, registro 3")) << falha.toStdString();
    EXPECT_TRUE(falha.contains("Campo I_IDCONTRIBUINTE")) << falha.toStdString();
    EXPECT_TRUE(falha.contains("X1")) << falha.toStdString();
    // The two counts belong together: one street in all rules out the imported street 5, and the
    // second check shows that the one left is ours.
    EXPECT_EQ(count("LOGRADOUROS"), 1);
    EXPECT_EQ(count("LOGRADOUROS", "I_IDLOGRADOURO = 99"), 1);
    EXPECT_EQ(count("IMOVEIS"), 0);
    EXPECT_TRUE(form.contagens().isEmpty());
}

TEST_F(Importa3, AMissingOldTableIsNamedBeforeAnythingChanges)
{
    // ALVARAS feeds the last section, so the check has to look at every source before the first
    // table is emptied.
    antigoRun({"DROP TABLE ALVARAS"});
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'NOSSA')");
    TFrm_Importa3 form;
    importa(form, "manut");
    // The message about the table is the only one: the run stops before it asks for confirmation.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().contains("A L V A R Á S")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("ALVARAS")) << messages.last().toStdString();
    EXPECT_EQ(count("LOGRADOUROS", "I_IDLOGRADOURO = 99"), 1);
}

TEST_F(Importa3, RunsFromImportacaoIIIInTheMenu)
{
    EXPECT_EQ(importaPeloMenu("Importação III", "TFrm_Importa3"), "TFrm_Importa3");
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    EXPECT_EQ(count("TLF"), 6);
}
