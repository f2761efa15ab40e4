/*
 * Carries bytes between local clients and a Firebird server over loopback, and drops, delays or
 * cuts them on demand. One thread runs run(): it polls the listener and both sockets of each link,
 * hands a new connection to accept() and ready bytes to carry(), and lets deliver() send the
 * answers queued for later. The public calls steer it from other threads through atomics or under
 * mutex_, which run() holds while it works on links_ and releases while it polls. An armed loss is
 * triggered inside carry(), which recognises the request with isRequest() and then changes mode_.
 */
#include "framework/testing/Relay.h"
#include "framework/Error.h"
#include "framework/testing/DatabaseFixtures.h"
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace fw::testing {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

bool writeAll(int socket, const char* data, qsizetype size)
{
    // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed peer into a false return, where SIGPIPE would by default end the test process.
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= sent;
    }
    return true;
}

}  // namespace

Relay::Relay(const FirebirdServer& server) : dataFolder_(server.dataFolder()), serverPort_(server.port())
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0) ::close(listener_);
        throw Error(QStringLiteral("O relé não conseguiu escutar numa porta local."));
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

Relay::~Relay()
{
    stopping_ = true;
    // run() looks at stopping_ once a round, so this waits about one poll timeout. The listener is
    // closed only after the join, because the thread still polls it.
    thread_.join();
    for (const Link& link : links_) {
        ::close(link.client);
        if (link.server >= 0) ::close(link.server);
    }
    ::close(listener_);
}

QString Relay::databaseName(const QString& fileName) const
{
    return QStringLiteral("127.0.0.1/%1:%2/%3").arg(port_).arg(dataFolder_, fileName);
}

void Relay::loseRequest(Request request, const QByteArray& after)
{
    loseAnswersAfter(request, after, Others::Answered);
    requestLost_ = true;
}

void Relay::loseAnswersAfter(Request request, const QByteArray& after, Others others)
{
    std::lock_guard lock(mutex_);
    requestLost_ = false;
    othersAnswered_ = others == Others::Answered;
    lostOne_ = false;
    request_ = int(request);
    after_ = after;
    // An empty `after` counts as already seen, so the next matching request triggers the loss at
    // once.
    afterSeen_ = after.isEmpty();
    mode_ = Mode::Armed;
}

void Relay::delayAnswers(std::chrono::milliseconds delay, Delayed delayed)
{
    std::lock_guard lock(mutex_);
    delay_ = delay;
    delayNew_ = delayed == Delayed::All;
    for (Link& link : links_) link.delayed = true;
}

void Relay::restore()
{
    std::lock_guard lock(mutex_);
    mode_ = Mode::Passing;
    // The connections taken while nothing answered (the watch's probes) are dropped.
    std::erase_if(links_, [](const Link& link) {
        if (link.server >= 0) return false;
        ::close(link.client);
        return true;
    });
}

bool Relay::isRequest(const char* data, qsizetype size, Request request)
{
    if (size < 8) return false;
    // A question about a statement, or its run, is sent alone, its operation first (four bytes, big-endian).
    if (request == Request::StatementInfo || request == Request::Execute) {
        // A run with output values is the operation's second form.
        constexpr int kExecuteWithOutput = 76;
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        return p[0] == 0 && p[1] == 0 && p[2] == 0
               && (p[3] == int(request) || (request == Request::Execute && p[3] == kExecuteWithOutput));
    }
    // The end of a transaction is the last packet the client sent: its operation and the transaction's handle, four
    // bytes each, big-endian, the handle a 16-bit number.
    const auto* p = reinterpret_cast<const unsigned char*>(data + size - 8);
    // For a commit with handle 5 these eight bytes are 0 0 0 30 0 0 0 5. The last two are not
    // compared, so any handle matches.
    return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == int(request) && p[4] == 0 && p[5] == 0;
}

void Relay::accept()
{
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    Link link{client};
    link.delayed = delayNew_;
    link.answersLeft = answersOfNew_;
    // After silenceNewLinksAfter(1, 2), successive connections find carriedNew_/silencedNew_ at
    // 1/2, 0/2, 0/1 and 0/0: the first is carried, the next two are silenced, and the fourth
    // resets carriedNew_ to -1, so it and later ones are carried. With silencedNew_ at -1 that
    // reset does not come.
    if (carriedNew_ == 0 && silencedNew_ == 0) carriedNew_ = -1;  // the silenced ones went by
    if (mode_ == Mode::Losing || carriedNew_ == 0) {
        link.losing = true;
        if (carriedNew_ == 0) {
            ++silencedLinks_;
            if (silencedNew_ > 0) --silencedNew_;
        }
    } else {
        if (carriedNew_ > 0) --carriedNew_;
        link.server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in server = loopback(serverPort_);
        if (link.server < 0 || ::connect(link.server, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
            ::close(client);
            if (link.server >= 0) ::close(link.server);
            return;
        }
    }
    links_.push_back(link);
}

bool Relay::carry(Link& link, bool fromClient)
{
    char buffer[65536];
    const ssize_t got = ::recv(fromClient ? link.client : link.server, buffer, sizeof buffer, 0);
    // The server's socket moves to keptServerSides_ and the link's own becomes -1, so run() closes
    // only the client's side and the server sees no end until endEveryLink().
    if (got <= 0 && fromClient && link.losing && keepServerSide_ && link.server >= 0) {
        keptServerSides_.push_back(std::exchange(link.server, -1));
        return false;
    }
    if (got <= 0) return false;
    if (!fromClient) {
        // Answers nobody shall get are still read and thrown away, so the link stays open and the
        // server is not held up by a full socket.
        if (link.losing || link.answersLeft == 0) return true;
        if (link.answersLeft > 0) --link.answersLeft;
        ++answersCarried_;
        const auto delay = link.delayed ? delay_.load() : std::chrono::milliseconds(0);
        // Written directly only when nothing waits, otherwise a new answer would overtake the
        // queued ones.
        if (delay.count() == 0 && link.answers.empty() && trickleBytes_ == 0) return writeAll(link.client, buffer, got);
        link.answers.emplace_back(std::chrono::steady_clock::now() + delay, QByteArray(buffer, got));
        return true;
    }
    if (link.server < 0 || link.deaf) return true;  // a client talking to nobody
    const bool armed = mode_ == Mode::Armed && afterSeen_;
    if (armed && requestLost_ && isRequest(buffer, got, Request(request_.load()))) {
        link.deaf = link.losing = true;
        lostOne_ = true;
        mode_ = Mode::Passing;
        return true;
    }
    // The request is passed on before the link is marked as losing, so the server receives it and
    // only the answer goes missing.
    if (!writeAll(link.server, buffer, got)) return false;
    if (mode_ != Mode::Armed) return true;
    // The packet that holds the text only sets afterSeen_; the request itself is looked for from
    // the next packet on.
    if (!afterSeen_) {
        afterSeen_ = QByteArrayView(buffer, got).contains(after_);
    } else if (isRequest(buffer, got, Request(request_.load()))) {
        if (othersAnswered_) {
            link.losing = true;
            lostOne_ = true;
            mode_ = Mode::Passing;
        } else {
            mode_ = Mode::Losing;
            for (Link& each : links_) each.losing = true;
        }
    }
    return true;
}

bool Relay::deliver(Link& link)
{
    const auto now = std::chrono::steady_clock::now();
    const int piece = trickleBytes_;
    if (piece > 0) {
        // One piece of the first answer due, the next a while later.
        if (link.answers.empty() || link.answers.front().first > now) return true;
        QByteArray& answer = link.answers.front().second;
        if (!link.losing && !writeAll(link.client, answer.constData(), qMin<qsizetype>(piece, answer.size()))) return false;
        answer.remove(0, qMin<qsizetype>(piece, answer.size()));
        if (answer.isEmpty()) link.answers.pop_front();
        // With pieces of 4, a 10-byte answer leaves as 4, 4 and 2 bytes, at least trickleEvery_
        // apart. The time is moved on for whichever answer is now first.
        if (!link.answers.empty())
            link.answers.front().first = qMax(link.answers.front().first, now + trickleEvery_.load());
        return true;
    }
    // Stops at the first answer not yet due, so one queued later with a shorter delay still waits
    // its turn. A losing link's answers are discarded when due.
    while (!link.answers.empty() && link.answers.front().first <= now) {
        if (!link.losing && !writeAll(link.client, link.answers.front().second.constData(), link.answers.front().second.size()))
            return false;
        link.answers.pop_front();
    }
    return true;
}

void Relay::run()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kLifetimeSeconds);
    while (!stopping_ && std::chrono::steady_clock::now() < end) {
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        {
            // The lock covers only the copying, so restore() and the other calls are not blocked
            // during the poll. Link k gets entries 1 + 2k and 2 + 2k, after the listener at 0.
            std::lock_guard lock(mutex_);
            for (const Link& link : links_) {
                watched.push_back({link.client, POLLIN, 0});
                watched.push_back({link.server, POLLIN, 0});  // -1 is left alone by poll
            }
        }
        // A queued answer raises no event when it falls due, so a delay or trickle shortens the
        // wait to 10 ms.
        const int events = ::poll(watched.data(), watched.size(), delay_.load().count() || trickleBytes_ ? 10 : 100);
        std::lock_guard lock(mutex_);
        if (dropEvery_.exchange(false)) {
            endEveryLink();
            continue;
        }
        for (size_t k = 0; k < links_.size();) {
            if (deliver(links_[k])) {
                ++k;
                continue;
            }
            ::close(links_[k].client);
            if (links_[k].server >= 0) ::close(links_[k].server);
            links_.erase(links_.begin() + qsizetype(k));
            watched.clear();  // the links moved: polled again
        }
        if (events <= 0 || watched.empty()) continue;
        if (watched[0].revents & POLLIN) accept();
        std::vector<size_t> ended;
        // accept() may just have appended a link that was not polled; counting from `watched`
        // leaves it for the next round.
        const size_t polled = (watched.size() - 1) / 2;
        for (size_t k = 0; k < polled && k < links_.size(); ++k) {
            Link& link = links_[k];
            if (watched[1 + 2 * k].fd != link.client) break;  // restore() dropped links since the poll
            const short ready = POLLIN | POLLHUP | POLLERR;
            const bool fromClient = watched[1 + 2 * k].revents & ready;
            const bool fromServer = watched[2 + 2 * k].revents & ready;
            if ((fromClient && !carry(link, true)) || (fromServer && !carry(link, false))) ended.push_back(k);
        }
        // Erased from the back so the remaining indexes stay right: with 1 and 3 ended, removing 1
        // first would shift 3 to 2.
        for (auto i = ended.rbegin(); i != ended.rend(); ++i) {
            ::close(links_[*i].client);
            if (links_[*i].server >= 0) ::close(links_[*i].server);
            links_.erase(links_.begin() + qsizetype(*i));
        }
    }
    std::lock_guard lock(mutex_);
    endEveryLink();
}

void Relay::endEveryLink()
{
    for (const Link& link : links_) {
        ::close(link.client);
        if (link.server >= 0) ::close(link.server);
    }
    links_.clear();
    for (const int fd : keptServerSides_) ::close(fd);
    keptServerSides_.clear();
}

}  // namespace fw::testing
