// qolt2wpt-check: tells, line by line, what qolt2wpt will make of point
// lists, where that differs from what they say. Reads the lists through the
// converter's own code and never writes any file.
//
// Exit status: 0 when no list has a warning (notes alone leave it 0), 1 when
// one has, 2 when a file cannot be read or no file is given.
#include <cstring>
#include <string_view>

#include "check_messages.hpp"
#include "check_terminal.hpp"
#include "line_reader.hpp"
#include "platform.hpp"
#include "point_list.hpp"
#include "point_list_check.hpp"

#ifndef QOLT2WPT_VERSION
#error "QOLT2WPT_VERSION names the version (CMakeLists.txt defines it)"
#endif

namespace qolt2wpt {
namespace {

constexpr int exit_clean = 0;
constexpr int exit_warnings = 1;
constexpr int exit_trouble = 2;

constexpr std::string_view list_suffix = point_list_suffix;

// Where the report goes, and where errors go.
struct writers {
    report_writer report;
    report_writer errors;
};

struct report_context {
    report_writer out;
    std::string_view file_name;
};

void report_line(void* context, const line_report& report) noexcept {
    const auto& where = *static_cast<report_context*>(context);
    write_line_report(where.out, where.file_name, report);
}

// Opens the list `name` names, or NAME.qOLT.txt where nothing is called
// NAME, as the converter's prompt takes a base name. `name` has room for
// the suffix after it; on return it holds the name of the file opened.
bool open_list(char* name, std::size_t length, platform_file* file) {
    if (open_named_file(name, file)) return true;
    if (!named_file_is_missing(name)) return false;
    std::memcpy(name + length, list_suffix.data(), list_suffix.size() + 1);
    if (open_named_file(name, file)) return true;
    name[length] = '\0';
    return false;
}

// Checks one list and writes its report; returns its exit status.
int check_file(const writers& out, char* name, std::size_t length) {
    platform_file file;
    if (!open_list(name, length, &file)) {
        write_cannot_open(out.errors, {name, length});
        return exit_trouble;
    }
    report_context context{out.report, {name, std::strlen(name)}};
    unsigned char buffer[64 * 1024];
    line_reader input = start_line_reader(read_from_platform_file, &file, buffer, sizeof buffer);
    const check_totals totals = check_point_list(input, report_line, &context);
    platform_close(file);  // read only: its result does not matter
    write_summary(out.report, context.file_name, totals);
    if (totals.read_failed) {
        write_read_failed(out.errors, context.file_name);
        return exit_trouble;
    }
    return totals.warnings > 0 ? exit_warnings : exit_clean;
}

// What the command line asks for, its options read wherever they stand
// before "--", as command-line programs read them.
enum class request {
    check,    // check the files named
    help,     // --help
    version,  // --version
    wrong,    // an unknown option: the first is named
};

request read_options(const command_line& arguments, char* buffer, std::string_view* unknown) {
    for (int i = 1; i < arguments.count; ++i) {
        const std::string_view argument = command_line_argument(arguments, i, buffer);
        if (argument == "--") break;
        if (argument == "--help") return request::help;
        if (argument == "--version") return request::version;
        if (argument.size() > 1 && argument[0] == '-') {
            *unknown = argument;
            return request::wrong;
        }
    }
    return request::check;
}

int check_files(const writers& out, const command_line& arguments) {
    // Each name, and room for the suffix the converter's prompt adds.
    static_assert(argument_capacity > list_suffix.size());
    char name[argument_capacity + list_suffix.size()];
    std::string_view unknown;
    switch (read_options(arguments, name, &unknown)) {
        case request::help:
            write_usage(out.report, lists_can_be_dropped);
            return exit_clean;
        case request::version:
            write_version(out.report, QOLT2WPT_VERSION);
            return exit_clean;
        case request::wrong:
            write_unknown_option(out.errors, unknown);
            return exit_trouble;
        case request::check:
            break;
    }
    bool options_end = false;
    int files = 0;
    int status = exit_clean;
    for (int i = 1; i < arguments.count; ++i) {
        const std::string_view argument = command_line_argument(arguments, i, name);
        if (!options_end && argument == "--") {
            options_end = true;
            continue;
        }
        int file_status = exit_trouble;
        if (argument.size() >= argument_capacity) {
            // Longer than any path a system takes (Linux passes arguments of
            // up to 128 KiB): no file has that name.
            write_cannot_open(out.errors, argument);
        } else {
            if (argument.data() != name) std::memcpy(name, argument.data(), argument.size() + 1);
            file_status = check_file(out, name, argument.size());
        }
        status = file_status > status ? file_status : status;
        ++files;
    }
    if (files == 0) {
        write_usage(out.errors, lists_can_be_dropped);
        return exit_trouble;
    }
    return status;
}

int run(const command_line& arguments) {
    terminal screen;
    start_terminal(screen);
    const writers out{terminal_writer(screen.report), terminal_writer(screen.errors)};
    const int status = check_files(out, arguments);
    if (window_closes_at_exit()) {
        write_press_enter(out.report);
        wait_for_enter();
    }
    finish_terminal(screen);
    return status;
}

}  // namespace
}  // namespace qolt2wpt

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return qolt2wpt::run({argc, reinterpret_cast<const void* const*>(argv)}); }
#else
int main(int argc, char** argv) { return qolt2wpt::run({argc, reinterpret_cast<const void* const*>(argv)}); }
#endif
