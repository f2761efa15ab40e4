#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/DatabaseFixtures.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::ConnectionMode;

namespace {

// Runs with the given folder as the working folder and the mode switches set, restoring both afterwards.
struct WorkingFolder {
    QString previous = QDir::currentPath();
    bool onLine = core::ModoOnLine, rede = core::ModoRede;
    QString servidor = core::NomeServidor, separador = core::SeparadorServidor, diretorio = core::DiretorioSistema;
    explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~WorkingFolder()
    {
        QDir::setCurrent(previous);
        core::ModoOnLine = onLine;
        core::ModoRede = rede;
        core::NomeServidor = servidor;
        core::SeparadorServidor = separador;
        core::DiretorioSistema = diretorio;
    }
};

}  // namespace

TEST(dmPrincipal, ModesAreTestedOnLineFirstThenNetwork)
{
    WorkingFolder restore(QDir::currentPath());
    core::DiretorioSistema = "/srv/fiscora";
    core::NomeServidor = "servidor";
    core::SeparadorServidor = ":";
    struct Case { bool onLine, rede; ConnectionMode mode; QString database, suffix; };
    const Case cases[] = {
        {false, false, ConnectionMode::Local, QDir::toNativeSeparators("/srv/fiscora/FISCORA.FDB"), ""},
        {false, true, ConnectionMode::Network, "servidor:" + QDir::toNativeSeparators("/srv/fiscora/FISCORA.FDB"), " - REDE"},
        {true, false, ConnectionMode::Server, core::RemoteDatabase, " - ON-LINE"},
        {true, true, ConnectionMode::Server, core::RemoteDatabase, " - ON-LINE"},
    };
    for (const Case& c : cases) {
        core::ModoOnLine = c.onLine;
        core::ModoRede = c.rede;
        EXPECT_EQ(core::connectionMode(), c.mode);
        EXPECT_EQ(core::databaseNameFor(c.mode), c.database);
        EXPECT_EQ(core::captionSuffix(c.mode), c.suffix);
    }
}

TEST(dmPrincipal, OpensTheLocalFileOfTheWorkingFolder)
{
    QTemporaryDir dir;
    fw::data::createDatabaseFile(dir.filePath("FISCORA.FDB"));
    WorkingFolder restore(dir.path());
    core::ModoOnLine = core::ModoRede = false;
    core::DiretorioSistema.clear();
    core::TdmPrincipal dm;
    EXPECT_EQ(core::dmPrincipal(), &dm);
    EXPECT_EQ(core::openDatabase(dm), ConnectionMode::Local);
    EXPECT_EQ(QDir(core::DiretorioSistema), QDir(dir.path()));
    EXPECT_TRUE(dm.KDConnection->isOpen());
    dm.cdsBusca->setCommandText("SELECT COUNT(*) FROM RDB$DATABASE");
    dm.cdsBusca->open();
    EXPECT_EQ(dm.cdsBusca->field(0).asInteger(), 1);
}

TEST(dmPrincipal, AMissingLocalFileIsReportedWithTheDatabaseMessage)
{
    QTemporaryDir dir;
    WorkingFolder restore(dir.path());
    core::ModoOnLine = core::ModoRede = false;
    core::TdmPrincipal dm;
    try {
        core::openDatabase(dm);
        FAIL() << "opened";
    } catch (const fw::data::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("FISCORA.FDB")) << e.message().toStdString();
    }
    EXPECT_FALSE(dm.KDConnection->isOpen());
}

TEST(dmPrincipal, NetworkModeOpensTheSamePathOnTheServer)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer server(core::DatabasePassword);
    WorkingFolder restore(server.dataFolder());
    fw::data::createDatabaseFile(server.databaseName("FISCORA.FDB"), "SYSDBA", server.password());
    core::ModoOnLine = false;
    core::ModoRede = true;
    core::NomeServidor = QStringLiteral("%1/%2").arg(server.host()).arg(server.port());
    core::SeparadorServidor = ":";
    core::TdmPrincipal dm;
    EXPECT_EQ(core::openDatabase(dm), ConnectionMode::Network);
    EXPECT_EQ(dm.KDConnection->scalar("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
                  .toString().trimmed(), "TCPv4");
}
