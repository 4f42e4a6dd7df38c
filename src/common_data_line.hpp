// The common Data line, converted in one pass straight from the read buffer,
// the shortcut that carries nearly every line of a real point list:
//
//   "Data" + three bytes + latitude + "," + longitude + ")" + LF or CR LF
//
// where the three bytes are none of LF, CR, Ctrl-Z and NUL, each coordinate
// token is 1 to 64 of the bytes 0-9 . + -, and the whole line is already in
// the read buffer. "Data = 35.6812362,139.7671248)" is such a line. Every
// other line (Label lines, a NUL, a second keyword, white space or an
// exponent in a number, a line whose end has not been read yet) takes the
// general path: read_line, then the point-list reader and the waypoint file
// writer.
//
// The shortcut gives exactly what the general path gives for such a line:
//   - read_line would deliver it whole as one line: its LF comes within 255
//     bytes, and it holds no Ctrl-Z and no lone CR (a CR LF becomes the LF);
//   - it is a Data line ("Data" at offset 0, before any NUL) and no Label
//     line (its bytes from offset 4 on cannot spell "Label");
//   - read_coordinates finds the same two tokens: the latitude from offset 7
//     (which holds no comma) up to the comma, the longitude after it (which
//     holds no ")") up to the ")", and parse_coordinate stops at either;
//   - each token's text is format_fixed7(parse_coordinate(token)), through
//     the coordinate-text shortcut where it answers;
//   - the record goes out through write_waypoint_record_texts, the writer
//     of the general path, so the output block sees the same bytes.
// A test runs streams through both paths and compares every write.
#pragma once

#include <string_view>

#include "crlf_output.hpp"
#include "line_reader.hpp"

namespace qolt2wpt {

// When the pending bytes of `input` start with a common Data line, writes
// its waypoint record with `description`, skips the line and returns true;
// otherwise changes nothing and returns false. Neither allocates nor throws.
bool convert_common_data_line(line_reader& input, crlf_output& output, std::string_view description) noexcept;

}  // namespace qolt2wpt
