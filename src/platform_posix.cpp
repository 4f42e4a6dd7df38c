// Raw file and console access through POSIX descriptors.
//
// Defensive checks, handled but never met in the tests: EINTR retries (the
// tool installs no signal handler, though a stopped and continued process
// may still see one), and failures of fstat, ftruncate or poll on a
// descriptor that is open and valid, which need a broken system.
#include "platform.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qolt2wpt {
namespace {

int descriptor_of(platform_file file) { return static_cast<int>(file.handle); }

// A descriptor left non-blocking by whoever started the tool answers EAGAIN
// where a blocking one would wait: wait for it here. Returns false when the
// wait itself fails.
bool wait_until_ready(int fd, short events) {
    pollfd ready{fd, events, 0};
    for (;;) {
        if (::poll(&ready, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

// POSIX lets the two codes differ; on Linux they are one value.
bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// One file, whatever name it was opened by: the same device and inode.
bool is_same_file(const struct stat& opened, platform_file keep) {
    struct stat kept {};
    return ::fstat(descriptor_of(keep), &kept) == 0 && opened.st_dev == kept.st_dev && opened.st_ino == kept.st_ino;
}

bool empty_file(int fd) {
    for (;;) {
        if (::ftruncate(fd, 0) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Makes the opened output ready to write: a regular file is emptied, unless
// it is `keep` itself; a device or a pipe is used as it is, since only a
// regular file can be emptied and lost. False when it may not be used.
bool prepare_output(int fd, platform_file keep) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return false;
    if (!S_ISREG(status.st_mode)) return true;
    return !is_same_file(status, keep) && empty_file(fd);
}

}  // namespace

void platform_make_refused_writes_fail() noexcept {
    std::signal(SIGPIPE, SIG_IGN);  // the write fails with EPIPE instead
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
}

bool platform_open_for_reading(const char* name, platform_file* file) noexcept {
    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // A directory opens fine on POSIX, but every read of it fails, so the
    // line loop would never meet the end of the file.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd);
        return false;
    }
    file->handle = fd;
    return true;
}

bool platform_open_for_writing(const char* name, platform_file keep, platform_file* file) noexcept {
    // Opened without O_TRUNC: whether the file may be emptied is decided on
    // the open file, then ftruncate empties it.
    int fd;
    do {
        fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    if (!prepare_output(fd, keep)) {
        ::close(fd);
        return false;
    }
    file->handle = fd;
    return true;
}

std::ptrdiff_t platform_read(platform_file file, unsigned char* buffer, std::size_t capacity) noexcept {
    const int fd = descriptor_of(file);
    for (;;) {
        const ssize_t count = ::read(fd, buffer, capacity);
        if (count >= 0) return count;
        if (errno == EINTR) continue;
        if (!would_block(errno) || !wait_until_ready(fd, POLLIN)) return -1;
    }
}

bool platform_write_all(platform_file file, const unsigned char* bytes, std::size_t length) noexcept {
    const int fd = descriptor_of(file);
    while (length > 0) {
        const ssize_t count = ::write(fd, bytes, length);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && would_block(errno)) {
            if (!wait_until_ready(fd, POLLOUT)) return false;
            continue;
        }
        if (count <= 0) return false;
        bytes += count;
        length -= static_cast<std::size_t>(count);
    }
    return true;
}

bool platform_close(platform_file file) noexcept {
    // After close fails with EINTR, POSIX leaves the descriptor's state
    // unspecified; Linux has closed it, and a retry could close a descriptor
    // that another thread has just been given. So it is never retried. Any
    // error means the last writes may be lost.
    return ::close(descriptor_of(file)) == 0;
}

platform_file platform_standard_input() noexcept { return platform_file{STDIN_FILENO}; }

platform_file platform_standard_output() noexcept { return platform_file{STDOUT_FILENO}; }

platform_file platform_standard_error() noexcept { return platform_file{STDERR_FILENO}; }

bool platform_is_terminal(platform_file file) noexcept { return ::isatty(descriptor_of(file)) == 1; }

}  // namespace qolt2wpt
