/*
 * Talks to an FTP server through libcurl, which is loaded at run time and shared by the whole
 * process. Every operation starts in open(), which builds a configured handle for one transfer;
 * the caller then adds its own options and performs it. The handle frees itself on scope exit,
 * also when an exception passes. modificationTime and download turn libcurl failures into Error,
 * while reachable reports a failed connection as false.
 */
#include "framework/net/FtpClient.h"
#include "framework/Error.h"
#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <dlfcn.h>
#include <memory>

namespace fw::ftp {
namespace {

// libcurl and the two dozen libraries it brings are loaded on the first transfer, not at every start of the
// program and of each of the thousands of test processes, which never use them.
struct Curl {
    CURLcode (*globalInit)(long);
    CURL* (*init)();
    void (*cleanup)(CURL*);
    CURLcode (*setopt)(CURL*, CURLoption, ...);
    CURLcode (*perform)(CURL*);
    CURLcode (*getinfo)(CURL*, CURLINFO, ...);
    const char* (*strerror)(CURLcode);
};

// Looks up one symbol and stores it with the type of the field passed in, so the declarations in
// Curl must match libcurl's own signatures exactly; the cast hides a mismatch from the compiler.
template <typename Function>
void resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) throw Error(QStringLiteral("a biblioteca libcurl não tem %1").arg(QString::fromLatin1(name)));
}

const Curl& curl()
{
    // A function-local static is initialised once, even with several threads calling. If the
    // lambda throws, nothing is stored and the next call tries again.
    static const Curl loaded = [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw Error(QStringLiteral("o cliente FTP precisa da biblioteca libcurl.so.4: %1").arg(QString::fromLocal8Bit(dlerror())));
        Curl c{};
        resolve(library, "curl_global_init", c.globalInit);
        resolve(library, "curl_easy_init", c.init);
        resolve(library, "curl_easy_cleanup", c.cleanup);
        resolve(library, "curl_easy_setopt", c.setopt);
        resolve(library, "curl_easy_perform", c.perform);
        resolve(library, "curl_easy_getinfo", c.getinfo);
        resolve(library, "curl_easy_strerror", c.strerror);
        // This must run before the first handle is created, which holds because handles are
        // reached only through curl().
        c.globalInit(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return loaded;
}

using Handle = std::unique_ptr<CURL, void (*)(CURL*)>;

// "%2F" makes the first CWD absolute instead of relative to the account's home folder.
QByteArray urlOf(const Server& server, const QString& remotePath)
{
    // Leading slashes are dropped because the prefix added below already stands for the root:
    // "/pub/new a.zip" becomes "/%2Fpub/new%20a.zip" after the host and port. Slashes inside the
    // path stay unencoded so that libcurl can tell folders from the file name.
    QString path = remotePath;
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    QByteArray encoded = QUrl::toPercentEncoding(path, "/");
    return "ftp://" + QUrl::toAce(server.host) + ":" + QByteArray::number(server.port) + "/%2F" + encoded;
}

Handle open(const Server& server, const QString& remotePath)
{
    if (server.host.isEmpty()) throw Error(QStringLiteral("servidor de atualização não configurado"));
    Handle handle(curl().init(), curl().cleanup);
    if (!handle) throw Error(QStringLiteral("falha ao iniciar o cliente FTP"));
    CURL* c = handle.get();
    // libcurl copies string options, so the temporary byte arrays may die at the end of each
    // statement.
    curl().setopt(c, CURLOPT_URL, urlOf(server, remotePath).constData());
    curl().setopt(c, CURLOPT_USERNAME, server.user.toUtf8().constData());
    curl().setopt(c, CURLOPT_PASSWORD, server.password.toUtf8().constData());
    curl().setopt(c, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl().setopt(c, CURLOPT_FTP_USE_EPSV, 0L);  // plain PASV
    curl().setopt(c, CURLOPT_TRANSFERTEXT, 0L);   // TYPE I
    curl().setopt(c, CURLOPT_FTP_FILEMETHOD, CURLFTPMETHOD_SINGLECWD);
    // setopt is variadic and converts nothing, so numeric options have to be passed as long; a
    // plain int would be read with the wrong size on common 64-bit platforms.
    curl().setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(server.connectTimeoutMs));
    // Whole seconds, five times the connect timeout: 2000 ms gives 10 s. The division comes first,
    // so 500 ms gives 0, which qMax raises to 1 because zero would not mean a short wait.
    curl().setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(qMax(1, server.connectTimeoutMs / 1000 * 5)));
    curl().setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(server.transferTimeoutMs));
    curl().setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Without a writer of its own libcurl prints the reply headers on standard output.
    using Writer = size_t (*)(char*, size_t, size_t, void*);
    // The typed pointer forces the lambda to become a function pointer; passed directly to the
    // variadic setopt it would travel as a closure object. Returning the full size tells libcurl
    // that the data was consumed.
    Writer discard = [](char*, size_t size, size_t count, void*) -> size_t { return size * count; };
    curl().setopt(c, CURLOPT_HEADERFUNCTION, discard);
    curl().setopt(c, CURLOPT_WRITEFUNCTION, discard);
    return handle;
}

// Prefers the detailed message libcurl left in the caller's buffer and falls back to the generic
// text for the code. The buffer must start zeroed, or an untouched one would be read as a message.
void perform(CURL* c, const char* errorBuffer)
{
    const CURLcode code = curl().perform(c);
    if (code == CURLE_OK) return;
    QString reason = QString::fromUtf8(errorBuffer);
    if (reason.isEmpty()) reason = QString::fromUtf8(curl().strerror(code));
    throw Error(reason);
}

}  // namespace

bool reachable(const Server& server)
{
    if (server.host.isEmpty()) return false;
    Handle handle = open(server, QString());
    curl().setopt(handle.get(), CURLOPT_CONNECT_ONLY, 1L);
    return curl().perform(handle.get()) == CURLE_OK;
}

QDateTime modificationTime(const Server& server, const QString& remotePath)
{
    Handle handle = open(server, remotePath);
    CURL* c = handle.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl().setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // No file content is requested, only its metadata.
    curl().setopt(c, CURLOPT_NOBODY, 1L);
    curl().setopt(c, CURLOPT_FILETIME, 1L);
    perform(c, errorBuffer);
    // libcurl reports -1 when the time is unknown, so a successful call alone does not prove that
    // there is a date.
    curl_off_t seconds = -1;
    if (curl().getinfo(c, CURLINFO_FILETIME_T, &seconds) != CURLE_OK || seconds < 0)
        throw Error(QStringLiteral("o servidor não informou a data de %1").arg(remotePath));
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);
}

void download(const Server& server, const QString& remotePath, const QString& localPath)
{
    // The handle comes first so that a missing host throws before the local file is truncated.
    Handle handle = open(server, remotePath);
    CURL* c = handle.get();
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(localPath, file.errorString()));
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl().setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    using Writer = size_t (*)(char*, size_t, size_t, void*);
    Writer writer = [](char* data, size_t size, size_t count, void* target) -> size_t {
        auto* f = static_cast<QFile*>(target);
        // Returning a count different from the one offered makes libcurl abort the transfer, so a
        // failed or short write, such as on a full disk, surfaces as an exception from perform().
        return f->write(data, static_cast<qint64>(size * count)) == static_cast<qint64>(size * count) ? size * count : 0;
    };
    curl().setopt(c, CURLOPT_WRITEFUNCTION, writer);
    curl().setopt(c, CURLOPT_WRITEDATA, &file);
    try {
        perform(c, errorBuffer);
    } catch (...) {
        file.close();
        file.remove();
        throw;
    }
    // QFile buffers its writes, so the last bytes may reach the disk only here; the error state is
    // therefore checked after closing.
    file.close();
    if (file.error() != QFileDevice::NoError) {
        file.remove();
        throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(localPath, file.errorString()));
    }
}

}  // namespace fw::ftp
