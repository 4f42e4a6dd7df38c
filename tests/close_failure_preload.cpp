// Loaded into the tool with LD_PRELOAD by fault_injection_test: makes close()
// report EIO for the descriptor of any file whose path ends in the suffix
// named by QOLT2WPT_FAIL_CLOSE_SUFFIX, after really closing it, as a network
// or quota-limited file system may report a delayed write error at close.
// Everything else goes to the C library's close unchanged, so the tool runs
// its real close path.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool path_ends_with(int fd, const char* suffix) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path);
    const std::size_t suffix_length = std::strlen(suffix);
    return length > 0 && static_cast<std::size_t>(length) >= suffix_length &&
           std::memcmp(path + length - static_cast<ssize_t>(suffix_length), suffix, suffix_length) == 0;
}

}  // namespace

extern "C" int close(int fd) {
    using close_function = int (*)(int);
    static const auto real_close = reinterpret_cast<close_function>(::dlsym(RTLD_NEXT, "close"));
    const char* suffix = std::getenv("QOLT2WPT_FAIL_CLOSE_SUFFIX");
    const bool fail = suffix != nullptr && *suffix != '\0' && path_ends_with(fd, suffix);
    const int result = real_close(fd);
    if (!fail || result != 0) return result;
    errno = EIO;
    return -1;
}
