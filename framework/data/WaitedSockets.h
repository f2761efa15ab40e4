#pragma once
#include <QtGlobal>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace fw::data {

// A socket of this process, by its descriptor and its inode (a descriptor closed and taken again is another socket).
struct OpenSocket {
    int fd = -1;
    ino_t inode = 0;
    bool operator==(const OpenSocket&) const = default;
};

// The id of the calling thread, as socketsWaitedOn takes it.
pid_t thisThread();

// The sockets the thread `thread` of this process waits on in the system call it is held in (a read, a poll, a
// select, a connect); none while it runs or waits on anything else.
std::vector<OpenSocket> socketsWaitedOn(pid_t thread);

// The bytes of data the TCP socket `socket` received so far; nothing once it is closed or its descriptor is another's.
std::optional<quint64> bytesReceived(const OpenSocket& socket);

// Whether the TCP socket `socket` is still connecting (its handshake unanswered so far).
bool isConnecting(const OpenSocket& socket);

// The answers reaching the sockets a thread waits on, seen look by look: an answer is data that reached one of them
// since the look before, and it ends the round trip that waited for it. A wait on the server is bounded round trip
// by round trip: every answer restarts its patience.
class AnswersSeen {
public:
    // `own` tells which of the sockets the thread waits on are the wait's (all of them when not given).
    explicit AnswersSeen(std::function<bool(const OpenSocket&)> own = {}) : own_(std::move(own)) {}
    // Looks at the sockets `thread` waits on now: true when an answer reached any socket seen so far.
    bool answered(pid_t thread);
    // Whether `thread` waited on a socket of the wait at the last look.
    bool waiting() const { return waiting_; }
    // The sockets of the wait seen so far and still open.
    std::vector<OpenSocket> sockets() const;

private:
    std::function<bool(const OpenSocket&)> own_;
    std::vector<std::pair<OpenSocket, quint64>> seen_;  // each with the bytes it had received at the last look
    bool waiting_ = false;
};

}  // namespace fw::data
