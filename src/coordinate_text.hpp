// The seven-decimal text of a coordinate written straight from the digits of
// its text, for the short form that point lists hold: no double in between,
// but for the exact ties at the 8th decimal.
// Writes into the caller's buffer: nothing allocates or throws.
#pragma once

#include <cstddef>

namespace qolt2wpt {

// Longest text format_coordinate_text writes: a sign, four integer digits and
// a carry digit, the point and seven decimals ("-10000.0000000").
constexpr std::size_t coordinate_text_max_length = 1 + 4 + 1 + 1 + 7;

// Writes into `out` (at least coordinate_text_max_length bytes) the very
// bytes of format_fixed7(parse_coordinate(text)) for the whole text
// [begin, end), and returns their length, when the text has the short form
//     [+|-] I [. F]
// with
//   - I: 1 to 4 digits, leading zeros included ("0035.5" is fine, ".5" and
//     "00035.5" are not);
//   - F: 0 to 15 digits ("5", "5." and "5.0" are all fine);
//   - at most 15 significant digits: those from the first non-zero digit to
//     the last digit written, trailing zeros included.
// Otherwise it writes nothing and returns 0, and the caller takes the general
// path: for white space, a second sign, an exponent letter, a second point, a
// NUL or any other byte in the text, an empty text, too many digits.
// Nothing is ever written past the returned length.
// Precondition: begin <= end; [begin, end) is readable. Nothing outside it is
// read.
// Examples: "35.6812362" -> "35.6812362"; "-139.74543296" -> "-139.7454330";
//   "007.5" -> "7.5000000"; "-0.0" -> "0.0000000"; "35.42793485" -> "35.4279349";
//   " 35.5" -> 0.
std::size_t format_coordinate_text(const char* begin, const char* end, char* out) noexcept;

}  // namespace qolt2wpt
