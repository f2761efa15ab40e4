#include "framework/data/DatabaseFile.h"
#include "framework/Error.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DatabaseFile, CreatesAnEmbeddedFileAndRefusesToOverwriteIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NOVO.FDB");
    fw::data::createDatabaseFile(path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_THROW(fw::data::createDatabaseFile(path), fw::Error);
}
