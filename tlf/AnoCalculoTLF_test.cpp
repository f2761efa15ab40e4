/*
 * Runs the copy of a year's CALCULO_TLF items into another year, and the deletion of a whole year,
 * through their two windows against a real test database. A test seeds rows with item() or
 * itens(), fills the window and presses B_Importar through repete() or exclui(), then compares the
 * table and the messages told. Failures are provoked by a step observer that throws partway
 * through the run, which shows that a run changes all its rows or none. The observer is static in
 * BatchRun, so it outlives a test unless it is cleared.
 */
#include "core/runs/BatchRun.h"
#include "framework/testing/DatabaseFixtures.h"
#include "schema/SchemaBuilder.h"
#include "framework/ui/CalcEdit.h"
#include "framework/ui/DBGrid.h"
#include "tlf/AnoCalculoTLF.h"
#include "tlf/testing/TlfFixture.h"
#include <QElapsedTimer>
#include <cstdio>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <ibase.h>

using namespace tlf::testing;
using fw::Decimal;

namespace {

// The password both windows accept; the cases that type another one expect "Senha não confere.".
const QString kSenha = QStringLiteral("KRAVOTELMINO");

class YearTools : public TlfFixture {
protected:
    // Several observers capture the test's locals or the fixture by reference, so the observer has
    // to go before they do. Left in place, the next test's run would call into objects that no
    // longer exist.
    void TearDown() override
    {
        core::BatchRun::setStepObserver({});
        TlfFixture::TearDown();
    }
    // `n` items "0001" … of a year, each worth its number in reais.
    void itens(int n, const QString& ano)
    {
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR, I_NIVEL) "
                            "VALUES (LPAD(:I, 4, '0'), '%2', 'ITEM ' || :I, :I, 1); I = I + 1; END END")
                 .arg(n)
                 .arg(ano));
    }
    int doAno(const QString& ano) { return count(QStringLiteral("CALCULO_TLF"), QStringLiteral("ANO = :A"), {{"A", ano}}); }
    void repete(TFrm_RepeteCalculoTLF& f, const QString& senha, const QString& origem, const QString& destino,
                const QString& percentual)
    {
        // click() does nothing on a disabled button, so calling this twice on one window also
        // relies on the first run having enabled B_Importar again. The run happens inside click(),
        // so its messages can be checked as soon as this returns.
        f.Senha->setText(senha);
        f.E_AnoOrigem->setText(origem);
        f.E_AnoDestino->setText(destino);
        f.E_Reajuste->setText(percentual);
        f.B_Importar->click();
    }
    void exclui(TFrm_ExcluiCalculoTLF& f, const QString& senha, const QString& ano)
    {
        // The deletion asks for confirmation inside click(), so a Yes must be queued with
        // messages.answer(true) before this call. With nothing queued, the question is answered
        // No.
        f.Senha->setText(senha);
        f.E_Ano->setText(ano);
        f.B_Importar->click();
    }
};

}  // namespace

// A positive percentage raises the fee and turns a negative one into 0.00, while a percentage of
// zero or less returns the fee as it is, even a negative one. Halves of a cent go up: 150.05 at 10
// % is 165.055 and gives 165.06, where cutting the digits would give 165.05.
TEST(ValorReajustado, RaisesPositiveFeesToTheCent)
{
    struct Case {
        const char* valor;
        const char* percentual;
        const char* esperado;
    } cases[] = {
        {"150.00", "10", "165.00"},
        {"0.00", "10", "0.00"},
        {"-5.00", "10", "0.00"},
        {"-5.00", "0", "-5.00"},
        {"150.00", "-3", "150.00"},
        {"150.05", "10", "165.06"},  // 165.055
        {"0.05", "10", "0.06"},      // 0.055
        {"33.33", "33.33", "44.44"}, // 44.438889
    };
    for (const Case& c : cases) {
        // All cases share the one EXPECT, so the trace is what tells which row of the table
        // failed.
        SCOPED_TRACE(std::string(c.valor) + " + " + c.percentual + "%");
        EXPECT_EQ(ValorReajustado(Decimal::fromString(QString::fromLatin1(c.valor)),
                                  Decimal::fromString(QString::fromLatin1(c.percentual))),
                  Decimal::fromString(QString::fromLatin1(c.esperado)));
    }
}

TEST_F(YearTools, CopyAddsOnlyTheMissingItemsAndCountsBoth)
{
    // Each item stands for one outcome. A1 is missing in 2025 and is raised, 150.00 × 1.10 =
    // 165.00. B2 is already there at 99.00 and must keep that. C3 is negative, so at 10 % it
    // arrives as 0.00.
    item("A1", "2024", "COMERCIO", "150.00", "111 - ANA", "222 - BIA");
    item("B2", "2024", "BAR", "0.00");
    item("C3", "2024", "FEIRA", "-5.00");
    item("B2", "2025", "BAR", "99.00");
    TFrm_RepeteCalculoTLF f;
    showActive(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Repete Itens do Cálculo da TLF para outro exercício"));
    repete(f, kSenha, QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("10,00"));
    // A1 and C3 make the 2 included items, B2 the 1 kept.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Procedimento realizado com sucesso!\r\r"
                                                           "2 item(ns) incluído(s) no exercício 2025.\r"
                                                           "1 item(ns) já existente(s), mantido(s) sem alteração.")});
    EXPECT_EQ(valor("A1", "2025"), QStringLiteral("165.00"));
    EXPECT_EQ(valor("B2", "2025"), QStringLiteral("99.00"));
    EXPECT_EQ(valor("C3", "2025"), QStringLiteral("0.00"));
    // The copy carries over who typed and who altered the source row instead of stamping the
    // current user. In SQL a null in any part makes the whole joined text null, so this also fails
    // if one of the four columns was not copied.
    EXPECT_EQ(scalar("SELECT DIGITADO || '|' || ALTERADO || '|' || DESCRICAO || '|' || I_NIVEL FROM CALCULO_TLF "
                     "WHERE ITEM = 'A1' AND ANO = '2025'").toString(),
              QStringLiteral("111 - ANA|222 - BIA|COMERCIO|1"));
    EXPECT_EQ(doAno("2024"), 3);
    EXPECT_TRUE(f.B_Importar->isEnabled());
    EXPECT_TRUE(f.B_Fechar->isEnabled());
    EXPECT_EQ(f.Gauge1->value(), f.Gauge1->maximum());

    // Into the source year itself, or again: nothing to add.
    messages.clear();
    // With source and target equal, each of the three items finds itself already present, so
    // nothing is inserted and nothing is raised.
    repete(f, kSenha, QStringLiteral("2024"), QStringLiteral("2024"), QStringLiteral("0"));
    EXPECT_EQ(messages.last(), QStringLiteral("Procedimento realizado com sucesso!\r\r0 item(ns) incluído(s) no exercício "
                                              "2024.\r3 item(ns) já existente(s), mantido(s) sem alteração."));
    // A source year without items is no error: the run ends as a success, with its own text in
    // place of the two counts.
    repete(f, kSenha, QStringLiteral("2019"), QStringLiteral("2020"), QStringLiteral("0"));
    EXPECT_EQ(messages.last(), QStringLiteral("Procedimento realizado com sucesso!\r\rNenhum item no exercício 2019."));
    // Three rows of 2024 and three of 2025; the two runs that had nothing to add left no row
    // behind, in 2020 either.
    EXPECT_EQ(count(QStringLiteral("CALCULO_TLF")), 6);

    // At 0 % a negative fee is copied as it is.
    repete(f, kSenha, QStringLiteral("2024"), QStringLiteral("2026"), QStringLiteral("0,00"));
    EXPECT_EQ(valor("C3", "2026"), QStringLiteral("-5.00"));
    EXPECT_EQ(valor("A1", "2026"), QStringLiteral("150.00"));
}

TEST_F(YearTools, AFailureInTheMiddleOfACopyLeavesTheTargetYearAsItWas)
{
    itens(450, QStringLiteral("2024"));
    item("0005", "2025", "JA EXISTE", "1.00");
    // The throw comes at step 320 of a copy of 450 items, so there is work to undo. A copy that
    // committed in portions would leave some of it in 2025 and fail the count of 1 below.
    core::BatchRun::setStepObserver([](int step) {
        if (step == 320) throw fw::Error(QStringLiteral("falha provocada"));
    });
    TFrm_RepeteCalculoTLF f;
    showActive(f);
    repete(f, kSenha, QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("10"));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Atenção, procedimento cancelado!"))) << joined(messages.texts());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("falha provocada")));
    EXPECT_EQ(doAno("2025"), 1);
    EXPECT_EQ(valor("0005", "2025"), QStringLiteral("1.00"));
    EXPECT_TRUE(f.B_Importar->isEnabled());

    // Without clearing the observer the second run would stop at step 320 as well. The same window
    // is used again to show that a cancelled run leaves it ready for the next.
    core::BatchRun::setStepObserver({});
    messages.clear();
    repete(f, kSenha, QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("10"));
    // 449 items are added to the one already there. Item 0450 is raised from 450.00 to 495.00,
    // while 0005 keeps its 1.00 instead of the 5.50 a copy would have given.
    EXPECT_EQ(doAno("2025"), 450);
    EXPECT_EQ(valor("0450", "2025"), QStringLiteral("495.00"));
    EXPECT_EQ(valor("0005", "2025"), QStringLiteral("1.00"));
}

TEST_F(YearTools, DeletionAsksWithTheCountAndRemovesTheWholeYear)
{
    // The single row of 2024 is there to catch a deletion that reaches beyond the year asked for.
    itens(250, QStringLiteral("2023"));
    item("0001", "2024", "OUTRO ANO", "1.00");
    TFrm_ExcluiCalculoTLF f;
    showActive(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Exclui Itens do Cálculo da TLF por exercício"));

    // The rows are read before the question, which is how it can name the count. After a No they
    // stay both in the table and in the window.
    exclui(f, kSenha, QStringLiteral("2023"));  // answered No
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last(), QStringLiteral("Confirma a exclusão de 250 item(ns) do Cálculo da TLF do exercício 2023 ?"));
    // No is the preselected button, so a careless Enter does not delete the year.
    EXPECT_EQ(messages.messages().back().preselected, fw::Button::No);
    EXPECT_EQ(doAno("2023"), 250);
    EXPECT_EQ(f.cdsDados->recordCount(), 250);

    messages.clear();
    messages.answer(true);
    exclui(f, kSenha, QStringLiteral("2023"));
    EXPECT_EQ(messages.last(), QStringLiteral("Procedimento realizado com sucesso!\r\r250 item(ns) excluído(s) do exercício 2023."));
    EXPECT_EQ(doAno("2023"), 0);
    EXPECT_EQ(doAno("2024"), 1);
    EXPECT_EQ(f.cdsDados->recordCount(), 0);
    EXPECT_FALSE(f.cdsDados->isActive());  // emptied without reading the year again
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 0);
    EXPECT_TRUE(f.B_Importar->isEnabled());

    messages.clear();
    // An empty year is not asked about: the result is the one message told, with no confirmation
    // before it.
    exclui(f, kSenha, QStringLiteral("2023"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Procedimento realizado com sucesso!\r\rNenhum item no exercício 2023.")});
}

TEST_F(YearTools, AFailureInTheMiddleOfADeletionDeletesNothing)
{
    itens(300, QStringLiteral("2023"));
    // Step 250 of 300 items lies well inside the run. Both the table and the window's dataset must
    // hold all 300 rows afterwards, so what was deleted before the throw has to come back.
    core::BatchRun::setStepObserver([](int step) {
        if (step == 250) throw fw::Error(QStringLiteral("falha provocada"));
    });
    TFrm_ExcluiCalculoTLF f;
    showActive(f);
    messages.answer(true);
    exclui(f, kSenha, QStringLiteral("2023"));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Atenção, procedimento cancelado!"))) << joined(messages.texts());
    EXPECT_EQ(doAno("2023"), 300);
    EXPECT_EQ(f.cdsDados->recordCount(), 300);
}

// A deletion that lost its connection is told once: the year is not read again at once, which would wait for the
// server again (or ask to reconnect) and tell a second failure. The grid keeps the year as it stood.
TEST_F(YearTools, ADeletionThatLostItsConnectionIsToldOnceWithoutReadingTheYearAgain)
{
    itens(300, QStringLiteral("2023"));
    // Counts how often the program asks whether to reconnect. The expected number is zero, since
    // another read over the lost link would bring the question up.
    int perguntas = 0;
    fw::data::Connection::setReconnectQuestion([&](const fw::data::Connection&) {
        ++perguntas;
        return false;
    });
    // The error goes through the connection's own failure(), so the run meets it as a lost link
    // and the message says "foi perdida". The database itself stays reachable, which lets the
    // count at the end work.
    core::BatchRun::setStepObserver([this](int step) {
        if (step == 250)
            throw dm.KDConnection->failure(
                fw::data::DatabaseError(QStringLiteral("Error reading data from the connection."), -902, {isc_net_read_err}));
    });
    TFrm_ExcluiCalculoTLF f;
    showActive(f);
    messages.answer(true);
    exclui(f, kSenha, QStringLiteral("2023"));
    // The handler holds a reference to the local counter and TearDown does not clear it. It is
    // removed before the ASSERT below, because a failing ASSERT returns from the test at once.
    fw::data::Connection::setReconnectQuestion({});
    EXPECT_EQ(perguntas, 0);
    ASSERT_EQ(messages.messages().size(), 2u) << joined(messages.texts());  // the question, then the one failure
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Atenção, procedimento cancelado!"))) << joined(messages.texts());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("foi perdida"))) << joined(messages.texts());
    // These are the rows read before the question; the failure neither empties the dataset nor
    // loads it again.
    EXPECT_EQ(f.cdsDados->recordCount(), 300);
    EXPECT_TRUE(f.B_Importar->isEnabled());
    EXPECT_EQ(doAno("2023"), 300);
}

// A deletion refused (an item gone meanwhile) whose rollback finds the server stopped is told once, with the
// refusal and the lost link: the year is not read again, which would wait for the server a second time.
TEST_F(YearTools, ARefusedDeletionWhoseRollbackLostTheServerIsToldOnceWithoutReadingTheYearAgain)
{
    // This test stops and resumes a server of its own, so it is skipped where none is installed.
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer servidor;
    const QString nome = servidor.databaseName(QStringLiteral("EXCLUI.FDB"));
    schema::createDatabase(nome);
    fw::data::Connection& c = *dm.KDConnection;
    // The shared connection is moved from the fixture's database to the one on this server. It is
    // closed first, and the items are inserted after the move so that they land in the new
    // database.
    c.close();
    servidor.openWatched(c, nome);
    itens(300, QStringLiteral("2023"));
    core::BatchRun::setStepObserver([&](int step) {
        if (step != 250) return;
        // Freezing comes before the throw: the refusal starts the rollback, and the rollback must
        // already find a server that does not answer.
        servidor.freeze();
        throw fw::Error(QStringLiteral("Item excluído por outra estação."));
    });
    TFrm_ExcluiCalculoTLF f;
    showActive(f);
    messages.answer(true);
    QElapsedTimer relogio;
    relogio.start();
    exclui(f, kSenha, QStringLiteral("2023"));
    // Read directly after the run, so that thawing the server and the checks do not count in the
    // time.
    const qint64 levou = relogio.elapsed();
    core::BatchRun::setStepObserver({});
    // The server has to answer again before doAno() queries it below. Thawing ahead of the first
    // ASSERT also keeps an early return from leaving it frozen.
    servidor.thaw();
    ASSERT_EQ(messages.messages().size(), 2u) << joined(messages.texts());  // the question, then the one failure
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Atenção, procedimento cancelado!"))) << joined(messages.texts());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Item excluído por outra estação.\r\rA conexão com o servidor de "
                                                        "banco de dados foi perdida")))
        << joined(messages.texts());
    // The limit is what tells one wait from several: reading the year again over the dead link
    // would add a further wait to the rollback's.
    EXPECT_LT(levou, fw::testing::FirebirdServer::kCutWithinMs);
    std::fprintf(stderr, "[ measured ] refused TLF year deletion on a frozen server told in %lld ms\n", levou);
    EXPECT_EQ(f.cdsDados->recordCount(), 300);
    EXPECT_TRUE(f.B_Importar->isEnabled());
    EXPECT_EQ(doAno("2023"), 300);
    f.close();
    db.openWith(c);  // back on the fixture's database before the server goes
}

// The year is read again after a failed deletion; when that reading fails too the window stays usable: the error is
// told and the next run works.
TEST_F(YearTools, AFailedDeletionWhoseReadingAgainFailsLeavesTheWindowUsable)
{
    itens(300, QStringLiteral("2023"));
    TFrm_ExcluiCalculoTLF f;
    showActive(f);
    const QString linhasDoAno = f.sqlDados->sql();
    // The query is spoiled from inside the run, after the first reading has succeeded. The column
    // does not exist, so the deletion fails with the thrown error and the reading that follows
    // fails with one from the database.
    core::BatchRun::setStepObserver([&](int step) {
        if (step != 250) return;
        f.sqlDados->setSql(linhasDoAno + QStringLiteral("  AND A.COLUNA_INEXISTENTE = 1\n"));
        throw fw::Error(QStringLiteral("falha provocada"));
    });
    messages.answer(true);
    f.Senha->setText(kSenha);
    f.E_Ano->setText(QStringLiteral("2023"));
    QTest::keyClick(f.B_Importar, Qt::Key_Space);  // through the application, as the clerk's press
    // In order: the question, the failure of the deletion, the failure of the reading. The ASSERT
    // guards the access to index 1 below.
    ASSERT_EQ(messages.texts().size(), 3) << joined(messages.texts());
    EXPECT_TRUE(messages.texts()[1].contains(QStringLiteral("falha provocada"))) << joined(messages.texts());
    EXPECT_EQ(doAno("2023"), 300);
    EXPECT_TRUE(f.DBGrid1->isEnabled());
    EXPECT_TRUE(f.B_Importar->isEnabled());
    EXPECT_TRUE(f.B_Fechar->isEnabled());

    core::BatchRun::setStepObserver({});
    // The run begins by reading the year, so the original query must be back before the second
    // press.
    f.sqlDados->setSql(linhasDoAno);
    messages.clear();
    messages.answer(true);
    // Password and year are not typed again: the failed run has to leave both fields filled and
    // the button able to take the key.
    QTest::keyClick(f.B_Importar, Qt::Key_Space);
    EXPECT_EQ(messages.last(), QStringLiteral("Procedimento realizado com sucesso!\r\r300 item(ns) excluído(s) do exercício 2023."));
    EXPECT_EQ(doAno("2023"), 0);
    EXPECT_TRUE(f.DBGrid1->isEnabled());
}

TEST_F(YearTools, WrongPasswordOrYearChangesNothing)
{
    item("0001", "2024", "COMERCIO", "10.00");
    item("0002", "2023", "BAR", "10.00");
    // One row serves both windows. An empty mensagemExclusao marks a case about the target year,
    // which the deletion window does not have, so that half is skipped. The field foco names the
    // control of the copy window that must get the focus.
    struct Case {
        QString senha, ano, outroAno;
        QString mensagemCopia;  // the copy's message (year, then other year are source and target)
        QString mensagemExclusao;
        const char* foco;
    } cases[] = {
        {"errada", "2024", "2025", "Senha não confere.", "Senha não confere.", "Senha"},
        {kSenha, "202", "2025", "Ano Origem Inválido.", "Ano Inválido.", "E_AnoOrigem"},
        {kSenha, "20A2", "2025", "Ano Origem Inválido.", "Ano Inválido.", "E_AnoOrigem"},
        {kSenha, "2024", "20A2", "Ano Destino Inválido.", "", "E_AnoDestino"},
        {kSenha, "2024", "", "Ano Destino Inválido.", "", "E_AnoDestino"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.senha + " " + c.ano + " " + c.outroAno).toStdString());
        messages.clear();
        TFrm_RepeteCalculoTLF copia;
        showActive(copia);
        repete(copia, c.senha, c.ano, c.outroAno, QStringLiteral("10"));
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, procedimento cancelado! ") + c.mensagemCopia});
        EXPECT_EQ(QApplication::focusWidget(), control(copia, c.foco));
        EXPECT_TRUE(copia.B_Importar->isEnabled());

        if (c.mensagemExclusao.isEmpty()) continue;
        messages.clear();
        // A Yes is queued although no question should come. If the password check let the run go
        // on, 2024 really would be deleted and the count at the end would show it.
        messages.answer(true);
        TFrm_ExcluiCalculoTLF exclusao;
        showActive(exclusao);
        exclui(exclusao, c.senha, c.ano);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, procedimento cancelado! ") + c.mensagemExclusao});
        // The deletion window has a single year field, so the focus goes there for a bad year and
        // to the password otherwise.
        EXPECT_EQ(QApplication::focusWidget(), control(exclusao, c.senha == kSenha ? "E_Ano" : "Senha"));
    }
    EXPECT_EQ(count(QStringLiteral("CALCULO_TLF")), 2);
    EXPECT_EQ(valor("0001", "2024"), QStringLiteral("10.00"));
}

TEST_F(YearTools, EnterMovesOnWithoutStartingTheRun)
{
    TFrm_RepeteCalculoTLF f;
    showActive(f);
    f.Senha->setFocus();
    type(f.Senha, kSenha);
    // Return is sent to whatever has the focus, so each step starts where the last one ended. The
    // chain stops on reaching B_Importar, which itself gets no Return.
    for (const char* next : {"E_AnoOrigem", "E_AnoDestino", "E_Reajuste", "B_Importar"}) {
        key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), control(f, next));
    }
    // A run ends with a message whether it succeeds or is refused, so an empty list means that
    // none was started.
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    // displayText() gives what is drawn and text() what was typed; the password must show one @
    // for each character.
    EXPECT_EQ(f.Senha->displayText(), QString(kSenha.size(), QChar('@')));
}
