/*
 * Exercises the block sender against a real temporary Firebird database, each time from inside the
 * body of a batch run. A test describes the columns and the command, adds its rows and ends with
 * conclui, then reads the table back through the same connection. The callbacks collect outcomes
 * and refusals, so the tests compare three views of one run: what was reported, in which order,
 * and what stayed in the table. Refusals are provoked by real constraints, keys, triggers and
 * column sizes, not simulated.
 */
#include "core/runs/EnvioEmBlocos.h"
#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include <QDate>
#include <gtest/gtest.h>

using core::CampoBloco;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own database and an empty
// LINHA; constraints, columns or triggers one test adds do not reach another.
class EnvioEmBlocosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The primary key on ID gives the duplicate key cases, and the two decimals of V the
        // rounding cases. NOME, V and D accept NULL, so a test may send just some of the columns.
        db.run({QStringLiteral("CREATE TABLE LINHA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                               "V NUMERIC(15,2), D DATE)")});
    }
    // Inserts rows 1..n (value = id, name = a long text with an apostrophe, no date on even rows); returns the
    // outcomes received in order.
    bool insere(int n, QList<int>* desfechos = nullptr, QString* falha = nullptr)
    {
        // The sender refers to the run and its connection, so it lives inside the body given to
        // execute and is gone before the run is.
        core::BatchRun run(nullptr, nullptr, db.connection());
        const bool ok = run.execute(n, [&](core::BatchRun& r) {
            // ID goes as a Numero into an INTEGER column, so the conversion is tested too.
            // ROW_COUNT is 1 after an insert of one row, which makes 1 the outcome of each row
            // written.
            core::EnvioEmBlocos envio(
                r.connection(), r,
                {{"ID", CampoBloco::Tipo::Numero}, {"NOME", CampoBloco::Tipo::Texto, 60},
                 {"V", CampoBloco::Tipo::Numero}, {"D", CampoBloco::Tipo::Data}},
                "INSERT INTO LINHA (ID, NOME, V, D) VALUES (:ID, :NOME, :V, :D); R = ROW_COUNT;",
                [&](int linha, int desfecho) {
                    // Row and outcome are folded into one number, which works because an outcome
                    // has a single digit: row 1 with outcome 1 gives 11, row 1000 gives 10001.
                    if (desfechos) *desfechos << linha * 10 + desfecho;
                });
            // The name is padded to 50 characters, within the 60 of the column, and keeps its
            // apostrophe, accent and inner space. The day i % 28 + 1 stays between 1 and 28, valid
            // in January: row 7 gets 2023-01-08, and row 8, being even, gets no date.
            for (int i = 1; i <= n; ++i)
                envio.adiciona(i, QStringLiteral("Linha %1").arg(i),
                               {i, QStringLiteral("D'ÁVILA %1 ").arg(i).leftJustified(50, u'x'),
                                QVariant::fromValue(fw::Decimal(i)), i % 2 ? QVariant(QDate(2023, 1, i % 28 + 1)) : QVariant()});
            // Rows that do not fill a block are still waiting here; without this call they would
            // not be sent before the run ends.
            envio.conclui();
        });
        // The name given to adiciona comes back here for the refused row. When the run succeeds,
        // the caller's text is left as it was.
        if (falha && run.failure()) *falha = run.failure()->row;
        return ok;
    }
    int rows() { return db.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM LINHA")).toInt(); }

    fw::testing::TempDatabase db;
    fw::testing::MessageRecorder messages;
};

}  // namespace

TEST_F(EnvioEmBlocosTest, SendsManyRowsPerStatementWithTheirValuesAndOutcomes)
{
    const auto antes = db.connection().statementCount();
    QList<int> desfechos;
    const bool ok = insere(1000, &desfechos);
    ASSERT_TRUE(ok) << messages.last().toStdString();
    // Taken before the checks below, whose own queries go through this same connection and would
    // be counted with the run's.
    const auto depois = db.connection().statementCount();
    EXPECT_EQ(rows(), 1000);
    ASSERT_EQ(desfechos.size(), 1000);
    EXPECT_EQ(desfechos.front(), 11);
    EXPECT_EQ(desfechos.back(), 10001);
    // 1000 rows of some 70 characters: a handful of blocks, one statement prepared.
    EXPECT_LE(depois.executed - antes.executed, 1000 / 50);
    EXPECT_EQ(db.connection().scalar("SELECT NOME FROM LINHA WHERE ID = 7").toString(),
              QStringLiteral("D'ÁVILA 7 ").leftJustified(50, u'x'));
    EXPECT_EQ(db.connection().scalar("SELECT V FROM LINHA WHERE ID = 7").value<fw::Decimal>(), fw::Decimal(7));
    EXPECT_EQ(db.connection().scalar("SELECT D FROM LINHA WHERE ID = 7").toDate(), QDate(2023, 1, 8));
    EXPECT_TRUE(db.connection().scalar("SELECT D FROM LINHA WHERE ID = 8").isNull());
}

// insere writes V equal to the row number, so the check refuses row 3, in the first block. With no
// aoRecusar set the refusal fails the whole run: rows 1 and 2, good in themselves, must be gone as
// well.
TEST_F(EnvioEmBlocosTest, ARefusedRowIsNamedAndNothingStays)
{
    db.run({QStringLiteral("ALTER TABLE LINHA ADD CONSTRAINT SEM_TRES CHECK (V <> 3)")});
    QString falha;
    EXPECT_FALSE(insere(600, nullptr, &falha));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("SEM_TRES"))) << messages.last().toStdString();
    EXPECT_EQ(falha, QStringLiteral("Linha 3"));
    EXPECT_EQ(rows(), 0);
}

TEST_F(EnvioEmBlocosTest, ADuplicateKeyCanBeAnOutcomeInsteadOfAFailure)
{
    // Stands for the row another station wrote first: key 5 is already taken when the run sends
    // its own row 5.
    db.connection().execute(QStringLiteral("INSERT INTO LINHA (ID, NOME) VALUES (5, 'OUTRA ESTACAO')"));
    QList<int> desfechos;
    core::BatchRun run(nullptr, nullptr, db.connection());
    ASSERT_TRUE(run.execute(10, [&](core::BatchRun& r) {
        core::EnvioEmBlocos envio(r.connection(), r, {{"ID", CampoBloco::Tipo::Numero}, {"NOME", CampoBloco::Tipo::Texto, 60}},
                                  "INSERT INTO LINHA (ID, NOME) VALUES (:ID, :NOME); R = 1;",
                                  [&](int linha, int desfecho) { desfechos << linha * 10 + desfecho; });
        envio.setDesfechoChaveDuplicada(2);
        for (int i = 1; i <= 10; ++i) envio.adiciona(i, QStringLiteral("Linha %1").arg(i), {i, QStringLiteral("NOVA")});
        envio.conclui();
    }));
    // 52 is row 5 with outcome 2, the one set for a duplicate key. It keeps its place between 41
    // and 61, so sending the rows again one by one neither reorders nor repeats outcomes.
    EXPECT_EQ(desfechos, (QList<int>{11, 21, 31, 41, 52, 61, 71, 81, 91, 101}));
    // Nine rows from the run plus the one that was there before, whose name must not have been
    // overwritten.
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(db.connection().scalar("SELECT NOME FROM LINHA WHERE ID = 5").toString(), "OUTRA ESTACAO");
}

TEST_F(EnvioEmBlocosTest, NumbersAndDatesArriveAsTheyAreRoundedAndWritten)
{
    struct Caso { fw::Decimal valor; QDate data; const char* gravado; };
    // Covers a leap day, zero, and the largest value NUMERIC(15,2) is declared for. 0.005 becomes
    // 0.01, since half rounds away from zero, and -0.004 becomes 0.00 with no minus sign left.
    const Caso casos[] = {
        {fw::Decimal::fromString("-1234.56"), QDate(2024, 2, 29), "-1234.56 2024-02-29"},
        {fw::Decimal::fromString("0.05"), QDate(1999, 12, 31), "0.05 1999-12-31"},
        {fw::Decimal(), QDate(2000, 1, 1), "0.00 2000-01-01"},
        {fw::Decimal::fromString("0.005"), QDate(2100, 10, 9), "0.01 2100-10-09"},
        {fw::Decimal::fromString("-0.004"), QDate(2023, 7, 4), "0.00 2023-07-04"},
        {fw::Decimal::fromString("9999999999999.99"), QDate(2023, 7, 4), "9999999999999.99 2023-07-04"},
    };
    core::BatchRun run(nullptr, nullptr, db.connection());
    ASSERT_TRUE(run.execute(1, [&](core::BatchRun& r) {
        core::EnvioEmBlocos envio(r.connection(), r,
                                  {{"ID", CampoBloco::Tipo::Numero}, {"V", CampoBloco::Tipo::Numero}, {"D", CampoBloco::Tipo::Data}},
                                  "INSERT INTO LINHA (ID, V, D) VALUES (:ID, :V, :D); R = 1;", [](int, int) {});
        for (int i = 0; i < int(std::size(casos)); ++i)
            envio.adiciona(i, {}, {i, QVariant::fromValue(casos[i].valor), casos[i].data});
        envio.conclui();
    })) << messages.last().toStdString();
    // The index served as ID, so it finds the expected text again. Concatenating makes the
    // database write both values as text, which shows the stored decimals exactly.
    for (int i = 0; i < int(std::size(casos)); ++i)
        EXPECT_EQ(db.connection().scalar("SELECT V || ' ' || D FROM LINHA WHERE ID = :ID", {{"ID", i}}).toString(),
                  QString::fromLatin1(casos[i].gravado)) << i;
}

TEST_F(EnvioEmBlocosTest, ARefusedRowOfAFullBlockIsAnOutcomeWithItsReasonAndTheOthersAreWritten)
{
    db.run({QStringLiteral("ALTER TABLE LINHA ADD CONSTRAINT SEM_TRES CHECK (V <> 3)")});
    QList<int> desfechos;
    QStringList recusas;
    core::BatchRun run(nullptr, nullptr, db.connection());
    ASSERT_TRUE(run.execute(1, [&](core::BatchRun& r) {
        core::EnvioEmBlocos envio(r.connection(), r,
                                  {{"ID", CampoBloco::Tipo::Inteiro}, {"NOME", CampoBloco::Tipo::Texto, 60}, {"V", CampoBloco::Tipo::Numero}},
                                  "INSERT INTO LINHA (ID, NOME, V) VALUES (:ID, :NOME, :V); R = 1;",
                                  [&](int linha, int desfecho) { desfechos << linha * 10 + desfecho; });
        envio.setAoRecusar([&](int linha, const QString& motivo) { recusas << QString::number(linha) + ": " + motivo; });
        // Exactly one full block, with the bad row near its start: the 253 rows after row 3 must
        // still be written although their block was undone.
        for (int i = 1; i <= core::EnvioEmBlocos::kMaxLinhas; ++i)
            envio.adiciona(i, QStringLiteral("Linha %1").arg(i), {i, QStringLiteral("NOME"), i});
        envio.conclui();
    })) << messages.last().toStdString();
    ASSERT_EQ(recusas.size(), 1);
    EXPECT_TRUE(recusas[0].startsWith("3: ")) << recusas[0].toStdString();
    EXPECT_TRUE(recusas[0].contains("SEM_TRES")) << recusas[0].toStdString();
    EXPECT_EQ(desfechos.size(), core::EnvioEmBlocos::kMaxLinhas - 1);
    // 31 would be row 3 reported as written; a refused row goes to aoRecusar alone and gets no
    // outcome.
    EXPECT_FALSE(desfechos.contains(31));
    EXPECT_EQ(rows(), core::EnvioEmBlocos::kMaxLinhas - 1);
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM LINHA WHERE ID = 3").toInt(), 0);
}

TEST_F(EnvioEmBlocosTest, LongAccentedTextsIntegersAndTimesArriveWhole)
{
    db.run({QStringLiteral("CREATE TABLE LONGO (ID BIGINT, TEXTO VARCHAR(1000), H TIME, V NUMERIC(15,4))")});
    // 900 characters fit the 1000 of the column but take 1800 bytes in UTF-8, so a length counted
    // in bytes would show up here.
    const QString acentos = QString(900, u'Ç');
    core::BatchRun run(nullptr, nullptr, db.connection());
    ASSERT_TRUE(run.execute(1, [&](core::BatchRun& r) {
        // V asks for four decimal places; with the default of two, 0.0215 would arrive as 0.02.
        // The 0 before it is the text size, which a number does not use.
        core::EnvioEmBlocos envio(r.connection(), r,
                                  {{"ID", CampoBloco::Tipo::Inteiro}, {"TEXTO", CampoBloco::Tipo::Texto, 1000},
                                   {"H", CampoBloco::Tipo::Hora}, {"V", CampoBloco::Tipo::Numero, 0, 4}},
                                  "INSERT INTO LONGO VALUES (:ID, :TEXTO, :H, :V); R = 1;", [](int, int) {});
        // 5000000000 does not fit in 32 bits, hence the qlonglong and the BIGINT column.
        envio.adiciona(1, {}, {qlonglong(5000000000LL), acentos, QTime(13, 45, 10), QVariant::fromValue(fw::Decimal::fromString("0.0215"))});
        // A short row with nulls right after the long one: nothing of the first may remain in its
        // values.
        envio.adiciona(2, {}, {2, QStringLiteral("curto"), QVariant(), QVariant()});
        envio.conclui();
    })) << messages.last().toStdString();
    EXPECT_EQ(db.connection().scalar("SELECT TEXTO FROM LONGO WHERE ID = 5000000000").toString(), acentos);
    EXPECT_EQ(db.connection().scalar("SELECT H FROM LONGO WHERE ID = 5000000000").toTime(), QTime(13, 45, 10));
    EXPECT_EQ(db.connection().scalar("SELECT V FROM LONGO WHERE ID = 5000000000").value<fw::Decimal>(),
              fw::Decimal::fromString("0.0215"));
    EXPECT_TRUE(db.connection().scalar("SELECT H FROM LONGO WHERE ID = 2").isNull());
}

TEST_F(EnvioEmBlocosTest, MemoAndBlobColumnsGoOneRowAtATimeAndRefusalsStillAreOutcomes)
{
    db.run({QStringLiteral("CREATE TABLE FIGURA (ID INTEGER NOT NULL PRIMARY KEY, OBS BLOB SUB_TYPE 1, LOGO BLOB SUB_TYPE 0, "
                           "V NUMERIC(15,2))")});
    QByteArray logo;
    // Since 7 and 256 share no factor, the bytes run through all 256 values, zero included. The
    // length is beyond the 65535 bytes a single blob segment can hold.
    for (int i = 0; i < 70000; ++i) logo += char(i * 7 % 256);
    QList<int> desfechos;
    QStringList recusas;
    core::BatchRun run(nullptr, nullptr, db.connection());
    ASSERT_TRUE(run.execute(1, [&](core::BatchRun& r) {
        core::EnvioEmBlocos envio(r.connection(), r,
                                  {{"ID", CampoBloco::Tipo::Inteiro}, {"OBS", CampoBloco::Tipo::Memo},
                                   {"LOGO", CampoBloco::Tipo::Blob}, {"V", CampoBloco::Tipo::Numero}},
                                  "INSERT INTO FIGURA VALUES (:ID, :OBS, :LOGO, :V); R = 1;",
                                  [&](int linha, int desfecho) { desfechos << linha * 10 + desfecho; });
        envio.setAoRecusar([&](int linha, const QString&) { recusas << QString::number(linha); });
        envio.adiciona(1, {}, {1, QString(40000, u'Ã'), logo, QVariant::fromValue(fw::Decimal::fromString("12.34"))});
        // Row number 2 repeats key 1. No outcome was set for duplicate keys, so it is handed over
        // as a refusal, and row 3 must still go through.
        envio.adiciona(2, {}, {1, QStringLiteral("repetida"), QVariant(), QVariant()});
        envio.adiciona(3, {}, {3, QVariant(), QVariant(), QVariant()});
        envio.conclui();
    })) << messages.last().toStdString();
    EXPECT_EQ(desfechos, (QList<int>{11, 31}));
    EXPECT_EQ(recusas, QStringList{"2"});
    EXPECT_EQ(db.connection().scalar("SELECT LOGO FROM FIGURA WHERE ID = 1").toByteArray(), logo);
    // Reads the length and the last two characters, positions 39999 and 40000, so a memo cut short
    // or garbled at its end is noticed.
    EXPECT_EQ(db.connection().scalar("SELECT CHAR_LENGTH(OBS) || CAST(SUBSTRING(OBS FROM 39999) AS VARCHAR(2)) FROM FIGURA WHERE ID = 1").toString(), QStringLiteral("40000ÃÃ"));
    EXPECT_EQ(db.connection().scalar("SELECT V FROM FIGURA WHERE ID = 1").value<fw::Decimal>(), fw::Decimal::fromString("12.34"));
    EXPECT_TRUE(db.connection().scalar("SELECT LOGO FROM FIGURA WHERE ID = 3").isNull());
}

// A refused row's reason names what the engine names: the column a required value is missing from; and a trigger's
// exception, whose text is written for the clerk, is told in its own words. A character the database's encoding
// lacks is named with its field, apart from a value really too long, named with its column and the column's size.
TEST_F(EnvioEmBlocosTest, ARefusedRowsReasonNamesTheEmptyColumnAndKeepsATriggersOwnText)
{
    // EXIGIDO can be added as NOT NULL without a default because LINHA is still empty. The trigger
    // raises the exception with its declared text for ID 2 and with a text built at run time for
    // ID 3.
    db.run({QStringLiteral("ALTER TABLE LINHA ADD EXIGIDO VARCHAR(10) NOT NULL"),
            QStringLiteral("CREATE EXCEPTION E_SUSPENSA 'Inscrição suspensa: procure o setor de cadastro.'"),
            QStringLiteral("CREATE TRIGGER T_LINHA FOR LINHA BEFORE INSERT AS BEGIN "
                           "IF (NEW.ID = 2) THEN EXCEPTION E_SUSPENSA; "
                           "IF (NEW.ID = 3) THEN EXCEPTION E_SUSPENSA 'Débito ' || NEW.ID || ' já parcelado.'; END")});
    // Positions count characters from 1: in "JOSÉ → 2" the arrow is the sixth. That text has 8
    // characters and fits the column, so only its encoding can be the reason. "JOSÉ" shows that an
    // accent Windows-1252 has is accepted.
    const struct {
        int id;
        const char* exigido;  // null: none
        const char* motivo;   // empty: written
    } casos[] = {
        {1, nullptr, "falta o valor de EXIGIDO, que a tabela exige"},
        {2, "X", "Inscrição suspensa: procure o setor de cadastro."},
        {3, "X", "Débito 3 já parcelado."},
        {4, "X", ""},
        // a character Windows-1252 lacks is told as that character, named, never as a value too long
        {5, "JOSÉ → 2", "o caractere \"→\" (U+2192) de EXIGIDO (posição 6) não existe em Windows-1252, a codificação do "
                        "banco de dados, e não pode ser gravado"},
        {6, "JOS\u0090", "o caractere U+0090 de EXIGIDO (posição 4) não existe em Windows-1252, a codificação do banco de "
                         "dados, e não pode ser gravado"},
        {7, "ABCDEFGHIJK", "o valor de EXIGIDO tem 11 caracteres, e a coluna comporta 10"},
        {8, "JOSÉ", ""},
    };
    QStringList recusas, esperadas;
    core::BatchRun run(nullptr, nullptr, db.connection());
    ASSERT_TRUE(run.execute(1, [&](core::BatchRun& r) {
        core::EnvioEmBlocos envio(r.connection(), r,
                                  {{"ID", CampoBloco::Tipo::Inteiro}, {"EXIGIDO", CampoBloco::Tipo::Texto, 10}},
                                  "INSERT INTO LINHA (ID, EXIGIDO) VALUES (:ID, :EXIGIDO); R = 1;", [](int, int) {});
        envio.setAoRecusar([&](int linha, const QString& motivo) { recusas << QStringLiteral("%1: %2").arg(linha).arg(motivo); });
        for (const auto& c : casos) {
            envio.adiciona(c.id, {}, {c.id, c.exigido ? QVariant(QString::fromUtf8(c.exigido)) : QVariant()});
            // Only cases with a reason are expected, in the order sent; a refusal of row 4 or 8
            // would appear as an extra line in the comparison.
            if (*c.motivo) esperadas << QStringLiteral("%1: %2").arg(c.id).arg(QString::fromUtf8(c.motivo));
        }
        envio.conclui();
    })) << messages.last().toStdString();
    // Compared as one text, so a failure prints both lists whole and readable.
    EXPECT_EQ(recusas.join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
    // Rows 4 and 8, the two cases without a reason.
    EXPECT_EQ(rows(), 2);
}
