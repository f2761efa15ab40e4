#include "core/startup/dmPrincipal.h"
#include "core/Globals.h"
#include <QDir>

namespace core {

namespace {
TdmPrincipal* instance = nullptr;
}

TdmPrincipal::TdmPrincipal(QObject* parent) : QObject(parent)
{
    KDConnection = new fw::data::Connection(this);
    KDConnection->setObjectName(QStringLiteral("KDConnection"));
    ConectaAntigo = new fw::data::Connection(this);
    ConectaAntigo->setObjectName(QStringLiteral("ConectaAntigo"));
    for (fw::data::Connection* c : {KDConnection, ConectaAntigo}) {
        c->setUserName(DatabaseUser);
        c->setPassword(DatabasePassword);
        c->setRole(DatabaseRole);
    }
    sqlBusca = new fw::data::Query(KDConnection, this);
    sqlBusca->setObjectName(QStringLiteral("sqlBusca"));
    dspBusca = new fw::data::Provider(sqlBusca, this);
    dspBusca->setObjectName(QStringLiteral("dspBusca"));
    dspBusca->setAllowCommandText(true);
    cdsBusca = new fw::data::ClientDataset(dspBusca, this);
    cdsBusca->setObjectName(QStringLiteral("cdsBusca"));
    instance = this;
}

TdmPrincipal::~TdmPrincipal()
{
    if (instance == this) instance = nullptr;
}

TdmPrincipal* dmPrincipal()
{
    return instance;
}

ConnectionMode connectionMode()
{
    if (ModoOnLine) return ConnectionMode::Server;
    if (ModoRede) return ConnectionMode::Network;
    return ConnectionMode::Local;
}

QString databaseNameFor(ConnectionMode mode)
{
    const QString localFile = QDir::toNativeSeparators(DiretorioSistema + QStringLiteral("/FISCORA.FDB"));
    switch (mode) {
    case ConnectionMode::Server: return RemoteDatabase;
    case ConnectionMode::Network: return NomeServidor + SeparadorServidor + localFile;
    case ConnectionMode::Local: break;
    }
    return localFile;
}

QString captionSuffix(ConnectionMode mode)
{
    switch (mode) {
    case ConnectionMode::Server: return QStringLiteral(" - ON-LINE");
    case ConnectionMode::Network: return QStringLiteral(" - REDE");
    case ConnectionMode::Local: break;
    }
    return QString();
}

ConnectionMode openDatabase(TdmPrincipal& dm)
{
    DiretorioSistema = QDir::toNativeSeparators(QDir::currentPath());
    const ConnectionMode mode = connectionMode();
    fw::data::Connection& c = *dm.KDConnection;
    c.close();
    c.setDatabaseName(databaseNameFor(mode));
    c.setCharacterSet(QStringLiteral("WIN1252"));
    c.setRole(DatabaseRole);
    if (mode == ConnectionMode::Server) {
        c.setUserName(RemoteUser);
        c.setPassword(RemotePassword);
    } else {
        c.setUserName(DatabaseUser);
        c.setPassword(DatabasePassword);
    }
    c.open();
    return mode;
}

}  // namespace core
