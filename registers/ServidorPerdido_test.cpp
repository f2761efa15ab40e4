// The taxpayer register on a private Firebird server that goes away and comes back while the window is open.
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/forms/SearchPages.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/Relay.h"
#include "iptu/Frm_IPTU.h"
#include "registers/Contribuintes.h"
#include "registers/Indexadores.h"
#include "registers/testing/ImovelSeed.h"
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <cstdio>
#include <functional>

using namespace core::testing;
using State = fw::data::ClientDataset::State;

namespace {

class TaxpayerFormOnAServer : public RecordFormFixture {
protected:
    void SetUp() override
    {
        if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
        RecordFormFixture::SetUp();
        user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
        fw::data::Connection& c = *dm.KDConnection;
        c.close();
        server = std::make_unique<fw::testing::FirebirdServer>(QStringLiteral("masterkey"),
                                                               fw::testing::FirebirdServer::Wire::Plain);
        const QString file = server->dataFolder() + QStringLiteral("/FISCORA.FDB");
        ASSERT_TRUE(QFile::copy(db.path(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        c.setDatabaseName(server->databaseName(QStringLiteral("FISCORA.FDB")));
        c.setUserName(QStringLiteral("SYSDBA"));
        c.setPassword(server->password());
        c.setRole(QString());
        c.open();
        // As the program's start does, before any record form exists; the connection is used before one exists too.
        fw::forms::askBeforeReconnecting();
        EXPECT_EQ(count(QStringLiteral("CONTRIBUINTES")), 0);
        perdida = QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1).")
                      .arg(server->port());
    }
    void TearDown() override
    {
        fw::data::Connection::setReconnectQuestion({});
        dm.KDConnection->close();
        RecordFormFixture::TearDown();
    }
    // A button pressed from the keyboard: the event goes through the application as a clerk's does.
    static void press(QWidget* button) { QTest::keyClick(button, Qt::Key_Space); }
    void typeNewTaxpayer(TFrm_Contribuintes& form)
    {
        press(form.Botao_Novo);
        typeAndLeave(control(form, "C1J"), QStringLiteral("fulano"), control(form, "C5"));
        typeAndLeave(control(form, "C3"), QStringLiteral("529.982.247-25"), control(form, "C5"));
    }
    // What the clerk is told besides the questions asked.
    QStringList informed() const
    {
        QStringList texts;
        for (const fw::Message& m : messages.messages())
            if (m.kind == fw::Message::Kind::Inform) texts << m.text;
        return texts;
    }
    QStringList told() const
    {
        QStringList lost;
        for (const QString& text : messages.texts())
            if (text.contains(perdida)) lost << text;
        return lost;
    }

    std::unique_ptr<fw::testing::FirebirdServer> server;
    QString perdida;
};

}  // namespace

TEST_F(TaxpayerFormOnAServer, NewAfterTheServerCameBackIsToldOnceAndThenWorks)
{
    TFrm_Contribuintes form;
    showActive(form);
    server->restart();

    press(form.Botao_Novo);
    EXPECT_EQ(told().size(), 1) << joined(messages.texts());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);

    typeNewTaxpayer(form);
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    press(form.Botao_Salvar);
    EXPECT_EQ(count(QStringLiteral("CONTRIBUINTES")), 1) << joined(messages.texts());
    EXPECT_EQ(told().size(), 1);
}

TEST_F(TaxpayerFormOnAServer, ARowBeingTypedIsSavedThroughTheNewAttachmentOnceTheClerkAgrees)
{
    TFrm_Contribuintes form;
    showActive(form);
    typeNewTaxpayer(form);
    server->restart();

    press(form.Botao_Salvar);
    ASSERT_EQ(told().size(), 1) << joined(messages.texts());
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ((*form.cdsDados())["CONTRIBUINTE"].asString(), QStringLiteral("FULANO"));

    messages.clear();
    messages.answer(true);
    press(form.Botao_Salvar);
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().front().kind, fw::Message::Kind::Ask);
    EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("O registro em edição em")));
    EXPECT_EQ(count(QStringLiteral("CONTRIBUINTES")), 1) << joined(messages.texts());
}

TEST_F(TaxpayerFormOnAServer, NoForTheTypedRowKeepsItOnTheFormAndRefusesNoOtherConnection)
{
    fw::data::Connection outra;  // another connection of the program to the same server, used before any form
    outra.setDatabaseName(dm.KDConnection->databaseName());
    outra.setUserName(QStringLiteral("SYSDBA"));
    outra.setPassword(server->password());
    outra.open();
    const auto contribuintes = [&] { return outra.scalar(QStringLiteral("SELECT COUNT(*) FROM CONTRIBUINTES")).toInt(); };
    EXPECT_EQ(contribuintes(), 0);
    TFrm_Contribuintes form;
    showActive(form);
    typeNewTaxpayer(form);
    server->restart();
    press(form.Botao_Salvar);
    ASSERT_EQ(told().size(), 1) << joined(messages.texts());

    // The row's connection asks, and No keeps the row as typed, nothing written.
    messages.clear();
    press(form.Botao_Salvar);
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().front().kind, fw::Message::Kind::Ask);
    EXPECT_TRUE(messages.messages().front().text.contains(QStringLiteral("O registro em edição em"))) << joined(messages.texts());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ((*form.cdsDados())["CONTRIBUINTE"].asString(), QStringLiteral("FULANO"));

    // The other connection, lost too, is told once and opens again without the question.
    messages.clear();
    EXPECT_THROW(contribuintes(), fw::data::DatabaseError);
    EXPECT_EQ(contribuintes(), 0);
    EXPECT_TRUE(messages.messages().empty()) << joined(messages.texts());

    messages.answer(true);
    press(form.Botao_Salvar);
    EXPECT_EQ(contribuintes(), 1) << joined(messages.texts());
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);
}

TEST_F(TaxpayerFormOnAServer, ASearchListAfterTheServerCameBackIsToldAndTheNextOneWorks)
{
    exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (7, 'BELTRANO', 'F')"));
    TFrm_Contribuintes form;
    showActive(form);
    server->restart();

    QTest::keyClick(form.PageControl1, Qt::Key_Tab, Qt::ControlModifier);  // "Pesquisa Simples"
    EXPECT_EQ(told().size(), 1) << joined(messages.texts());
    QTest::keyClick(form.PageControl1, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(form.PageControl1, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(form.PageControl1->currentWidget(), static_cast<QWidget*>(form.TabPesquisaS));
    EXPECT_EQ(told().size(), 1) << joined(messages.texts());
    EXPECT_EQ(form.TabPesquisaS->DBGrid1->model()->rowCount(), 1);
}

// A link lost in what a save runs before it writes, the form's own checks (the taxpayer's CPF look-up) or the post's
// (the IPTU debt's look-up of the codes it generates), is the save's lost link: told as the save tells it, the row
// still on screen as typed, nothing written.
TEST_F(TaxpayerFormOnAServer, ALinkLostInTheChecksBeforeTheWriteIsToldAsTheSaves)
{
    const QString imovel = QStringLiteral("1.001.002.0003.0004");
    registers::testing::semeiaImovel(*dm.KDConnection, imovel);
    core::AnoTrabalho = QStringLiteral("2023");
    core::ReceitaIPTU = QStringLiteral("1112020000");
    const auto semReceita = qScopeGuard([] { core::ReceitaIPTU.clear(); });
    const ConfiguracaoBancariaDeTeste banco;  // the codes the IPTU debt's post generates and looks up
    const struct {
        const char* what;
        std::function<std::unique_ptr<fw::forms::RecordForm>()> open;
        std::function<void(fw::forms::RecordForm&)> type;
        QString table, field, typed;
    } cases[] = {
        {"the taxpayer's CPF check", [] { return std::make_unique<TFrm_Contribuintes>(); },
         [this](fw::forms::RecordForm& f) { typeNewTaxpayer(static_cast<TFrm_Contribuintes&>(f)); },
         "CONTRIBUINTES", "CPF", "529.982.247-25"},
        {"the IPTU debt's codes", [] { return std::make_unique<TFrm_IPTU>(); },
         [&](fw::forms::RecordForm& f) {
             press(f.Botao_Novo);
             fw::data::ClientDataset& row = *f.cdsDados();
             row["IDIMOVEL"] = imovel;
             row["PARCELA"] = "01";
             row["D_VENCIMENTO"] = QDate(2023, 3, 5);
         },
         "IPTU", "IDIMOVEL", imovel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const auto form = c.open();
        showActive(*form);
        c.type(*form);
        server->restart();
        press(form->Botao_Salvar);
        ASSERT_EQ(messages.texts().size(), 1) << joined(messages.texts());
        EXPECT_TRUE(messages.last().startsWith(perdida)) << joined(messages.texts());
        EXPECT_TRUE(messages.last().endsWith(
            QStringLiteral("\rO registro não foi gravado: ele continua na tela para ser salvo de novo.")))
            << joined(messages.texts());
        EXPECT_EQ(form->cdsDados()->state(), State::Insert);
        EXPECT_EQ((*form->cdsDados())[c.field].asString(), c.typed);
        press(form->Botao_Cancelar);
        EXPECT_EQ(count(c.table, c.field + QStringLiteral(" = :V"), {{"V", c.typed}}), 0);
    }
}

// A save whose commit reached the server and whose answer was lost on the way back: the clerk is told that it
// cannot be known whether it was saved, the reconnect question says so too, and saving the same values again on
// the new attachment finds them written: no other user's change, and the row stays as saved.
TEST_F(TaxpayerFormOnAServer, ASaveWhoseAnswerWasLostIsToldAsUnknownAndSavingItAgainIsNoOtherUsersChange)
{
    exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF) "
                        "VALUES (7, 'BELTRANO', 'F', '529.982.247-25')"));
    fw::testing::Relay relay(*server);
    fw::data::Connection direct;
    server->openWatched(direct, server->databaseName(QStringLiteral("FISCORA.FDB")));
    const auto stored = [&] {
        return direct.scalar(QStringLiteral("SELECT CONTRIBUINTE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 7")).toString();
    };
    server->openWatched(*dm.KDConnection, relay.databaseName(QStringLiteral("FISCORA.FDB")));
    perdida = QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1).").arg(relay.port());
    TFrm_Contribuintes form;
    showActive(form);
    form.module()->openRow({7});
    form.Botao_AtivaDesativaClick();
    press(form.Botao_Alterar);
    typeAndLeave(control(form, "C1J"), QStringLiteral("ciclano"), control(form, "C5"));

    relay.loseAnswersAfter(fw::testing::Relay::Request::Commit, "UPDATE \"CONTRIBUINTES\"");  // the save's own
    press(form.Botao_Salvar);
    EXPECT_TRUE(relay.losingAnswers());  // the save's commit reached the server
    relay.restore();
    ASSERT_EQ(told().size(), 1) << joined(messages.texts());
    EXPECT_EQ(told().front().toStdString(), (perdida + QStringLiteral(
        " A conexão caiu enquanto a operação era confirmada: não é possível saber se ela foi gravada. Antes de repeti-la, "
        "consulte os registros que ela alteraria para ver se a alteração já está lá. A próxima operação abre uma nova "
        "conexão.\rO registro continua na tela: confira se ele já foi gravado antes de salvá-lo de novo.")).toStdString());
    EXPECT_EQ(stored(), QStringLiteral("CICLANO"));
    EXPECT_EQ(form.cdsDados()->state(), State::Edit);

    // No, then Yes: the question says the same each time, and the save on the new attachment finds the row written.
    const QString editing = form.windowTitle();
    const QString question =
        QStringLiteral("A conexão com o banco de dados foi perdida e será aberta de novo. Não se sabe se o registro em "
                       "edição em \"%1\" foi gravado: a conexão caiu enquanto ele era confirmado. Continuar com ele na "
                       "nova conexão?").arg(editing);
    for (const bool yes : {false, true}) {
        messages.clear();
        messages.answer(yes);
        press(form.Botao_Salvar);
        ASSERT_FALSE(messages.messages().empty());
        EXPECT_EQ(messages.messages().front().kind, fw::Message::Kind::Ask);
        EXPECT_EQ(messages.messages().front().text.toStdString(), question.toStdString());
    }
    EXPECT_EQ(messages.messages().size(), 1u) << joined(messages.texts());
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);
    EXPECT_EQ(stored(), QStringLiteral("CICLANO"));
    std::fprintf(stderr, "[ measured ] record form save, answer lost after the commit reached the server: row stored as %s\n",
                 qPrintable(stored()));
}

namespace {

const QString kRespostaPerdida = QStringLiteral(
    " A conexão caiu enquanto a operação era confirmada: não é possível saber se ela foi gravada. Antes de repeti-la, "
    "consulte os registros que ela alteraria para ver se a alteração já está lá. A próxima operação abre uma nova conexão.");
const QString kAlteradoPorOutro =
    QStringLiteral("Atenção, esse registro foi alterado por outro usuário, cancele e consulte novamente!");
const QString kJaExiste = QStringLiteral("Atenção, esse registro já existe, confirme informações!");

// The taxpayer form on the server through a relay that loses the answers after a commit, and a direct link to the
// same database as another station's.
class TaxpayerFormThroughARelay : public TaxpayerFormOnAServer {
protected:
    void SetUp() override
    {
        TaxpayerFormOnAServer::SetUp();
        if (IsSkipped()) return;
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF) "
                            "VALUES (7, 'BELTRANO', 'F', '111.444.777-35')"));
        relay = std::make_unique<fw::testing::Relay>(*server);
        server->openWatched(direct, server->databaseName(QStringLiteral("FISCORA.FDB")));
        server->openWatched(*dm.KDConnection, relay->databaseName(QStringLiteral("FISCORA.FDB")));
        perdida = QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1).").arg(relay->port());
    }
    // The name of the one taxpayer `where` finds, empty when there is none.
    QString stored(const QString& where)
    {
        EXPECT_LE(direct.scalar(QStringLiteral("SELECT COUNT(*) FROM CONTRIBUINTES WHERE ") + where).toInt(), 1);
        return direct.scalar(QStringLiteral("SELECT CONTRIBUINTE FROM CONTRIBUINTES WHERE ") + where).toString();
    }
    // Presses `button` with the commit of the statement beginning `statement` losing its answer; the one message
    // told of it.
    QString answerLost(QWidget* button, const QByteArray& statement)
    {
        relay->loseAnswersAfter(fw::testing::Relay::Request::Commit, statement);
        press(button);
        EXPECT_TRUE(relay->losingAnswers());
        relay->restore();
        EXPECT_EQ(told().size(), 1) << joined(messages.texts());
        return told().value(0);
    }

    std::unique_ptr<fw::testing::Relay> relay;
    fw::data::Connection direct;
};

}  // namespace

// A save whose commit's answer was lost, cancelled: the form shows the row as read, but the database may hold the
// clerk's write, and until a read shows it the row is the clerk's own: typing the same value again, or another one,
// and saving finds it written and saves. A change another station made meanwhile is still refused.
TEST_F(TaxpayerFormThroughARelay, ACancelledEditAfterAnUnknownSaveIsStillTheClerksOwnRow)
{
    const struct {
        const char* retyped;  // what the clerk types after Cancelar
        bool anotherStation;  // another station changed the row after the unknown save
    } cases[] = {{"ciclano", false}, {"ciclano", true}, {"deltrano", false}, {"deltrano", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(c.retyped),
                                                  c.anotherStation ? QLatin1String("changed by another station")
                                                                   : QLatin1String("left as saved")).toStdString());
        direct.execute("UPDATE CONTRIBUINTES SET CONTRIBUINTE = 'BELTRANO' WHERE I_IDCONTRIBUINTE = 7");
        messages.clear();
        messages.answer(true);
        TFrm_Contribuintes form;
        showActive(form);
        form.module()->openRow({7});
        form.Botao_AtivaDesativaClick();
        press(form.Botao_Alterar);
        typeAndLeave(control(form, "C1J"), QStringLiteral("ciclano"), control(form, "C5"));
        EXPECT_TRUE(answerLost(form.Botao_Salvar, "UPDATE \"CONTRIBUINTES\"").startsWith(perdida + kRespostaPerdida));
        EXPECT_EQ(stored("I_IDCONTRIBUINTE = 7"), QStringLiteral("CICLANO"));

        press(form.Botao_Cancelar);
        EXPECT_EQ(form.cdsDados()->field(QStringLiteral("CONTRIBUINTE")).asString(), QStringLiteral("BELTRANO"));
        if (c.anotherStation) direct.execute("UPDATE CONTRIBUINTES SET CONTRIBUINTE = 'FULANO' WHERE I_IDCONTRIBUINTE = 7");
        messages.clear();
        press(form.Botao_Alterar);
        typeAndLeave(control(form, "C1J"), QLatin1String(c.retyped), control(form, "C5"));
        press(form.Botao_Salvar);
        EXPECT_EQ(messages.texts().contains(kAlteradoPorOutro), c.anotherStation) << joined(messages.texts());
        EXPECT_EQ(form.cdsDados()->state(), c.anotherStation ? State::Edit : State::Browse);
        EXPECT_EQ(stored("I_IDCONTRIBUINTE = 7"), c.anotherStation ? QStringLiteral("FULANO") : QString(QLatin1String(c.retyped)).toUpper());
        press(form.Botao_Cancelar);
    }
}

// An insert whose commit's answer was lost, saved again: the record found under its key exactly as the form wrote
// it is its own, and the save ends; a record there that differs is another's, and the save takes the next key.
TEST_F(TaxpayerFormThroughARelay, AnInsertSavedAgainAfterItsAnswerWasLostFindsItselfWritten)
{
    for (const bool anotherStation : {false, true}) {
        SCOPED_TRACE(anotherStation ? "changed by another station" : "left as saved");
        direct.execute("DELETE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE <> 7");
        messages.clear();
        messages.answer(true);
        TFrm_Contribuintes form;
        showActive(form);
        typeNewTaxpayer(form);
        EXPECT_TRUE(answerLost(form.Botao_Salvar, "INSERT INTO \"CONTRIBUINTES\"").startsWith(perdida + kRespostaPerdida));
        EXPECT_EQ(stored("I_IDCONTRIBUINTE = 8"), QStringLiteral("FULANO"));
        if (anotherStation) direct.execute("UPDATE CONTRIBUINTES SET CONTRIBUINTE = 'OUTRO' WHERE I_IDCONTRIBUINTE = 8");
        messages.clear();
        press(form.Botao_Salvar);
        EXPECT_FALSE(messages.texts().contains(kJaExiste)) << joined(messages.texts());
        EXPECT_EQ(form.cdsDados()->state(), State::Browse);
        EXPECT_EQ(stored("I_IDCONTRIBUINTE = 8"), anotherStation ? QStringLiteral("OUTRO") : QStringLiteral("FULANO"));
        EXPECT_EQ(stored("I_IDCONTRIBUINTE = 9"), anotherStation ? QStringLiteral("FULANO") : QString());
    }
}

// A deletion whose commit's answer was lost is told as unknown, not as cancelled; deleting the row again finds it
// gone and the deletion ends.
TEST_F(TaxpayerFormThroughARelay, ADeletionWhoseAnswerWasLostIsToldAsUnknown)
{
    messages.answer(true);
    TFrm_Contribuintes form;
    showActive(form);
    form.module()->openRow({7});
    form.Botao_AtivaDesativaClick();
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    EXPECT_EQ(answerLost(form.Botao_Excluir, "DELETE FROM \"CONTRIBUINTES\"").toStdString(),
              (perdida + kRespostaPerdida +
               QStringLiteral("\rO registro continua na tela: confira se ele já foi excluído antes de excluí-lo de novo."))
                  .toStdString());
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("Atenção, exclusão cancelada!"))) << joined(messages.texts());
    EXPECT_EQ(stored("I_IDCONTRIBUINTE = 7"), QString());
    EXPECT_EQ(form.cdsDados()->recordCount(), 1);

    messages.clear();
    messages.answer(true);
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    press(form.Botao_Excluir);
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("Atenção, exclusão cancelada!"))) << joined(messages.texts());
    EXPECT_EQ(form.cdsDados()->recordCount(), 0) << joined(messages.texts());
}

// "Salvar" on a server that stops answering at the first commit after the click (the end of a read that the save
// makes first), or that loses only the answer to the save's own commit while it answers every other link: either
// way one message, within the watch's bound and a reconnect probe, and the row back on screen as the post wrote it.
TEST_F(TaxpayerFormThroughARelay, ASaveEndsInBoundedTimeWhereverTheServerStopsAnswering)
{
    const struct {
        const char* what;
        QByteArray after;
        fw::testing::Relay::Others others;
        bool written;  // known to be: the commit reached the server
    } cases[] = {
        {"the first commit after the click, every link silent", {}, fw::testing::Relay::Others::Silent, false},
        {"the save's commit, other links answered", "INSERT INTO \"CONTRIBUINTES\"", fw::testing::Relay::Others::Answered, true},
    };
    const qint64 bound = fw::testing::FirebirdServer::kCutWithinMs + 2 * 1000;  // the watch's bound and a reconnect probe, at full load
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        direct.execute("DELETE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE <> 7");
        messages.answer(true);
        TFrm_Contribuintes form;
        showActive(form);
        typeNewTaxpayer(form);
        messages.clear();
        relay->loseAnswersAfter(fw::testing::Relay::Request::Commit, c.after, c.others);
        QElapsedTimer clock;
        clock.start();
        press(form.Botao_Salvar);
        const qint64 took = clock.elapsed();
        EXPECT_TRUE(relay->losingAnswers());
        relay->restore();
        EXPECT_EQ(messages.messages().size(), 1u) << joined(messages.texts());
        EXPECT_EQ(told().size(), 1) << joined(messages.texts());
        EXPECT_LT(took, bound);
        std::fprintf(stderr, "[ measured ] taxpayer save, %s: told in %lld ms\n", c.what, took);
        EXPECT_EQ(form.cdsDados()->state(), State::Insert);
        EXPECT_EQ((*form.cdsDados())["CONTRIBUINTE"].asString(), QStringLiteral("FULANO"));
        EXPECT_EQ((*form.cdsDados())["CPF"].asString(), QStringLiteral("529.982.247-25"));
        const QString row = stored("I_IDCONTRIBUINTE <> 7");  // one at most, whichever commit met the silence
        if (c.written) EXPECT_EQ(row, QStringLiteral("FULANO"));
        press(form.Botao_Cancelar);
    }
}

// An insert whose commit's answer was lost after another station saved between "Novo" and "Salvar": the row comes
// back with the key its post took, so saving it again finds it written, once. Corrected before saving again, it
// is still the clerk's own: the correction is saved on it. And when that key holds another record and not the one
// the lost commit wrote, the same save takes the next key.
TEST_F(TaxpayerFormThroughARelay, AnInsertTriedAgainKeepsTheKeyItWroteAndIsItsOwnWhenCorrected)
{
    const struct {
        const char* what;
        const char* correction;  // typed before saving again, or none
        bool taken;              // the lost insert never landed and another station took its key
    } cases[] = {{"saved again as it was", nullptr, false},
                 {"corrected, then saved again", "sicrano", false},
                 {"its key taken by another record", nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        direct.execute("DELETE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE <> 7");
        messages.clear();
        messages.answer(true);
        TFrm_Contribuintes form;
        showActive(form);
        typeNewTaxpayer(form);
        EXPECT_EQ((*form.cdsDados())["I_IDCONTRIBUINTE"].asInteger(), 8);
        // Another station saves 8 meanwhile: the post takes 9.
        direct.execute("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (8, 'OUTRA ESTACAO', 'F')");
        EXPECT_TRUE(answerLost(form.Botao_Salvar, "INSERT INTO \"CONTRIBUINTES\"").startsWith(perdida + kRespostaPerdida));
        EXPECT_EQ((*form.cdsDados())["I_IDCONTRIBUINTE"].asInteger(), 9);
        EXPECT_EQ(stored("I_IDCONTRIBUINTE = 9"), QStringLiteral("FULANO"));
        if (c.taken) {
            direct.execute("DELETE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 9");
            direct.execute("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (9, 'TERCEIRA', 'F')");
        }
        if (c.correction) typeAndLeave(control(form, "C1J"), QLatin1String(c.correction), control(form, "C5"));
        messages.clear();
        press(form.Botao_Salvar);
        if (c.taken) EXPECT_EQ(stored("I_IDCONTRIBUINTE = 10"), QStringLiteral("FULANO")) << joined(messages.texts());
        else EXPECT_EQ(stored("I_IDCONTRIBUINTE = 9"), QString(QLatin1String(c.correction ? c.correction : "fulano")).toUpper());
        EXPECT_TRUE(informed().isEmpty()) << joined(messages.texts());
        EXPECT_EQ(form.cdsDados()->state(), State::Browse);
        EXPECT_EQ(direct.scalar("SELECT COUNT(*) FROM CONTRIBUINTES WHERE CONTRIBUINTE IN ('FULANO', 'SICRANO')").toInt(), 1);
    }
}

// The relay's fixture serves any record form of the database.
using RecordFormThroughARelay = TaxpayerFormThroughARelay;

// An index typed by month and year whose commit's answer was lost, retyped to a month another record holds and saved
// again: refused as existing, as any insert on a taken key is, and nothing changes, neither that month nor the one
// the lost insert wrote.
TEST_F(RecordFormThroughARelay, AnInsertTriedAgainWithItsKeyChangedToAnotherRecordsIsRefusedAndChangesNothing)
{
    direct.execute("INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('02', '2024', 2)");
    const auto stored = [&](const char* mes) {
        return direct.scalar("SELECT N_PERCENTUAL FROM IGPM WHERE ANO = '2024' AND MES = :M", {{"M", mes}}).value<fw::Decimal>();
    };
    messages.answer(true);
    TFrm_IGPM form;
    showActive(form);
    press(form.Botao_Novo);
    typeAndLeave(control(form, "K1"), QStringLiteral("03"), control(form, "K2"));
    typeAndLeave(control(form, "K2"), QStringLiteral("2024"), control(form, "C3"));
    typeAndLeave(control(form, "C3"), QStringLiteral("0,45"), control(form, "K1"));
    EXPECT_TRUE(answerLost(form.Botao_Salvar, "INSERT INTO \"IGPM\"").startsWith(perdida + kRespostaPerdida));
    EXPECT_EQ(stored("03"), fw::Decimal::fromString("0.45"));

    typeAndLeave(control(form, "K1"), QStringLiteral("02"), control(form, "C3"));
    typeAndLeave(control(form, "C3"), QStringLiteral("9,99"), control(form, "K1"));
    messages.clear();
    press(form.Botao_Salvar);
    EXPECT_EQ(informed(), QStringList{kJaExiste}) << joined(messages.texts());
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(stored("02"), fw::Decimal::fromString("2"));
    EXPECT_EQ(stored("03"), fw::Decimal::fromString("0.45"));
    EXPECT_EQ(direct.scalar("SELECT COUNT(*) FROM IGPM").toInt(), 2);
}
