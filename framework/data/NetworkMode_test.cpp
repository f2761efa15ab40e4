#include "framework/data/ClientDataset.h"
#include "framework/data/DatabaseFile.h"
#include "framework/data/SqlValues.h"
#include "framework/data/WaitingTransaction.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/Loopback.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Relay.h"
#include "framework/ui/Messages.h"
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ibase.h>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace fw::data;
using fw::Decimal;

// The same database reached through a real Firebird server on loopback, as the network mode does.
TEST(NetworkMode, ReadsAndAppliesThroughARealServerAndSurvivesItsLoss)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());

    Connection connection;
    connection.setDatabaseName(name);
    connection.setUserName("SYSDBA");
    connection.setPassword("wrong");
    EXPECT_THROW(connection.open(), DatabaseError);
    connection.setPassword(server.password());
    connection.open();
    EXPECT_EQ(connection.scalar("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
                  .toString().trimmed(), "TCPv4");
    connection.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), N_VALOR NUMERIC(15,2))");
    connection.execute("INSERT INTO T VALUES (1, 'JOSÉ', 19.99)");

    Query sql(&connection);
    sql.setSql("SELECT ID, NOME, N_VALOR FROM T");
    Provider dsp(&sql);
    ClientDataset cds(&dsp);
    cds.open();
    EXPECT_EQ(cds["NOME"].asString(), QStringLiteral("JOSÉ"));
    EXPECT_EQ(cds["N_VALOR"].asDecimal(), Decimal::fromString("19.99"));
    cds.append();
    cds["ID"] = 2;
    cds["NOME"] = QStringLiteral("CONCEIÇÃO €");
    cds.post();
    ASSERT_TRUE(cds.applyUpdates().ok());
    EXPECT_EQ(connection.scalar("SELECT NOME FROM T WHERE ID = 2").toString(), QStringLiteral("CONCEIÇÃO €"));

    // The server goes away while a change is pending: the apply reports an error and keeps the change.
    cds.edit();
    cds["NOME"] = QStringLiteral("MARIA");
    cds.post();
    server.kill();
    try {
        cds.applyUpdates();
        FAIL() << "applied without a server";
    } catch (const DatabaseError& e) {
        EXPECT_FALSE(e.isDuplicateKey());
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(cds["NOME"].asString(), "MARIA");
}

// Two workstations on one server: a save never writes over a change the other made after it read the row.
TEST(NetworkMode, ConcurrentSavesOfOneRow)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    auto workstation = [&] {
        auto c = std::make_unique<Connection>();
        c->setDatabaseName(name);
        c->setUserName("SYSDBA");
        c->setPassword(server.password());
        c->open();
        return c;
    };
    auto a = workstation(), b = workstation();
    a->execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), N_SALDO NUMERIC(15,2), "
               "D_DATA DATE, OBS BLOB SUB_TYPE 1)");
    a->execute("INSERT INTO T (ID, NOME, N_SALDO) VALUES (1, 'JOSE', 100)");

    struct Rows {
        Query sql;
        Provider dsp{&sql};
        ClientDataset cds{&dsp};
        explicit Rows(Connection* c) : sql(c) { sql.setSql("SELECT ID, NOME, N_SALDO, D_DATA, OBS FROM T WHERE ID = 1"); cds.open(); }
        ApplyResult save(const char* field, const QVariant& value)
        {
            cds.edit();
            cds[field] = value;
            cds.post();
            return cds.applyUpdates();
        }
    };
    auto saldo = [&] { return a->scalar("SELECT N_SALDO FROM T WHERE ID = 1").value<Decimal>(); };

    // Both add to a balance of 100: the second save finds the row changed and writes nothing.
    Rows first(a.get()), second(b.get());
    EXPECT_TRUE(first.save("N_SALDO", QVariant::fromValue(Decimal(120))).ok());
    const ApplyResult refused = second.save("N_SALDO", QVariant::fromValue(Decimal(110)));
    EXPECT_EQ(refused.rejected, 1);
    EXPECT_EQ(saldo(), Decimal(120));
    EXPECT_EQ(second.cds.changeCount(), 1);  // still pending, until cancelled
    second.cds.cancelUpdates();

    // Changes to different columns both stay; a NULL read matches a NULL stored.
    Rows third(a.get()), fourth(b.get());
    EXPECT_TRUE(third.save("NOME", QStringLiteral("MARIA")).ok());
    EXPECT_TRUE(fourth.save("D_DATA", QDate(2024, 5, 10)).ok());
    EXPECT_TRUE(fourth.save("OBS", QStringLiteral("texto")).ok());
    EXPECT_EQ(a->scalar("SELECT NOME FROM T WHERE ID = 1").toString(), "MARIA");
    EXPECT_EQ(a->scalar("SELECT D_DATA FROM T WHERE ID = 1").toDate(), QDate(2024, 5, 10));
    EXPECT_EQ(saldo(), Decimal(120));

    // A delete of a row another workstation changed since it was read is refused.
    Rows stale(b.get());
    Rows changer(a.get());
    EXPECT_TRUE(changer.save("N_SALDO", QVariant::fromValue(Decimal(130))).ok());
    stale.cds.remove();
    EXPECT_EQ(stale.cds.applyUpdates().rejected, 1);
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    stale.cds.cancelUpdates();
    Rows fresh(b.get());
    fresh.cds.remove();
    EXPECT_TRUE(fresh.cds.applyUpdates().ok());
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}

namespace {

// A workstation's connection to the server's database; a watched one is quick to find a server that stopped answering
// (FirebirdServer::openWatched).
struct Station {
    Connection connection;
    enum Watch { Program, Watched };
    Station(const fw::testing::FirebirdServer& server, const QString& name, Watch watch = Program)
    {
        connection.setDatabaseName(name);
        connection.setUserName("SYSDBA");
        connection.setPassword(server.password());
        if (watch == Watched) server.openWatched(connection, name);
        else connection.open();
    }
    QString nome(int id) { return connection.scalar("SELECT NOME FROM T WHERE ID = :ID", {{"ID", id}}).toString(); }
};

}  // namespace

// The server goes away and comes back: the failure is told in Portuguese, the next statement opens a new
// attachment, and the work of a transaction the link took with it is never sent again.
TEST(NetworkMode, ALostServerIsToldInPortugueseAndTheNextStatementReconnects)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    Station station(server, name);
    Connection& c = station.connection;
    c.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))");
    c.execute("INSERT INTO T VALUES (1, 'JOSÉ')");
    const QString perdida = QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1).")
                                .arg(server.port());

    // A look-up while the server is down, then after it is back.
    server.kill();
    try {
        station.nome(1);
        FAIL() << "read without a server";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), perdida + " A próxima operação abre uma nova conexão.");
        EXPECT_FALSE(e.detail().isEmpty());  // the engine's own words
    }
    EXPECT_TRUE(c.isLost());
    server.restart();
    EXPECT_EQ(station.nome(1), QStringLiteral("JOSÉ"));
    EXPECT_FALSE(c.isLost());

    // Lost in the middle of a transaction: its later statements fail too, and nothing of it is written.
    {
        Transaction tx(c);
        c.execute("INSERT INTO T VALUES (2, 'MARIA')");
        server.restart();
        try {
            c.execute("INSERT INTO T VALUES (3, 'ANA')");
            FAIL() << "wrote on a lost attachment";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(perdida + " A operação em andamento foi desfeita")) << e.message().toStdString();
        }
        EXPECT_THROW(c.execute("INSERT INTO T VALUES (4, 'RUI')"), DatabaseError);
        EXPECT_THROW(tx.commit(), DatabaseError);
    }
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM T").toInt(), 1);

    // The reconnect question: No leaves the connection lost, Yes opens it again.
    bool answer = false;
    int asked = 0;
    Connection::setReconnectQuestion([&](const Connection&) { ++asked; return answer; });
    server.restart();
    EXPECT_THROW(station.nome(1), DatabaseError);
    EXPECT_THROW(station.nome(1), DatabaseError);
    answer = true;
    EXPECT_EQ(station.nome(1), QStringLiteral("JOSÉ"));
    EXPECT_EQ(asked, 2);
    Connection::setReconnectQuestion({});

    // A dataset's pending change is written by the apply after the server came back.
    Query sql(&c);
    sql.setSql("SELECT ID, NOME FROM T");
    Provider dsp(&sql);
    ClientDataset cds(&dsp);
    cds.open();
    cds.edit();
    cds["NOME"] = QStringLiteral("JOÃO");
    cds.post();
    server.kill();
    EXPECT_THROW(cds.applyUpdates(), DatabaseError);
    EXPECT_EQ(cds.changeCount(), 1);
    server.restart();
    EXPECT_TRUE(cds.applyUpdates().ok());
    EXPECT_EQ(station.nome(1), QStringLiteral("JOÃO"));
}

namespace {

// The seconds a start's message says it waited, and what it said of the server ("não respondeu", "respondeu devagar
// demais"); -1 when it says neither.
int secondsTold(const QString& told, const QString& said)
{
    const QRegularExpressionMatch match =
        QRegularExpression(said + QStringLiteral(".* (\\d+) segundo\\(s\\)")).match(told);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A port that takes connections and never answers them (a frozen server, a firewall that drops the talk).
struct SilentPort {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    SilentPort()
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(socket, 4);
        socklen_t length = sizeof addr;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&addr), &length);
        port = ntohs(addr.sin_port);
    }
    ~SilentPort() { ::close(socket); }
};

}  // namespace

// Each cause of a failed start is told as it is, in Portuguese, within the connect timeout (twice over, and a second,
// for a loaded machine). A server that answers is given the program's own timeout, so that a loaded machine's slow
// answer is never taken for silence; a port nothing answers is waited on for 2 seconds, and said so.
TEST(NetworkMode, AFailedStartIsToldByItsCause)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    const SilentPort silent;
    const int dead = fw::testing::unusedLoopbackPort();
    const QString live = QStringLiteral("127.0.0.1/%1").arg(server.port());
    const QString missing = server.dataFolder() + "/NAOEXISTE.FDB";
    constexpr int kSilent = 2;
    const struct {
        QString databaseName;
        QString password;
        int timeout;
        QString told;  // "%1" where the seconds it waited go
    } cases[] = {
        {QStringLiteral("127.0.0.1/%1:/dados/FISCORA.FDB").arg(dead), server.password(), kSilent,
         QStringLiteral("Não foi possível conectar ao servidor de banco de dados 127.0.0.1/%1: nenhum servidor do "
                        "Firebird atende nessa porta (a conexão foi recusada). Verifique se o serviço do Firebird está "
                        "iniciado no servidor e se o nome e a porta do servidor estão certos.").arg(dead)},
        {QStringLiteral("127.0.0.1/%1:/dados/FISCORA.FDB").arg(silent.port), server.password(), kSilent,
         QStringLiteral("Não foi possível conectar ao servidor de banco de dados 127.0.0.1/%1: ele não respondeu em %2 "
                        "segundo(s). Verifique se o servidor está ligado e se a rede está funcionando.").arg(silent.port)},
        {live + ":" + missing, server.password(), Connection::kConnectTimeout,
         QStringLiteral("O servidor de banco de dados %1 respondeu, mas não encontrou ou não pôde abrir o banco de dados "
                        "%2. Verifique o caminho do banco de dados na configuração.").arg(live, missing)},
        {name, "errada", Connection::kConnectTimeout,
         QStringLiteral("O servidor de banco de dados %1 recusou o usuário SYSDBA ou a senha. Verifique o usuário e a "
                        "senha.").arg(live)},
    };
    for (const auto& c : cases) {
        Connection connection;
        connection.setDatabaseName(c.databaseName);
        connection.setUserName("SYSDBA");
        connection.setPassword(c.password);
        connection.setConnectTimeout(c.timeout);
        QElapsedTimer clock;
        clock.start();
        QString told;
        try {
            connection.open();
            ADD_FAILURE() << "opened " << c.databaseName.toStdString();
        } catch (const DatabaseError& e) {
            told = e.message();
            EXPECT_FALSE(e.detail().isEmpty());  // the engine's own words
        }
        const qint64 took = clock.elapsed();
        if (c.told.contains(QStringLiteral("%2"))) {
            // The seconds it waited for an answer: the connect timeout, and no more than the start lasted.
            const int seconds = secondsTold(told, QStringLiteral("ele não respondeu em"));
            EXPECT_GE(seconds, c.timeout) << told.toStdString();
            EXPECT_LE(seconds * 1000, took) << told.toStdString();
            EXPECT_EQ(told.toStdString(), c.told.arg(seconds).toStdString());
        } else {
            EXPECT_EQ(told.toStdString(), c.told.toStdString());
        }
        EXPECT_LT(took, 2 * (c.timeout * 1000 + 1000)) << c.databaseName.toStdString();
        std::fprintf(stderr, "[ measured ] %s told in %lld ms\n", qPrintable(c.told.mid(c.told.indexOf(": ") + 2, 40)), took);
        EXPECT_FALSE(connection.isOpen());
    }
}

// A file the operating system keeps from the engine is told as such, not as a file that is not a database.
TEST(NetworkMode, ADatabaseWithoutPermissionIsToldSo)
{
    const DatabaseError engine("I/O error during \"open\" operation for file \"/dados/ANTIGO.FDB\"\n"
                               "Error while trying to open file\nPermission denied",
                               -902, {335544344, 335544734}, {}, EACCES);
    EXPECT_TRUE(engine.isPermissionDenied());
    EXPECT_EQ(detail::openFailure("/dados/ANTIGO.FDB", "SYSDBA", 10, engine).message(),
              "Não foi possível abrir o banco de dados /dados/ANTIGO.FDB: não há permissão para ler e gravar o arquivo.");
    EXPECT_EQ(detail::openFailure("servidor/3050:/dados/ANTIGO.FDB", "SYSDBA", 10, engine).message(),
              "O servidor de banco de dados servidor/3050 respondeu, mas não tem permissão para abrir o banco de dados "
              "/dados/ANTIGO.FDB.");
}

// Only the engine's codes of a broken link make a lost connection: other refusals of the same SQL code do not.
TEST(NetworkMode, ALostConnectionIsKnownByTheEnginesNetworkCodes)
{
    const struct {
        QString text;
        bool lost;
    } cases[] = {
        {"Error reading data from the connection.", true},
        {"Unable to complete network request to host \"10.0.0.5\".\nError writing data to the connection.", true},
        {"connection shutdown", true},
        {"Too many Contexts of Relation/Procedure/Views. Maximum allowed is 256", false},
        {"arithmetic exception, numeric overflow, or string truncation", false},
    };
    for (const auto& c : cases) {
        const DatabaseError e = detail::toError(QSqlError("driver", c.text, QSqlError::StatementError, "-902"));
        EXPECT_EQ(e.isConnectionLost(), c.lost) << c.text.toStdString();
        EXPECT_EQ(e.sqlCode(), -902);
    }
    fw::testing::TempDatabase db;
    const DatabaseError contexts("Too many Contexts of Relation/Procedure/Views. Maximum allowed is 256", -902, {335544800});
    EXPECT_EQ(db.connection().failure(contexts).message(), contexts.message());
    EXPECT_FALSE(db.connection().isLost());
}

// A server that stops answering while its host still does (its process frozen): a statement waiting for it fails
// once the server was found silent, told as a lost connection, and the next one works when the server is back.
TEST(NetworkMode, AStatementWaitingForAFrozenServerFailsInBoundedTime)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    Station station(server, name, Station::Watched);
    Connection& c = station.connection;
    EXPECT_EQ(c.scalar("SELECT 1 FROM RDB$DATABASE").toInt(), 1);

    server.freeze();
    QElapsedTimer clock;
    clock.start();
    try {
        c.scalar("SELECT 2 FROM RDB$DATABASE");
        FAIL() << "read from a frozen server";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A conexão com o servidor de banco de dados foi perdida")))
            << e.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 6000);
    server.thaw();
    // The next statement opens a new attachment with the program's own connect timeout: the watched station's second
    // is there to find a frozen server at once, and a thawed server on a loaded machine may take longer to start one.
    c.setConnectTimeout(Connection::kConnectTimeout);
    EXPECT_EQ(c.scalar("SELECT 3 FROM RDB$DATABASE").toInt(), 3);
}

// A frozen server under every kind of call: a statement's rows fetched after it ran (an EXECUTE BLOCK does its
// work there), a commit, the commit of a waiting transaction, the count of the rows a statement changed (asked
// after it ran), a dataset's apply, a rollback, a statement run as written and the detach of a close. Each ends
// within the watch's bound, told through the message service as what is known: a commit that it cannot be known
// whether it was saved, a call inside a transaction that nothing of it was; another station's connection to the
// same server is not cut.
TEST(NetworkMode, EveryCallOnAFrozenServerEndsInBoundedTimeAndSaysWhatIsKnown)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    Station station(server, name, Station::Watched), other(server, name, Station::Watched);
    Connection& c = station.connection;
    c.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))");
    const qint64 otherId = other.connection.scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong();
    c.execute("INSERT INTO T VALUES (5, 'ANA')");
    const QString commitUnknown = QStringLiteral("não é possível saber se ela foi gravada");
    const QString undone = QStringLiteral("A operação em andamento foi desfeita: nada dela foi gravado.");
    const QString nextOpens = QStringLiteral("A próxima operação abre uma nova conexão.");  // wherever the freeze met it
    const qint64 bound = fw::testing::FirebirdServer::kCutWithinMs;
    fw::testing::MessageRecorder messages;

    // `call` runs once the server is frozen.
    const auto frozenFor = [&](const std::function<void()>& call, const QString& told) {
        server.freeze();
        QElapsedTimer clock;
        clock.start();
        try {
            call();
            ADD_FAILURE() << "answered by a frozen server";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
            fw::showCurrentError();
        }
        const qint64 took = clock.elapsed();
        server.thaw();
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("A conexão com o servidor de banco de dados foi perdida")))
            << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains(told)) << messages.last().toStdString();
        EXPECT_LT(took, bound);
        std::fprintf(stderr, "[ measured ] frozen server told in %lld ms (%s)\n", took, qPrintable(told));
    };

    // Rows fetched after the statement ran.
    Cursor rows = c.prepareStatement("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; N = 2; SUSPEND; END");
    rows.run();
    frozenFor([&] { while (rows.next()) {} }, "foi perdida");

    // A commit whose answer never comes.
    {
        Transaction tx(c);
        c.execute("INSERT INTO T VALUES (1, 'JOSÉ')");
        frozenFor([&] { tx.commit(); }, commitUnknown);
    }

    // The commit of a waiting transaction.
    {
        WaitingTransaction tx(c, 5);
        tx.run(tx.prepare("INSERT INTO T VALUES (2, 'MARIA')"), {});
        frozenFor([&] { tx.commit(); }, commitUnknown);
    }

    // A counted save: the count of the rows it changed is asked of the server after the statement ran.
    {
        Transaction tx(c);
        Cursor save = c.prepareStatement("UPDATE T SET NOME = 'BIA' WHERE ID = 5");
        save.run();
        frozenFor([&] { save.numRowsAffected(); }, undone);
    }

    // A dataset's apply of a changed row.
    {
        Query sql(&c);
        sql.setSql("SELECT ID, NOME FROM T WHERE ID = 5");
        Provider dsp(&sql);
        ClientDataset cds(&dsp);
        cds.open();
        cds.edit();
        cds["NOME"] = QStringLiteral("CAIO");
        cds.post();
        frozenFor([&] { cds.applyUpdates(); }, nextOpens);
        EXPECT_EQ(cds.changeCount(), 1);
    }

    // The end of a read: the driver commits the read transaction it began for the statement, and frees it.
    {
        Cursor read = c.prepareStatement("SELECT NOME FROM T");
        read.run();
        while (read.next()) {}
        frozenFor([&] { read.release(); }, nextOpens);
    }

    // A rollback, as after a refused row.
    {
        Transaction tx(c);
        c.execute("INSERT INTO T VALUES (6, 'RUI')");
        frozenFor([&] { tx.rollback(); }, undone);
    }
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM T WHERE ID = 6").toInt(), 0);

    // A statement run as written (a schema update's): the freeze meets the start of its transaction, before
    // anything was sent, so the message says only that the link was lost.
    frozenFor([&] { c.executeAsWritten("ALTER TABLE T ADD OBS VARCHAR(10)"); }, nextOpens);
    EXPECT_EQ(messages.last(), QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1). ")
                                   .arg(server.port()) + nextOpens);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T' AND RDB$FIELD_NAME = 'OBS'")
                  .toInt(), 0);

    // The detach of a close, with a transaction to roll back first.
    {
        c.beginTransaction();
        c.execute("INSERT INTO T VALUES (7, 'LIA')");
        server.freeze();
        QElapsedTimer clock;
        clock.start();
        c.close();
        const qint64 took = clock.elapsed();
        server.thaw();
        EXPECT_FALSE(c.isOpen());
        EXPECT_LT(took, bound);
        std::fprintf(stderr, "[ measured ] close on a frozen server ended in %lld ms\n", took);
        c.open();
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM T WHERE ID IN (6, 7)").toInt(), 0);
    }

    // The other station was idle on the same server: its own link is still there.
    EXPECT_FALSE(other.connection.isLost());
    EXPECT_EQ(other.connection.scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong(), otherId);
}

// A waiting transaction's deadline ends a wait for a held row when it says, whatever the lock timeout.
TEST(NetworkMode, AWaitingTransactionsDeadlineEndsTheWait)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    Station holder(server, name), waiter(server, name);
    holder.connection.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))");
    holder.connection.execute("INSERT INTO T VALUES (1, 'ANA')");
    WaitingTransaction holds(holder.connection, 30);
    holds.run(holds.prepare("UPDATE T SET NOME = 'BIA' WHERE ID = 1"), {});

    WaitingTransaction waits(waiter.connection, 30);
    auto& update = waits.prepare("UPDATE T SET NOME = 'CAIO' WHERE ID = 1");
    QElapsedTimer clock;
    clock.start();
    waits.setDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(2));
    try {
        waits.run(update, {});
        FAIL() << "wrote a held row";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isCancelled()) << e.message().toStdString();
    }
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 3000);
    // The transaction goes on without a deadline; the cancel does not reach its next statement.
    waits.setDeadline(std::nullopt);
    EXPECT_EQ(waits.run(waits.prepare("SELECT NOME FROM T WHERE ID = 1"), {}), QStringList{"ANA"});
    holds.rollback();
    waits.rollback();
}

namespace {

// A station on a server that talks in the clear, reached directly and through a relay that can lose its answers,
// with a table whose trigger refuses the row of ID 9 as a database's rule refuses a row.
struct RelayedServer {
    fw::testing::FirebirdServer server{QStringLiteral("masterkey"), fw::testing::FirebirdServer::Wire::Plain};
    fw::testing::Relay relay{server};
    Connection direct;
    Connection station;
    RelayedServer()
    {
        createDatabaseFile(server.databaseName("FISCORA.FDB"), "SYSDBA", server.password());
        server.openWatched(direct, server.databaseName("FISCORA.FDB"));
        direct.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))");
        direct.execute("CREATE EXCEPTION E_RECUSADA 'linha recusada'");
        direct.execute("CREATE TRIGGER T_RECUSA FOR T BEFORE INSERT OR UPDATE AS BEGIN "
                       "IF (NEW.ID = 9) THEN EXCEPTION E_RECUSADA; END");
        server.openWatched(station, relay.databaseName("FISCORA.FDB"));
    }
    QString lost() const
    {
        return QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1).").arg(relay.port());
    }
    int rows() { return direct.scalar("SELECT COUNT(*) FROM T").toInt(); }
    // Opened straight to the server with the program's own limits, as another station's.
    void openAsAnotherStation(Connection& connection)
    {
        connection.setDatabaseName(server.databaseName("FISCORA.FDB"));
        connection.setUserName("SYSDBA");
        connection.setPassword(server.password());
        connection.open();
    }
    // Whether the server let go of the links the station lost (one it was stopped on, only once it went on): what
    // their last requests did is then written or undone for good.
    bool letGoOfLostLinks()
    {
        QElapsedTimer clock;
        clock.start();
        do {
            if (direct.scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                              "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0").toInt() == 0)
                return true;
            QThread::msleep(50);
        } while (clock.elapsed() < 10000);
        return false;
    }
    // Gives `c`, not yet started, this database through the relay and the connect timeout `seconds`.
    void reachThroughTheRelay(Connection& c, int seconds) const
    {
        c.setDatabaseName(relay.databaseName("FISCORA.FDB"));
        c.setUserName("SYSDBA");
        c.setPassword(server.password());
        c.setConnectTimeout(seconds);
    }
};

const QString kCommitUnknown = QStringLiteral(
    " A conexão caiu enquanto a operação era confirmada: não é possível saber se ela foi gravada. Antes de repeti-la, "
    "consulte os registros que ela alteraria para ver se a alteração já está lá. A próxima operação abre uma nova conexão.");
const QString kUndone =
    QStringLiteral(" A operação em andamento foi desfeita: nada dela foi gravado. A próxima operação abre uma nova conexão.");
// How long a call of a watched station waits at most on a dead link while other stations' work gives signs its own
// would (the doubt's bound in spells of patience, and a question after it), twice over for a machine at full load.
constexpr qint64 kDoubtedWithinMs =
    2 * (ServerWatch::kDoubtInPatiences * fw::testing::FirebirdServer::kWatchedSeconds * 1000)
    + fw::testing::FirebirdServer::kCutWithinMs;
// The detail of a link the connection's watch cut: the program's own words, whatever the engine handed back.
const QString kCut = QStringLiteral("O servidor de banco de dados parou de responder e a conexão foi cortada.");

// Runs on `station` a call the server works on for 4 seconds and reads its row; a cut is a failure. The milliseconds
// it took.
qint64 aCallTheServerWorksOnForFourSeconds(Connection& station)
{
    Cursor busy = station.prepareStatement(
        "EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE T TIMESTAMP; BEGIN T = CAST('NOW' AS TIMESTAMP); "
        "N = 0; WHILE (DATEDIFF(MILLISECOND FROM T TO CAST('NOW' AS TIMESTAMP)) < 4000) DO N = N + 1; SUSPEND; END");
    QElapsedTimer clock;
    clock.start();
    try {
        busy.run();
        EXPECT_TRUE(busy.next());
        EXPECT_GT(busy.value(0).toLongLong(), 0);
        busy.release();
    } catch (const DatabaseError& e) {
        ADD_FAILURE() << "cut after " << clock.elapsed() << " ms: " << e.message().toStdString();
    }
    return clock.elapsed();
}

}  // namespace

// A waiting transaction one of whose rows the database refused, committed while the link breaks: the commit is
// unknown whatever the client library hands back for it (the refusal of that row), and the station reconnects at
// its next statement. Whether the commit reached the server decides what the database holds, never the message: a
// server stopped before it may still run the commit waiting on its link once it goes on, all of it or nothing.
TEST(NetworkMode, ACommitAfterARefusedRowIsUnknownWhenItsLinkIsLost)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    for (const bool reachedTheServer : {true, false}) {
        RelayedServer s;
        {
            WaitingTransaction tx(s.station, 5);
            tx.run(tx.prepare("INSERT INTO T VALUES (1, 'ANA')"), {});
            tx.run(tx.prepare("INSERT INTO T VALUES (2, 'BIA')"), {});
            EXPECT_THROW(tx.run(tx.prepare("INSERT INTO T VALUES (9, 'RUI')"), {}), DatabaseError);
            if (reachedTheServer) s.relay.loseAnswersAfter(fw::testing::Relay::Request::Commit);
            else s.server.freeze();
            try {
                tx.commit();
                ADD_FAILURE() << "committed without an answer";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.message().toStdString(), (s.lost() + kCommitUnknown).toStdString()) << reachedTheServer;
                EXPECT_TRUE(e.isCommitUnknown());
                EXPECT_EQ(e.detail().toStdString(), kCut.toStdString());  // the program's words, not the engine's refusal
            }
        }
        EXPECT_EQ(s.relay.losingAnswers(), reachedTheServer);
        s.server.thaw();
        s.relay.restore();
        EXPECT_TRUE(s.station.isLost());
        ASSERT_TRUE(s.letGoOfLostLinks());
        const int rows = s.rows();
        if (reachedTheServer) EXPECT_EQ(rows, 2);
        else EXPECT_TRUE(rows == 0 || rows == 2) << rows;
        std::fprintf(stderr, "[ measured ] commit after a refused row, %s: told unknown, the table holds %d rows\n",
                     reachedTheServer ? "answer lost after it reached the server" : "server frozen before it", rows);
        EXPECT_EQ(s.station.scalar("SELECT COUNT(*) FROM T").toInt(), rows);  // the first statement reconnects
    }
}

// A save the database refused is rolled back while the link breaks: the rollback tells the lost link, nothing is
// written, and the first statement once the server answers again opens a new attachment and works.
TEST(NetworkMode, ARollbackOfARefusedSaveTellsTheLostLinkAndTheNextStatementWorks)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    for (const bool reachedTheServer : {true, false}) {
        RelayedServer s;
        {
            Transaction tx(s.station);
            s.station.execute("INSERT INTO T VALUES (1, 'ANA')");
            try {
                s.station.execute("INSERT INTO T VALUES (9, 'RUI')");
                ADD_FAILURE() << "the trigger took the row";
            } catch (const DatabaseError& e) {
                EXPECT_FALSE(e.isConnectionLost()) << e.message().toStdString();
            }
            if (reachedTheServer) s.relay.loseAnswersAfter(fw::testing::Relay::Request::Rollback);
            else s.server.freeze();
            QElapsedTimer clock;
            clock.start();
            try {
                tx.rollback();
                ADD_FAILURE() << "rolled back without an answer";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.message().toStdString(), (s.lost() + kUndone).toStdString()) << reachedTheServer;
                EXPECT_FALSE(e.isCommitUnknown());
                EXPECT_EQ(e.detail().toStdString(), kCut.toStdString());
            }
            std::fprintf(stderr, "[ measured ] rollback told in %lld ms\n", clock.elapsed());
        }
        EXPECT_EQ(s.relay.losingAnswers(), reachedTheServer);
        s.server.thaw();
        s.relay.restore();
        EXPECT_TRUE(s.station.isLost());
        QElapsedTimer again;
        again.start();
        EXPECT_EQ(s.station.scalar("SELECT COUNT(*) FROM T").toInt(), 0);
        std::fprintf(stderr, "[ measured ] next statement after %lld ms\n", again.elapsed());
        EXPECT_EQ(s.rows(), 0);
    }
}

// The end of a read, whose answer is lost with every other (the driver commits there the read transaction it began
// for the statement): a read let go by its reader, a dataset's open and a statement's destructor each end within
// the watch's bound. The first two tell the lost link at once; after a destructor the next call tells it.
TEST(NetworkMode, TheEndOfAReadIsWatched)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.direct.execute("INSERT INTO T VALUES (1, 'ANA')");
    const qint64 bound = fw::testing::FirebirdServer::kCutWithinMs;
    const std::function<void()> reads[] = {
        [&] {
            Cursor read = s.station.prepareStatement("SELECT NOME FROM T");
            read.run();
            while (read.next()) {}
            read.release();
        },
        [&] {
            Query sql(&s.station);
            sql.setSql("SELECT ID, NOME FROM T");
            Provider dsp(&sql);
            ClientDataset cds(&dsp);
            cds.open();
        },
        [&] {
            Cursor read = s.station.prepareStatement("SELECT NOME FROM T");
            read.run();
            while (read.next()) {}
        },
    };
    for (size_t i = 0; i < std::size(reads); ++i) {
        SCOPED_TRACE(i);
        s.relay.loseAnswersAfter(fw::testing::Relay::Request::Commit, "FROM T");
        QElapsedTimer clock;
        clock.start();
        const bool toldNow = i < 2;
        try {
            reads[i]();
            EXPECT_FALSE(toldNow) << "read to its end without an answer";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(toldNow);
            EXPECT_EQ(e.message().toStdString(), (s.lost() + " A próxima operação abre uma nova conexão.").toStdString());
        }
        const qint64 took = clock.elapsed();
        EXPECT_TRUE(s.relay.losingAnswers());
        EXPECT_LT(took, bound);
        std::fprintf(stderr, "[ measured ] end of a read without an answer told in %lld ms\n", took);
        s.relay.restore();
        if (!toldNow) EXPECT_THROW(s.station.scalar("SELECT COUNT(*) FROM T"), DatabaseError);
        EXPECT_TRUE(s.station.isLost());
        EXPECT_EQ(s.station.scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    }
}

// A statement kept for its transaction (an insert, an update, a delete, a read through scalar) whose link is lost under
// its run, its fetch, or the count of the rows it changed that the driver asks after the run: the call is told as a lost
// link with nothing of the transaction written, the transaction's commit refuses, and the next statement opens a new
// attachment. Telling the loss lets the kept statements go, the one that failed among them: whether it only read is
// known from its text before then (a memory checker sees any read of it after). A read through execute sends nothing
// (the client sends a query's run with its first fetch, which execute never asks for): nothing waits under it.
TEST(NetworkMode, ALinkLostUnderAKeptStatementIsToldAndTheNextStatementWorks)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    using fw::testing::Relay;
    const qint64 bound = fw::testing::FirebirdServer::kCutWithinMs;
    constexpr auto kHeld = std::chrono::seconds(120);  // an answer held on the way: never there while the call waits
    enum class Lost { Nothing, Call, RowCount };
    const struct {
        const char* call;
        Lost lost;
        bool reads;
        std::function<void(Connection&, int)> run;
    } cases[] = {
        {"an insert", Lost::Call, false, [](Connection& c, int id) { c.execute("INSERT INTO T VALUES (:ID, 'BIA')", {{"ID", id}}); }},
        {"an update", Lost::Call, false,
         [](Connection& c, int id) { c.execute("UPDATE T SET NOME = :NOME WHERE ID = 1", {{"NOME", QString::number(id)}}); }},
        {"a delete", Lost::Call, false, [](Connection& c, int id) { c.execute("DELETE FROM T WHERE ID = :ID", {{"ID", id}}); }},
        {"a read through scalar", Lost::Call, true,
         [](Connection& c, int id) { c.scalar("SELECT NOME FROM T WHERE ID = :ID", {{"ID", id}}); }},
        {"the rows an update changed", Lost::RowCount, false,
         [](Connection& c, int id) { c.execute("UPDATE T SET NOME = :NOME WHERE ID = 1", {{"NOME", QString::number(id)}}); }},
        {"a read through execute", Lost::Nothing, true,
         [](Connection& c, int id) { c.execute("SELECT NOME FROM T WHERE ID = :ID", {{"ID", id}}); }},
    };
    RelayedServer s;
    s.direct.execute("INSERT INTO T VALUES (1, 'ANA')");
    int id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        if (c.lost == Lost::Nothing) {
            Transaction tx(s.station);
            c.run(s.station, ++id);
            const int answers = s.relay.answersCarried();
            c.run(s.station, ++id);
            EXPECT_EQ(s.relay.answersCarried(), answers);
            tx.rollback();
            continue;
        }
        QElapsedTimer clock;
        QString told;
        {
            Transaction tx(s.station);
            c.run(s.station, ++id);  // prepared, and kept for the transaction
            if (c.lost == Lost::Call) s.relay.delayAnswers(kHeld, Relay::Delayed::OpenNow);
            else s.relay.loseAnswersAfter(Relay::Request::StatementInfo, {}, Relay::Others::Answered);
            clock.start();
            try {
                c.run(s.station, ++id);
                ADD_FAILURE() << "answered on a dead link";
            } catch (const DatabaseError& e) {
                told = e.message();
                EXPECT_TRUE(e.isConnectionLost());
                EXPECT_EQ(e.isRead(), c.reads);  // known from the statement's text, read before it went
            }
            EXPECT_THROW(tx.commit(), DatabaseError);
        }
        const qint64 took = clock.elapsed();
        s.relay.delayAnswers(std::chrono::milliseconds(0), Relay::Delayed::OpenNow);
        s.relay.restore();
        EXPECT_EQ(told.toStdString(), (s.lost() + kUndone).toStdString());
        EXPECT_LT(took, bound);
        EXPECT_TRUE(s.station.isLost());
        std::fprintf(stderr, "[ measured ] a link lost under %s kept for its transaction told in %lld ms\n", c.call, took);
        ASSERT_TRUE(s.letGoOfLostLinks());
        EXPECT_EQ(s.station.scalar("SELECT COUNT(*) FROM T").toInt(), 1);  // a new attachment, at once
        EXPECT_EQ(s.direct.scalar("SELECT NOME FROM T WHERE ID = 1").toString(), "ANA");
    }
}

// A link that lost the answer to its commit or rollback, or the request itself on its way, while the server goes on
// answering every other link, new ones included: the call is cut once it has waited the watch's bound and told as the
// other lost answers are, the commit as perhaps saved (it was when its answer was lost), the rollback as nothing
// saved. A statement the server is still working on when asked is left to run, and answers.
TEST(NetworkMode, ALinkThatLostAnAnswerWhileTheServerAnswersOthersIsCut)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    const qint64 bound = fw::testing::FirebirdServer::kCutWithinMs;
    const struct {
        fw::testing::Relay::Request request;
        bool requestLost;  // on its way to the server, which never saw it; else its answer on the way back
        QString told;
        int rows;  // in the table afterwards
    } cases[] = {
        {fw::testing::Relay::Request::Commit, false, kCommitUnknown, 1},
        {fw::testing::Relay::Request::Rollback, false, kUndone, 1},
        {fw::testing::Relay::Request::Commit, true, kCommitUnknown, 1},
        {fw::testing::Relay::Request::Rollback, true, kUndone, 1},
    };
    RelayedServer s;
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.request) * 10 + c.requestLost);
        QElapsedTimer clock;
        {
            Transaction tx(s.station);
            s.station.execute("INSERT INTO T VALUES (:ID, 'ANA')", {{"ID", ++id}});
            if (c.requestLost) s.relay.loseRequest(c.request);
            else s.relay.loseAnswersAfter(c.request, {}, fw::testing::Relay::Others::Answered);
            clock.start();
            try {
                if (c.request == fw::testing::Relay::Request::Commit) tx.commit();
                else tx.rollback();
                ADD_FAILURE() << "ended without an answer";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.message().toStdString(), (s.lost() + c.told).toStdString());
                EXPECT_EQ(e.isCommitUnknown(), c.request == fw::testing::Relay::Request::Commit);
            }
        }
        const qint64 took = clock.elapsed();
        EXPECT_TRUE(s.relay.losingAnswers());
        EXPECT_LT(took, bound);
        std::fprintf(stderr, "[ measured ] a lost %s on a server that answers others told in %lld ms\n",
                     c.requestLost ? "request" : "answer", took);
        EXPECT_EQ(s.rows(), c.rows);
        EXPECT_EQ(s.station.scalar("SELECT COUNT(*) FROM T").toInt(), c.rows);  // a new attachment, at once
    }

    // Three seconds of work on the server, asked about after each second: it works on it, so nothing is cut.
    Cursor busy = s.station.prepareStatement(
        "EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE T TIMESTAMP; BEGIN T = CAST('NOW' AS TIMESTAMP); "
        "N = 0; WHILE (DATEDIFF(MILLISECOND FROM T TO CAST('NOW' AS TIMESTAMP)) < 3000) DO N = N + 1; SUSPEND; END");
    QElapsedTimer clock;
    clock.start();
    busy.run();
    ASSERT_TRUE(busy.next());
    EXPECT_GT(busy.value(0).toLongLong(), 0);
    EXPECT_FALSE(busy.next());
    busy.release();
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_FALSE(s.station.isLost());
}

// Another client's work while a station's link is dead: it opens and closes sessions without pause, or it writes rows
// in one long call. Neither is work on the station's call: a commit whose answer or request was lost is told within
// the watch's bound while the other client still goes on. Beside the long call, a commit that reached the server can
// be held there for seconds writing out pages (its transaction there, its own page writes growing: work on the call,
// which the watch waits on), and the long call's writes give the sign an end of a transaction writing out gives, which
// the watch doubts for its bound: told then within the doubt's bound and a question.
TEST(NetworkMode, ADeadLinkIsToldInBoundedTimeWhateverAnotherClientDoes)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    const qint64 bound = fw::testing::FirebirdServer::kCutWithinMs;
    // How long the other client goes on at most when nothing stops it: well past the bounds, so that a station held
    // by its work is seen so.
    constexpr int kOtherGoesOnMs = 40000;
    enum class Other { Sessions, LongCall };
    const struct {
        Other other;
        bool requestLost;  // on its way to the server; else its answer on the way back
    } cases[] = {{Other::Sessions, false}, {Other::Sessions, true}, {Other::LongCall, false}, {Other::LongCall, true}};
    RelayedServer s;
    s.direct.execute("CREATE TABLE W (ID INTEGER, H VARCHAR(40))");
    s.direct.execute("CREATE SEQUENCE PARE");
    const auto opened = [&](Connection& connection) { s.openAsAnotherStation(connection); };
    Connection stopper;  // tells the long call to end, never held up by the machine's load
    opened(stopper);
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.other) * 10 + c.requestLost);
        stopper.scalar("SELECT GEN_ID(PARE, -GEN_ID(PARE, 0)) FROM RDB$DATABASE");
        std::atomic<bool> stop{false};
        std::atomic<int> sessions{0};
        std::atomic<qint64> callEndedAt{-1};
        QElapsedTimer since;
        since.start();
        std::thread other([&] {
            try {
                if (c.other == Other::Sessions) {
                    while (!stop && since.elapsed() < kOtherGoesOnMs) {
                        Connection session;
                        opened(session);
                        session.scalar("SELECT COUNT(*) FROM T");
                        ++sessions;
                    }
                } else {
                    Connection writer;
                    opened(writer);
                    ++sessions;
                    writer.executeAsWritten(
                        QStringLiteral("EXECUTE BLOCK AS DECLARE T TIMESTAMP; DECLARE I INTEGER = 0; BEGIN "
                                       "T = CAST('NOW' AS TIMESTAMP); WHILE (GEN_ID(PARE, 0) = 0 AND DATEDIFF(MILLISECOND "
                                       "FROM T TO CAST('NOW' AS TIMESTAMP)) < %1) DO BEGIN INSERT INTO W VALUES (:I, "
                                       "'linha de teste ' || :I); I = I + 1; END END")
                            .arg(kOtherGoesOnMs));
                    callEndedAt = since.elapsed();
                }
            } catch (const DatabaseError& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
        });
        // The other client ends and is waited for however the case ends.
        const auto stopOther = [&] {
            if (!other.joinable()) return;
            stop = true;
            try {
                stopper.scalar("SELECT GEN_ID(PARE, 1) FROM RDB$DATABASE");
            } catch (const DatabaseError& e) {
                ADD_FAILURE() << e.message().toStdString();  // the long call then ends at its own time
            }
            other.join();
        };
        struct Ends {
            std::function<void()> end;
            ~Ends() { end(); }
        } ends{stopOther};
        while (sessions == 0 && since.elapsed() < kOtherGoesOnMs) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the long call is under way
        QElapsedTimer clock;
        qint64 toldAt = 0;
        int sessionsBefore = 0;
        {
            Transaction tx(s.station);
            s.station.execute("INSERT INTO T VALUES (:ID, 'ANA')", {{"ID", ++id}});
            if (c.requestLost) s.relay.loseRequest(fw::testing::Relay::Request::Commit);
            else s.relay.loseAnswersAfter(fw::testing::Relay::Request::Commit, {}, fw::testing::Relay::Others::Answered);
            sessionsBefore = sessions;
            clock.start();
            try {
                tx.commit();
                ADD_FAILURE() << "committed without an answer";
            } catch (const DatabaseError& e) {
                EXPECT_EQ(e.message().toStdString(), (s.lost() + kCommitUnknown).toStdString());
            }
            toldAt = since.elapsed();
        }
        const qint64 took = clock.elapsed();
        const int sessionsMeanwhile = sessions - sessionsBefore;
        stopOther();
        EXPECT_TRUE(s.relay.losingAnswers());
        EXPECT_LT(took, c.other == Other::LongCall ? kDoubtedWithinMs : bound);
        // The other client went on all the while.
        if (c.other == Other::Sessions) EXPECT_GT(sessionsMeanwhile, 0);
        else EXPECT_GT(callEndedAt, toldAt);
        std::fprintf(stderr, "[ measured ] a lost %s while another client %s told in %lld ms\n",
                     c.requestLost ? "request" : "answer",
                     c.other == Other::Sessions ? qPrintable(QStringLiteral("opened %1 sessions").arg(sessionsMeanwhile))
                                                : "wrote in one long call",
                     took);
        EXPECT_EQ(s.station.scalar("SELECT COUNT(*) FROM T WHERE ID = :ID", {{"ID", id}}).toInt(), c.requestLost ? 0 : 1);
    }
}

// Other stations at work while a station's link is dead: one comes and goes every tenth of a second to read, one opens
// sessions back to back that insert rows and commit, one commits rows whose pages a slow disk takes longer than two of
// the station's patiences to write out. None of it is work on the station's call: a look-up or an insert whose answer
// is held on the way, a commit whose answer or whose request was lost, is told within the watch's patience and one
// question while the other station still goes on; a commit whose request was lost, while another station's end of a
// transaction may be writing out, once the watch has doubted for its bound.
TEST(NetworkMode, ADeadLinkIsToldWithinOneQuestionWhileOtherStationsComeGoAndCommit)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    using fw::testing::Relay;
    const qint64 bound = fw::testing::FirebirdServer::kCutWithinMs;
    constexpr auto kHeld = std::chrono::seconds(120);  // an answer held on the way: never there while the call waits
    constexpr int kLongCommitRows = 300000;
    constexpr auto kPerPage = std::chrono::milliseconds(25);
    enum class Office { ReadingEveryTenthOfASecond, InsertingSessions, OneLongCommit };
    enum class Dead { LookUp, Insert, CommitAnswer, CommitRequest };
    RelayedServer s;
    const auto opened = [&](Connection& connection) { s.openAsAnotherStation(connection); };
    {
        Connection admin;
        opened(admin);
        admin.execute("CREATE TABLE W (ID INTEGER, H VARCHAR(40))");
    }
    const QString inserts = QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                           "INSERT INTO W VALUES (:I, 'linha de teste ' || :I); I = I + 1; END END");
    int id = 0;
    for (const Office office : {Office::ReadingEveryTenthOfASecond, Office::InsertingSessions, Office::OneLongCommit}) {
        SCOPED_TRACE(int(office));
        const char* const officeName = office == Office::ReadingEveryTenthOfASecond ? "reading sessions every 0.1 s"
                                       : office == Office::InsertingSessions        ? "sessions that insert and commit"
                                                                                    : "another station's long commit";
        std::atomic<bool> stop{false};
        std::atomic<int> sessions{0};
        QElapsedTimer since;
        since.start();
        std::atomic<qint64> committedAt{-1};
        std::atomic<bool> committing{false};
        std::thread other;
        if (office == Office::OneLongCommit) {
            other = std::thread([&] {
                try {
                    Connection committer;
                    opened(committer);
                    Transaction tx(committer);
                    committer.execute(inserts.arg(kLongCommitRows));
                    s.server.setDiskDelay(kPerPage);
                    committing = true;
                    tx.commit();
                } catch (const DatabaseError& e) {
                    ADD_FAILURE() << "the long commit: " << e.message().toStdString();
                }
                committing = true;
                committedAt = since.elapsed();
            });
            while (!committing) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::seconds(1));  // writing out
        } else {
            other = std::thread([&] {
                try {
                    while (!stop) {
                        Connection session;
                        opened(session);
                        if (office == Office::ReadingEveryTenthOfASecond) {
                            session.scalar("SELECT COUNT(*) FROM RDB$DATABASE");
                        } else {
                            Transaction tx(session);
                            session.execute(inserts.arg(1000));
                            tx.commit();
                        }
                        session.close();
                        ++sessions;
                        if (office == Office::ReadingEveryTenthOfASecond)
                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                } catch (const DatabaseError& e) {
                    ADD_FAILURE() << e.message().toStdString();
                }
            });
            while (sessions < 2 && since.elapsed() < 30000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto stopOther = [&] {
            stop = true;
            s.server.setDiskDelay(std::chrono::milliseconds(0));
            if (other.joinable()) other.join();
        };
        struct Ends {
            std::function<void()> end;
            ~Ends() { end(); }
        } ends{stopOther};

        // A commit that reaches the server while another's writes out waits behind it for the disk: the server works
        // on it until the other ends, and it is no dead call there.
        std::vector<Dead> deadCalls{Dead::LookUp, Dead::Insert, Dead::CommitRequest};
        if (office != Office::OneLongCommit) deadCalls.push_back(Dead::CommitAnswer);
        for (const Dead dead : deadCalls) {
            SCOPED_TRACE(int(dead));
            ++id;
            QElapsedTimer clock;
            QString told;
            const int sessionsBefore = sessions;
            try {
                if (dead == Dead::LookUp) {
                    s.relay.delayAnswers(kHeld, Relay::Delayed::OpenNow);
                    clock.start();
                    s.station.scalar("SELECT COUNT(*) FROM T");
                } else {
                    Transaction tx(s.station);
                    if (dead == Dead::Insert) {
                        s.relay.delayAnswers(kHeld, Relay::Delayed::OpenNow);
                        clock.start();
                    }
                    s.station.execute("INSERT INTO T VALUES (:ID, 'ANA')", {{"ID", id}});
                    if (dead == Dead::CommitRequest) s.relay.loseRequest(Relay::Request::Commit);
                    if (dead == Dead::CommitAnswer) s.relay.loseAnswersAfter(Relay::Request::Commit, {}, Relay::Others::Answered);
                    if (dead != Dead::Insert) clock.start();
                    tx.commit();
                }
                ADD_FAILURE() << "answered on a dead link";
            } catch (const DatabaseError& e) {
                told = e.message();
            }
            const qint64 took = clock.elapsed();
            const qint64 toldAt = since.elapsed();
            const int sessionsMeanwhile = sessions - sessionsBefore;
            s.relay.delayAnswers(std::chrono::milliseconds(0), Relay::Delayed::OpenNow);
            s.relay.restore();
            const QString expected = dead == Dead::LookUp   ? QStringLiteral(" A próxima operação abre uma nova conexão.")
                                     : dead == Dead::Insert ? kUndone
                                                            : kCommitUnknown;
            EXPECT_EQ(told.toStdString(), (s.lost() + expected).toStdString());
            // A commit whose request was lost keeps its transaction there, and another station's end of a transaction
            // writing out pages no attachment is credited with looks as its own would: it is told once the watch has
            // doubted for its bound. Anything else is told at the first question.
            const bool doubted = dead == Dead::CommitRequest && office != Office::ReadingEveryTenthOfASecond;
            EXPECT_LT(took, doubted ? kDoubtedWithinMs : bound);
            // The other station went on all the while.
            if (office == Office::OneLongCommit) EXPECT_TRUE(committedAt < 0 || committedAt > toldAt) << committedAt;
            else EXPECT_GT(sessionsMeanwhile, 0);
            std::fprintf(stderr, "[ measured ] %s told in %lld ms while %s went on\n",
                         dead == Dead::LookUp       ? "a look-up whose answer was held"
                         : dead == Dead::Insert     ? "an insert whose answer was held"
                         : dead == Dead::CommitAnswer ? "a commit whose answer was lost"
                                                      : "a commit whose request was lost",
                         took, officeName);
            EXPECT_EQ(s.station.scalar("SELECT COUNT(*) FROM T WHERE ID = :ID", {{"ID", id}}).toInt(),
                      dead == Dead::CommitAnswer ? 1 : 0);
        }
    }
}

// A live server that refuses the watch's question (its log-in: the password changed since the station started) has
// answered: a refusal proves it alive and says nothing of the call. A call it works on for 4 seconds, asked about after
// each second, ends when the server ends it, and its link is not cut.
TEST(NetworkMode, AServerThatRefusesTheWatchsQuestionIsNoSignTheCallIsDead)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.direct.execute("ALTER USER SYSDBA PASSWORD 'trocada7'");
    const qint64 took = aCallTheServerWorksOnForFourSeconds(s.station);
    s.direct.execute(QStringLiteral("ALTER USER SYSDBA PASSWORD '%1'").arg(s.server.password()));
    EXPECT_GE(took, 3900);
    EXPECT_FALSE(s.station.isLost());
    std::fprintf(stderr, "[ measured ] a call the server works on for 4 s, the watch's log-in refused, ended in %lld ms\n", took);
}

// A commit whose trigger works for 20 seconds, and the rollback of a refused save whose trigger works as long, each on
// a station whose watch asks after a second whether the server still works on it: both end when the server ends
// them, the commit saved and told nothing, the rollback told nothing beyond the refusal, and neither link is cut.
TEST(NetworkMode, ACommitOrARollbackTheServerWorksOnIsNeverCut)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kWorks = 20000;
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    {
        Connection c;
        server.openWatched(c, name);
        c.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))");
        c.execute("CREATE EXCEPTION E_RECUSADA 'linha recusada'");
        c.execute("CREATE TRIGGER T_RECUSA FOR T BEFORE INSERT AS BEGIN IF (NEW.ID = 9) THEN EXCEPTION E_RECUSADA; END");
        for (const char* end : {"COMMIT", "ROLLBACK"})
            c.execute(QStringLiteral("CREATE TRIGGER LENTO_%1 ON TRANSACTION %1 AS DECLARE INICIO TIMESTAMP; DECLARE N "
                                     "INTEGER = 0; BEGIN IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LENTO') IS NOT NULL) THEN "
                                     "BEGIN INICIO = CAST('NOW' AS TIMESTAMP); WHILE (DATEDIFF(MILLISECOND FROM INICIO TO "
                                     "CAST('NOW' AS TIMESTAMP)) < %2) DO N = N + 1; END END")
                          .arg(end).arg(kWorks));
    }
    struct Outcome {
        bool commit;
        QString refusal;  // told by the refused row
        QString told;     // by the commit or the rollback
        qint64 took = 0;
        bool lost = false;
        int rows = -1;
        QString notOpened;  // why the station could not start
    };
    std::vector<Outcome> outcomes{{true}, {false}};
    std::vector<std::thread> stations;
    for (Outcome& o : outcomes)
        stations.emplace_back([&server, &name, &o] {
            Connection c;
            try {
                server.openWatched(c, name);
            } catch (const fw::Error& e) {
                o.notOpened = e.message();  // told below, not thrown out of the thread
                return;
            }
            const int id = o.commit ? 1 : 2;
            {
                Transaction tx(c);
                c.scalar("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'LENTO', 1) FROM RDB$DATABASE");
                c.execute("INSERT INTO T VALUES (:ID, 'ANA')", {{"ID", id}});
                if (!o.commit) {
                    try {
                        c.execute("INSERT INTO T VALUES (9, 'RUI')");
                    } catch (const DatabaseError& e) {
                        o.refusal = e.message();
                    }
                }
                QElapsedTimer clock;
                clock.start();
                try {
                    if (o.commit) tx.commit();
                    else tx.rollback();
                } catch (const DatabaseError& e) {
                    o.told = e.message();
                }
                o.took = clock.elapsed();
            }
            o.lost = c.isLost();
            o.rows = c.scalar("SELECT COUNT(*) FROM T WHERE ID = :ID", {{"ID", id}}).toInt();
        });
    for (std::thread& station : stations) station.join();
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(o.commit ? "commit" : "rollback");
        EXPECT_EQ(o.notOpened.toStdString(), "");
        if (!o.notOpened.isEmpty()) continue;
        EXPECT_EQ(o.told.toStdString(), "");
        EXPECT_TRUE(o.refusal.contains("linha recusada") || o.commit) << o.refusal.toStdString();
        EXPECT_GE(o.took, kWorks - 500);  // held by the server all along
        EXPECT_FALSE(o.lost);
        EXPECT_EQ(o.rows, o.commit ? 1 : 0);
        std::fprintf(stderr, "[ measured ] a %s the server works on for %d ms ended in %lld ms, %s\n",
                     o.commit ? "commit" : "rollback", kWorks, o.took, o.told.isEmpty() ? "told nothing" : "told");
    }
}

// A far link, every answer 4 seconds on its way, watched with a patience of 10 seconds (the program's own is longer):
// each round trip of a look-up takes well under it, the four together well over, and nothing is cut.
TEST(NetworkMode, ASlowLinkIsNeverCutWhileItsServerAnswers)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.direct.execute("INSERT INTO T VALUES (1, 'ANA')");
    s.station.setServerPatience(10);
    s.station.open();
    s.relay.delayAnswers(std::chrono::seconds(4));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(s.station.scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    const qint64 took = clock.elapsed();
    EXPECT_GT(took, 10000);  // its round trips, each held back: together longer than the patience
    EXPECT_FALSE(s.station.isLost());
    std::fprintf(stderr, "[ measured ] a look-up on a link of 4 s per answer ended in %lld ms, not cut\n", took);
}

// A far link, every answer 2 seconds on its way, with a connect timeout of 3 seconds: each round trip of the start
// answers in time though the attach's round trips together take well over the timeout. The station starts and reads,
// and nothing is cut.
TEST(NetworkMode, ASlowLinkStartsWhenEachRoundTripOfTheAttachAnswersInTime)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.direct.execute("INSERT INTO T VALUES (1, 'ANA')");
    constexpr int kTimeout = 3;
    constexpr int kDelay = 2000;
    s.relay.delayAnswers(std::chrono::milliseconds(kDelay));
    Connection c;
    s.reachThroughTheRelay(c, kTimeout);
    QElapsedTimer clock;
    clock.start();
    try {
        c.open();
    } catch (const DatabaseError& e) {
        FAIL() << "not started after " << clock.elapsed() << " ms: " << e.message().toStdString();
    }
    const qint64 started = clock.elapsed();
    EXPECT_GT(started, 2 * kTimeout * 1000);  // the probe's round trips and the attach's, each held back
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    EXPECT_FALSE(c.isLost());
    std::fprintf(stderr, "[ measured ] a start on a link of %d ms per answer (connect timeout %d s) ended in %lld ms, "
                 "a look-up after it in %lld ms\n", kDelay, kTimeout, started, clock.elapsed() - started);
}

namespace {

// What a start that must fail told, and the milliseconds it took to tell it.
struct FailedStart {
    QString told;
    qint64 took = 0;
};

FailedStart startThatFails(Connection& c, const char* onWhat)
{
    QElapsedTimer clock;
    clock.start();
    FailedStart outcome;
    try {
        c.open();
        ADD_FAILURE() << "opened " << onWhat;
    } catch (const DatabaseError& e) {
        outcome.told = e.message();
    }
    outcome.took = clock.elapsed();
    return outcome;
}

}  // namespace

// A server that stops answering after the start's probe, at the driver's own attach, on a near link and on a far one
// (every answer a second on its way): the start ends once the attach waited the connect timeout for an answer, told
// as a server that does not answer, with the seconds it waited for one.
TEST(NetworkMode, AServerThatStopsAtTheDriversAttachEndsTheStartInBoundedTime)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kTimeout = 2;
    for (const int delay : {0, 1000}) {
        SCOPED_TRACE(delay);
        RelayedServer s;
        Connection c;
        s.reachThroughTheRelay(c, kTimeout);
        s.relay.delayAnswers(std::chrono::milliseconds(delay));
        s.relay.silenceNewLinksAfter(1);  // the probe's
        const auto [told, took] = startThatFails(c, "on a server that does not answer");
        const QRegularExpression said(
            QStringLiteral("^Não foi possível conectar ao servidor de banco de dados 127\\.0\\.0\\.1/%1: ele não respondeu "
                           "em (\\d+) segundo\\(s\\)\\. Verifique se o servidor está ligado e se a rede está funcionando\\.$")
                .arg(s.relay.port()));
        const QRegularExpressionMatch match = said.match(told);
        ASSERT_TRUE(match.hasMatch()) << told.toStdString();
        // The seconds it waited for an answer: on a near link all it waited.
        const int seconds = match.captured(1).toInt();
        EXPECT_GE(seconds, kTimeout);
        EXPECT_LE(seconds, kTimeout + 1);
        if (delay == 0) EXPECT_NEAR(seconds * 1000, took, 1000);
        EXPECT_GE(took, kTimeout * 1000);
        // The probe's four round trips and the attach's wait, with room for a loaded machine.
        EXPECT_LT(took, 2 * (4 * delay + 2 * kTimeout * 1000));
        EXPECT_FALSE(c.isOpen());
        std::fprintf(stderr, "[ measured ] a server silent at the driver's attach, %d ms per answer before, ended the "
                     "start in %lld ms: %s\n", delay, took, qPrintable(told.section(u':', 1, 1).section(u'.', 0, 0)));
    }
}

// A start waits on a server that does not answer its attach, while another connection of the same program to the same
// server opens and reads: the bound of the start cuts its own attach only.
TEST(NetworkMode, TheBoundOfAStartCutsOnlyItsOwnAttach)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.direct.execute("INSERT INTO T VALUES (1, 'ANA')");
    constexpr int kTimeout = 3;
    s.relay.silenceNewLinksAfter(1, 1);  // the probe's is carried, the attach's is not, and those after are again
    QString told;
    qint64 took = 0;
    std::atomic<bool> ended = false;
    std::thread starting([&] {
        Connection c;
        s.reachThroughTheRelay(c, kTimeout);
        QElapsedTimer clock;
        clock.start();
        try {
            c.open();
        } catch (const DatabaseError& e) {
            told = e.message();
        }
        took = clock.elapsed();
        ended = true;
    });
    QElapsedTimer waiting;
    waiting.start();
    while (s.relay.silencedLinks() == 0 && waiting.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Opened while the start waits on its attach, and reading until the start ended.
    Connection other;
    s.reachThroughTheRelay(other, Connection::kConnectTimeout);
    QString failed;
    int reads = 0;
    try {
        other.open();
        while (!ended) {
            EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM T").toInt(), 1);
            ++reads;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    } catch (const DatabaseError& e) {
        failed = e.message();
    }
    starting.join();
    EXPECT_EQ(failed.toStdString(), "");
    EXPECT_FALSE(other.isLost());
    EXPECT_GT(reads, 0);
    // The seconds it waited for an answer: the connect timeout, and no more than the start lasted.
    const QRegularExpressionMatch said = QRegularExpression(QStringLiteral("ele não respondeu em (\\d+) segundo\\(s\\)")).match(told);
    ASSERT_TRUE(said.hasMatch()) << told.toStdString();
    EXPECT_GE(said.captured(1).toInt(), kTimeout);
    EXPECT_LE(said.captured(1).toInt() * 1000, took);
    std::fprintf(stderr, "[ measured ] a start silent at its attach ended in %lld ms; the other connection read %d "
                 "times meanwhile, never cut\n", took, reads);
}

// A link whose every answer comes just within the watch's patience, while the watch's own questions go through at once
// (one connection's stream held up): each call below takes several round trips, some of them inside one call of the
// driver, each with its own patience, and nothing is cut.
TEST(NetworkMode, EveryRoundTripOfACallHasItsOwnPatience)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.direct.execute("INSERT INTO T VALUES (1, 'ANA')");
    constexpr int kPatience = 2;
    constexpr int kDelay = 1500;
    s.station.setServerPatience(kPatience);
    const struct {
        const char* call;
        std::function<void()> run;
    } calls[] = {
        {"a statement that commits by itself", [&] { s.station.executeAsWritten("UPDATE T SET NOME = 'BIA' WHERE ID = 1"); }},
        {"a read to its end outside a transaction",
         [&] {
             Cursor read = s.station.prepareStatement("SELECT NOME FROM T");
             read.run();
             while (read.next()) {}
             read.release();
         }},
        {"a write kept for its transaction, and the commit that lets it go",
         [&] {
             Transaction tx(s.station);
             s.station.execute("UPDATE T SET NOME = :NOME WHERE ID = 1", {{"NOME", "CIA"}});
             tx.commit();
         }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        s.station.open();  // a link of its own, held up from now on
        s.relay.delayAnswers(std::chrono::milliseconds(kDelay), fw::testing::Relay::Delayed::OpenNow);
        QElapsedTimer clock;
        clock.start();
        try {
            c.run();
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << "cut after " << clock.elapsed() << " ms: " << e.message().toStdString();
        }
        EXPECT_FALSE(s.station.isLost());
        std::fprintf(stderr, "[ measured ] %s on a link of %d ms per answer (patience %d s) ended in %lld ms\n", c.call,
                     kDelay, kPatience, clock.elapsed());
    }
    EXPECT_EQ(s.direct.scalar("SELECT NOME FROM T WHERE ID = 1").toString(), "CIA");
}

namespace {

// A port whose connects go unanswered, as a host whose network went dark: its one place in the queue is taken, so the
// system drops every new handshake.
struct DarkPort {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int queued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    DarkPort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 0);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~DarkPort()
    {
        ::close(queued);
        ::close(listener);
    }
};

}  // namespace

// A server that falls silent at any point of the start: after the first answer to the probe, frozen a few milliseconds
// into it, or a host whose network went dark so that the connect itself goes unanswered. Each start ends once it
// waited the connect timeout for an answer, told as a server that does not answer, with the seconds it waited.
TEST(NetworkMode, AStartEndsWhereverItsServerFallsSilent)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kTimeout = 2;
    enum class Silence { AfterTheProbesFirstAnswer, FrozenIntoTheProbe, DarkHost };
    for (const Silence silence : {Silence::AfterTheProbesFirstAnswer, Silence::FrozenIntoTheProbe, Silence::DarkHost}) {
        SCOPED_TRACE(int(silence));
        RelayedServer s;
        const DarkPort dark;
        Connection c;
        s.reachThroughTheRelay(c, kTimeout);
        if (silence == Silence::DarkHost)
            c.setDatabaseName(QStringLiteral("127.0.0.1/%1:%2/FISCORA.FDB").arg(dark.port).arg(s.server.dataFolder()));
        if (silence == Silence::AfterTheProbesFirstAnswer) s.relay.silenceNewLinksAfterAnswers(1);
        std::atomic<bool> started{false};
        std::thread freezer([&] {
            if (silence != Silence::FrozenIntoTheProbe) return;
            while (!started) std::this_thread::yield();
            const int before = s.relay.answersCarried();
            QElapsedTimer waiting;
            waiting.start();
            while (s.relay.answersCarried() == before && waiting.elapsed() < 20000) std::this_thread::yield();
            s.server.freeze();
        });
        started = true;
        const auto [told, took] = startThatFails(c, "on a server that does not answer");
        freezer.join();
        s.server.thaw();
        const int seconds = secondsTold(told, QStringLiteral("ele não respondeu em"));
        EXPECT_TRUE(told.startsWith(QStringLiteral("Não foi possível conectar ao servidor de banco de dados"))) << told.toStdString();
        // The seconds it waited for an answer: the connect timeout, and no more than the start lasted.
        EXPECT_GE(seconds, kTimeout) << told.toStdString();
        EXPECT_LE(seconds * 1000, took) << told.toStdString();
        EXPECT_LT(took, 3 * kTimeout * 1000);
        EXPECT_FALSE(c.isOpen());
        std::fprintf(stderr, "[ measured ] a start whose server fell silent (%d) ended in %lld ms: %s\n", int(silence), took,
                     qPrintable(told.section(u':', 1, 1).section(u'.', 0, 0)));
    }
}

// A link whose answers trickle in, a few bytes at a time, each within the connect timeout: the start ends once it took
// as long as its bound for the whole, told as a server that answered too slowly, with the seconds it waited.
TEST(NetworkMode, ATricklingLinkEndsTheStartAsAWhole)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kTimeout = 2;
    constexpr int kWholeMs = 12 * kTimeout * 1000;  // the start's bound
    RelayedServer s;
    s.relay.trickleAnswers(4, std::chrono::milliseconds(500));
    Connection c;
    s.reachThroughTheRelay(c, kTimeout);
    const auto [told, took] = startThatFails(c, "over a trickle");
    const int seconds = secondsTold(told, QStringLiteral("ele respondeu devagar demais"));
    EXPECT_TRUE(told.startsWith(QStringLiteral("Não foi possível conectar ao servidor de banco de dados 127.0.0.1/%1: ele "
                                               "respondeu devagar demais").arg(s.relay.port()))) << told.toStdString();
    EXPECT_GE(seconds * 1000, kWholeMs) << told.toStdString();
    EXPECT_LE(seconds * 1000, took) << told.toStdString();
    EXPECT_LT(took, kWholeMs + 5000);
    EXPECT_FALSE(c.isOpen());
    std::fprintf(stderr, "[ measured ] a start over a link of 4 bytes each 500 ms ended in %lld ms: %s\n", took,
                 qPrintable(told.section(u':', 1, 1).section(u'.', 0, 0)));
}

// A far link, every answer 6 seconds on its way, the program's own connect timeout and patience: the station starts,
// and a commit whose trigger works for 60 seconds saves. The watch's question on that link takes as many round trips
// as any call, each answered within the timeout, and it is waited for as patiently as the call.
TEST(NetworkMode, ASixSecondLinkStartsAndSavesACommitTheServerWorksOn)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kDelay = 6000;
    constexpr int kWorks = 60000;
    RelayedServer s;
    s.direct.execute(QStringLiteral("CREATE TRIGGER LENTO ON TRANSACTION COMMIT AS DECLARE INICIO TIMESTAMP; DECLARE N "
                                    "INTEGER = 0; BEGIN IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'LENTO') IS NOT NULL) THEN "
                                    "BEGIN INICIO = CAST('NOW' AS TIMESTAMP); WHILE (DATEDIFF(MILLISECOND FROM INICIO TO "
                                    "CAST('NOW' AS TIMESTAMP)) < %1) DO N = N + 1; END END").arg(kWorks));
    s.relay.delayAnswers(std::chrono::milliseconds(kDelay));
    Connection c;
    s.reachThroughTheRelay(c, Connection::kConnectTimeout);
    QElapsedTimer clock;
    clock.start();
    try {
        c.open();
    } catch (const DatabaseError& e) {
        FAIL() << "not started after " << clock.elapsed() << " ms: " << e.message().toStdString();
    }
    const qint64 started = clock.elapsed();
    clock.restart();
    qint64 committed = 0;
    try {
        Transaction tx(c);
        c.execute("INSERT INTO T VALUES (1, 'ANA')");
        c.scalar("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'LENTO', 1) FROM RDB$DATABASE");
        QElapsedTimer commit;
        commit.start();
        tx.commit();
        committed = commit.elapsed();
    } catch (const DatabaseError& e) {
        ADD_FAILURE() << "cut after " << clock.elapsed() << " ms: " << e.message().toStdString();
    }
    EXPECT_GE(committed, kWorks);
    EXPECT_FALSE(c.isLost());
    EXPECT_EQ(s.rows(), 1);
    std::fprintf(stderr, "[ measured ] a link of %d ms per answer started in %lld ms; a commit the server works on for %d "
                 "ms saved in %lld ms\n", kDelay, started, kWorks, committed);
}

// A commit that only writes pages (a slow disk: every page 10 ms on its way) for longer than its station's patience,
// while other clients come and go every half second and every tenth of a second, one reads every second, one inserts
// rows in one long call, sessions insert rows and commit back to back, and another station's commit writes out its
// own pages at the same time: the commit saves, told nothing, and its link is never cut.
TEST(NetworkMode, ACommitWritingOutItsPagesSavesWhateverOtherClientsDo)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kRows = 300000;
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    const auto opened = [&](Connection& connection) {
        connection.setDatabaseName(name);
        connection.setUserName("SYSDBA");
        connection.setPassword(server.password());
        connection.open();
    };
    Connection station;
    // The server's answers to the watch's question come late on a machine at full load while it writes: its looks are
    // held for seconds while the commits write out. A question bounded by a short connect timeout would be cut before
    // they came and tell nothing, and the watch waits on such answers only for six spells of its patience: the question
    // is given the program's own connect timeout, and the watch a patience of 3 seconds, which still asks about the
    // commit several times.
    constexpr int kPatience = 3;
    server.openWatched(station, name, Connection::kConnectTimeout, kPatience);
    station.execute("CREATE TABLE T (ID INTEGER, NOME VARCHAR(40))");
    station.execute("CREATE TABLE W (ID INTEGER, H VARCHAR(40))");
    station.execute("CREATE SEQUENCE PARE");

    std::atomic<bool> stop{false};
    std::atomic<int> sessions{0}, reads{0};
    std::vector<std::thread> others;
    for (const int pause : {500, 100})
        others.emplace_back([&, pause] {  // comes and goes
            while (!stop) {
                Connection session;
                opened(session);
                session.scalar("SELECT COUNT(*) FROM RDB$DATABASE");
                ++sessions;
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            }
        });
    // The sessions that began and that ended (their rows committed): the server holds their commits behind the
    // write-outs, so that one under way when the commit begins may end only with it. They begin with the commit, as
    // the long writer does: their commits and its pages while the station inserted wrote out thousands of pages, the
    // station's among them, at full speed before its commit, which then took from 1 to 13 seconds instead of about 20.
    std::atomic<int> insertingBegun{0}, insertingSessions{0};
    std::atomic<bool> commitNow{false};
    const auto untilTheCommit = [&] {
        while (!commitNow && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    others.emplace_back([&] {  // sessions that insert and commit
        untilTheCommit();
        while (!stop) {
            ++insertingBegun;
            Connection session;
            opened(session);
            Transaction tx(session);
            session.execute("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN "
                            "INSERT INTO W VALUES (:I, 'linha de teste ' || :I); I = I + 1; END END");
            tx.commit();
            ++insertingSessions;
        }
    });
    std::atomic<qint64> otherCommitTook{-1};
    others.emplace_back([&] {  // another station's commit, writing out its pages beside the station's
        Connection other;
        opened(other);
        Transaction tx(other);
        other.execute("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100000) DO BEGIN "
                      "INSERT INTO W VALUES (:I, 'outra estacao ' || :I); I = I + 1; END END");
        untilTheCommit();
        QElapsedTimer clock;
        clock.start();
        tx.commit();
        otherCommitTook = clock.elapsed();
    });
    others.emplace_back([&] {  // reads
        Connection reader;
        opened(reader);
        while (!stop) {
            reader.scalar("SELECT COUNT(*) FROM RDB$RELATIONS");
            ++reads;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    Connection stopper;
    opened(stopper);
    others.emplace_back([&] {  // writes in one long call from the commit on, until told to stop
        Connection writer;
        opened(writer);
        untilTheCommit();
        writer.executeAsWritten("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (GEN_ID(PARE, 0) = 0 AND I < 5000000) "
                                "DO BEGIN INSERT INTO W VALUES (:I, 'linha de teste ' || :I); I = I + 1; END END");
    });
    const auto stopOthers = [&] {
        stop = true;
        stopper.scalar("SELECT GEN_ID(PARE, 1) FROM RDB$DATABASE");
        for (std::thread& other : others) other.join();
        others.clear();
    };

    QString told;
    qint64 took = 0;
    int sessionsBefore = 0, readsBefore = 0, insertingBefore = 0, insertingBegunBy = 0;
    try {
        Transaction tx(station);
        station.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                       "INSERT INTO T VALUES (:I, 'linha de teste ' || :I); I = I + 1; END END").arg(kRows));
        server.setDiskDelay(std::chrono::milliseconds(10));
        sessionsBefore = sessions;
        readsBefore = reads;
        insertingBefore = insertingSessions;
        commitNow = true;
        QElapsedTimer clock;
        clock.start();
        tx.commit();
        took = clock.elapsed();
    } catch (const DatabaseError& e) {
        told = e.message();
    }
    insertingBegunBy = insertingBegun;
    server.setDiskDelay(std::chrono::milliseconds(0));
    const int sessionsMeanwhile = sessions - sessionsBefore, readsMeanwhile = reads - readsBefore;
    stopOthers();
    // The inserting sessions at work while the commit wrote out: begun before it ended, ended after it began.
    const int insertingMeanwhile = qMin<int>(insertingBegunBy, insertingSessions) - insertingBefore;
    EXPECT_EQ(told.toStdString(), "");
    EXPECT_FALSE(station.isLost());
    EXPECT_GT(took, 3 * kPatience * 1000);  // asked about several times
    EXPECT_GT(sessionsMeanwhile, 0);
    EXPECT_GT(readsMeanwhile, 0);
    EXPECT_GT(insertingMeanwhile, 0);
    EXPECT_GT(otherCommitTook, 0);
    EXPECT_EQ(station.scalar("SELECT COUNT(*) FROM T").toInt(), kRows);
    std::fprintf(stderr, "[ measured ] a commit writing out its pages on a slow disk saved in %lld ms while other clients "
                 "came and went %d times, one read %d times, %d sessions inserting and committing were at work and "
                 "another station's commit wrote out in %lld ms\n", took, sessionsMeanwhile, readsMeanwhile, insertingMeanwhile,
                 qint64(otherCommitTook));
}

// A commit of 10,000 rows whose write-out runs at 200 or 500 ms a page, the link alive, on a station whose watch asks
// after a second: the sign of its work is pages no attachment is credited with, a page at a time, which another
// station's commit would give as well, and a look between two pages shows none. It is never cut before the watch's
// doubt's bound: seen at work while its transaction shows pages it wrote itself, it saves untold; else it is told at
// the bound that it may have been saved. The server saves it.
static void slowWriteOutIsNotCutBeforeTheDoubtsBound(int perPage)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kRows = 10000;
    const qint64 doubted = ServerWatch::kDoubtInPatiences * fw::testing::FirebirdServer::kWatchedSeconds * 1000;
    {
        RelayedServer s;
        QString told;
        QElapsedTimer clock;
        {
            Transaction tx(s.station);
            s.station.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                             "INSERT INTO T VALUES (:I + 100, 'linha de teste ' || :I); I = I + 1; END END")
                                  .arg(kRows));
            s.server.setDiskDelay(std::chrono::milliseconds(perPage));
            clock.start();
            try {
                tx.commit();
            } catch (const DatabaseError& e) {
                told = e.message();
            }
        }
        const qint64 took = clock.elapsed();
        s.server.setDiskDelay(std::chrono::milliseconds(0));
        EXPECT_GE(took, doubted) << told.toStdString();
        EXPECT_TRUE(told.isEmpty() || told == s.lost() + kCommitUnknown) << told.toStdString();
        s.station.close();
        ASSERT_TRUE(s.letGoOfLostLinks());
        EXPECT_EQ(s.rows(), kRows);
        std::fprintf(stderr, "[ measured ] a commit writing out at %d ms a page %s after %lld ms; the server saved it\n",
                     perPage, told.isEmpty() ? "saved" : "told it may have been saved", took);
    }
}

TEST(NetworkMode, ASlowWriteOutIsNotCutBeforeTheDoubtsBound) { slowWriteOutIsNotCutBeforeTheDoubtsBound(200); }

TEST(NetworkMode, AWriteOutAtHalfASecondAPageIsNotCutBeforeTheDoubtsBound)
{
    slowWriteOutIsNotCutBeforeTheDoubtsBound(500);
}

// A server that attaches the watch's question and then leaves its looks unanswered, as a loaded server writing out a
// commit holds its monitoring snapshot for seconds: too slow to tell, not stopped. A call it works on for 4 seconds,
// asked about after each second, ends when the server ends it and its link is never cut. (A server that stopped
// answers no attach: AStatementWaitingForAFrozenServerFailsInBoundedTime.)
TEST(NetworkMode, AServerThatAttachesTheQuestionButLeavesItsLooksUnansweredIsAskedAgain)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    // The answers of one attach through the relay, as the driver makes it.
    int ofAnAttach = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("ATTACH"));
        db.setDatabaseName(s.relay.databaseName("FISCORA.FDB"));
        db.setUserName("SYSDBA");
        db.setPassword(s.server.password());
        const int before = s.relay.answersCarried();
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        ofAnAttach = s.relay.answersCarried() - before;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ATTACH"));
    ASSERT_GT(ofAnAttach, 0);
    s.relay.silenceNewLinksAfterAnswers(ofAnAttach);

    const qint64 took = aCallTheServerWorksOnForFourSeconds(s.station);
    EXPECT_GE(took, 3900);
    EXPECT_FALSE(s.station.isLost());
    std::fprintf(stderr, "[ measured ] a call the server works on for 4 s, its looks unanswered after %d answers of an "
                 "attach, ended in %lld ms\n", ofAnAttach, took);
}

// A server whose process is gone while its port still takes connections (behind a relay) closes each at once: the start
// is told as refused, at once, not as a server that did not answer in 0 seconds.
TEST(NetworkMode, AConnectionClosedAtOnceIsToldAsRefused)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.server.kill();
    Connection c;
    s.reachThroughTheRelay(c, 2);
    const auto [told, took] = startThatFails(c, "with the server's process gone");
    EXPECT_EQ(told.toStdString(),
              QStringLiteral("Não foi possível conectar ao servidor de banco de dados 127.0.0.1/%1: nenhum servidor do "
                             "Firebird atende nessa porta (a conexão foi recusada). Verifique se o serviço do Firebird "
                             "está iniciado no servidor e se o nome e a porta do servidor estão certos.")
                  .arg(s.relay.port()).toStdString());
    EXPECT_LT(took, 2000);
    std::fprintf(stderr, "[ measured ] a connection closed at once told as refused in %lld ms\n", took);
}

namespace {

// Another station holding row `id` of T: from a thread of its own it changes the row in a transaction and keeps it
// until `holdFor` has passed or it is let go, then commits or rolls back. Made once the row is held.
struct HeldRow {
    std::atomic<bool> held{false}, letGo{false};
    std::thread thread;
    HeldRow(const QString& name, const QString& password, int id, std::chrono::milliseconds holdFor, bool commit)
    {
        thread = std::thread([=, this] {
            try {
                Connection c;
                c.setDatabaseName(name);
                c.setUserName("SYSDBA");
                c.setPassword(password);
                c.open();
                WaitingTransaction tx(c, 5);
                tx.run(tx.prepare("UPDATE T SET NOME = 'OUTRA' WHERE ID = ?"), {id});
                held = true;
                const auto until = std::chrono::steady_clock::now() + holdFor;
                while (!letGo && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (commit) tx.commit();
                else tx.rollback();
            } catch (const fw::Error& e) {
                std::fprintf(stderr, "the holding station failed: %s\n", qPrintable(e.message()));
                held = true;
            }
        });
        QElapsedTimer clock;
        clock.start();
        while (!held && clock.elapsed() < 60000) QThread::msleep(10);
    }
    ~HeldRow()
    {
        letGo = true;
        thread.join();
    }
};

// Ends every link of `relay` should `done` not have turned true within `within`: the rescue of a test whose call would
// otherwise wait for the relay's lifetime.
struct Rescue {
    std::atomic<bool> done{false};
    std::thread thread;
    Rescue(fw::testing::Relay& relay, std::chrono::seconds within)
        : thread([this, &relay, within] {
              const auto until = std::chrono::steady_clock::now() + within;
              while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (!done) relay.dropEveryLink();
          })
    {
    }
    ~Rescue()
    {
        done = true;
        thread.join();
    }
};

const QString kInUse = QStringLiteral("O registro está em uso por outra estação");

// A private server whose database has the table T, and a station on it: the program's own, or one watched as
// openWatched does whose waits for a row are bounded by `lockSeconds`.
struct StationWithTable {
    fw::testing::FirebirdServer server{QStringLiteral("segredo9")};
    QString name = server.databaseName("FISCORA.FDB");
    std::unique_ptr<Station> station;
    explicit StationWithTable(std::optional<int> lockSeconds = std::nullopt)
    {
        createDatabaseFile(name, "SYSDBA", server.password());
        station = std::make_unique<Station>(server, name, lockSeconds ? Station::Watched : Station::Program);
        if (lockSeconds) {
            station->connection.setLockTimeout(*lockSeconds);
            server.openWatched(station->connection, name);
        }
        station->connection.execute("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))");
    }
};

}  // namespace

// A save that waits for a row another station holds: one released within the lock bound is saved untold, however
// often the watch asked meanwhile; one still held at the lock bound is told in use by another station, nothing
// written, the change kept to be saved again, which then goes through.
TEST(NetworkMode, AWaitForARowIsWorkUpToTheLockBoundAndToldInUseAfterIt)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kLockSeconds = 4;
    StationWithTable bounded(kLockSeconds);
    const fw::testing::FirebirdServer& server = bounded.server;
    const QString& name = bounded.name;
    Station& station = *bounded.station;
    station.connection.execute("INSERT INTO T VALUES (1, 'ANA')");

    Query sql(&station.connection);
    sql.setSql("SELECT ID, NOME FROM T WHERE ID = 1");
    Provider dsp(&sql);
    ClientDataset cds(&dsp);
    const auto edit = [&](const QString& nome) {
        cds.close();
        cds.open();
        cds.edit();
        cds["NOME"] = nome;
        cds.post();
    };
    {
        HeldRow other(name, server.password(), 1, std::chrono::milliseconds(2500), false);
        edit("BIA");
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(cds.applyUpdates().ok());
        std::fprintf(stderr, "[ measured ] a row held 2.5 s by another station saved after %lld ms\n", clock.elapsed());
        EXPECT_GE(clock.elapsed(), 2000);
        EXPECT_FALSE(station.connection.isLost());
    }
    EXPECT_EQ(station.nome(1), "BIA");
    {
        HeldRow other(name, server.password(), 1, std::chrono::seconds(60), false);
        edit("CAIO");
        QElapsedTimer clock;
        clock.start();
        try {
            cds.applyUpdates();
            ADD_FAILURE() << "saved a row another station holds";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.isLockTimeout());
            EXPECT_FALSE(e.isConnectionLost());
            EXPECT_TRUE(e.message().startsWith(kInUse)) << e.message().toStdString();
        }
        const qint64 told = clock.elapsed();
        std::fprintf(stderr, "[ measured ] a row held by another station told in use after %lld ms (lock bound %d s)\n",
                     told, kLockSeconds);
        EXPECT_GE(told, kLockSeconds * 1000 - 100);
        EXPECT_LT(told, kLockSeconds * 1000 + fw::testing::FirebirdServer::kCutWithinMs);
        EXPECT_EQ(cds.changeCount(), 1);
        EXPECT_EQ(cds["NOME"].asString(), "CAIO");
        EXPECT_FALSE(station.connection.isLost());
    }
    EXPECT_TRUE(cds.applyUpdates().ok());  // let go: saved again
    EXPECT_EQ(station.nome(1), "CAIO");
}

// A save waits for a row another station holds; the watch asks about it; the other station commits, and the save's
// answer is lost on its way back. The server's snapshot may go on showing the wait it saw: the lost answer is told all
// the same within the doubt's bound, nothing of the save written.
TEST(NetworkMode, ALostAnswerAfterAWaitForARowIsToldWithinTheDoubtsBound)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.direct.execute("INSERT INTO T VALUES (1, 'ANA')");
    s.station.setLockTimeout(4);
    s.server.openWatched(s.station, s.relay.databaseName("FISCORA.FDB"));
    Rescue rescue(s.relay, std::chrono::seconds(90));
    HeldRow other(s.server.databaseName("FISCORA.FDB"), s.server.password(), 1, std::chrono::milliseconds(2500), true);
    s.relay.loseAnswersAfter(fw::testing::Relay::Request::Execute, "NOME = 'BIA'", fw::testing::Relay::Others::Answered);
    QElapsedTimer clock;
    clock.start();
    try {
        Transaction tx(s.station);
        s.station.execute("UPDATE T SET NOME = 'BIA' WHERE ID = 1");
        tx.commit();
        ADD_FAILURE() << "saved without an answer";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        EXPECT_EQ(e.message().toStdString(), (s.lost() + kUndone).toStdString());
    }
    const qint64 told = clock.elapsed();
    std::fprintf(stderr, "[ measured ] a lost answer after a wait for a row told in %lld ms\n", told);
    EXPECT_TRUE(s.relay.losingAnswers());
    EXPECT_LT(told, kDoubtedWithinMs);
    EXPECT_EQ(s.direct.scalar("SELECT NOME FROM T WHERE ID = 1").toString(), "OUTRA");
}

// A station holds a row and its link dies where the server cannot see it (the server keeps a link whose cable was
// pulled until its keepalive gives up). The station's watch cuts its next call, and ends its attachment on the server:
// another station's save of that row, waiting meanwhile, goes through once it is ended.
TEST(NetworkMode, ARowADeadStationHeldIsSavedOnceItsAttachmentIsEnded)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    s.relay.keepServerSideOfDroppedLinks();
    s.direct.execute("INSERT INTO T VALUES (1, 'ANA')");
    s.direct.execute("INSERT INTO T VALUES (2, 'BIA')");
    Rescue rescue(s.relay, std::chrono::seconds(90));
    Transaction held(s.station);
    s.station.execute("UPDATE T SET NOME = 'DA MORTA' WHERE ID = 1");

    // Another station saves row 1, waiting for it, from a thread of its own.
    std::atomic<qint64> savedAfter{-1};
    std::atomic<bool> began{false};
    QString failed;
    std::thread another([&] {
        try {
            Connection c;
            s.openAsAnotherStation(c);
            Transaction tx(c);
            QElapsedTimer clock;
            clock.start();
            began = true;
            c.execute("UPDATE T SET NOME = 'CAIO' WHERE ID = 1");
            tx.commit();
            savedAfter = clock.elapsed();
        } catch (const fw::Error& e) {
            failed = e.message();
            began = true;
        }
    });
    while (!began) QThread::msleep(10);
    QThread::msleep(500);  // its update waits for the row

    s.relay.loseAnswersAfter(fw::testing::Relay::Request::Execute, "WHERE ID = 2", fw::testing::Relay::Others::Answered);
    QElapsedTimer clock;
    clock.start();
    try {
        s.station.execute("UPDATE T SET NOME = 'X' WHERE ID = 2");
        ADD_FAILURE() << "ran without an answer";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
    }
    const qint64 cut = clock.elapsed();
    another.join();
    rescue.done = true;
    EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    std::fprintf(stderr, "[ measured ] the dead station's call cut in %lld ms; the other station's save went through "
                 "%lld ms after it began\n", cut, savedAfter.load());
    EXPECT_LT(cut, fw::testing::FirebirdServer::kCutWithinMs);
    EXPECT_GE(savedAfter.load(), 0);
    EXPECT_LT(savedAfter.load(), fw::testing::FirebirdServer::kCutWithinMs + 5000);
    EXPECT_EQ(s.direct.scalar("SELECT NOME FROM T WHERE ID = 1").toString(), "CAIO");
    EXPECT_EQ(s.direct.scalar("SELECT NOME FROM T WHERE ID = 2").toString(), "BIA");
}

// A transaction whose wait for a row ran out on the engine's own lock timeout is told so in Portuguese, naming the
// station that holds the row as the server knows it: its user and its address.
TEST(NetworkMode, AWaitThatRanOutNamesTheStationThatHoldsTheRow)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    StationWithTable table;
    const fw::testing::FirebirdServer& server = table.server;
    const QString& name = table.name;
    Station& station = *table.station;
    station.connection.execute("INSERT INTO T VALUES (1, 'ANA')");
    HeldRow other(name, server.password(), 1, std::chrono::seconds(60), false);
    WaitingTransaction tx(station.connection, 2);
    try {
        tx.run(tx.prepare("UPDATE T SET NOME = 'BIA' WHERE ID = 1"), {});
        FAIL() << "wrote a held row";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isLockTimeout());
        EXPECT_GT(e.concurrentTransaction(), 0);
        EXPECT_EQ(e.message().toStdString(),
                  "O registro está em uso por outra estação (usuário SYSDBA, endereço 127.0.0.1). Nada foi gravado: "
                  "salve de novo quando ela terminar.");
    }
    tx.rollback();
}

// A report that reads rows past the lock bound, waiting for none: its attachment's figures move between the watch's
// looks, so it is work, never cancelled as a wait for a row; it ends with its result, the link kept.
TEST(NetworkMode, AReportReadingRowsPastTheLockBoundIsNeverCancelled)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    constexpr int kLockSeconds = 2;
    StationWithTable bounded(kLockSeconds);
    Station& station = *bounded.station;
    station.connection.execute("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                               "INSERT INTO T VALUES (:I, 'ANA'); I = I + 1; END END");
    QElapsedTimer clock;
    clock.start();
    try {
        // Counts the table over and over until 2.5 lock bounds have passed.
        const QVariant n = station.connection.scalar(
            QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE T TIMESTAMP; DECLARE K INTEGER; BEGIN "
                           "T = CAST('NOW' AS TIMESTAMP); N = 0; WHILE (DATEDIFF(MILLISECOND FROM T TO "
                           "CAST('NOW' AS TIMESTAMP)) < %1) DO BEGIN SELECT COUNT(*) FROM T INTO :K; N = N + 1; END "
                           "SUSPEND; END")
                .arg(kLockSeconds * 2500));
        EXPECT_GT(n.toLongLong(), 0);
    } catch (const DatabaseError& e) {
        ADD_FAILURE() << "failed after " << clock.elapsed() << " ms: " << e.message().toStdString();
    }
    std::fprintf(stderr, "[ measured ] a report of %d ms past a lock bound of %d s ended in %lld ms\n",
                 kLockSeconds * 2500, kLockSeconds, clock.elapsed());
    EXPECT_FALSE(station.connection.isLost());
    EXPECT_EQ(station.connection.scalar("SELECT COUNT(*) FROM T").toInt(), 2000);
}

// The lock bound's cancel may come just after the wait it was meant for ended (the wait's answer on its way, or the
// server's snapshot still showing the wait): a cancel that finds nothing of its attachment running is refused, and
// the attachment's next request, whatever it is, runs: a statement prepared, one prepared before, a fetch, a commit.
TEST(NetworkMode, ACancelThatFindsNothingRunningNeverReachesTheNextRequest)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    StationWithTable table;
    Station& station = *table.station;
    isc_db_handle db = station.connection.database().driver()->handle().value<isc_db_handle>();
    const auto cancelNothing = [&] {
        ISC_STATUS_ARRAY status{};
        EXPECT_EQ(fb_cancel_operation(status, &db, fb_cancel_raise), isc_nothing_to_cancel);
        QThread::msleep(300);
    };
    try {
        cancelNothing();
        EXPECT_EQ(station.connection.scalar("SELECT COUNT(*) FROM T").toInt(), 0);
        Transaction tx(station.connection);
        Cursor insert = station.connection.prepareStatement("INSERT INTO T VALUES (?, 'ANA')");
        insert.bindValue(0, 1);
        cancelNothing();
        insert.run();
        Cursor read = station.connection.prepareStatement("SELECT ID FROM T UNION ALL SELECT 2 FROM RDB$DATABASE");
        read.run();
        EXPECT_TRUE(read.next());
        cancelNothing();
        EXPECT_TRUE(read.next());
        read.release();
        cancelNothing();
        tx.commit();
    } catch (const DatabaseError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    EXPECT_EQ(station.connection.scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

// The same while the call is still under way on the station's side: the server answered it, and the answer is held up
// on the link when the cancel goes. The cancel reaches a server running nothing for the attachment, and the station's
// next statement and its commit run.
TEST(NetworkMode, ACancelReachingTheServerAfterTheCallEndedThereNeverReachesTheNextStatement)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    RelayedServer s;
    Connection c;
    s.reachThroughTheRelay(c, 10);
    c.open();
    isc_db_handle db = c.database().driver()->handle().value<isc_db_handle>();
    try {
        Transaction tx(c);
        s.relay.delayAnswers(std::chrono::milliseconds(1500), fw::testing::Relay::Delayed::OpenNow);
        ISC_STATUS sent = -1;
        std::thread cancel([&] {
            QThread::msleep(600);
            ISC_STATUS_ARRAY status{};
            sent = fb_cancel_operation(status, &db, fb_cancel_raise);
        });
        c.execute("INSERT INTO T VALUES (1, 'ANA')");
        cancel.join();
        EXPECT_EQ(sent, 0);  // sent to the server, the call under way
        s.relay.delayAnswers(std::chrono::milliseconds(0), fw::testing::Relay::Delayed::OpenNow);
        c.execute("INSERT INTO T VALUES (2, 'BIA')");
        tx.commit();
    } catch (const DatabaseError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    EXPECT_EQ(s.rows(), 2);
}
