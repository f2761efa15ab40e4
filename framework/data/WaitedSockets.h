#pragma once
#include <QtGlobal>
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

}  // namespace fw::data
