#include "framework/data/ClientDataset.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/Loopback.h"
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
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

// A workstation's connection to the server's database, given its settings before it opens.
struct Station {
    Connection connection;
    Station(const fw::testing::FirebirdServer& server, const QString& name,
            const std::function<void(Connection&)>& settings = {})
    {
        connection.setDatabaseName(name);
        connection.setUserName("SYSDBA");
        connection.setPassword(server.password());
        if (settings) settings(connection);
        connection.open();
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
        EXPECT_TRUE(e.message().startsWith(perdida + " Nada foi gravado.")) << e.message().toStdString();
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

// A start against a server that does not answer fails within the connect timeout, in Portuguese.
TEST(NetworkMode, AStartAgainstAServerThatDoesNotAnswerFailsWithinTheConnectTimeout)
{
    // Nothing listens on the first port; the second one takes connections and never answers (a frozen server).
    const int unused = fw::testing::unusedLoopbackPort();
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t length = sizeof addr;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &length);
    for (const int port : {unused, int(ntohs(addr.sin_port))}) {
        Connection c;
        c.setDatabaseName(QStringLiteral("127.0.0.1/%1:/dados/FISCORA.FDB").arg(port));
        c.setConnectTimeout(2);
        QElapsedTimer clock;
        clock.start();
        try {
            c.open();
            FAIL() << "opened on port " << port;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message().toStdString(),
                      QStringLiteral("Não foi possível conectar ao servidor de banco de dados 127.0.0.1/%1: ele não "
                                     "respondeu em 2 segundo(s). Verifique se o servidor está ligado e se a rede "
                                     "está funcionando.").arg(port).toStdString()) << e.detail().toStdString();
        }
        EXPECT_LT(clock.elapsed(), 5000) << "port " << port;
        EXPECT_FALSE(c.isOpen());
    }
    ::close(silent);
}

// A server that stops answering while its host still does (its process frozen): a statement waiting for it fails
// once the server was found silent, told as a lost connection, and the next one works when the server is back.
TEST(NetworkMode, AStatementWaitingForAFrozenServerFailsInBoundedTime)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(QStringLiteral("segredo9"));
    const QString name = server.databaseName("FISCORA.FDB");
    createDatabaseFile(name, "SYSDBA", server.password());
    Station station(server, name, [](Connection& c) {
        c.setConnectTimeout(1);
        c.setServerPatience(1);
    });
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
    EXPECT_EQ(c.scalar("SELECT 3 FROM RDB$DATABASE").toInt(), 3);
}
