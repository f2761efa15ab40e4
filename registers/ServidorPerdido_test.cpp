// The taxpayer register on a private Firebird server that goes away and comes back while the window is open.
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/forms/SearchPages.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/Relay.h"
#include "registers/Contribuintes.h"
#include <QFile>
#include <QTest>
#include <cstdio>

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
// it is its own, and the save ends; a record there that differs is still refused as existing.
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
        EXPECT_EQ(messages.texts().contains(kJaExiste), anotherStation) << joined(messages.texts());
        EXPECT_EQ(form.cdsDados()->state(), anotherStation ? State::Insert : State::Browse);
        EXPECT_EQ(stored("I_IDCONTRIBUINTE <> 7"), anotherStation ? QStringLiteral("OUTRO") : QStringLiteral("FULANO"));
        press(form.Botao_Cancelar);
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
