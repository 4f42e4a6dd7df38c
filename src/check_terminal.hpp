// Where the checker meets the system: its command line, the point lists it
// names, and the user's terminal, whose language and encoding the report
// takes. Unlike the converter, whose dialogue is the same Shift_JIS bytes
// everywhere, the checker speaks the user's language:
//   - on Linux, the locale's (LC_ALL, LC_MESSAGES, LANG: Japanese for "ja"),
//     in the locale's encoding;
//   - on Windows, the user's display language, through WriteConsoleW on a
//     console and in the ANSI code page when redirected.
// check_terminal_posix.cpp and check_terminal_windows.cpp implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check_messages.hpp"
#include "platform.hpp"

namespace qolt2wpt {

// Whether lists can be dropped on the program to be checked: on Windows,
// Explorer starts it with their full names as arguments, so the usage says so.
#ifdef _WIN32
constexpr bool lists_can_be_dropped = true;
#else
constexpr bool lists_can_be_dropped = false;
#endif

// The arguments as the entry point got them: char** on POSIX, wchar_t** on
// Windows (the wide-character command line, so that any name survives).
struct command_line {
    int count;
    const void* const* values;
};

// The longest argument, in UTF-8 on Windows: 32767 UTF-16 units, each at
// most 3 bytes.
constexpr std::size_t argument_capacity = 3 * 32767 + 1;

// Argument `index` (1 for the first after the program), NUL-terminated in
// `buffer` when it must be converted: as given on POSIX, UTF-8 on Windows.
std::string_view command_line_argument(const command_line& arguments, int index, char* buffer) noexcept;

// Opens the point list an argument names (as command_line_argument gives
// it; NUL-terminated). Refuses a directory.
bool open_named_file(const char* name, platform_file* file) noexcept;

// True when nothing at all has the name: then NAME.qOLT.txt is tried.
bool named_file_is_missing(const char* name) noexcept;

struct terminal;

// Standard output, for the report, or standard error, for errors and the
// usage after a wrong command line.
struct terminal_stream {
    terminal* screen;
    platform_file file;
    bool console;  // Windows: a console, written to with WriteConsoleW
};

struct terminal {
    terminal_stream report;
    terminal_stream errors;
    report_language language;
    // POSIX: the iconv conversions from Shift_JIS and from UTF-8 into the
    // locale's encoding; -1 where the text passes as it is.
    std::intptr_t from_shift_jis;
    std::intptr_t from_utf8;
    // One line of the report in the terminal's form: bytes on POSIX and for
    // a redirected Windows output, UTF-16 units for a Windows console.
    char bytes[16384];
    std::size_t byte_count;
    wchar_t wide[8192];
    std::size_t wide_count;
};

// Learns the language and encoding from the environment.
void start_terminal(terminal& screen) noexcept;
void finish_terminal(terminal& screen) noexcept;

// The report_writer that writes to `stream` (screen.report or screen.errors).
report_writer terminal_writer(terminal_stream& stream) noexcept;

// True when the checker's console window is its own (double-clicked, or
// lists dropped on the .exe), so that it closes as the checker ends; always
// false on POSIX, where a terminal outlives the program.
bool window_closes_at_exit() noexcept;

// Waits until the user presses Enter in the console.
void wait_for_enter() noexcept;

}  // namespace qolt2wpt
