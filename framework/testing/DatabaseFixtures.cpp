#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/Loopback.h"
#include "framework/Error.h"
#include "framework/data/DatabaseFile.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace fw::testing {

TempDatabase::TempDatabase(const QString& fileName) : path_(dir_.filePath(fileName))
{
    if (!dir_.isValid()) throw Error(QStringLiteral("Não foi possível criar a pasta temporária."));
    fw::data::createDatabaseFile(path_);
    connection_ = connect();
}

TempDatabase::~TempDatabase()
{
    connection_.reset();
}

std::unique_ptr<fw::data::Connection> TempDatabase::connect() const
{
    auto c = std::make_unique<fw::data::Connection>();
    c->setDatabaseName(path_);
    c->open();
    return c;
}

void TempDatabase::run(const QStringList& statements)
{
    for (const QString& sql : statements) connection_->execute(sql);
}

}  // namespace fw::testing

#include <QProcessEnvironment>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <csignal>
#include <unistd.h>

namespace fw::testing {

namespace {

const QString serverBinary = QStringLiteral("/usr/sbin/firebird");

// The installed Firebird root (plugins, intl, messages), the Debian layout first.
QString firebirdRoot()
{
    const QString fromEnv = qEnvironmentVariable("FISCORA_FIREBIRD_ROOT");
    if (!fromEnv.isEmpty()) return fromEnv;
    for (const QString& dir : {QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
                               QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
                               QStringLiteral("/opt/firebird")})
        if (QFile::exists(dir + QStringLiteral("/plugins"))) return dir;
    return QString();
}

bool acceptsConnections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw Error(QStringLiteral("Não foi possível escrever %1.").arg(path));
}

}  // namespace

bool FirebirdServer::available()
{
    return QFile::exists(serverBinary) && !firebirdRoot().isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty();
}

FirebirdServer::FirebirdServer(const QString& password, Wire wire) : password_(password), wire_(wire)
{
    if (!available()) throw Error(QStringLiteral("Servidor Firebird não instalado."));
    const QString base = dir_.path();
    const QString root = base + QStringLiteral("/root");
    QDir().mkpath(root);
    QDir().mkpath(base + QStringLiteral("/lock"));
    QDir().mkpath(dataFolder());
    const QString installed = firebirdRoot();
    for (const QString& entry : {"plugins", "UDF", "lib", "firebird.msg", "plugins.conf", "fbtrace.conf"})
        if (QFile::exists(installed + u'/' + entry)) QFile::link(installed + u'/' + entry, root + u'/' + entry);
    // The character sets are only found when the intl module really lives under the root, so it is copied.
    QDir().mkpath(root + QStringLiteral("/intl"));
    const QDir intl(installed + QStringLiteral("/intl"));
    for (const QString& file : intl.entryList(QDir::Files))
        QFile::copy(intl.filePath(file), root + QStringLiteral("/intl/") + file);
    const QString security = base + QStringLiteral("/security.fdb");
    port_ = unusedLoopbackPort();
    if (port_ <= 0) throw Error(QStringLiteral("Nenhuma porta livre para o servidor Firebird."));
    writeFile(root + QStringLiteral("/firebird.conf"),
              QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                             "ServerMode = Super\n%3").arg(port_).arg(security)
                  .arg(wire_ == Wire::Plain ? QStringLiteral("WireCrypt = Disabled\n") : QString()));
    writeFile(root + QStringLiteral("/databases.conf"), QStringLiteral("security.db = %1\n").arg(security));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), base + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), base);

    // SYSDBA is created in a fresh security database through the embedded engine, as Firebird 3 expects.
    QString quotedPassword = password_;
    quotedPassword.replace(u'\'', QStringLiteral("''"));
    writeFile(base + QStringLiteral("/init.sql"),
              QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\nCREATE USER SYSDBA PASSWORD '%2';\nCOMMIT;\n")
                  .arg(security, quotedPassword));
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
               {QStringLiteral("-q"), QStringLiteral("-i"), base + QStringLiteral("/init.sql")});
    // As long as the machine needs: on one loaded by builds the embedded engine takes many seconds to start.
    if (!isql.waitForFinished(-1) || isql.exitCode() != 0 || !QFile::exists(security))
        throw Error(QStringLiteral("Falha ao preparar o banco de segurança do Firebird:\n%1")
                        .arg(QString::fromLocal8Bit(isql.readAll())));

    environment_ = env;
    // The server writes its pages through a disk a test can slow down (setDiskDelay).
    const QString slowDisk = QString::fromUtf8(FISCORA_SLOW_DISK_LIBRARY);
    const QString preloaded = env.value(QStringLiteral("LD_PRELOAD"));
    environment_.insert(QStringLiteral("LD_PRELOAD"), preloaded.isEmpty() ? slowDisk : preloaded + u':' + slowDisk);
    environment_.insert(QStringLiteral("FISCORA_SLOW_DISK"), diskDelayFile());
    start();
}

void FirebirdServer::start()
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment_);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(serverBinary, {});
    if (!process_->waitForStarted(-1)) throw Error(QStringLiteral("O servidor Firebird não iniciou."));
    // Until it listens, as long as the machine needs, unless it ended.
    while (!acceptsConnections(port_)) {
        if (process_->state() != QProcess::Running) {
            const QString log = QString::fromLocal8Bit(process_->readAll());
            process_->kill();
            process_->waitForFinished(3000);
            throw Error(QStringLiteral("O servidor Firebird não aceitou conexões na porta %1.\n%2").arg(port_).arg(log));
        }
        QThread::msleep(50);
    }
}

void FirebirdServer::openWatched(fw::data::Connection& connection, const QString& databaseName, int connectSeconds,
                                 int patienceSeconds) const
{
    // The server opens a database at the first attach after its last one ended (and, when new, reads its security
    // database): slow on a loaded machine. That is left to an attachment made with the program's own timeout, in
    // until the watched one is made.
    fw::data::Connection opener;
    for (fw::data::Connection* c : {&opener, &connection}) {
        c->setDatabaseName(databaseName);
        c->setUserName(QStringLiteral("SYSDBA"));
        c->setPassword(password_);
    }
    opener.open();
    connection.setConnectTimeout(connectSeconds);
    connection.setServerPatience(patienceSeconds);
    // A start whose round trips wait so briefly is cut whenever the machine is loaded a moment: it is made again,
    // as long as the machine needs, while the server runs. A failure of any other kind is the test's to see.
    for (;;) {
        try {
            connection.open();
            return;
        } catch (const fw::data::DatabaseError& e) {
            const bool tooSlow = e.message().contains(QStringLiteral("não respondeu em"))
                                 || e.message().contains(QStringLiteral("respondeu devagar demais"));
            if (!tooSlow || !process_ || process_->state() != QProcess::Running || frozen_) throw;
        }
    }
}

QString FirebirdServer::diskDelayFile() const
{
    return dir_.path() + QStringLiteral("/disk-delay");
}

void FirebirdServer::setDiskDelay(std::chrono::milliseconds perPage)
{
    writeFile(diskDelayFile(), QString::number(perPage.count()));
}

void FirebirdServer::restart()
{
    kill();
    start();
}

void FirebirdServer::freeze()
{
    if (process_ && process_->state() == QProcess::Running && ::kill(pid_t(process_->processId()), SIGSTOP) == 0)
        frozen_ = true;
}

void FirebirdServer::thaw()
{
    if (frozen_ && process_) ::kill(pid_t(process_->processId()), SIGCONT);
    frozen_ = false;
}

FirebirdServer::~FirebirdServer()
{
    thaw();
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
}

void FirebirdServer::kill()
{
    thaw();
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

QString FirebirdServer::dataFolder() const
{
    return dir_.path() + QStringLiteral("/data");
}

QString FirebirdServer::databaseName(const QString& fileName) const
{
    return QStringLiteral("%1/%2:%3/%4").arg(host()).arg(port_).arg(dataFolder(), fileName);
}

}  // namespace fw::testing
