#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fw::testing {

// A named pipe at `path` fed from a thread of its own: `head`, then `repeat` `times` over; then the pipe stays open
// until `release` is set (or ten seconds pass), so that a reader waiting for its end waits. The thread holds the pipe
// open for reading as well, so a reader that only opens it to see that it opens takes nothing from it, and a reader
// that goes away early leaves the thread waiting for `release`, never ended by a write nobody reads.
class Pipe {
public:
    Pipe(const QString& path, QByteArray head, QByteArray repeat = {}, int times = 0) : path_(QFile::encodeName(path))
    {
        created_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (!created_) return;
        writer_ = std::thread([this, head = std::move(head), repeat = std::move(repeat), times] {
            const int fd = ::open(path_.constData(), O_RDWR | O_NONBLOCK);
            if (fd < 0) return;
            const auto put = [&](const QByteArray& bytes) {
                for (qsizetype done = 0; done < bytes.size();) {
                    if (release) return false;
                    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                    if (n > 0) done += n;
                    else if (errno == EAGAIN || errno == EINTR) ::usleep(1000);  // full: the reader has not caught up
                    else return false;
                }
                return true;
            };
            bool open = put(head);
            for (int i = 0; open && i < times; ++i) open = put(repeat);
            for (int waited = 0; open && !release && waited < 1000; ++waited) ::usleep(10000);
            ::close(fd);
        });
    }
    ~Pipe()
    {
        release = true;
        if (writer_.joinable()) writer_.join();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool created() const { return created_; }
    std::atomic<bool> release = false;

private:
    QByteArray path_;
    bool created_ = false;
    std::thread writer_;
};

}  // namespace fw::testing
