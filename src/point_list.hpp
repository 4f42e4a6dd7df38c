// The point-list format: which lines matter and where their texts stand.
// Works on the caller's line and label: nothing allocates or throws.
//
// A line holding "Label" anywhere names the points that follow: its label
// text is the line from byte offset 6 on, less the line end. A line holding
// "Data" anywhere carries one point from byte offset 7 on: the latitude up
// to a comma, the longitude after it up to a ")". The offsets count from the
// start of the line, wherever the word stands; they fit lines such as
//   "Label Tokyo Tower"  and  "Data = 35.6585805,139.7454329)".
// A line's text ends at its first NUL byte for the keyword search, and the
// label and coordinate texts end at the first NUL at or after their offset.
#pragma once

#include <cstddef>
#include <string_view>

#include "line_reader.hpp"

namespace qolt2wpt {

// A point list is named after its base name with this suffix: the
// converter's prompt adds it to the name typed, the checker to a base name.
constexpr std::string_view point_list_suffix = ".qOLT.txt";

constexpr std::string_view label_keyword = "Label";
constexpr std::string_view data_keyword = "Data";

constexpr std::size_t label_offset = 6;
constexpr std::size_t coordinates_offset = 7;

// The longest label: a line read holds at most 255 bytes, so its label, from
// offset 6, has at most 249. Every label fits whole, and no waypoint record
// carries a longer description.
constexpr std::size_t label_max_length = line_capacity - label_offset;

// The description carried by every waypoint record until the next Label line.
struct current_label {
    char text[label_max_length];
    std::size_t length;
};

struct coordinates {
    double latitude;
    double longitude;
};

// What the reader takes from one line read.
struct line_content {
    bool is_label;      // the line holds "Label": its label is now the current label
    bool is_data;       // the line holds "Data": it is one point
    coordinates point;  // with is_data: the point's coordinates
};

// Reads one line as the converter does: the label first, so a line of both
// kinds carries its own label. Both programs take every line through here:
// the converter writes what it gives, the checker compares it with what the
// line says.
line_content read_line_content(const line_buffer& line, current_label& label) noexcept;

// True when "Label" occurs in the line's text.
bool is_label_line(const line_buffer& line) noexcept;

// True when "Data" occurs in the line's text.
bool is_data_line(const line_buffer& line) noexcept;

// Replaces the label with the line's text from offset 6 up to the first NUL
// at or after it; if that text holds an LF, its last byte (the line end) is
// dropped. A line too short to reach offset 6 gives an empty label.
// Example: "Label Tokyo Tower\n" -> "Tokyo Tower"; "Label\r\r\n" -> "\r".
void read_label(const line_buffer& line, current_label& label) noexcept;

// Takes the two coordinates from offset 7 on:
//   latitude:  skip commas; the token runs to the next comma or the end;
//   longitude: after that comma, skip ")"s; the token runs to the next ")" or
//              the end.
// Each token is read by parse_coordinate. A coordinate with no token (offset
// 7 at or past the end of the text, only commas there, no comma after the
// latitude, only ")"s after the comma) is 0.
// Examples: "Data = 35.6812362,139.7671248)\n" -> (35.6812362, 139.7671248);
//   "Data = 35,5,139,5)\n" -> (35, 5) (a decimal comma splits the latitude).
coordinates read_coordinates(const line_buffer& line) noexcept;

}  // namespace qolt2wpt
