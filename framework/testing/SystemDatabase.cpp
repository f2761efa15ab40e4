#include "framework/testing/SystemDatabase.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "schema/SchemaBuilder.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>
#include <memory>

namespace fw::testing {

namespace {

// The build makes the model database once (schema/tools); a test program run outside a build folder that
// has it makes its own, once per process. Every fixture gets its own copy of that pristine file.
QString templateDatabase()
{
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
        path = file;
    }
    return path;
}

}  // namespace

SystemDatabase::SystemDatabase()
{
    if (!dir_.isValid()) throw fw::Error(QStringLiteral("Pasta temporária não criada"));
    path_ = dir_.filePath(QStringLiteral("FISCORA.FDB"));
    if (!QFile::copy(templateDatabase(), path_))
        throw fw::Error(QStringLiteral("Não foi possível copiar o banco de dados de teste para %1").arg(path_));
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

SystemDatabase::~SystemDatabase()
{
    if (!connectionName_.isEmpty()) {
        {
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
    connection.setDatabaseName(path_);
    connection.setUserName(QStringLiteral("SYSDBA"));
    connection.setPassword(QStringLiteral("masterkey"));
    connection.setRole(QString());
    connection.open();
}

}  // namespace fw::testing
