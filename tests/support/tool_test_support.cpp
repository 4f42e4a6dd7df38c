#include "tool_test_support.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace qolt2wpt::testing_support {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string open_failure(std::string_view file_name) {
    return "\x83t\x83@\x83\x43\x83\x8b\x82\xf0\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1("s + std::string(file_name) +
           ")\r\n";
}

std::string title_header(std::string_view base_name) { return "H  " + std::string(base_name) + ".WPT\r\n\r\n"; }

std::string record(std::string_view latitude, std::string_view longitude, std::string_view label) {
    return "W  _      N" + std::string(10 - std::min<std::size_t>(10, latitude.size()), ' ') + std::string(latitude) +
           " E" + std::string(11 - std::min<std::size_t>(11, longitude.size()), ' ') + std::string(longitude) +
           " 01-JAN-00 00:00:00     0 " + std::string(label) + "\r\n";
}

std::vector<std::string> command_from_environment(const char* variable, const std::string& fallback) {
    const char* command = std::getenv(variable);
    if (command == nullptr || *command == '\0') return {fallback};
    std::vector<std::string> words;
    std::string_view rest = command;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (end > 0) words.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return words;
}

fs::path temp_root() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path("/tmp");
}

temp_dir::temp_dir() {
    std::string pattern = (temp_root() / "qolt2wpt-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
}

temp_dir::~temp_dir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw fs::filesystem_error("cannot write", path, std::error_code());
}

std::optional<std::string> read_bytes(const fs::path& path) {
    if (!fs::is_regular_file(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> list_tree(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        names.push_back(fs::relative(entry.path(), dir).string() + (entry.is_symlink() ? " (link)" : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
}

int scratch_descriptor(std::string_view bytes) {
    std::string pattern = (temp_root() / "qolt2wpt-io-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw fs::filesystem_error("mkstemp", std::error_code(errno, std::generic_category()));
    ::unlink(pattern.c_str());
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count <= 0) throw fs::filesystem_error("write", std::error_code(errno, std::generic_category()));
        done += static_cast<std::size_t>(count);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string descriptor_contents(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t count;
    for (off_t offset = 0; (count = ::pread(fd, buffer, sizeof buffer, offset)) > 0; offset += count) {
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

namespace {

[[noreturn]] void fail(const char* what) {
    throw fs::filesystem_error(what, std::error_code(errno, std::generic_category()));
}

// The two ends of a new pipe, `nonblocking` the one (0 or 1) set O_NONBLOCK.
void make_pipe(int (&ends)[2], int nonblocking) {
    if (::pipe(ends) != 0) fail("pipe");
    if (nonblocking >= 0) ::fcntl(ends[nonblocking], F_SETFL, ::fcntl(ends[nonblocking], F_GETFL) | O_NONBLOCK);
}

}  // namespace

tool_process::tool_process(const std::vector<std::string>& command, const fs::path& dir, const tool_setup& setup)
    : output_(scratch_descriptor("")) {
    std::signal(SIGPIPE, SIG_IGN);
    int console = output_;
    int console_spare = -1;  // an end of the console pipe that neither side keeps
    if (setup.console != console_output::file) {
        int ends[2];
        const bool without_reader = setup.console == console_output::pipe_without_reader;
        make_pipe(ends, without_reader ? -1 : 1);
        console = ends[1];
        (without_reader ? console_spare : console_reader_) = ends[0];
    }
    int input = -1;
    switch (setup.input) {
        case standard_input::typed:
            input = scratch_descriptor(setup.typed);
            break;
        case standard_input::closed:
            break;
        case standard_input::directory:
            input = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            if (input < 0) fail("open");
            break;
        case standard_input::nonblocking_pipe_typed_late: {
            int ends[2];
            make_pipe(ends, 0);
            input = ends[0];
            typing_ = ends[1];
            break;
        }
    }
    if (console_spare >= 0) ::close(console_spare);

    // Everything the child needs is made before the fork.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // A variable named twice would leave the choice to the program's
    // lookup; the test's value replaces this process's.
    const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const bool replaced = std::any_of(setup.extra_environment.begin(), setup.extra_environment.end(),
                                          [&](const std::string& extra) { return name_of(extra) == name_of(*entry); });
        if (!replaced) environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), setup.extra_environment.begin(), setup.extra_environment.end());
    if (setup.capture_errors) errors_ = scratch_descriptor("");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string dir_name = dir.string();

    pid_ = ::fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        if (typing_ >= 0) ::close(typing_);
        if (console_reader_ >= 0) ::close(console_reader_);
        bool ready = ::chdir(dir_name.c_str()) == 0;
        if (setup.terminal >= 0) {
            ready = ready && ::setsid() >= 0 && ::ioctl(setup.terminal, TIOCSCTTY, 0) == 0 &&
                    ::dup2(setup.terminal, STDIN_FILENO) >= 0 && ::dup2(setup.terminal, STDOUT_FILENO) >= 0 &&
                    ::dup2(setup.terminal, STDERR_FILENO) >= 0;
            if (setup.terminal > STDERR_FILENO) ::close(setup.terminal);
        } else {
            ready = ready && ::dup2(console, STDOUT_FILENO) >= 0 &&
                    (input < 0 ? ::close(STDIN_FILENO) == 0 : ::dup2(input, STDIN_FILENO) >= 0);
        }
        if (ready && errors_ >= 0) ready = ::dup2(errors_, STDERR_FILENO) >= 0;
        if (ready && setup.file_size_limit) {
            const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
            ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        if (ready) ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);  // could not be started, as a shell reports it
    }
    if (input >= 0) ::close(input);
    if (console != output_) ::close(console);
}

tool_process::~tool_process() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (typing_ >= 0) ::close(typing_);
    if (console_reader_ >= 0) ::close(console_reader_);
    if (errors_ >= 0) ::close(errors_);
    ::close(output_);
}

int tool_process::wait(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t result = ::wait4(pid_, &status, WNOHANG, &usage);
        if (result == pid_) break;
        if (result < 0 && errno != EINTR) {
            std::fprintf(stderr, "wait4 failed\n");
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "the tool did not end in time and was killed\n");
            kill();
            return -1;
        }
        sample_memory();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    peak_rss_kib_ = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool tool_process::kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool tool_process::type_late(std::string_view text) {
    const ssize_t count = ::write(typing_, text.data(), text.size());
    ::close(typing_);
    typing_ = -1;
    return count == static_cast<ssize_t>(text.size());
}

std::string tool_process::read_console_late() {
    std::string bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(console_reader_, buffer, sizeof buffer)) != 0) {
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

void tool_process::print_memory(const char* what) const {
    std::printf("%s: peak RSS %ld KiB (VmHWM sampled while running), %ld KiB (wait4, includes the fork)\n", what,
                peak_hwm_kib_, peak_rss_kib_);
}

// Samples VmHWM once; nothing when the process has ended or not exec'd yet.
void tool_process::sample_memory() {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    bool is_tool = false;
    long hwm = 0;
    while (std::getline(status, line)) {
        if (line.rfind("Name:", 0) == 0) is_tool = line.find("qolt2wpt") != std::string::npos;
        if (line.rfind("VmHWM:", 0) == 0) hwm = std::atol(line.c_str() + 6);
    }
    if (is_tool) peak_hwm_kib_ = std::max(peak_hwm_kib_, hwm);
}

}  // namespace qolt2wpt::testing_support
