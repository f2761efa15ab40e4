/*
 * Gives each test its own database file by copying a model that a process finds or makes once. The
 * constructor copies the model into the object's temporary folder; open() and openWith() then
 * connect to that copy, through Qt's SQL driver or the program's own Connection. replaceWith()
 * swaps the file beneath a connection, and madeOnce() builds a seeded file beside the model whose
 * path can be passed to it. Connections are closed before a file is replaced, renamed or removed.
 */
#include "framework/testing/SystemDatabase.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "schema/SchemaBuilder.h"
#include <QFile>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <atomic>
#include <memory>

namespace fw::testing {

namespace {

// The build makes the model database once (schema/tools); a test program run outside a build folder that
// has it makes its own, once per process. Every fixture gets its own copy of that pristine file.
QString templateDatabase()
{
    // Static so that the folder outlives the call: QTemporaryDir deletes it when destroyed, here
    // at the end of the process.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (path.isEmpty()) {
#ifdef FISCORA_MODEL_DATABASE
        if (QFileInfo::exists(QStringLiteral(FISCORA_MODEL_DATABASE))) return path = QStringLiteral(FISCORA_MODEL_DATABASE);
#endif
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) throw fw::Error(QStringLiteral("Pasta temporária não criada"));
        const QString file = dir->filePath(QStringLiteral("MODELO.FDB"));
        schema::createDatabase(file);
        schema::setForcedWrites(file, false);  // a test database need not survive a power cut
        // Set only once the file is complete, so a call after a throw starts again instead of
        // returning an unfinished model.
        path = file;
    }
    return path;
}

void openAsAdministrator(fw::data::Connection& connection, const QString& path)
{
    connection.setDatabaseName(path);
    connection.setUserName(QStringLiteral("SYSDBA"));
    connection.setPassword(QStringLiteral("masterkey"));
    connection.setRole(QString());
    connection.open();
}

}  // namespace

SystemDatabase::SystemDatabase()
{
    if (!dir_.isValid()) throw fw::Error(QStringLiteral("Pasta temporária não criada"));
    path_ = dir_.filePath(QStringLiteral("FISCORA.FDB"));
    if (!QFile::copy(templateDatabase(), path_))
        throw fw::Error(QStringLiteral("Não foi possível copiar o banco de dados de teste para %1").arg(path_));
    // QFile::copy also copies the permissions, so a read-only model would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

SystemDatabase::~SystemDatabase()
{
    if (!connectionName_.isEmpty()) {
        {
            // The false keeps this lookup from opening the connection. The handle lives in its own
            // block because removeDatabase() needs every QSqlDatabase copy gone, those handed out
            // by open() included.
            QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

QSqlDatabase SystemDatabase::open()
{
    if (connectionName_.isEmpty()) {
        static std::atomic<int> counter{0};
        // Qt replaces a connection added under a name already in use, so the counter gives each
        // fixture its own.
        connectionName_ = QStringLiteral("system-database-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
        db.setDatabaseName(path_);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(QStringLiteral("masterkey"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) throw fw::Error(db.lastError().text());
    }
    return QSqlDatabase::database(connectionName_);
}

void SystemDatabase::openWith(fw::data::Connection& connection) const
{
    openAsAdministrator(connection, path_);
}

void SystemDatabase::replaceWith(const QString& file, fw::data::Connection& connection)
{
    connection.close();
    // QFile::copy does not overwrite, so the old file goes first. If the copy fails, the exception
    // leaves `connection` closed.
    QFile::remove(path_);
    if (!QFile::copy(file, path_))
        throw fw::Error(QStringLiteral("Não foi possível copiar o banco de dados de teste %1 para %2").arg(file, path_));
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    openWith(connection);
}

QString SystemDatabase::madeOnce(const QString& name, const std::function<void(fw::data::Connection&)>& fill)
{
    // Named after the test program's build and the model it starts from, so a new build makes it again.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QFileInfo model(templateDatabase());
    const QString key = QString::number(qHash(QStringLiteral("%1 %2 %3 %4").arg(program.filePath())
                                                   .arg(program.lastModified().toMSecsSinceEpoch())
                                                   .arg(program.size())
                                                   .arg(model.lastModified().toMSecsSinceEpoch())), 16);
    const QDir folder = model.dir();
    const QString path = folder.filePath(QStringLiteral("%1-%2.FDB").arg(name, key));
    QLockFile lock(path + QStringLiteral(".lock"));
    // With 0 a lock does not go stale by age, so a long fill() is not taken over by a waiting
    // process.
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw fw::Error(QStringLiteral("Banco de dados de teste %1 bloqueado").arg(path));
    // Checked under the lock: whoever waited finds the file the first one finished and skips
    // fill().
    if (QFileInfo::exists(path)) return path;
    for (const QString& old : folder.entryList({name + QStringLiteral("-*.FDB")}, QDir::Files))
        QFile::remove(folder.filePath(old));
    // Filled under another name and renamed at the end, so an interrupted fill() leaves nothing at
    // `path`. The next attempt removes the leftover.
    const QString partial = path + QStringLiteral(".parcial");
    QFile::remove(partial);
    if (!QFile::copy(model.filePath(), partial))
        throw fw::Error(QStringLiteral("Não foi possível copiar o banco de dados de teste para %1").arg(partial));
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    {
        fw::data::Connection connection;
        openAsAdministrator(connection, partial);
        fill(connection);
        connection.close();
    }
    if (!QFile::rename(partial, path)) throw fw::Error(QStringLiteral("Não foi possível gravar %1").arg(path));
    return path;
}

}  // namespace fw::testing
