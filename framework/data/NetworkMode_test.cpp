#include "framework/data/ClientDataset.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/DatabaseFixtures.h"
#include <gtest/gtest.h>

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
