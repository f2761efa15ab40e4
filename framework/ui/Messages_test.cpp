// The message boxes as the screen shows them.
#include "framework/ui/Messages.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Typing.h"
#include <ibase.h>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The closing message of a long run: many sections over a list of refused rows. Its lines stay lines and the box
// stays within a 1366-pixel screen.
TEST(Messages, AMessageWithAListKeepsItsLinesAndFitsTheScreen)
{
    QString texto = QStringLiteral("Importação concluida!\r");
    for (int i = 1; i <= 14; ++i)
        texto += QStringLiteral("\rS E C Ã O  %1: 1.000 lido(s), 998 importado(s), 0 já existente(s), 0 pulado(s), 2 recusado(s)").arg(i);
    const QString detalhe = QStringLiteral("S E C Ã O  1, linha 2: recusada\nS E C Ã O  1, linha 3: recusada");
    auto anterior = fw::Messages::setSink(nullptr);
    QString rotulo, lista;
    int largura = 0;
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        for (QLabel* l : caixa->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Importação"))) rotulo = l->text();
        if (auto* p = caixa->findChild<QPlainTextEdit*>()) lista = p->toPlainText();
        largura = caixa->width();
        caixa->close();
    });
    fw::Messages::inform(texto, detalhe);
    fw::Messages::setSink(anterior);
    EXPECT_EQ(rotulo, QString(texto).replace(u'\r', u'\n'));
    EXPECT_EQ(lista, detalhe);
    EXPECT_GT(largura, 0);
    EXPECT_LE(largura, 1366);
}

// A box that tells, with or without a list of lines: its OK, without a letter (a letter typed ahead would close the
// box unread), has the focus, and Space typed as the window system hands it over clicks it.
TEST(Messages, AToldMessagesOKHasTheFocusAndClicksBySpace)
{
    auto anterior = fw::Messages::setSink(nullptr);
    for (const QString detalhe : {QString(), QStringLiteral("linha 1\nlinha 2")}) {
        SCOPED_TRACE(detalhe.toStdString());
        QString focado;
        bool fechada = false;
        QTimer::singleShot(0, [&] {
            QWidget* caixa = QApplication::activeModalWidget();
            ASSERT_NE(caixa, nullptr);
            fw::testing::showActive(caixa);
            if (auto* botao = qobject_cast<QPushButton*>(caixa->focusWidget())) focado = botao->text();
            fw::testing::typeAsTheWindowSystem(caixa->windowHandle(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            fechada = QTest::qWaitFor([&] { return QApplication::activeModalWidget() != caixa; }, 2000);
            if (!fechada) caixa->close();
        });
        fw::Messages::inform(QStringLiteral("Atenção, a conexão com o banco de dados foi perdida."), detalhe);
        EXPECT_EQ(focado, QStringLiteral("OK"));
        EXPECT_TRUE(fechada);
    }
    fw::Messages::setSink(anterior);
}

// A typed answer ("Informe Ano"): the field selected to type over, OK and Cancelar pressed by their Alt letters.
TEST(Messages, ATypedAnswerIsGivenByKeys)
{
    auto anterior = fw::Messages::setSink(nullptr);
    const struct {
        Qt::Key letter;
        std::optional<QString> answer;
    } cases[] = {{Qt::Key_O, QStringLiteral("2025")}, {Qt::Key_C, std::nullopt}};
    for (const auto& c : cases) {
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            QWidget* caixa = QApplication::activeModalWidget();
            ASSERT_NE(caixa, nullptr);
            for (const QPushButton* b : caixa->findChildren<QPushButton*>()) buttons << b->text();
            QApplication::setActiveWindow(caixa);
            QWidget* campo = caixa->focusWidget();
            ASSERT_NE(campo, nullptr);
            QTest::keyClicks(campo, QStringLiteral("2025"));
            QTest::keyClick(campo, c.letter, Qt::AltModifier);
            // A letter presses its button as a click does, a moment later.
            if (!QTest::qWaitFor([&] { return QApplication::activeModalWidget() != caixa; }, 2000)) caixa->close();
        });
        EXPECT_EQ(fw::Messages::askText(QStringLiteral("Atenção"), QStringLiteral("Informe Ano"), QStringLiteral("2024")), c.answer);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Cancelar"), QStringLiteral("&OK")}));
    }
    fw::Messages::setSink(anterior);
}

// The engine's refusal of a read says nothing of a change; a refused change says it was not saved.
TEST(Messages, ARefusedReadSpeaksOfNoChange)
{
    fw::testing::MessageRecorder messages;
    fw::testing::TempDatabase db;
    fw::data::Connection& c = db.connection();
    c.execute(QStringLiteral("CREATE TABLE T (ID INTEGER CHECK (ID > 0))"));
    const QString read = QStringLiteral("O banco de dados recusou a leitura dos dados.");
    const QString change = QStringLiteral("O banco de dados recusou a operação. A alteração recusada não foi gravada.");
    const struct {
        QString sql;
        QString text;
    } cases[] = {
        {QStringLiteral("SELECT NADA FROM RDB$DATABASE"), read},                     // refused as it is prepared
        {QStringLiteral("  select cast('x' as integer) from rdb$database"), read},  // refused as it runs
        {QStringLiteral("WITH X AS (SELECT NADA FROM T) SELECT * FROM X"), read},
        {QStringLiteral("INSERT INTO T VALUES (-1)"), change},
        {QStringLiteral("UPDATE T SET NADA = 1"), change},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.sql.toStdString());
        try {
            c.scalar(failure.sql);
            ADD_FAILURE() << "no failure";
        } catch (...) {
            fw::showCurrentError();
        }
        ASSERT_FALSE(messages.messages().empty());
        EXPECT_EQ(messages.last(), failure.text);
        EXPECT_FALSE(messages.messages().back().detail.isEmpty());
    }
}

// A failure of the database as the clerk reads it: where nothing was sent the program's own words say what was
// done, with no heading about a save that may have happened; a bare refusal of the engine gets its heading.
TEST(Messages, ADatabaseFailureSaysOnlyWhatIsKnown)
{
    using fw::data::DatabaseError;
    fw::testing::MessageRecorder messages;
    fw::testing::TempDatabase db;
    fw::data::Connection& c = db.connection();
    // The link broke and the clerk said no to opening it again: the next statement is refused before it is sent.
    c.failure(DatabaseError(QStringLiteral("Error writing data to the connection."), -902, {isc_net_write_err}));
    fw::data::Connection::setReconnectQuestion([](const fw::data::Connection&) { return false; });
    const struct {
        std::function<void()> failing;
        QString text, detail;
    } cases[] = {
        {[&] { c.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")); },
         QStringLiteral("A conexão com o banco de dados continua fechada; nada foi feito."), {}},
        {[] { throw DatabaseError::connectionClosed(QStringLiteral("Conexão com o banco de dados fechada; nada foi gravado.")); },
         QStringLiteral("Conexão com o banco de dados fechada; nada foi gravado."), {}},
        {[] { throw DatabaseError(QStringLiteral("Error writing data to the connection."), -902, {isc_net_write_err}); },
         QStringLiteral("O banco de dados recusou a operação: a conexão com o banco de dados foi perdida. Não é possível "
                        "saber se ela chegou a ser gravada: confira antes de repeti-la."),
         QStringLiteral("Error writing data to the connection.")},
        {[] { throw DatabaseError(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"), -803); },
         QStringLiteral("O banco de dados recusou a operação: já existe um registro com esta chave. A alteração recusada "
                        "não foi gravada."),
         QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")},
    };
    for (const auto& failure : cases) {
        try {
            failure.failing();
            ADD_FAILURE() << "no failure: " << failure.text.toStdString();
        } catch (...) {
            fw::showCurrentError();
        }
        ASSERT_FALSE(messages.messages().empty());
        EXPECT_EQ(messages.last(), failure.text);
        EXPECT_EQ(messages.messages().back().detail, failure.detail);
    }
    fw::data::Connection::setReconnectQuestion({});
}
