/*
 * Runs both K.D. import forms against a real main database and a side database, then checks the
 * messages shown and the rows left behind. SetUp puts rows in one of the two databases and a test
 * adds what it needs in the other. The clerk's answer has to be queued before importa, because the
 * question comes up during that call. Tests of a cancelled import compare a text picture of TLF
 * taken before and after.
 */
#include "imports/ImportacaoKD.h"
#include "imports/testing/ImportacaoFixture.h"

using imports::testing::ImportacaoFixture;

namespace {

class ImportacaoKDAtual : public ImportacaoFixture {
protected:
    // The inscriptions go in before the TLF rows that refer to them through a foreign key. The two
    // TLF rows, one open and one paid, are what a replacing import has to delete.
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000001')");
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000002')");
        exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR) VALUES ('000001', '00', '2022', 50)");
        exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, D_PAGAMENTO) VALUES ('000002', '00', '2022', 60, '2022-03-01')");
    }
    // TLF_PARCELAS and SUPER_TLF are there to be ignored, since their names merely contain TLF. Of
    // the three TLF rows one is new, one has the key of a row of ours but carries dates, and one
    // names an inscription we do not have. The side TLF has six columns, which are the ones the
    // import then fills.
    void ladoComTLF()
    {
        antigoRun({"CREATE TABLE TLF (IDINSCRICAO VARCHAR(6) NOT NULL, PARCELA VARCHAR(2) NOT NULL, ANO VARCHAR(4) NOT NULL, "
                   "N_VALOR NUMERIC(15,2), D_VENCIMENTO DATE, D_PAGAMENTO DATE)",
                   "CREATE TABLE TLF_PARCELAS (IDINSCRICAO VARCHAR(6), X INTEGER)",
                   "CREATE TABLE SUPER_TLF (IDINSCRICAO VARCHAR(6))",
                   "INSERT INTO TLF_PARCELAS VALUES ('000001', 1)",
                   "INSERT INTO SUPER_TLF VALUES ('000001')",
                   "INSERT INTO TLF VALUES ('000001', '00', '2023', 70.25, '2023-04-10', NULL)",
                   "INSERT INTO TLF VALUES ('000001', '00', '2022', 50, '2022-04-10', '2022-04-01')",
                   "INSERT INTO TLF VALUES ('000009', '00', '2023', 80, NULL, NULL)"});
    }
    // One line per row, sorted. The dates are coalesced to '~' because in SQL a null operand makes
    // the whole concatenation null; N_VALOR is not, so the rows looked at here need a value in it.
    QString tlf()
    {
        QStringList linhas;
        QSqlQuery q(db.open());
        q.exec("SELECT IDINSCRICAO || '/' || PARCELA || '/' || ANO || '|' || N_VALOR || '|' || COALESCE(D_VENCIMENTO, '~') "
               "|| '|' || COALESCE(D_PAGAMENTO, '~') FROM TLF ORDER BY 1");
        while (q.next()) linhas << q.value(0).toString();
        return linhas.join('\n');
    }
};

}  // namespace

TEST_F(ImportacaoKDAtual, OnlyTLFPassesTheFilter)
{
    // The second name is padded with blanks, the way a fixed-width catalogue column hands it over.
    // The others differ by suffix, prefix or case.
    const struct { const char* nome; bool passa; } casos[] = {
        {"TLF", true}, {"TLF                            ", true}, {"TLF_PARCELAS", false}, {"SUPER_TLF", false}, {"tlf", false}};
    for (const auto& c : casos) EXPECT_EQ(TFrm_ImportacaoKDAtual::Copiada(c.nome), c.passa) << c.nome;
}

TEST_F(ImportacaoKDAtual, ReplacesTLFWithTheSideRowsPairedByNameAndListsARowWhoseInscriptionIsMissing)
{
    ladoComTLF();
    TFrm_ImportacaoKDAtual form;
    messages.answer(true);
    importa(form, "manut");
    // Two messages are due: the question before anything is deleted and the summary at the end.
    ASSERT_EQ(messages.messages().size(), 2u) << core::testing::joined(messages.texts());
    EXPECT_EQ(messages.messages()[0].text, "Atenção! A importação apaga e substitui:\r\rTLF: 2 registro(s)\r\rConfirma a importação ?");
    const fw::Message& fim = messages.messages()[1];
    EXPECT_EQ(fim.text, "Atenção: 1 linha(s) recusada(s), não gravada(s); as demais foram importadas.\r\rTLF: 3 lido(s), 2 "
                        "importado(s), 0 já existente(s), 0 pulado(s), 1 recusado(s)\r\r" + fim.detail);
    // The record number is the place of the row in the side query, so 000009, inserted third, is
    // record 3. The foreign key's own name closes the text.
    EXPECT_EQ(fim.detail, "TLF, registro 3: IDINSCRICAO 000009 não existe no cadastro a que a linha se refere (FK_TLF_1)");
    // The 2022 row now carries the side's due and payment dates, which shows it was replaced and
    // not kept. The paid row of 000002 is gone because the side has no such row.
    EXPECT_EQ(tlf().toStdString(), "000001/00/2022|50.00|2022-04-10|2022-04-01\n000001/00/2023|70.25|2023-04-10|~");
    // The side holds one row in this table, so a zero here also proves that it was not copied.
    EXPECT_EQ(count("TLF_PARCELAS"), 0);  // another table of ours, untouched
}

// A side NUMERIC(18,2) is read exactly, and a value beyond our NUMERIC(15,2) stops the import naming the row, the
// field and the column's limit, in place of the engine's overflow that names none.
TEST_F(ImportacaoKDAtual, ASideNumberBeyondOurColumnIsRefusedNamingTheFieldAndItsLimit)
{
    // The first amount has 13 digits before the comma and is the largest NUMERIC(15,2) can hold,
    // so it must pass. The second has 16 and fits only the side's NUMERIC(18,2), which makes
    // record 2 the one that fails.
    antigoRun({"CREATE TABLE TLF (IDINSCRICAO VARCHAR(6) NOT NULL, PARCELA VARCHAR(2) NOT NULL, ANO VARCHAR(4) NOT NULL, "
               "N_VALOR NUMERIC(18,2), D_VENCIMENTO DATE, D_PAGAMENTO DATE)",
               "INSERT INTO TLF VALUES ('000001', '00', '2023', 9999999999999.99, NULL, NULL)",
               "INSERT INTO TLF VALUES ('000001', '01', '2023', 9999999999999999.99, NULL, NULL)"});
    const QString antes = tlf();
    TFrm_ImportacaoKDAtual form;
    messages.answer(true);
    importa(form, "manut");
    // Message and detail are joined so that the checks hold whichever of the two carries the text.
    const QString falha = messages.last() + '\n' + messages.messages().back().detail;
    EXPECT_TRUE(falha.contains("registro 2")) << falha.toStdString();
    // All 18 digits must come back unrounded, more than a double can be relied on to keep.
    EXPECT_TRUE(falha.contains("Campo N_VALOR: o valor 9.999.999.999.999.999,99 está fora do limite do campo "
                               "(-9.999.999.999.999,99 a 9.999.999.999.999,99)"))
        << falha.toStdString();
    EXPECT_FALSE(falha.contains("overflow")) << falha.toStdString();
    // Record 1 was within the limit, yet nothing of it may stay: the old rows are all back.
    EXPECT_EQ(tlf(), antes);
}

TEST_F(ImportacaoKDAtual, WithoutASideTLFOursStaysAsItWasAndTheClerkIsTold)
{
    // With this table alone the filter passes nothing, and secoes() throws in place of returning
    // an empty list.
    antigoRun({"CREATE TABLE TLF_PARCELAS (IDINSCRICAO VARCHAR(6))"});
    const QString antes = tlf();
    TFrm_ImportacaoKDAtual form;
    messages.answer(true);
    importa(form, "manut");
    // A single message means the import ended before the confirmation, although an answer was
    // waiting.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().contains("não tem a tabela TLF")) << messages.last().toStdString();
    EXPECT_EQ(tlf(), antes);
}

TEST_F(ImportacaoKDAtual, ASideColumnOursLacksIsNamedBeforeAnythingIsDeleted)
{
    // COR is the column our TLF does not have. The other three match, so the refusal can come from
    // nothing else.
    antigoRun({"CREATE TABLE TLF (IDINSCRICAO VARCHAR(6), PARCELA VARCHAR(2), ANO VARCHAR(4), COR VARCHAR(10))"});
    const QString antes = tlf();
    TFrm_ImportacaoKDAtual form;
    messages.answer(true);
    importa(form, "manut");
    // One message again: the columns are checked before the clerk is asked to confirm the
    // deletion.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().contains("COR")) << messages.last().toStdString();
    EXPECT_EQ(tlf(), antes);
}

// Works on Importacao directly, with no form and no run, because it looks only at the wording of
// the question. It uses the base fixture, so the counts come from the three rows inserted here.
TEST_F(ImportacaoFixture, EmptyingInscriptionsNamesTheTLFRowsThatGoWithThemAndThePaidOnes)
{
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000001')");
    // One paid and one open row under the same inscription give "2 registro(s) de TLF (1
    // pago(s))". A payment date is what marks a row as paid here.
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, D_PAGAMENTO) VALUES ('000001', '00', '2022', '2022-03-01')");
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO) VALUES ('000001', '01', '2022')");
    imports::Secao secao;
    secao.tabela = "TLF_INSCRICAO";
    secao.colunas = {"IDINSCRICAO"};
    // RDB$DATABASE holds exactly one row, which makes this a one-row source without a side file.
    // The main connection stands in for the side one.
    secao.fonte = [this] { return std::make_unique<imports::ConsultaLateral>(*dm.KDConnection, "SELECT '000002' FROM RDB$DATABASE"); };
    imports::Importacao importacao(*dm.KDConnection, {secao});
    // The check comes before the question, in the order an import goes through them.
    importacao.verifica();
    EXPECT_EQ(importacao.perguntaEsvaziamento(), "Atenção! A importação apaga e substitui:\r\r"
                                                 "TLF_INSCRICAO: 1 registro(s), e com eles 2 registro(s) de TLF (1 pago(s))"
                                                 "\r\rConfirma a importação ?");
}

namespace {

class ImportacaoKDAntigo : public ImportacaoFixture {
protected:
    // The first debt is paid and has its bank fields filled, the second is open and leaves them
    // null. The file name given at the end must be the one the form opens.
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        antigoRun({"CREATE TABLE IPTU (COD_IMOVEL VARCHAR(15), PARCELA VARCHAR(2), ANO VARCHAR(4), VALOR_BASE NUMERIC(15,2), "
                   "VALOR_DESCONTO NUMERIC(15,2), VALOR NUMERIC(15,2), VALOR_TAXAS NUMERIC(15,2), DT_VENCIMENTO DATE, "
                   "VALOR_PAGO NUMERIC(15,2), DT_PAGAMENTO DATE, DT_LIBERACAO DATE, B_NOSSONUM VARCHAR(17), "
                   "B_CBARRAS VARCHAR(44), B_CBARRASN VARCHAR(56), B_ASC VARCHAR(24))",
                   "INSERT INTO IPTU VALUES ('1.23.456.789.01', '01', '2010', 100, 10, 95, 5, '2010-03-10', 95, "
                   "'2010-03-09', '2010-03-11', '123', 'CB', 'CBN', 'ASC')",
                   "INSERT INTO IPTU VALUES ('1.23.456.789.01', '02', '2010', 100, 0, 105, 5, '2010-04-10', NULL, NULL, NULL, "
                   "NULL, NULL, NULL, NULL)"},
                  "FISCORAKD.FDB");
    }
};

}  // namespace

TEST_F(ImportacaoKDAntigo, WidensTheKeyAddsTheDebtsAndASecondRunFindsThemAllPresent)
{
    // A debt of another property, there to show that an appending import leaves existing rows
    // alone.
    exec("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR) VALUES ('9.009.009.0009.0009', '00', '2010', 1)");
    TFrm_ImportacaoKDAntigo form;
    importa(form, "manut");  // appends: nothing is asked
    ASSERT_EQ(messages.messages().size(), 1u) << core::testing::joined(messages.texts());
    EXPECT_EQ(messages.last(), "Importação concluida!\r\rI P T U: 2 lido(s), 2 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)");
    // Follows each old value to its place: VALOR 95 appears three times, VALOR_TAXAS 5 twice, and
    // the due date again as D_ORIGINAL. Since one null would make the whole text null, this also
    // proves that the zero columns were stored as zeros.
    EXPECT_EQ(scalar("SELECT N_VALOR || '|' || N_DESCONTO || '|' || N_IPTULIQUIDO || '|' || N_TEXPEDIENTE || '|' || N_TLIMPEZA "
                     "|| '|' || N_TAXAS || '|' || N_MULTA || '|' || N_VALORFINAL || '|' || D_ORIGINAL || '|' || N_ORIGINAL || '|' "
                     "|| N_PAGAMENTO || '|' || D_PAGAMENTO || '|' || D_LIBERACAO || '|' || BB_NOSSONUM || '|' || BB_CEDENTE || '|' "
                     "FROM IPTU WHERE IDIMOVEL = '1.023.456.0789.0001' AND PARCELA = '01'").toString().toStdString(),
              "100.00|10.00|95.00|5.00|0.00|5.00|0.00|95.00|2010-03-10|95.00|95.00|2010-03-09|2010-03-11|123||");
    // A missing payment date stays null through the import, so the debt remains open.
    EXPECT_EQ(count("IPTU", "IDIMOVEL = '1.023.456.0789.0001' AND PARCELA = '02' AND D_PAGAMENTO IS NULL"), 1);
    // The debt that was here plus the two imported.
    EXPECT_EQ(count("IPTU"), 3);

    messages.clear();
    // The same side rows again. Both keys are now present, so nothing is added and the total stays
    // at three.
    importa(form, "manut");
    EXPECT_EQ(messages.last(), "Importação concluida!\r\rI P T U: 2 lido(s), 0 importado(s), 2 já existente(s), 0 pulado(s), 0 recusado(s)");
    EXPECT_EQ(count("IPTU"), 3);
}
