#include "framework/net/FtpClient.h"
#include "framework/Error.h"
#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <memory>

namespace fw::ftp {
namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// "%2F" makes the first CWD absolute instead of relative to the account's home folder.
QByteArray urlOf(const Server& server, const QString& remotePath)
{
    QString path = remotePath;
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    QByteArray encoded = QUrl::toPercentEncoding(path, "/");
    return "ftp://" + QUrl::toAce(server.host) + ":" + QByteArray::number(server.port) + "/%2F" + encoded;
}

Handle open(const Server& server, const QString& remotePath)
{
    static CurlGlobal global;
    if (server.host.isEmpty()) throw Error(QStringLiteral("servidor de atualização não configurado"));
    Handle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw Error(QStringLiteral("falha ao iniciar o cliente FTP"));
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, urlOf(server, remotePath).constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, server.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L);  // plain PASV
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);   // TYPE I
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, CURLFTPMETHOD_SINGLECWD);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(qMax(1, server.connectTimeoutMs / 1000 * 5)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(server.transferTimeoutMs));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Without a writer of its own libcurl prints the reply headers on standard output.
    using Writer = size_t (*)(char*, size_t, size_t, void*);
    Writer discard = [](char*, size_t size, size_t count, void*) -> size_t { return size * count; };
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, discard);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    return curl;
}

void perform(CURL* c, const char* errorBuffer)
{
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) return;
    QString reason = QString::fromUtf8(errorBuffer);
    if (reason.isEmpty()) reason = QString::fromUtf8(curl_easy_strerror(code));
    throw Error(reason);
}

}  // namespace

bool reachable(const Server& server)
{
    if (server.host.isEmpty()) return false;
    Handle curl = open(server, QString());
    curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
    return curl_easy_perform(curl.get()) == CURLE_OK;
}

QDateTime modificationTime(const Server& server, const QString& remotePath)
{
    Handle curl = open(server, remotePath);
    CURL* c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
    perform(c, errorBuffer);
    curl_off_t seconds = -1;
    if (curl_easy_getinfo(c, CURLINFO_FILETIME_T, &seconds) != CURLE_OK || seconds < 0)
        throw Error(QStringLiteral("o servidor não informou a data de %1").arg(remotePath));
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);
}

void download(const Server& server, const QString& remotePath, const QString& localPath)
{
    Handle curl = open(server, remotePath);
    CURL* c = curl.get();
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(localPath, file.errorString()));
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    using Writer = size_t (*)(char*, size_t, size_t, void*);
    Writer writer = [](char* data, size_t size, size_t count, void* target) -> size_t {
        auto* f = static_cast<QFile*>(target);
        return f->write(data, static_cast<qint64>(size * count)) == static_cast<qint64>(size * count) ? size * count : 0;
    };
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writer);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &file);
    try {
        perform(c, errorBuffer);
    } catch (...) {
        file.close();
        file.remove();
        throw;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        file.remove();
        throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(localPath, file.errorString()));
    }
}

}  // namespace fw::ftp
