/* A disk that writes slowly, for the private Firebird server of the tests: loaded into the server's process, it makes
 * every page the engine writes wait the milliseconds written in the file FISCORA_SLOW_DISK names (none while it says
 * 0 or is missing), read again at each write so that a test can slow the disk down and speed it up as the server
 * runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static long delayMs(void)
{
    const char* file = getenv("FISCORA_SLOW_DISK");
    if (!file) return 0;
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {0};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    return got > 0 ? atol(text) : 0;
}

static void waitForTheDisk(void)
{
    const long ms = delayMs();
    if (ms <= 0) return;
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0) {}
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    static ssize_t (*written)(int, const void*, size_t, off_t);
    if (!written) written = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
    waitForTheDisk();
    return written(fd, data, size, offset);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static ssize_t (*written)(int, const void*, size_t, off_t);
    if (!written) written = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    waitForTheDisk();
    return written(fd, data, size, offset);
}
