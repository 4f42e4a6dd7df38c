// The waypoint file format: fixed-column "H" header lines and "W" waypoint
// records, written with LF as CR LF through the caller's crlf_output:
// nothing allocates or throws.
//
//   H  BASE.WPT
//   (empty line)
//   H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT  DESCRIPTION
//   W  _      N 35.6812362 E139.7671248 01-JAN-00 00:00:00     0 Tokyo
//
// A record is "W  _      N" + latitude (right-aligned in 10 columns) + " E" +
// longitude (right-aligned in 11 columns) + " 01-JAN-00 00:00:00     0 " +
// description + LF. A number text longer than its field is written whole and
// moves the rest of the record to the right.
#pragma once

#include <cstddef>
#include <string_view>

#include "crlf_output.hpp"
#include "fixed_format.hpp"
#include "point_list.hpp"

namespace qolt2wpt {

// The columns of a record's two numbers: a longer number text is written
// whole and moves the rest of the record to the right.
constexpr std::size_t latitude_field_width = 10;
constexpr std::size_t longitude_field_width = 11;

constexpr std::string_view column_header_line =
    "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT  DESCRIPTION\n";

// "H  " + the base name as typed + ".WPT", then an empty line.
void write_title_header(crlf_output& output, std::string_view base_name) noexcept;

void write_column_header(crlf_output& output) noexcept;

// Numbers as format_fixed7 writes them, padded on the left with spaces to 10
// (latitude) and 11 (longitude) columns. The description is written byte for
// byte; an empty one leaves the record ending in "0 " before the line end.
// Precondition: the description is at most label_max_length bytes and holds
// no LF, as a label (a line's only LF is its last byte, which the label
// leaves out). Where a record is laid out in a buffer of the longest one (a
// number longer than 16 bytes, or the block's end), the length is checked
// in every build: a longer description stops the tool (std::abort) instead
// of running past the buffer.
void write_waypoint_record(crlf_output& output, double latitude, double longitude,
                           std::string_view description) noexcept;

// The text of a record's coordinate field, as format_fixed7 writes it and
// before its padding, in a buffer that holds the longest one.
struct field_text {
    char text[fixed7_max_length];
    std::size_t length;
};

// The same record from the two numbers' texts, for a caller that has them
// already. The same precondition on the description, checked the same way,
// and each text at most fixed7_max_length bytes, as format_fixed7 writes it.
void write_waypoint_record_texts(crlf_output& output, const field_text& latitude, const field_text& longitude,
                                 std::string_view description) noexcept;

}  // namespace qolt2wpt
