#pragma once
#include "framework/data/ClientDataset.h"
#include "framework/data/Connection.h"
#include "framework/data/Query.h"
#include <QObject>

namespace core {

// The database module: the program's connection, the legacy-import connection and the scratch look-up chain.
class TdmPrincipal : public QObject {
    Q_OBJECT
public:
    explicit TdmPrincipal(QObject* parent = nullptr);
    ~TdmPrincipal() override;

    fw::data::Connection* KDConnection;  // the program's database
    fw::data::Connection* ConectaAntigo;  // a legacy database opened by the imports
    fw::data::Query* sqlBusca;            // scratch query on KDConnection
    fw::data::Provider* dspBusca;         // lets the client send its own text
    fw::data::ClientDataset* cdsBusca;
};

// The one instance (nullptr until created; the object created last is the instance).
TdmPrincipal* dmPrincipal();

enum class ConnectionMode { Local, Network, Server };

// Server mode: the fixed remote server, alias and login.
inline const QString RemoteDatabase = QStringLiteral("bd.arrecadacao-fiscora.net.br/3050:FISCORA");
inline const QString RemoteUser = QStringLiteral("SYSDBA");
inline const QString RemotePassword = QStringLiteral("Tn8pXcRw2LbmYq7HsVdK");
// Fixed login of the local and network modes.
inline const QString DatabaseUser = QStringLiteral("sysdba");
inline const QString DatabasePassword = QStringLiteral("quendovar");
inline const QString DatabaseRole = QStringLiteral("RoleName");

// The mode chosen by the configuration: ModoOnLine first, then ModoRede, else local.
ConnectionMode connectionMode();
// Database name of a mode: the fixed server string; NomeServidor + SeparadorServidor + DiretorioSistema
// + "/FISCORA.FDB"; or DiretorioSistema + "/FISCORA.FDB" (separators of the platform).
QString databaseNameFor(ConnectionMode mode);
// " - ON-LINE", " - REDE" or empty, appended to the main window's caption.
QString captionSuffix(ConnectionMode mode);

// Takes DiretorioSistema from the current folder again and opens KDConnection in the configured mode
// (user, password and role of that mode, dialect 3, WIN1252). Returns the mode; throws fw::data::DatabaseError
// with the database's message when the database cannot be opened (the caller shows it, or in the server mode
// "Atenção, procedimento abortado, internet desligada ou problema no seu servidor web", and ends the program).
ConnectionMode openDatabase(TdmPrincipal& dm);

}  // namespace core
