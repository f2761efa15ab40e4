/*
 * Turns each fuzz input into a file on disk and ends the process when a refusal says nothing. The
 * application and the temporary folder are made on first use and shared by all later inputs of the
 * process. Failures call abort(), which a fuzzer records as a crash.
 */
#include "fuzz/support/FuzzSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

// Readers that ask Qt for a locale, a codec or the application's folder find one, as in the program.
QCoreApplication& application()
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QTemporaryDir& temporary()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fiscora-fuzz-XXXXXX")
                                                                         : QDir::tempPath() + QStringLiteral("/fiscora-fuzz-XXXXXX"));
    return dir;
}

}  // namespace

QString folder()
{
    // Made before the folder, so at exit the folder is removed while the application still exists.
    application();
    return temporary().path();
}

QString asFile(const uint8_t* data, size_t size, const QString& name)
{
    const QString path = QDir(folder()).filePath(name);
    // The name may contain subfolders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Truncating keeps the tail of a longer previous input out of a shorter one; a partial write
    // counts as failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

void refused(const fw::Error& error)
{
    // A message of blanks alone counts as empty.
    if (error.message().trimmed().isEmpty()) {
        std::fprintf(stderr, "a refusal without a message\n");
        std::abort();
    }
}

}  // namespace fuzz
