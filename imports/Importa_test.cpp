/*
 * Drives the import form against real Firebird database files and checks what the program's tables
 * hold and what the user is told. The side database is a file in the folder lado, filled through
 * antigoRun. importa runs the form with a password, while messages records the boxes shown and
 * supplies the answers queued beforehand. Most tests take conteudo() before a run and compare it
 * afterwards, so a run that fails must leave the three tables as they were. Files are removed,
 * replaced or copied only after lados is cleared, because its connections hold them open.
 */
#include "imports/Importa.h"
#include "framework/text/Win1252.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QDir>
#include <QFile>
#include <QLabel>

using imports::testing::ImportacaoFixture;

namespace {

// A side database of the program's schema: two streets, two taxpayers (one without a registration date), three
// properties (one with null numbers).
class Importa : public ImportacaoFixture {
protected:
    // Leaves the two sides deliberately different: the side database has 2 streets, 2 taxpayers
    // and 3 properties, and the program has the street 99, which no side row matches. A run that
    // succeeds must make 99 disappear, and a run that fails must leave it there.
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        criaTabelas();
        antigoRun({
            "INSERT INTO LOGRADOUROS VALUES (1, 'RUA DAS FLORES', 'CENTRO', 'ANA 01/02/2020')",
            "INSERT INTO LOGRADOUROS VALUES (2, 'AVENIDA JOSÉ D''ÁVILA', 'PRAIA', NULL)",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, D_CADASTRO) VALUES (10, 'MARIA', '123.456.789-09', '2019-05-04')",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (11, 'JOÃO')",
            "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, N_AREATERRENO, N_VVENAL, N_ALIQUOTA, NUMERO) "
            "VALUES ('1.001.001.0001.0001', '10', 1, 360.50, 85000.10, 0.75, '12')",
            "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO) VALUES ('1.001.001.0002.0001', '11', 2)",
            "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, N_VVENAL) VALUES ('1.001.001.0003.0001', NULL, NULL, 1.05)",
        });
        // Rows of ours that the import replaces.
        exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    }
    // Creates the side tables in whatever file antigoRun finds, so tests that delete ANTIGO.FDB
    // call it again. Some columns differ on purpose from the program's: LOGRADOURO takes 80
    // characters here against 50 there, and IMOVEIS points at its taxpayer through a VARCHAR(10),
    // although the taxpayers' own key is an INTEGER.
    void criaTabelas()
    {
        antigoRun({
            "CREATE TABLE LOGRADOUROS (I_IDLOGRADOURO INTEGER NOT NULL PRIMARY KEY, LOGRADOURO VARCHAR(80), "
            "BAIRRO VARCHAR(50), DIGITADO VARCHAR(100))",
            "CREATE TABLE CONTRIBUINTES (I_IDCONTRIBUINTE INTEGER NOT NULL PRIMARY KEY, CONTRIBUINTE VARCHAR(100), "
            "CPF VARCHAR(14), CNPJ VARCHAR(18), TIPO VARCHAR(1), ENDERECO VARCHAR(100), COMPLEMENTO VARCHAR(50), "
            "CEP VARCHAR(9), BAIRRO VARCHAR(50), CIDADE VARCHAR(50), UF VARCHAR(2), TELEFONE VARCHAR(20), "
            "CELULAR VARCHAR(20), EMAIL VARCHAR(100), SITE VARCHAR(100), INSCRICAO_ANTIGA VARCHAR(6), D_CADASTRO DATE, "
            "DIGITADO VARCHAR(100))",
            "CREATE TABLE IMOVEIS (IDIMOVEL VARCHAR(19) NOT NULL PRIMARY KEY, I_IDCONTRIBUINTE VARCHAR(10), "
            "I_IDLOGRADOURO INTEGER, N_AREATERRENO NUMERIC(15,2), N_AREACONSTRUIDA NUMERIC(15,2), N_VVENAL NUMERIC(15,2), "
            "N_ALIQUOTA NUMERIC(15,2), N_IPTU NUMERIC(15,2), N_PDESCONTO NUMERIC(15,2), N_VDESCONTO NUMERIC(15,2), "
            "N_IPTULIQUIDO NUMERIC(15,2), N_TEXPEDIENTE NUMERIC(15,2), N_TLIMPEZA NUMERIC(15,2), N_TMELHORIA NUMERIC(15,2), "
            "N_TAXAS NUMERIC(15,2), N_IPTUTOTAL NUMERIC(15,2), N_VTERRENO NUMERIC(15,2), N_VEDIFICACAO NUMERIC(15,2), "
            "NUMERO VARCHAR(10), TIPO VARCHAR(30), IDCONSERVACAO VARCHAR(4), IDPEDOLOGIA VARCHAR(4), "
            "IDTOPOGRAFIA VARCHAR(4), IDSITUACAO VARCHAR(4), IDTIPOIMOVEL VARCHAR(4), ISENTOIMUNE VARCHAR(1), NULO VARCHAR(1))",
        });
    }
    // Rows of the program's tables that point at a street or a taxpayer they do not hold.
    QStringList orfaos()
    {
        // A property without a street or taxpayer is imported with 0 in that column, so the test
        // for > 0 keeps it from counting as an orphan.
        return linhas("SELECT IDIMOVEL FROM IMOVEIS I WHERE (I.I_IDLOGRADOURO > 0 AND NOT EXISTS (SELECT 1 FROM LOGRADOUROS L "
                      "WHERE L.I_IDLOGRADOURO = I.I_IDLOGRADOURO)) OR (I.I_IDCONTRIBUINTE > 0 AND NOT EXISTS (SELECT 1 "
                      "FROM CONTRIBUINTES C WHERE C.I_IDCONTRIBUINTE = I.I_IDCONTRIBUINTE))");
    }
    // Everything the three tables hold, one text.
    QString conteudo()
    {
        QStringList linhas;
        // In SQL, joining text with a null gives null for the whole row, so columns that may be
        // null are shown as ~, which also tells a null from an empty text. ORDER BY 1 sorts by the
        // joined text, which makes the result comparable between runs.
        for (const char* sql : {"SELECT I_IDLOGRADOURO || '|' || COALESCE(LOGRADOURO, '~') || '|' || COALESCE(BAIRRO, '~') || '|' || "
                                "COALESCE(DIGITADO, '~') FROM LOGRADOUROS ORDER BY 1",
                                "SELECT I_IDCONTRIBUINTE || '|' || CONTRIBUINTE || '|' || COALESCE(CPF, '~') || '|' || "
                                "COALESCE(D_CADASTRO, '~') FROM CONTRIBUINTES ORDER BY 1",
                                "SELECT IDIMOVEL || '|' || COALESCE(I_IDCONTRIBUINTE, '~') || '|' || COALESCE(I_IDLOGRADOURO, '~') "
                                "|| '|' || COALESCE(N_AREATERRENO, '~') || '|' || COALESCE(N_VVENAL, '~') || '|' || "
                                "COALESCE(N_ALIQUOTA, '~') || '|' || COALESCE(NUMERO, '~') FROM IMOVEIS ORDER BY 1"}) {
            QSqlQuery q(db.open());
            q.exec(QString::fromUtf8(sql));
            while (q.next()) linhas << q.value(0).toString();
        }
        return linhas.join('\n');
    }
};

// What conteudo() returns after the side rows of SetUp are imported. The third property shows the
// rules for nulls: its missing taxpayer and street become 0, its missing area and rate become
// 0.00, and its NUMERO, a text, stays null (~). JOÃO's missing date stays null as well. The street
// 99 is gone.
const char* kImportado =
    "1|RUA DAS FLORES|CENTRO|ANA 01/02/2020\n"
    "2|AVENIDA JOSÉ D'ÁVILA|PRAIA|~\n"
    "10|MARIA|123.456.789-09|2019-05-04\n"
    "11|JOÃO|~|~\n"
    "1.001.001.0001.0001|10|1|360.50|85000.10|0.75|12\n"
    "1.001.001.0002.0001|11|2|0.00|0.00|0.00|~\n"
    "1.001.001.0003.0001|0|0|0.00|1.05|0.00|~";

}  // namespace

TEST_F(Importa, CopiesTheThreeRegistersWithNullDatesKeptAndNullNumbersAsZeroAndASecondRunLeavesTheSameRows)
{
    TFrm_Importa form;
    form.show();
    EXPECT_EQ(form.LImporta->text(), "I M P O R T A Ç Ã O");
    EXPECT_EQ(form.B_Fechar->text(), "&Fechar     ");
    EXPECT_EQ(form.Senha->echoMode(), QLineEdit::Password);
    // The second run meets the rows the first one wrote. It must empty and refill the tables to
    // the same contents, not add to them or find keys already there.
    for (int vez = 1; vez <= 2; ++vez) {
        messages.clear();
        // The answer is queued before the run, because the question comes up inside importa.
        messages.answer(true);
        importa(form, "manut");
        ASSERT_EQ(messages.messages().size(), 2u) << core::testing::joined(messages.texts());
        const fw::Message& pergunta = messages.messages()[0];
        EXPECT_EQ(pergunta.kind, fw::Message::Kind::Ask);
        EXPECT_EQ(pergunta.preselected, fw::Button::No);
        // The question counts the program's own rows, not the side's: 1 before the first run, the
        // street 99, and 2 before the second, the streets just imported.
        EXPECT_TRUE(pergunta.text.contains(vez == 1 ? "LOGRADOUROS: 1 registro(s)" : "LOGRADOUROS: 2 registro(s)"))
            << pergunta.text.toStdString();
        // The summary in full, with \r as the line break. Zero existing rows are expected even on
        // the second run, since the tables are emptied before they are filled.
        EXPECT_EQ(messages.last(), "Importação concluida!\r"
                                   "\rL O G R A D O U R O S: 2 lido(s), 2 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)"
                                   "\rC O N T R I B U I N T E S: 2 lido(s), 2 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)"
                                   "\rI M Ó V E I S: 3 lido(s), 3 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)");
        EXPECT_EQ(conteudo().toStdString(), kImportado);
        EXPECT_EQ(form.LImporta->text(), "I M P O R T A Ç Ã O");
        // The gauge ends full only if the steps counted before the run equal the steps the sources
        // reported while they were read.
        EXPECT_EQ(form.Gauge1->value(), form.Gauge1->maximum());
        EXPECT_TRUE(form.B_Importar->isEnabled());
    }
    EXPECT_TRUE(dm.ConectaAntigo->isOpen());  // left open after the run
}

TEST_F(Importa, AWrongPasswordOrAMissingOrDamagedSideFileChangesNothing)
{
    const QString antes = conteudo();
    TFrm_Importa form;
    // The extra blank at the end makes the password wrong, so it is compared as typed, without
    // trimming. The refusal comes before the side database is opened, which the next check on
    // ConectaAntigo confirms.
    importa(form, "manut ");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado! Senha não confere."});
    EXPECT_FALSE(dm.ConectaAntigo->isOpen());

    lados.clear();
    // With the file gone, one message is expected and no question: the source is opened before the
    // user is asked to confirm anything.
    QFile::remove(lado.filePath("ANTIGO.FDB"));
    messages.clear();
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().contains(lado.filePath("ANTIGO.FDB"))) << messages.last().toStdString();
    // The failed attempt must not leave a new, empty database behind under the missing name.
    EXPECT_FALSE(QFile::exists(lado.filePath("ANTIGO.FDB")));

    QFile texto(lado.filePath("antigo.fdb"));  // found whatever the case of its name
    // A file that exists but holds plain text takes another path than a missing one: the message
    // must name the file as found on disk, here in lower case, and say that it could not be
    // opened.
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é um banco de dados\n");
    texto.close();
    messages.clear();
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().contains(lado.filePath("antigo.fdb"))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("não pôde ser aberto")) << messages.last().toStdString();
    EXPECT_EQ(conteudo(), antes);
}

TEST_F(Importa, TheSideDatabaseSpeaksPortugueseAndKeepsTheEnginesWordsForTheDetails)
{
    // The file still opens, but the query for the properties names a column that is no longer
    // there. The failure therefore comes when the query is prepared, before any table is emptied
    // and before the question, so no answer is queued.
    antigoRun({"ALTER TABLE IMOVEIS DROP NUMERO"});
    const QString antes = conteudo();
    TFrm_Importa form;
    importa(form, "manut");
    const fw::Message falta = messages.messages().back();
    // The whole text is compared, because it is put together in several places: the section's name
    // is added by verifica, and the sentence with the missing column by falhaLateral. The engine's
    // English words belong in detail, checked below.
    EXPECT_EQ(falta.text.toStdString(), ("Atenção, procedimento cancelado!\r\rI M Ó V E I S: o banco de dados de origem " +
                                         lado.filePath("ANTIGO.FDB") + " não pôde ser lido: falta nele a coluna NUMERO que a "
                                                                       "importação lê.\r\rNada foi alterado.")
                                            .toStdString());
    EXPECT_TRUE(falta.detail.contains("Column unknown")) << falta.detail.toStdString();
    EXPECT_TRUE(falta.detail.contains("NUMERO")) << falta.detail.toStdString();

    lados.clear();
    QFile texto(lado.filePath("ANTIGO.FDB"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A file of 8192 equal bytes is no Firebird database either, so this failure comes on
    // connecting and not on reading. The message has no section name, and the engine's reason is
    // expected in the details.
    texto.write(QByteArray(8192, 'x'));
    texto.close();
    messages.clear();
    importa(form, "manut");
    const fw::Message naoAbre = messages.messages().back();
    EXPECT_EQ(naoAbre.text.toStdString(), ("Atenção, procedimento cancelado!\r\rO arquivo " + lado.filePath("ANTIGO.FDB") +
                                           " não pôde ser aberto como banco de dados do Firebird.\r\rNada foi alterado.")
                                              .toStdString());
    EXPECT_FALSE(naoAbre.detail.isEmpty());
    EXPECT_EQ(conteudo(), antes);
}

TEST_F(Importa, AWorkingFolderWithABackslashOpensAndOneWithAColonIsRefusedSayingWhy)
{
    lados.clear();  // closed, so that it can be copied
    const QString barra = lado.filePath("pasta\\um"), doisPontos = lado.filePath("pasta:dois");
    // Each folder gets its own copy of the side database, so the only difference between the two
    // runs is the character in the path.
    for (const QString& pasta : {barra, doisPontos}) {
        ASSERT_TRUE(QDir().mkpath(pasta));
        ASSERT_TRUE(QFile::copy(lado.filePath("ANTIGO.FDB"), pasta + "/antigo.fdb"));
    }
    const QString antes = conteudo();
    TFrm_Importa form;
    // The form looks for antigo.fdb in the working folder named by this global, so changing it
    // between runs is enough to send the same form to another copy.
    core::DiretorioSistema = doisPontos;
    importa(form, "manut");
    // A single message means that the path was refused before the question was asked.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last().toStdString(),
              ("Atenção, procedimento cancelado!\r\rO banco de dados " + doisPontos +
               "/antigo.fdb não pode ser aberto: o caminho da pasta de trabalho tem \":\", que o Firebird lê como o nome de um "
               "servidor. Use uma pasta de trabalho sem \":\" no caminho.\r\rNada foi alterado.")
                  .toStdString());
    EXPECT_EQ(conteudo(), antes);

    core::DiretorioSistema = barra;
    messages.clear();
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    EXPECT_EQ(conteudo().toStdString(), kImportado);
}

// The import empties three tables and fills them again, the properties pointing at streets and taxpayers: a row the
// database refuses in any of them undoes the whole run, each refused row told with the file, the table, the record,
// the column and its size, so that no property is ever left pointing at a street or a taxpayer that is not there.
TEST_F(Importa, ARefusedRowInAnyTableChangesNothingAndIsToldWithItsFileRecordAndColumn)
{
    // One case per table, each making the second row too long for the program's column and not for
    // the side's. The street already fits the side's 80 characters, but the taxpayer and property
    // columns must be widened first, or the side database itself would refuse the update.
    const struct {
        const char* tabela;
        QStringList lado;  // what makes its second row too long
        const char* recusa;
    } casos[] = {
        {"LOGRADOUROS",
         {"UPDATE LOGRADOUROS SET LOGRADOURO = 'RUA DE NOME LONGO DEMAIS PARA OS CINQUENTA CARACTERES DA COLUNA' WHERE "
          "I_IDLOGRADOURO = 2"},
         "L O G R A D O U R O S, registro 2: o valor de LOGRADOURO tem 63 caracteres, e a coluna comporta 50"},
        {"CONTRIBUINTES",
         {"ALTER TABLE CONTRIBUINTES ALTER CONTRIBUINTE TYPE VARCHAR(200)",
          "UPDATE CONTRIBUINTES SET CONTRIBUINTE = LPAD('JOÃO', 120, 'X') WHERE I_IDCONTRIBUINTE = 11"},
         "C O N T R I B U I N T E S, registro 2: o valor de CONTRIBUINTE tem 120 caracteres, e a coluna comporta 100"},
        {"IMOVEIS",
         {"ALTER TABLE IMOVEIS ALTER NUMERO TYPE VARCHAR(20)",
          "UPDATE IMOVEIS SET NUMERO = '12345678901234' WHERE IDIMOVEL = '1.001.001.0002.0001'"},
         "I M Ó V E I S, registro 2: o valor de NUMERO tem 14 caracteres, e a coluna comporta 10"},
    };
    for (const auto& c : casos) {
        // Names the table in a failure, as the three cases share the same checks.
        SCOPED_TRACE(c.tabela);
        // the side database afresh, with the one refused row
        dm.ConectaAntigo->close();
        lados.clear();
        // The connection left open by the previous case and those in lados are closed first, so
        // that the file can be removed and built anew without the damage done to it by that case.
        ASSERT_TRUE(QFile::remove(lado.filePath("ANTIGO.FDB")));
        criaTabelas();
        antigoRun({"INSERT INTO LOGRADOUROS VALUES (1, 'RUA DAS FLORES', 'CENTRO', NULL)",
                   "INSERT INTO LOGRADOUROS VALUES (2, 'RUA DO PORTO', 'PRAIA', NULL)",
                   "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (10, 'MARIA')",
                   "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (11, 'JOÃO')",
                   "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO) VALUES ('1.001.001.0001.0001', '10', 1)",
                   "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO) VALUES ('1.001.001.0002.0001', '11', 2)",
                   "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO) VALUES ('1.001.001.0003.0001', '11', 1)"});
        antigoRun(c.lado);
        const QString antes = conteudo();
        TFrm_Importa form;
        messages.clear();
        messages.answer(true);
        importa(form, "manut");
        const fw::Message& fim = messages.messages().back();
        // Only 1 row is reported, even where taxpayer 11 is refused and two properties point at
        // it. Once a run is bound to be undone, the rows that merely point at a refused one are
        // not told, so the user sees the cause and not its consequences.
        EXPECT_EQ(fim.text.toStdString(), (QStringLiteral("Atenção, procedimento cancelado!\r\r1 linha(s) de ANTIGO.FDB recusada(s). "
                                                          "A importação esvazia e preenche as tabelas: ou grava todas as "
                                                          "linhas, ou nenhuma.\r\r")
                                           + QString::fromUtf8(c.recusa) + QStringLiteral("\r\rNada foi alterado."))
                                              .toStdString());
        EXPECT_EQ(fim.detail.toStdString(), c.recusa);
        EXPECT_EQ(conteudo(), antes);
        EXPECT_EQ(orfaos(), QStringList());
        // Counts from an undone run would describe rows that are not in the tables, so none may
        // remain.
        EXPECT_TRUE(form.contagens().isEmpty());
    }
}

// An older installation's side database, in character set NONE: its texts are Windows-1252 bytes, read as such.
TEST_F(Importa, ASideDatabaseInCharacterSetNoneIsReadAsWindows1252)
{
    lados.clear();
    ASSERT_TRUE(QFile::remove(lado.filePath("ANTIGO.FDB")));
    // Changed before the tables are created, since text columns take the database's default
    // character set when they are declared.
    antigoRun({"ALTER DATABASE SET DEFAULT CHARACTER SET NONE"});
    criaTabelas();
    // Builds a literal from the raw Windows-1252 bytes, so that neither the connection nor the
    // engine translates the text on its way in. For example, JOÃO becomes _NONE x'4a4fc34f', where
    // c3 is the single byte for Ã.
    const auto bytes = [](const char* texto) {
        return QStringLiteral("_NONE x'%1'").arg(QString::fromLatin1(fw::win1252::encode(QString::fromUtf8(texto)).toHex()));
    };
    antigoRun({QStringLiteral("INSERT INTO LOGRADOUROS VALUES (2, %1, %2, NULL)").arg(bytes("AVENIDA JOSÉ D'ÁVILA"), bytes("PRAIA")),
               QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (11, %1)").arg(bytes("JOÃO DA CONCEIÇÃO")),
               "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO) VALUES ('1.001.001.0002.0001', '11', 2, '7')"});
    TFrm_Importa form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    // The accents must come back whole. Read as UTF-8, the lone byte c3 would not be a valid
    // character.
    EXPECT_EQ(conteudo().toStdString(), "2|AVENIDA JOSÉ D'ÁVILA|PRAIA|~\n"
                                        "11|JOÃO DA CONCEIÇÃO|~|~\n"
                                        "1.001.001.0002.0001|11|2|0.00|0.00|0.00|7");
}

TEST_F(Importa, AValueThatDoesNotConvertInTheLastRowWritesNothingAndNamesTheRowAndField)
{
    // The side column is a text, so it accepts 1X, while the program's column takes a whole
    // number. The bad row is the last of the last table: by then the streets and taxpayers have
    // been replaced, and all of that has to be undone.
    antigoRun({"UPDATE IMOVEIS SET I_IDCONTRIBUINTE = '1X' WHERE IDIMOVEL = '1.001.001.0003.0001'"});
    const QString antes = conteudo();
    TFrm_Importa form;
    messages.answer(true);
    importa(form, "manut");
    const QString falha = messages.last();
    // Unlike a value that is too long, which counts as a refused row, a value that cannot be
    // converted stops the run at once, with the row and the field named.
    EXPECT_TRUE(falha.contains("I M Ó V E I S, registro 3")) << falha.toStdString();
    EXPECT_TRUE(falha.contains("Campo I_IDCONTRIBUINTE")) << falha.toStdString();
    EXPECT_FALSE(falha.contains("concluida")) << falha.toStdString();
    EXPECT_EQ(conteudo(), antes);
    EXPECT_EQ(form.LImporta->text(), "I M P O R T A Ç Ã O");
}

TEST_F(Importa, ATargetThatCannotBeEmptiedRollsBackWithTheReason)
{
    // A first, successful run leaves counts in the form, so that the last check can tell whether
    // the failed run cleared them.
    TFrm_Importa form;
    messages.answer(true);
    importa(form, "manut");
    ASSERT_FALSE(form.contagens().isEmpty()) << messages.last().toStdString();
    exec("CREATE EXCEPTION NAO_APAGA 'contribuintes protegidos'");
    // The trigger makes the DELETE on the second table fail, after the streets have been emptied
    // and filled again. The rollback therefore has real work to undo.
    exec("CREATE TRIGGER PROTEGE FOR CONTRIBUINTES BEFORE DELETE AS BEGIN EXCEPTION NAO_APAGA; END");
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (500, 'ANTIGO')");
    const QString antes = conteudo();
    messages.answer(true);
    importa(form, "manut");
    const QString falha = messages.last();
    EXPECT_TRUE(falha.contains("C O N T R I B U I N T E S: Problema ao Excluir dados da Tabela CONTRIBUINTES"))
        << falha.toStdString();
    EXPECT_TRUE(falha.contains("contribuintes protegidos")) << falha.toStdString();
    EXPECT_EQ(conteudo(), antes);
    EXPECT_TRUE(form.contagens().isEmpty());  // not the counts of the run before
}

TEST_F(Importa, NoAnswerToTheQuestionChangesNothing)
{
    const QString antes = conteudo();
    TFrm_Importa form;
    // No answer is queued here, and the question must then count as declined: it is the one
    // message shown, and no summary follows.
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(conteudo(), antes);
}
