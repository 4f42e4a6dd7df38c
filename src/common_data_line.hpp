// The common Data line, converted in one pass straight from the read buffer,
// the shortcut that carries nearly every line of a real point list:
//
//   "Data" + three bytes + latitude + "," + longitude + ")" + LF or CR LF
//
// where the three bytes are none of LF, CR, Ctrl-Z and NUL, each coordinate
// token is one or more of the bytes 0-9 . + -, the LF stands within the
// first 48 bytes, and 48 bytes from the line's start are already in the read
// buffer. "Data = 35.6812362,139.7671248)" is such a line. Every
// other line (Label lines, a NUL, a second keyword, white space or an
// exponent in a number, a line whose end has not been read yet) takes the
// general path: read_line, then the point-list reader and the waypoint file
// writer.
//
// The shortcut gives exactly what the general path gives for such a line:
// the same bytes in the same write calls. A test runs streams through both
// paths and compares every write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crlf_output.hpp"
#include "line_reader.hpp"

namespace qolt2wpt {

// The bytes looked at from a line's start, 16 at a time with the vector
// instructions of every x86-64 (SSE2), a byte at a time elsewhere: room for
// the common coordinates ("Data = -123.123456789,-123.123456789)" CR LF
// takes 39), and few enough to look at quickly.
constexpr std::size_t common_line_window = 48;

// Converts the common Data lines at the start of the pending bytes of
// `input`, one after the other, each into its waypoint record with
// `description`, and skips them; stops before the first other line, where
// fewer than 48 bytes are pending, or after a write that failed. Returns
// the number of lines converted. Neither allocates nor throws.
// Precondition: `description` is at most label_max_length bytes and holds
// no LF, as a label: it goes into every record, under the record writer's
// own precondition (write_waypoint_record in waypoint_file.hpp).
std::size_t convert_common_data_lines(line_reader& input, crlf_output& output, std::string_view description) noexcept;

// The commas and the ")"s among the 48 bytes at `bytes`, byte i at bit i:
// where the line's tokens end. By the vector instructions where the machine
// has them; one byte at a time, the same masks, for other machines and for
// the test that compares the two.
struct separators {
    std::uint64_t commas;
    std::uint64_t parentheses;
};
separators find_separators(const char* bytes) noexcept;
separators separators_one_by_one(const char* bytes) noexcept;

}  // namespace qolt2wpt
