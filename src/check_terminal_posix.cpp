// The checker's command line, files and terminal on POSIX: file names are
// bytes as given, and the report is converted with iconv into the encoding
// of the user's locale.
#include "check_terminal.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>

namespace qolt2wpt {
namespace {

constexpr std::intptr_t pass_through = -1;

iconv_t converter_of(std::intptr_t handle) { return reinterpret_cast<iconv_t>(handle); }

// The locale's name as the environment sets it for messages.
std::string_view messages_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// The encoding of the user's locale; from the locale's name when the
// locale itself is not installed ("ja_JP.UTF-8" -> "UTF-8").
std::string_view locale_encoding(bool locale_applied, std::string_view name, char* buffer, std::size_t capacity) {
    if (locale_applied) return nl_langinfo(CODESET);
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return "ANSI_X3.4-1968";
    std::string_view encoding = name.substr(dot + 1);
    encoding = encoding.substr(0, encoding.find('@'));
    if (encoding.empty() || encoding.size() >= capacity) return "ANSI_X3.4-1968";
    std::memcpy(buffer, encoding.data(), encoding.size());
    buffer[encoding.size()] = '\0';
    return {buffer, encoding.size()};
}

bool is_utf8_name(std::string_view encoding) {
    return encoding == "UTF-8" || encoding == "utf-8" || encoding == "UTF8" || encoding == "utf8";
}

bool is_ascii_name(std::string_view encoding) {
    return encoding == "ANSI_X3.4-1968" || encoding == "ASCII" || encoding == "US-ASCII";
}

// An iconv conversion from `from` into `to`; pass_through when none is to be
// had (the same encoding, or one iconv does not know).
std::intptr_t open_converter(const char* to, const char* from) {
    const iconv_t converter = iconv_open(to, from);
    return converter == reinterpret_cast<iconv_t>(-1) ? pass_through : reinterpret_cast<std::intptr_t>(converter);
}

void write_out(terminal_stream& stream) {
    terminal& screen = *stream.screen;
    platform_write_all(stream.file, reinterpret_cast<const unsigned char*>(screen.bytes), screen.byte_count);
    screen.byte_count = 0;
}

void append(terminal_stream& stream, std::string_view bytes) {
    terminal& screen = *stream.screen;
    while (!bytes.empty()) {
        if (screen.byte_count == sizeof screen.bytes) write_out(stream);
        const std::size_t take = std::min(bytes.size(), sizeof screen.bytes - screen.byte_count);
        std::memcpy(screen.bytes + screen.byte_count, bytes.data(), take);
        screen.byte_count += take;
        bytes.remove_prefix(take);
    }
}

// A character the locale's encoding cannot show, as its bytes in "\xHH".
void append_escaped(terminal_stream& stream, std::string_view bytes) {
    for (const char c : bytes) {
        const std::array<char, 4> escaped = escaped_byte(static_cast<unsigned char>(c));
        append(stream, {escaped.data(), escaped.size()});
    }
}

void write_text(void* context, std::string_view text, text_encoding encoding) noexcept {
    auto& stream = *static_cast<terminal_stream*>(context);
    terminal& screen = *stream.screen;
    const std::intptr_t handle = encoding == text_encoding::utf8 ? screen.from_utf8 : screen.from_shift_jis;
    if (handle == pass_through) {
        append(stream, text);
        return;
    }
    iconv_t converter = converter_of(handle);
    char* in = const_cast<char*>(text.data());  // iconv's interface; it reads only
    std::size_t in_left = text.size();
    while (in_left > 0) {
        if (screen.byte_count + 16 > sizeof screen.bytes) write_out(stream);
        char* out = screen.bytes + screen.byte_count;
        std::size_t out_left = sizeof screen.bytes - screen.byte_count;
        const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
        screen.byte_count = sizeof screen.bytes - out_left;
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // A character the locale's encoding lacks (or one iconv refuses):
        // its bytes, escaped, and on with the next.
        const std::string_view rest(in, in_left);
        const std::size_t length = std::max<std::size_t>(character_length(rest, encoding), 1);
        append_escaped(stream, rest.substr(0, length));
        in += length;
        in_left -= length;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
}

void write_file_name(void* context, std::string_view name) noexcept {
    auto& stream = *static_cast<terminal_stream*>(context);
    // The name's bytes are in the locale's encoding already; only control
    // bytes, which would move the cursor, are escaped.
    for (std::size_t start = 0; start < name.size();) {
        std::size_t end = start;
        while (end < name.size() && static_cast<unsigned char>(name[end]) >= 0x20 && name[end] != 0x7F) ++end;
        append(stream, name.substr(start, end - start));
        if (end < name.size()) append_escaped(stream, name.substr(end, 1));
        start = end + 1;
    }
}

void end_line(void* context) noexcept {
    auto& stream = *static_cast<terminal_stream*>(context);
    append(stream, "\n");
    write_out(stream);
}

}  // namespace

std::string_view command_line_argument(const command_line& arguments, int index, char*) noexcept {
    return static_cast<const char*>(arguments.values[index]);
}

bool open_named_file(const char* name, platform_file* file) noexcept { return platform_open_for_reading(name, file); }

bool named_file_is_missing(const char* name) noexcept {
    struct stat status {};
    return ::lstat(name, &status) != 0 && errno == ENOENT;
}

void start_terminal(terminal& screen) noexcept {
    screen.report = terminal_stream{&screen, platform_standard_output(), false};
    screen.errors = terminal_stream{&screen, platform_standard_error(), false};
    screen.byte_count = 0;
    screen.wide_count = 0;
    const bool applied = std::setlocale(LC_ALL, "") != nullptr;
    const std::string_view name = messages_locale();
    char buffer[64];
    const std::string_view encoding = locale_encoding(applied, name, buffer, sizeof buffer);
    // Japanese where the locale says so and its encoding can show it.
    const bool japanese = name.starts_with("ja") && !is_ascii_name(encoding);
    screen.language = japanese ? report_language::japanese : report_language::english;
    char target[80];
    const std::size_t length = std::min(encoding.size(), sizeof target - 1);
    std::memcpy(target, encoding.data(), length);
    target[length] = '\0';
    // Characters the encoding lacks are escaped (write_text), not dropped.
    screen.from_shift_jis = open_converter(target, "CP932");
    screen.from_utf8 = is_utf8_name(encoding) ? pass_through : open_converter(target, "UTF-8");
    if (japanese && screen.from_shift_jis == pass_through) screen.language = report_language::english;
}

void finish_terminal(terminal& screen) noexcept {
    if (screen.byte_count > 0) write_out(screen.report);
    for (const std::intptr_t handle : {screen.from_shift_jis, screen.from_utf8}) {
        if (handle != pass_through) iconv_close(converter_of(handle));
    }
}

report_writer terminal_writer(terminal_stream& stream) noexcept {
    return report_writer{write_text, write_file_name, end_line, &stream, stream.screen->language};
}

bool window_closes_at_exit() noexcept { return false; }

void wait_for_enter() noexcept {}

}  // namespace qolt2wpt
