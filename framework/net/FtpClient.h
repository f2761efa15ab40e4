#pragma once
#include <QDateTime>
#include <QString>

namespace fw::ftp {

// An FTP server reached over IPv4 in passive mode with binary transfers.
struct Server {
    QString host;             // empty: no server configured
    int port = 21;
    QString user;
    QString password;
    int connectTimeoutMs = 2000;  // bounds every connection attempt, name resolution included
    int transferTimeoutMs = 600000;
};

// A short, bounded attempt to open a connection to the server (no log-in).
bool reachable(const Server& server);

// Modification time of a remote file (absolute path such as "/pub/a.zip"), from the server's MDTM, in UTC.
// Throws fw::Error with the reason (no connection, log-in refused, no such file, no time reported).
QDateTime modificationTime(const Server& server, const QString& remotePath);

// Downloads a remote file over `localPath` (replaced). A partial file is removed on failure.
// Throws fw::Error with the reason.
void download(const Server& server, const QString& remotePath, const QString& localPath);

}  // namespace fw::ftp
