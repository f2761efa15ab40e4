#include "framework/data/WaitedSockets.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace fw::data {

namespace {

// The TCP state of a socket whose handshake was sent and not answered (the kernel's TCP_SYN_SENT).
constexpr int kSynSent = 2;

// Copies `size` bytes at `address` of this process, where another thread keeps them; false when they are not there
// (that thread may have ended meanwhile).
bool copyOfOwn(unsigned long long address, void* to, size_t size)
{
    if (!address) return false;
    iovec local{to, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    const ssize_t copied = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    if (copied >= 0 || errno == EFAULT) return copied == ssize_t(size);
    // A system that refuses the call (a sandbox's filter) still lets the process read its own memory as a file.
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (memory < 0) return false;
    const bool read = ::pread(memory, to, size, off_t(address)) == ssize_t(size);
    ::close(memory);
    return read;
}

// The descriptors named by the system call `number` with arguments `arg`.
std::vector<int> descriptorsOf(long number, const unsigned long long (&arg)[6])
{
    std::vector<int> fds;
    switch (number) {
    case SYS_read:
    case SYS_recvfrom:
    case SYS_recvmsg:
    case SYS_connect:
        fds.push_back(int(arg[0]));
        break;
#ifdef SYS_poll
    case SYS_poll:
#endif
    case SYS_ppoll: {
        pollfd polled[16];
        const size_t count = qMin<size_t>(arg[1], std::size(polled));
        if (copyOfOwn(arg[0], polled, count * sizeof(pollfd)))
            for (size_t i = 0; i < count; ++i) fds.push_back(polled[i].fd);
        break;
    }
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_pselect6: {
        fd_set selected;
        FD_ZERO(&selected);
        const int count = qMin<int>(int(arg[0]), FD_SETSIZE);
        if (copyOfOwn(arg[1], &selected, sizeof selected))
            for (int fd = 0; fd < count; ++fd)
                if (FD_ISSET(fd, &selected)) fds.push_back(fd);
        break;
    }
    default:
        break;
    }
    return fds;
}

}  // namespace

pid_t thisThread()
{
    return ::gettid();
}

std::vector<OpenSocket> socketsWaitedOn(pid_t thread)
{
    std::vector<OpenSocket> sockets;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", int(thread));
    FILE* file = std::fopen(path, "re");
    if (!file) return sockets;
    long number = -1;
    unsigned long long arg[6] = {};
    const int read = std::fscanf(file, "%ld %llx %llx %llx %llx %llx %llx", &number, &arg[0], &arg[1], &arg[2],
                                 &arg[3], &arg[4], &arg[5]);
    std::fclose(file);
    if (read < 7) return sockets;  // running, or held outside a system call
    for (const int fd : descriptorsOf(number, arg)) {
        struct stat info {};
        if (fd > 2 && ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) sockets.push_back({fd, info.st_ino});
    }
    return sockets;
}

std::optional<quint64> bytesReceived(const OpenSocket& socket)
{
    struct stat info {};
    tcp_info tcp{};
    socklen_t length = sizeof tcp;
    if (::fstat(socket.fd, &info) != 0 || info.st_ino != socket.inode
        || ::getsockopt(socket.fd, IPPROTO_TCP, TCP_INFO, &tcp, &length) != 0)
        return std::nullopt;
    return tcp.tcpi_bytes_received;
}

bool isConnecting(const OpenSocket& socket)
{
    struct stat info {};
    tcp_info tcp{};
    socklen_t length = sizeof tcp;
    return ::fstat(socket.fd, &info) == 0 && info.st_ino == socket.inode
        && ::getsockopt(socket.fd, IPPROTO_TCP, TCP_INFO, &tcp, &length) == 0 && tcp.tcpi_state == kSynSent;
}

bool AnswersSeen::answered(pid_t thread)
{
    waiting_ = false;
    for (const OpenSocket& socket : socketsWaitedOn(thread)) {
        if (own_ && !own_(socket)) continue;
        const auto received = bytesReceived(socket);
        if (!received) continue;
        waiting_ = true;
        if (std::none_of(seen_.begin(), seen_.end(), [&](const auto& known) { return known.first == socket; }))
            seen_.push_back({socket, *received});
    }
    bool answer = false;
    for (auto it = seen_.begin(); it != seen_.end();) {
        const auto received = bytesReceived(it->first);
        if (!received) {  // closed: its descriptor may be another's by now
            it = seen_.erase(it);
            continue;
        }
        if (*received != it->second) answer = true;
        it->second = *received;
        ++it;
    }
    return answer;
}

std::vector<OpenSocket> AnswersSeen::sockets() const
{
    std::vector<OpenSocket> sockets;
    for (const auto& [socket, received] : seen_) sockets.push_back(socket);
    return sockets;
}

}  // namespace fw::data
