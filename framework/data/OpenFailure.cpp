#include "framework/data/Connection.h"
#include "framework/data/EngineErrors.h"
#include "framework/data/SqlValues.h"
#include <ibase.h>

namespace fw::data {

namespace detail {

ConnectFailure connectFailureOf(const DatabaseError& engine)
{
    const QList<qint64>& codes = engine.engineCodes();
    if (codes.contains(isc_login)) return ConnectFailure::Login;
    if (codes.contains(isc_net_lookup_err) || codes.contains(isc_host_unknown)) return ConnectFailure::UnknownHost;
    if (codes.contains(isc_net_connect_err) && engine.systemError() == ECONNREFUSED) return ConnectFailure::NoServer;
    // Anything else of the network: nothing came back within the connect timeout (a silent port is rejected
    // once it ran out), or the host cannot be reached at all.
    if (codes.contains(isc_connect_reject) || codes.contains(isc_net_connect_err) || engine.isConnectionLost())
        return ConnectFailure::NoAnswer;
    if (hasAny(codes, fileCodes()) || codes.contains(isc_unavailable)) return ConnectFailure::NoDatabase;
    return ConnectFailure::Other;
}

DatabaseError openFailure(const QString& databaseName, const QString& user, int waitedSeconds, const DatabaseError& engine,
                          bool tooSlow)
{
    const QString server = Connection::serverOf(databaseName);
    const QString path = server.isEmpty() ? databaseName : databaseName.mid(server.size() + 1);
    QString text;
    switch (tooSlow ? ConnectFailure::TooSlow : connectFailureOf(engine)) {
    case ConnectFailure::NoAnswer:
        text = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: ele não respondeu em %2 "
                              "segundo(s). Verifique se o servidor está ligado e se a rede está funcionando.")
                   .arg(server).arg(waitedSeconds);
        break;
    case ConnectFailure::NoServer:
        text = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: nenhum servidor do Firebird "
                              "atende nessa porta (a conexão foi recusada). Verifique se o serviço do Firebird está "
                              "iniciado no servidor e se o nome e a porta do servidor estão certos.").arg(server);
        break;
    case ConnectFailure::UnknownHost:
        text = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: o nome do servidor não foi "
                              "encontrado na rede. Verifique o nome do servidor e se a rede está funcionando.").arg(server);
        break;
    case ConnectFailure::NoDatabase:
        if (engine.isPermissionDenied())
            text = server.isEmpty()
                       ? QStringLiteral("Não foi possível abrir o banco de dados %1: não há permissão para ler e gravar "
                                        "o arquivo.").arg(path)
                       : QStringLiteral("O servidor de banco de dados %1 respondeu, mas não tem permissão para abrir o "
                                        "banco de dados %2.").arg(server, path);
        else if (!server.isEmpty())
            text = QStringLiteral("O servidor de banco de dados %1 respondeu, mas não encontrou ou não pôde abrir o banco "
                                  "de dados %2. Verifique o caminho do banco de dados na configuração.").arg(server, path);
        break;
    case ConnectFailure::Login:
        text = server.isEmpty()
                   ? QStringLiteral("O banco de dados %1 recusou o usuário %2 ou a senha.").arg(path, user)
                   : QStringLiteral("O servidor de banco de dados %1 recusou o usuário %2 ou a senha. Verifique o "
                                    "usuário e a senha.").arg(server, user);
        break;
    case ConnectFailure::TooSlow:
        text = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: ele respondeu devagar demais e "
                              "a conexão não se completou em %2 segundo(s). Verifique se a rede está funcionando.")
                   .arg(server).arg(waitedSeconds);
        break;
    case ConnectFailure::Other:
        break;
    }
    if (text.isEmpty()) text = QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(databaseName);
    return DatabaseError(text, engine.sqlCode(), engine.engineCodes(), engine.message(), engine.systemError());
}

}  // namespace detail

}  // namespace fw::data
