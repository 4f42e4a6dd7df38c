// Checking a point list before it is converted: line by line, what the
// converter will make of it, and where that differs from what the list says.
//
// Every line goes through the converter's own reading code (the line read
// of line_reader.hpp, read_line_content of point_list.hpp, the record writer
// of waypoint_file.hpp), so the verdict is the converter's, not a guess;
// what a person reads in the line comes from line_as_written.hpp. Each rule
// is one row of the table in point_list_check.cpp.
//
// Nothing allocates or throws; the findings go to the caller's function as
// each line is checked, and the list is read once, in constant memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "line_reader.hpp"
#include "text_encoding.hpp"

namespace qolt2wpt {

enum class finding_kind {
    warning,  // the converter will write something other than what the line says, or nothing
    note,     // the record is what the line says, but may surprise whoever reads it
};

// One per rule, in the order the rules run.
enum class rule_id : unsigned char {
    utf16,                // the list is UTF-16: no line holds "Label" or "Data" as bytes
    cr_line_ends,         // lines end in CR alone: the list is one long line to the converter
    utf8_bom,             // a UTF-8 byte order mark shifts the first line
    ctrl_z_line_dropped,  // a line that ends at a Ctrl-Z without a line end is dropped
    last_line_dropped,    // the last line, without a line end, is dropped
    after_ctrl_z,         // lines after a Ctrl-Z are never read
    lone_cr,              // a CR alone inside a line: editors break the line there, the converter does not
    nul_byte,             // a NUL byte ends the line's text for the converter
    long_line,            // a line over 255 bytes is read in pieces of 255
    label_and_data,       // a line with both words is a Label line and a waypoint
    keyword_indented,     // an indented Label or Data line is read from the wrong bytes
    keyword_inside,       // "Label" or "Data" inside a line makes it a Label or Data line
    keyword_case,         // "data" or "LABEL" at a line's start: the line is ignored
    label_start,          // the label is read from another byte than where it starts
    no_coordinates,       // a Data line without numbers: a waypoint at 0, 0
    no_longitude,         // a Data line with one number: the longitude is 0
    full_width,           // full-width digits or signs are not read
    decimal_comma,        // decimal commas split the numbers
    hemisphere_before,    // a hemisphere letter before a number: the number reads as 0
    hemisphere_after,     // S or W after a number: the sign is lost
    not_comma_separated,  // no comma between the numbers: the longitude is misread
    latitude_misread,     // the latitude is read from another byte than where it starts
    longitude_misread,    // the longitude is not the number after the comma
    latitude_range,       // a latitude outside -90 to 90
    longitude_range,      // a longitude outside -180 to 180
    data_before_label,    // waypoints before the first Label line have no description
    no_data_line,         // no Data line at all: no waypoint
    utf8_label,           // a label in UTF-8, where Shift_JIS is expected
    columns_shift,        // a number wider than its columns moves the rest of its record
    count
};

// The name the report shows for a rule ("hemisphere-after"), and its kind.
std::string_view rule_name(rule_id rule) noexcept;
finding_kind rule_kind(rule_id rule) noexcept;

// A text a message names: a number as written or read, a label, a keyword.
struct finding_text {
    std::string_view bytes;
    text_encoding encoding;
};

// One finding: a rule that holds for a line, and the texts and numbers its
// message names (each rule's message says which, in check_messages.cpp).
struct finding {
    rule_id rule;
    finding_text texts[4];
    std::size_t numbers[2];
    // Room for texts made for the message (a suggested number with its sign).
    char scratch[64];
};

// What the converter writes for a line a finding concerns.
enum class record_shown {
    none,         // the findings concern no Data line
    record,       // the W record it writes for the line
    no_waypoint,  // it writes no record for this Data line
};

// The findings of one line, in the order of the rules, and the record.
struct line_report {
    std::size_t line_number;  // 1-based, counting line ends as an editor does (LF, CR LF, CR)
    const finding* findings;
    std::size_t count;
    record_shown shown;
    std::string_view record;  // with shown == record: the record, without its line end
    text_encoding record_encoding;
};

using report_function = void (*)(void* context, const line_report& report) noexcept;

struct check_totals {
    std::size_t waypoints;  // the records the converter will write
    std::size_t warnings;
    std::size_t notes;
    bool read_failed;  // the list could not be read to its end; the totals cover what was read
};

// Reads the whole point list from `input` and calls `report` for each line
// with findings, in line order, except a finding about the list as a whole
// (no Data line), which comes last and names line 1.
check_totals check_point_list(line_reader& input, report_function report, void* context) noexcept;

}  // namespace qolt2wpt
