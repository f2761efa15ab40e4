#include "framework/testing/DatabaseFixtures.h"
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
