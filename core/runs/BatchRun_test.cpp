#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <ibase.h>

using core::BatchRun;

namespace {

// A window with two enabled buttons, one disabled button, a check box and a gauge, over a table whose check
// refuses the value 3.
class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.run({QStringLiteral("CREATE TABLE LINHA (ID INTEGER NOT NULL PRIMARY KEY, VALOR INTEGER CHECK (VALOR <> 3))")});
        db.connection().execute(QStringLiteral("INSERT INTO LINHA VALUES (100, 100)"));
        iniciar = new QPushButton(QStringLiteral("Iniciar"), &window);
        fechar = new QPushButton(QStringLiteral("Fechar"), &window);
        inativo = new QPushButton(QStringLiteral("Inativo"), &window);
        inativo->setEnabled(false);
        opcao = new QCheckBox(QStringLiteral("Desconto"), &window);
        gauge = new QProgressBar(&window);
        window.show();
    }
    int rows() { return db.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM LINHA")).toInt(); }
    bool anyEnabled() { return iniciar->isEnabled() || fechar->isEnabled() || opcao->isEnabled() || inativo->isEnabled(); }

    // Writes rows 1..n; row `existing` counts as already there, row `skipped` is refused and row `leftOut` left out
    // by rule, neither written.
    std::function<void(BatchRun&)> writes(int n, int existing = 0, int skipped = 0, int leftOut = 0)
    {
        return [=, this](BatchRun& run) {
            EXPECT_FALSE(anyEnabled());
            for (int i = 1; i <= n; ++i) {
                run.row(QStringLiteral("Linha %1").arg(i));
                if (i == existing) run.alreadyThere();
                else if (i == skipped) run.refuse(QStringLiteral("valor fora da faixa"));
                else if (i == leftOut) run.skip(QStringLiteral("valor zero"));
                else {
                    run.connection().execute(QStringLiteral("INSERT INTO LINHA VALUES (:I, :I)"), {{"I", i}});
                    run.done();
                }
                run.advance();
            }
        };
    }

    fw::testing::TempDatabase db;
    fw::testing::MessageRecorder messages;
    QDialog window;
    QPushButton *iniciar, *fechar, *inativo;
    QCheckBox* opcao;
    QProgressBar* gauge;
};

TEST_F(BatchRunTest, CommitsTheWholeRunWithTrueCountsAndRestoresTheButtons)
{
    BatchRun run(&window, gauge, db.connection());
    ASSERT_TRUE(run.execute(5, writes(5, 2, 3, 4)));
    EXPECT_EQ(rows(), 1 + 2);
    EXPECT_EQ(run.counts().done, 2);
    EXPECT_EQ(run.counts().alreadyThere, 1);
    EXPECT_EQ(run.counts().refused, 1);
    EXPECT_EQ(run.counts().refusals, QStringList{QStringLiteral("Linha 3: valor fora da faixa")});
    EXPECT_EQ(run.counts().skipped, 1);
    EXPECT_EQ(run.counts().skips, QStringList{QStringLiteral("Linha 4: valor zero")});
    EXPECT_EQ(gauge->value(), gauge->maximum());
    EXPECT_EQ(gauge->maximum(), 5);
    EXPECT_TRUE(iniciar->isEnabled() && fechar->isEnabled() && opcao->isEnabled());
    EXPECT_FALSE(inativo->isEnabled());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(db.connection().inTransaction());

    // A second run starts its counts afresh; its gauge of no steps still ends full.
    ASSERT_TRUE(run.execute(0, [](BatchRun& r) { r.alreadyThere(4); }));
    EXPECT_EQ(run.counts().done, 0);
    EXPECT_EQ(run.counts().alreadyThere, 4);
    EXPECT_EQ(gauge->value(), gauge->maximum());
}

// Every refused and skipped row is counted; only the first are named, so a run of a million refusals holds no more
// of their texts than a message shows. A message lists the first it shows and counts the rest, thousands dotted.
TEST_F(BatchRunTest, EveryRefusalIsCountedAndOnlyTheFirstAreNamed)
{
    const int n = 250000;
    BatchRun run(&window, gauge, db.connection());
    ASSERT_TRUE(run.execute(n, [&](BatchRun& r) {
        for (int i = 1; i <= n; ++i) {
            r.row(QStringLiteral("Linha %1").arg(i));
            i % 2 ? r.refuse(QStringLiteral("valor fora da faixa")) : r.skip(QStringLiteral("valor zero"));
            r.advance();
        }
    }));
    const core::BatchCounts& counts = run.counts();
    EXPECT_EQ(counts.refused, n / 2);
    EXPECT_EQ(counts.skipped, n / 2);
    ASSERT_EQ(counts.refusals.size(), core::BatchCounts::kNamedRows);
    ASSERT_EQ(counts.skips.size(), core::BatchCounts::kNamedRows);
    EXPECT_EQ(counts.refusals.front(), QStringLiteral("Linha 1: valor fora da faixa"));
    EXPECT_EQ(counts.refusals.back(), QStringLiteral("Linha 199: valor fora da faixa"));
    EXPECT_EQ(counts.skips.back(), QStringLiteral("Linha 200: valor zero"));

    const QStringList named{"Linha 1: a", "Linha 2: b", "Linha 3: c"};
    const struct {
        int count, shown;
        const char *one, *many;
        QStringList lines;
    } cases[] = {
        {3, 5, "recusa", "recusas", named},
        {3, 3, "", "", named},
        {4, 3, "recusa", "recusas", named + QStringList{"… e mais 1 recusa"}},
        {89903, 3, "recusa", "recusas", named + QStringList{"… e mais 89.900 recusas"}},
        {1234, 2, "", "", QStringList{"Linha 1: a", "Linha 2: b", "… e mais 1.232."}},
        {2, 0, "", "", QStringList{"… e mais 2."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::listedRows(named, c.count, c.shown, QString::fromUtf8(c.one), QString::fromUtf8(c.many)), c.lines)
            << c.count << " " << c.shown;
}

TEST_F(BatchRunTest, AFailingRowRollsEverythingBackAndIsNamedWithTheDatabasesReason)
{
    BatchRun run(&window, gauge, db.connection());
    run.setNothingWrittenText(QStringLiteral("Nenhuma linha foi gravada."));
    EXPECT_FALSE(run.execute(5, writes(5)));
    EXPECT_EQ(rows(), 1);
    ASSERT_TRUE(run.failure().has_value());
    EXPECT_EQ(run.failure()->row, QStringLiteral("Linha 3"));
    EXPECT_TRUE(run.failure()->reason.contains(QLatin1String("CHECK"), Qt::CaseInsensitive)) << run.failure()->reason.toStdString();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].icon, fw::MessageIcon::Error);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Atenção, procedimento cancelado!\r\rLinha 3\r")));
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("\r\rNenhuma linha foi gravada.")));
    EXPECT_LT(gauge->value(), gauge->maximum());
    EXPECT_TRUE(iniciar->isEnabled() && fechar->isEnabled() && opcao->isEnabled());
    EXPECT_FALSE(inativo->isEnabled());
    EXPECT_FALSE(db.connection().inTransaction());
}

TEST_F(BatchRunTest, AConnectionBrokenMidRunLeavesNothingAndTheNextRunCompletes)
{
    BatchRun run(&window, gauge, db.connection());
    BatchRun::setStepObserver([this](int step) {
        if (step == 2) db.connection().close();
    });
    EXPECT_FALSE(run.execute(5, writes(5, 0, 3)));
    BatchRun::setStepObserver({});
    ASSERT_TRUE(run.failure().has_value());
    EXPECT_EQ(run.failure()->row, QStringLiteral("Linha 4"));
    db.connection().open();
    EXPECT_EQ(rows(), 1);
    ASSERT_TRUE(run.execute(5, writes(5, 0, 3)));
    EXPECT_EQ(rows(), 5);
}

TEST_F(BatchRunTest, AConnectionLostAfterTheLastRowIsNoSuccess)
{
    BatchRun run(&window, gauge, db.connection());
    BatchRun::setStepObserver([this](int step) {
        if (step == 5) db.connection().close();
    });
    EXPECT_FALSE(run.execute(5, writes(5, 0, 3)));
    BatchRun::setStepObserver({});
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Atenção, procedimento cancelado!")));
    db.connection().open();
    EXPECT_EQ(rows(), 1);
}

// A link that breaks under the run is told in the connection's words, which say that nothing of it was written:
// the run adds no second wording of it, and the window does not read the database again. Any other failure gets
// the run's closing line and leaves the window free to read.
TEST_F(BatchRunTest, ALinkBrokenUnderTheRunIsToldInOneWordingAndTheWindowIsNotReadAgain)
{
    const auto linkBreaks = [](BatchRun& r) {
        r.row(QStringLiteral("Linha 1"));
        r.connection().execute(QStringLiteral("INSERT INTO LINHA VALUES (1, 1)"));
        r.row(QStringLiteral("Linha 2"));
        throw r.connection().failure(
            fw::data::DatabaseError(QStringLiteral("Error writing data to the connection."), -902, {isc_net_write_err}));
    };
    const auto rollbackFails = [](BatchRun& r) {
        r.row(QStringLiteral("Linha 1"));
        r.connection().execute(QStringLiteral("INSERT INTO LINHA VALUES (1, 1)"));
        r.connection().database().rollback();  // ended behind the run's back: the run's own rollback then fails
        throw fw::Error(QStringLiteral("valor fora da faixa"));
    };
    const struct {
        const char* what;
        std::function<void(BatchRun&)> work;
        bool mayReadAgain;
        QStringList said;     // in the message
        QStringList notSaid;
    } cases[] = {
        {"committed", writes(2), true, {}, {}},
        {"a row refused", writes(5), true, {QStringLiteral("Linha 3"), QStringLiteral("\r\rNenhuma alteração foi gravada.")}, {}},
        {"a row refused, its rollback failed with the link there", rollbackFails, true,
         {QStringLiteral("Linha 1\rvalor fora da faixa"), QStringLiteral("\r\rNenhuma alteração foi gravada.")}, {}},
        {"the link broke", linkBreaks, false,
         {QStringLiteral("Linha 2\rA conexão com o banco de dados"), QStringLiteral("nada dela foi gravado.")},
         {QStringLiteral("Nenhuma alteração foi gravada.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        BatchRun run(&window, gauge, db.connection());
        EXPECT_EQ(run.execute(5, c.work), c.said.isEmpty());
        EXPECT_EQ(run.mayReadAgain(), c.mayReadAgain);
        EXPECT_EQ(messages.messages().size(), c.said.isEmpty() ? 0u : 1u);
        const QString text = messages.messages().empty() ? QString() : messages.last();
        for (const QString& s : c.said) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.notSaid) EXPECT_FALSE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        db.connection().execute(QStringLiteral("DELETE FROM LINHA WHERE ID < 100"));  // a lost link opens again here
    }
}

// The link breaks while the server commits the run (its process frozen): whether the run was saved cannot be
// known, and the message opens saying so, with no row named as if it had stopped the run.
TEST(BatchRunOnAServer, ACommitWhoseAnswerWasLostIsToldAsUnknown)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server;
    const QString name = server.databaseName(QStringLiteral("LOTE.FDB"));
    fw::data::createDatabaseFile(name, "SYSDBA", server.password());
    fw::data::Connection c;
    server.openWatched(c, name);
    c.execute(QStringLiteral("CREATE TABLE LINHA (ID INTEGER NOT NULL PRIMARY KEY)"));
    fw::testing::MessageRecorder messages;
    BatchRun run(nullptr, nullptr, c);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(run.execute(2, [&](BatchRun& r) {
        for (int i = 1; i <= 2; ++i) {
            r.row(QStringLiteral("Linha %1").arg(i));
            r.connection().execute(QStringLiteral("INSERT INTO LINHA VALUES (:I)"), {{"I", i}});
            r.done();
            r.advance();
        }
        server.freeze();  // the commit comes next
    }));
    const qint64 took = clock.elapsed();
    server.thaw();
    ASSERT_TRUE(run.failure().has_value());
    EXPECT_TRUE(run.failure()->commitUnknown);
    ASSERT_EQ(messages.messages().size(), 1u);
    const QString text = messages.last();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Atenção, não é possível saber se o procedimento foi gravado!\r\rA conexão com o "
                                               "servidor de banco de dados foi perdida")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("não é possível saber se ela foi gravada"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Linha 2")));
    EXPECT_FALSE(text.contains(QStringLiteral("Nenhuma alteração foi gravada.")));
    EXPECT_LT(took, fw::testing::FirebirdServer::kCutWithinMs);
    std::fprintf(stderr, "[ measured ] batch run's commit on a frozen server told in %lld ms\n", took);
}

// A run refused, by its own rule or by the database, whose rollback finds the server stopped: its one message tells
// the refusal and then the lost link, which says that nothing was written, and the window reads nothing again.
TEST(BatchRunOnAServer, ARefusedRunWhoseRollbackLostTheLinkTellsBothInOneMessage)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server;
    const QString name = server.databaseName(QStringLiteral("LOTE.FDB"));
    fw::data::createDatabaseFile(name, "SYSDBA", server.password());
    fw::data::Connection c;
    server.openWatched(c, name);
    c.execute(QStringLiteral("CREATE TABLE LINHA (ID INTEGER NOT NULL PRIMARY KEY, VALOR INTEGER CHECK (VALOR <> 3))"));
    const QString lost = QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1). A "
                                        "operação em andamento foi desfeita: nada dela foi gravado. A próxima operação abre "
                                        "uma nova conexão.").arg(server.port());
    for (const bool byTheDatabase : {false, true}) {
        SCOPED_TRACE(byTheDatabase ? "refused by the database" : "refused by the run");
        fw::testing::MessageRecorder messages;
        BatchRun run(nullptr, nullptr, c);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(run.execute(2, [&](BatchRun& r) {
            r.row(QStringLiteral("Linha 1"));
            r.connection().execute(QStringLiteral("INSERT INTO LINHA VALUES (1, 1)"));
            r.advance();
            r.row(QStringLiteral("Linha 2"));
            if (!byTheDatabase) {
                server.freeze();
                throw fw::Error(QStringLiteral("Linha excluída por outra estação."));
            }
            try {
                r.connection().execute(QStringLiteral("INSERT INTO LINHA VALUES (2, 3)"));
            } catch (...) {
                server.freeze();  // the rollback comes next
                throw;
            }
        }));
        const qint64 took = clock.elapsed();
        server.thaw();
        ASSERT_TRUE(run.failure().has_value());
        EXPECT_TRUE(run.failure()->connectionLost);
        EXPECT_FALSE(run.failure()->commitUnknown);
        EXPECT_FALSE(run.mayReadAgain());
        ASSERT_EQ(messages.messages().size(), 1u);
        const QString text = messages.last();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Atenção, procedimento cancelado!\r\rLinha 2\r"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Linha excluída por outra estação.\r\r")), !byTheDatabase) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("CHECK"), Qt::CaseInsensitive), byTheDatabase) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\r") + lost)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Nenhuma alteração foi gravada."))) << text.toStdString();
        EXPECT_LT(took, fw::testing::FirebirdServer::kCutWithinMs);
        std::fprintf(stderr, "[ measured ] refused batch run's rollback on a frozen server told in %lld ms\n", took);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LINHA")).toInt(), 0);  // a new attachment
    }
}

TEST_F(BatchRunTest, ClosingTheWindowWaitsForTheEndOfTheRun)
{
    BatchRun run(&window, gauge, db.connection());
    ASSERT_TRUE(run.execute(1, [this](BatchRun& r) {
        window.close();
        EXPECT_TRUE(window.isVisible());
        r.advance();
    }));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(BatchRunTest, AMassDeletionIsAskedWithItsCountAndNoPreselected)
{
    EXPECT_FALSE(BatchRun::confirmDeletion(1234, QStringLiteral("parcela(s) 01 de 2022")));
    messages.answer(true);
    EXPECT_TRUE(BatchRun::confirmDeletion(2, QStringLiteral("parcela(s)")));
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].kind, fw::Message::Kind::Ask);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Confirma a exclusão de 1234 parcela(s) 01 de 2022 ?"));
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
}

}  // namespace
