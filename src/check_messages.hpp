// The checker's report, in English or Japanese: the line of each finding in
// the compilers' form "FILE:LINE: warning: message [rule]", the record under
// it, the summary of each list, the errors and the usage. The texts go out
// piece by piece, each in its encoding (the Japanese texts are Shift_JIS,
// like the converter's), and the terminal turns them into what the user's
// screen shows. Writes through the caller's functions: nothing allocates or
// throws.
#pragma once

#include <cstddef>
#include <string_view>

#include "point_list_check.hpp"
#include "text_encoding.hpp"

namespace qolt2wpt {

enum class report_language { english, japanese };

// Where the report goes, a line at a time.
struct report_writer {
    // A text in `encoding`, with no control byte and no broken character.
    void (*write_text)(void* context, std::string_view text, text_encoding encoding) noexcept;
    // A file name as the user gave it.
    void (*write_file_name)(void* context, std::string_view name) noexcept;
    void (*end_line)(void* context) noexcept;
    void* context;
    report_language language;
};

// The lines of one line_report of the list `file_name`: a line per finding,
// then the record, indented, or a line saying that the converter writes
// none. A control byte or a byte that starts no character in a text the list
// holds is shown as "\xHH".
// Example: traps.qOLT.txt:7: warning: the letter S after the latitude 33.8688 is not read, ... [hemisphere-after]
//              W  _      N33.8688000 E151.2093000 01-JAN-00 00:00:00     0 Sydney
void write_line_report(const report_writer& out, std::string_view file_name, const line_report& report) noexcept;

// "FILE: 7 waypoints, 0 warnings, 0 notes".
void write_summary(const report_writer& out, std::string_view file_name, const check_totals& totals) noexcept;

// "FILE: error: cannot open the file".
void write_cannot_open(const report_writer& out, std::string_view file_name) noexcept;

// "FILE: error: the list could not be read to its end".
void write_read_failed(const report_writer& out, std::string_view file_name) noexcept;

// "qolt2wpt-check: error: unknown option OPTION (see --help)".
void write_unknown_option(const report_writer& out, std::string_view option) noexcept;

// How to call the checker; with `with_drop_hint`, how to drop lists on the .exe.
void write_usage(const report_writer& out, bool with_drop_hint) noexcept;

// "qolt2wpt-check VERSION".
void write_version(const report_writer& out, std::string_view version) noexcept;

// The last line of a window that closes when the checker ends: press Enter.
void write_press_enter(const report_writer& out) noexcept;

}  // namespace qolt2wpt
