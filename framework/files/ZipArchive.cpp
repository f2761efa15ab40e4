#include "framework/files/ZipArchive.h"
#include "framework/Error.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unzip.h>

namespace fw::zip {
namespace {

constexpr uLong kUtf8NameFlag = 0x800;
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kUnixHost = 3;

class Archive {
public:
    explicit Archive(const QString& path) : path_(path)
    {
        if (!QFileInfo(path).isFile()) throw Error(QStringLiteral("arquivo %1 não encontrado").arg(path));
        handle_ = unzOpen64(QFile::encodeName(path).constData());
        if (!handle_) throw Error(QStringLiteral("%1 não é um arquivo ZIP válido").arg(QFileInfo(path).fileName()));
    }
    ~Archive() { if (handle_) unzClose(handle_); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    unzFile handle() const { return handle_; }

private:
    QString path_;
    unzFile handle_ = nullptr;
};

QString safeName(const QString& raw)
{
    QString name = raw;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name[1] == QLatin1Char(':'));
    bool climbs = false;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) climbs = true;
    if (absolute || climbs || name.isEmpty())
        throw Error(QStringLiteral("entrada com caminho não permitido: \"%1\"").arg(raw));
    return name;
}

Entry currentEntry(unzFile zip)
{
    unz_file_info64 info{};
    char rawName[4096];
    if (unzGetCurrentFileInfo64(zip, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw Error(QStringLiteral("diretório do arquivo ZIP danificado"));
    const QByteArray bytes(rawName, static_cast<qsizetype>(qMin<uLong>(info.size_filename, sizeof rawName - 1)));
    const QString raw = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    if (info.flag & kEncryptedFlag) throw Error(QStringLiteral("entrada protegida por senha: \"%1\"").arg(raw));
    Entry e;
    e.name = safeName(raw);
    e.directory = e.name.endsWith(QLatin1Char('/'));
    e.size = static_cast<qint64>(info.uncompressed_size);
    if ((info.version >> 8) == kUnixHost) e.unixMode = static_cast<int>((info.external_fa >> 16) & 0777);
    return e;
}

// Reads the current entry to its end, handing each block to `sink`; the CRC is checked on close.
template <typename Sink>
void readEntry(unzFile zip, const Entry& entry, Sink&& sink)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK) throw Error(QStringLiteral("entrada ilegível: \"%1\"").arg(entry.name));
    char buffer[65536];
    int n = 0;
    qint64 total = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        total += n;
        sink(buffer, n);
    }
    const int closed = unzCloseCurrentFile(zip);
    if (n < 0 || closed == UNZ_CRCERROR || closed != UNZ_OK || total != entry.size)
        throw Error(QStringLiteral("arquivo danificado, entrada \"%1\" não confere (CRC)").arg(entry.name));
}

template <typename Visit>
std::vector<Entry> forEachEntry(const QString& archivePath, Visit&& visit)
{
    Archive archive(archivePath);
    std::vector<Entry> entries;
    int status = unzGoToFirstFile(archive.handle());
    if (status != UNZ_OK) throw Error(QStringLiteral("arquivo ZIP vazio ou danificado"));
    while (status == UNZ_OK) {
        Entry e = currentEntry(archive.handle());
        visit(archive.handle(), e);
        entries.push_back(std::move(e));
        status = unzGoToNextFile(archive.handle());
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) throw Error(QStringLiteral("diretório do arquivo ZIP danificado"));
    return entries;
}

}  // namespace

std::vector<Entry> verify(const QString& archivePath)
{
    return forEachEntry(archivePath, [](unzFile zip, const Entry& e) {
        if (!e.directory) readEntry(zip, e, [](const char*, int) {});
    });
}

std::vector<Entry> extractAll(const QString& archivePath, const QString& folder)
{
    verify(archivePath);
    const QDir base(folder);
    return forEachEntry(archivePath, [&](unzFile zip, const Entry& e) {
        const QString target = base.filePath(e.name);
        if (e.directory) {
            if (!base.mkpath(e.name)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(target));
            return;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(target, out.errorString()));
        readEntry(zip, e, [&](const char* data, int size) { out.write(data, size); });
        if (!out.commit()) throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(target, out.errorString()));
        if (e.unixMode) {
            QFile::Permissions p;
            if (e.unixMode & 0400) p |= QFile::ReadOwner | QFile::ReadUser;
            if (e.unixMode & 0200) p |= QFile::WriteOwner | QFile::WriteUser;
            if (e.unixMode & 0100) p |= QFile::ExeOwner | QFile::ExeUser;
            if (e.unixMode & 0040) p |= QFile::ReadGroup;
            if (e.unixMode & 0020) p |= QFile::WriteGroup;
            if (e.unixMode & 0010) p |= QFile::ExeGroup;
            if (e.unixMode & 0004) p |= QFile::ReadOther;
            if (e.unixMode & 0002) p |= QFile::WriteOther;
            if (e.unixMode & 0001) p |= QFile::ExeOther;
            QFile::setPermissions(target, p);
        }
    });
}

QByteArray readEntry(const QString& archivePath, const QString& entryName)
{
    Archive archive(archivePath);
    if (unzLocateFile(archive.handle(), entryName.toUtf8().constData(), 1) != UNZ_OK)
        throw Error(QStringLiteral("%1: entrada \"%2\" não encontrada").arg(QFileInfo(archivePath).fileName(), entryName));
    const Entry entry = currentEntry(archive.handle());
    QByteArray content;
    content.reserve(static_cast<qsizetype>(qMin<qint64>(entry.size, 256 << 20)));
    readEntry(archive.handle(), entry, [&](const char* data, int size) { content.append(data, size); });
    return content;
}

}  // namespace fw::zip
