#pragma once
#include "framework/data/Connection.h"
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace fw::testing {

// A fresh, empty embedded database (WIN1252, dialect 3) in a temporary folder, removed afterwards,
// with an open connection on it.
class TempDatabase {
public:
    explicit TempDatabase(const QString& fileName = QStringLiteral("TESTE.FDB"));
    ~TempDatabase();
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }
    fw::data::Connection& connection() { return *connection_; }
    // A second, independent connection to the same file (closed with the fixture).
    std::unique_ptr<fw::data::Connection> connect() const;
    // Runs statements one by one (table creation in tests); throws on the first failure.
    void run(const QStringList& statements);

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<fw::data::Connection> connection_;
};

// A private Firebird 3 server (the Debian firebird binary) on 127.0.0.1 and a free port, with its own
// configuration, lock folder and security database in a temporary folder; SYSDBA logs in with `password`.
// Started by the constructor (throws fw::Error when it cannot start) and stopped by the destructor.
class FirebirdServer {
public:
    // Plain: the server does not encrypt what it exchanges with its clients, so a relay can read which request
    // goes by (Relay).
    enum class Wire { Encrypted, Plain };
    explicit FirebirdServer(const QString& password = QStringLiteral("masterkey"), Wire wire = Wire::Encrypted);
    ~FirebirdServer();
    int port() const { return port_; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString password() const { return password_; }
    // Folder for database files the server creates.
    QString dataFolder() const;
    // "127.0.0.1/port:path" for a file in dataFolder().
    QString databaseName(const QString& fileName) const;
    // Opens `connection` on `databaseName` (one of this server's, or one reached through a relay) as SYSDBA, quick
    // to find a server that stopped answering: a patience of kWatchedSeconds, and a connect timeout of as many
    // seconds, unless told, which the watch's question is bounded by. The start is made again until it goes through
    // however loaded the machine, unless it failed for another cause than a slow answer.
    void openWatched(fw::data::Connection& connection, const QString& databaseName,
                     int connectSeconds = kWatchedSeconds, int patienceSeconds = kWatchedSeconds) const;
    static constexpr int kWatchedSeconds = 1;
    // How long a call of a connection of openWatched waits at most for a server that stopped answering, or for an
    // answer lost on its way, before it fails: its patience, the watch's question (its attach bounded by the connect
    // timeout, its looks half a second apart, over two seconds for an end of a transaction they showed nothing of, the
    // watch's own step), twice over for a machine at full load.
    static constexpr qint64 kCutWithinMs = 2 * (2 * kWatchedSeconds * 1000 + 2000 + 1500);
    // Kills the server at once (a lost connection, as seen by the clients).
    void kill();
    // Starts it again after kill(), on the same port with the same databases.
    void restart();
    // Stops the server's process where it stands and lets it go on (kill -STOP, kill -CONT): a server that no
    // longer answers while its host still does.
    void freeze();
    void thaw();
    // Every page the server writes from now on takes `perPage` on its way to the disk (a slow disk); 0 ends that.
    void setDiskDelay(std::chrono::milliseconds perPage);
    // Whether the server binary is installed (tests skip themselves otherwise).
    static bool available();

private:
    QTemporaryDir dir_;
    QString password_;
    Wire wire_;
    int port_ = 0;
    QProcessEnvironment environment_;
    bool frozen_ = false;
    std::unique_ptr<QProcess> process_;
    void start();
    QString diskDelayFile() const;
};

}  // namespace fw::testing
