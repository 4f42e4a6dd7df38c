// What the tests that run the built tool share: the launcher that starts it,
// the console texts and waypoint lines it writes, scratch directories and
// files, and reading and writing whole files byte for byte. Linux only: the
// Windows suite runs these tests as Linux programs against the .exe.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qolt2wpt::testing_support {

// Console texts are Shift_JIS, and every line ends in CR LF. They are inline
// variables so that a test's own constants may be built from them at start-up.
//
// "ZR.qOLT.txtからWPTファイルを生成します": Generates a WPT file from ZR.qOLT.txt.
inline const std::string banner =
    "ZR.qOLT.txt\x82\xa9\x82\xe7WPT\x83t\x83@\x83\x43\x83\x8b\x82\xf0\x90\xb6\x90\xac\x82\xb5\x82\xdc\x82\xb7\r\n";
// "Input file (".qOLT.txt"はいりません) >> ": Input file (the .qOLT.txt suffix
// is not to be typed). No line end: the name is typed after it.
inline const std::string prompt = "Input file (\".qOLT.txt\"\x82\xcd\x82\xa2\x82\xe8\x82\xdc\x82\xb9\x82\xf1) >> ";

// "ファイルを開けません(name)": Cannot open the file (name); the name is the
// full file name, suffix included, as the tool tried to open it.
std::string open_failure(std::string_view file_name);

// The waypoint file's first two lines: the title naming the file as typed, then
// an empty line.
std::string title_header(std::string_view base_name);

// The column header the tool writes before the records of each label.
inline const std::string column_header = "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT  DESCRIPTION\r\n";

// One waypoint record, the numbers right-aligned in their columns as the tool
// lays them out, so long expectations can be built instead of spelt out.
std::string record(std::string_view latitude, std::string_view longitude, std::string_view label);

// The command that runs a program under test: the words of the environment
// variable `variable` (split on spaces, e.g. "wine /path/qolt2wpt.exe"),
// or the program at `fallback` where the variable is unset or empty.
std::vector<std::string> command_from_environment(const char* variable, const std::string& fallback);

// Where scratch directories and files go: $TMPDIR, so a run can be pointed at
// another file system, else /tmp.
std::filesystem::path temp_root();

// A fresh directory, removed with everything in it at the end of the test, so
// every run of the tool starts in an empty working directory.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `path` exactly (binary: no line-end translation), so the
// tool sees the very bytes the test means.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// The bytes of a regular file, or nothing when there is no such file, so a
// missing output and an empty one are told apart.
std::optional<std::string> read_bytes(const std::filesystem::path& path);

// Every path under `dir`, relative to it, sorted, symbolic links marked
// " (link)": compared before and after a run, it shows anything the tool
// created, removed or replaced.
std::vector<std::string> list_tree(const std::filesystem::path& dir);

// A descriptor on an unnamed scratch file holding `bytes`, positioned at 0:
// a standard input or output for the tool that is a plain file, not a terminal
// or a pipe, and leaves nothing behind.
int scratch_descriptor(std::string_view bytes);

// Everything in the file behind `fd`, read from offset 0 whatever its position,
// so the tool's console output can be read after it has written it.
std::string descriptor_contents(int fd);

// What the tool's standard input is.
enum class standard_input {
    typed,                        // a scratch file holding tool_setup::typed
    closed,                       // no descriptor 0 at all
    directory,                    // the working directory, whose reads fail
    nonblocking_pipe_typed_late,  // an O_NONBLOCK pipe, typed into by type_late()
};

// Where the tool's standard output goes.
enum class console_output {
    file,                 // a scratch file, read back by console()
    pipe_without_reader,  // a pipe whose reader has gone: every write fails
    nonblocking_pipe,     // an O_NONBLOCK pipe, read by read_console_late()
};

// How the tool is started, beyond its command and working directory.
struct tool_setup {
    std::string typed;
    standard_input input = standard_input::typed;
    std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE, in bytes
    // "NAME=value" entries added to this process's own, each in place of
    // this process's entry of the same name.
    std::vector<std::string> extra_environment;
    console_output console = console_output::file;
    // The slave side of a pseudo-terminal, or -1: standard input, output and
    // error are then that terminal, the controlling terminal of a session of
    // the tool's own, and `input` and `console` do not count. The test closes
    // its copy once the tool has started.
    int terminal = -1;
    // Standard error into a scratch file, read back by errors(); otherwise
    // the test's own.
    bool capture_errors = false;
};

// The tool started as a shell starts it: SIGPIPE and SIGXFSZ at their
// defaults, whatever this process does with them (an ignored one would pass
// through exec and hide whether the tool copes itself). Ignores SIGPIPE in
// this process: the test writes into pipes the tool may have left. Killed
// at the end of the test if it is still running.
class tool_process {
public:
    // `command`: the program, found as a shell finds it, and its arguments.
    tool_process(const std::vector<std::string>& command, const std::filesystem::path& dir, const tool_setup& setup);
    ~tool_process();
    tool_process(const tool_process&) = delete;
    tool_process& operator=(const tool_process&) = delete;

    // Waits for the end; the exit status (0-255; 127 when the tool could not
    // be started), 128 + the signal after a signal, as a shell reports them,
    // or -1 when the time ran out and the tool was killed. The generous
    // limit only keeps a hung tool from stalling the run.
    int wait(std::chrono::seconds limit = std::chrono::seconds(120));

    // Kills the running tool and waits for it; false when it had ended
    // before the signal.
    bool kill();

    // For standard_input::nonblocking_pipe_typed_late: types `text` into the
    // pipe, then closes it, as a user who types the name and then Ctrl-D.
    // False when the pipe did not take it all.
    bool type_late(std::string_view text);

    // For console_output::nonblocking_pipe: everything the tool writes to
    // standard output, read until it closes the pipe.
    std::string read_console_late();

    // For console_output::file: everything the tool wrote to standard output.
    std::string console() const { return descriptor_contents(output_); }

    // With tool_setup::capture_errors: everything it wrote to standard error.
    std::string errors() const { return errors_ >= 0 ? descriptor_contents(errors_) : std::string(); }

    // The tool's own peak memory, from VmHWM sampled while wait() waited;
    // wait4's figure, the fallback, also counts the test's pages the child
    // held between fork and exec.
    long peak_rss_kib() const { return peak_hwm_kib_ > 0 ? peak_hwm_kib_ : peak_rss_kib_; }
    void print_memory(const char* what) const;

private:
    int output_;
    int errors_ = -1;
    int typing_ = -1;          // the write end of the pipe typed into late
    int console_reader_ = -1;  // the read end of a standard output pipe
    pid_t pid_ = -1;
    long peak_rss_kib_ = 0;
    long peak_hwm_kib_ = 0;

    void sample_memory();
};

}  // namespace qolt2wpt::testing_support
