// The checker's command line, files and console on Windows: arguments come
// from the wide-character command line and files open by their UTF-16
// names, so names with spaces or characters beyond the ANSI code page work,
// as Explorer passes them when lists are dropped on the .exe. The report is
// written in UTF-16 to a console, and in the ANSI code page elsewhere.
#include "check_terminal.hpp"

#include "windows_api.hpp"

#include <algorithm>

namespace qolt2wpt {
namespace {

// Code page 932 is Shift_JIS as Japanese Windows writes it.
constexpr UINT shift_jis_code_page = 932;

HANDLE handle_of(platform_file file) { return reinterpret_cast<HANDLE>(file.handle); }

int size_as_int(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, 1 << 30)); }

// The UTF-16 form of a UTF-8 name, NUL-terminated; false when it does not
// fit (no Windows path is that long).
bool wide_name(const char* name, wchar_t* buffer, int capacity) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, buffer, capacity) > 0;
}

constexpr int wide_name_capacity = 32768;

// UTF-16 units held before they are written: at most 3 bytes each in any
// ANSI code page, so that they always fit terminal::bytes.
constexpr std::size_t held_units = 4096;
static_assert(held_units + 2 <= sizeof(terminal::wide) / sizeof(wchar_t) &&
              3 * (held_units + 2) <= sizeof(terminal::bytes));

void write_out(terminal_stream& stream) {
    terminal& screen = *stream.screen;
    const HANDLE output = handle_of(stream.file);
    if (stream.console) {
        DWORD written = 0;
        WriteConsoleW(output, screen.wide, static_cast<DWORD>(screen.wide_count), &written, nullptr);
    } else {
        const int size = WideCharToMultiByte(CP_ACP, 0, screen.wide, static_cast<int>(screen.wide_count), screen.bytes,
                                             sizeof screen.bytes, nullptr, nullptr);
        platform_write_all(stream.file, reinterpret_cast<const unsigned char*>(screen.bytes),
                           static_cast<std::size_t>(size));
    }
    screen.wide_count = 0;
}

// Appends `text` in `code_page`, converted to UTF-16, writing the line out
// first where it would not fit.
void append(terminal_stream& stream, std::string_view text, UINT code_page) {
    terminal& screen = *stream.screen;
    while (!text.empty()) {
        // Each byte gives at most one UTF-16 unit.
        std::size_t take = std::min<std::size_t>(text.size(), held_units / 2);
        // Never inside a character: Shift_JIS and UTF-8 both say where one ends.
        const text_encoding encoding = code_page == CP_UTF8 ? text_encoding::utf8 : text_encoding::shift_jis;
        if (take < text.size()) {
            std::size_t whole = 0;
            while (whole < take) whole += std::max<std::size_t>(character_length(text.substr(whole), encoding), 1);
            take = std::min(whole, text.size());
        }
        if (screen.wide_count + take > held_units) write_out(stream);
        const int size =
            MultiByteToWideChar(code_page, 0, text.data(), size_as_int(take), screen.wide + screen.wide_count,
                                static_cast<int>(std::size(screen.wide) - screen.wide_count));
        screen.wide_count += static_cast<std::size_t>(std::max(size, 0));
        text.remove_prefix(take);
    }
}

void write_text(void* context, std::string_view text, text_encoding encoding) noexcept {
    append(*static_cast<terminal_stream*>(context), text,
           encoding == text_encoding::utf8 ? CP_UTF8 : shift_jis_code_page);
}

void write_file_name(void* context, std::string_view name) noexcept {
    append(*static_cast<terminal_stream*>(context), name, CP_UTF8);
}

void end_line(void* context) noexcept {
    auto& stream = *static_cast<terminal_stream*>(context);
    terminal& screen = *stream.screen;
    // A console moves to the next line at LF; a file or a pipe on Windows
    // ends its lines in CR LF.
    if (!stream.console) screen.wide[screen.wide_count++] = L'\r';
    screen.wide[screen.wide_count++] = L'\n';
    write_out(stream);
}

bool is_console(platform_file file) {
    DWORD mode = 0;
    return GetConsoleMode(handle_of(file), &mode) != 0;
}

}  // namespace

std::string_view command_line_argument(const command_line& arguments, int index, char* buffer) noexcept {
    const auto* wide = static_cast<const wchar_t*>(arguments.values[index]);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, buffer, static_cast<int>(argument_capacity), nullptr, nullptr);
    if (size <= 0) {
        buffer[0] = '\0';
        return {};
    }
    return {buffer, static_cast<std::size_t>(size - 1)};
}

bool open_named_file(const char* name, platform_file* file) noexcept {
    wchar_t wide[wide_name_capacity];
    if (!wide_name(name, wide, wide_name_capacity)) return false;
    const HANDLE handle = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    *file = platform_file{reinterpret_cast<std::intptr_t>(handle)};
    return true;
}

bool named_file_is_missing(const char* name) noexcept {
    wchar_t wide[wide_name_capacity];
    if (!wide_name(name, wide, wide_name_capacity)) return false;
    if (GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void start_terminal(terminal& screen) noexcept {
    const platform_file output = platform_standard_output();
    const platform_file error = platform_standard_error();
    screen.report = terminal_stream{&screen, output, is_console(output)};
    screen.errors = terminal_stream{&screen, error, is_console(error)};
    screen.language = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? report_language::japanese
                                                                                 : report_language::english;
    screen.from_shift_jis = -1;
    screen.from_utf8 = -1;
    screen.byte_count = 0;
    screen.wide_count = 0;
}

void finish_terminal(terminal& screen) noexcept {
    if (screen.wide_count > 0) write_out(screen.report);
}

report_writer terminal_writer(terminal_stream& stream) noexcept {
    return report_writer{write_text, write_file_name, end_line, &stream, stream.screen->language};
}

bool window_closes_at_exit() noexcept {
    // The processes attached to the console: the checker alone when Windows
    // made the console for it, as it does for a double-click or a drop.
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void wait_for_enter() noexcept {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    wchar_t typed = 0;
    DWORD count = 0;
    while (ReadConsoleW(input, &typed, 1, &count, nullptr) && count == 1 && typed != L'\r' && typed != L'\n') {
    }
}

}  // namespace qolt2wpt
