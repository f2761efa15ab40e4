#include "framework/data/ServerWatch.h"
#include <QDir>
#include <cstring>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace fw::data {

namespace {

// The addresses of `host` and `port`, as a socket's peer names them.
std::vector<sockaddr_storage> addressesOf(const QString& host, int port)
{
    std::vector<sockaddr_storage> found;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &list) != 0) return found;
    for (addrinfo* a = list; a; a = a->ai_next) {
        sockaddr_storage address{};
        std::memcpy(&address, a->ai_addr, a->ai_addrlen);
        found.push_back(address);
    }
    freeaddrinfo(list);
    return found;
}

bool samePeer(const sockaddr_storage& a, const sockaddr_storage& b)
{
    if (a.ss_family != b.ss_family) return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
        return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
    }
    return false;
}

}  // namespace

ServerWatch::ServerWatch(const QString& server, std::chrono::milliseconds patience, std::function<bool()> serverAnswers)
    : host_(server.section(u'/', 0, 0)), patience_(patience), serverAnswers_(std::move(serverAnswers))
{
    bool ok = false;
    const int port = server.section(u'/', 1, 1).toInt(&ok);
    if (ok && port > 0) port_ = port;
    thread_ = std::thread([this] { watch(); });
}

ServerWatch::~ServerWatch()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

ServerWatch::Call::Call(ServerWatch* watch) : watch_(watch)
{
    if (!watch_) return;
    std::lock_guard lock(watch_->mutex_);
    if (watch_->calls_++ == 0) watch_->since_ = std::chrono::steady_clock::now();
}

ServerWatch::Call::~Call()
{
    if (!watch_) return;
    std::lock_guard lock(watch_->mutex_);
    --watch_->calls_;
}

void ServerWatch::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(200));
        if (stopping_ || calls_ == 0 || std::chrono::steady_clock::now() - since_ < patience_) continue;
        lock.unlock();
        const bool answers = serverAnswers_();
        lock.lock();
        // A server that answers is only slow: asked again after another spell of patience.
        since_ = std::chrono::steady_clock::now();
        if (!answers && calls_ > 0) shutSockets();
    }
}

void ServerWatch::shutSockets() const
{
    const std::vector<sockaddr_storage> server = addressesOf(host_, port_);
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        bool ok = false;
        const int fd = entry.toInt(&ok);
        if (!ok) continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        for (const sockaddr_storage& address : server)
            if (samePeer(peer, address)) shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace fw::data
