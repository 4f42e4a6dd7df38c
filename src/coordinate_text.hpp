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
//
// Why the text's digits decide the result, with no double in between. Let X
// be the exact value of a text of the short form, n <= 15 its significant
// digits, k <= 15 its decimals, e = floor(log10 |X|) <= 3 (X = 0 aside: it
// reads as a zero, written "0.0000000"). The text is a multiple of
// 10^-k = 10^(e+1-n) >= 10^(e-14).
//   1. x = parse_coordinate(text) is the double nearest X: an exact tie
//      between two doubles below 2^14 is an odd multiple of 2^-40 or of a
//      smaller power of two, which has 40 or more decimals; X has at most 15.
//      So |x - X| <= 2^-53 |X| < 2^-53 * 10^(e+1) < 1.12 * 10^(e-15).
//   2. Stage 1 of format_fixed7 rounds x to 17 significant digits, a unit of
//      10^(e-16), or at most 10^(e-15) when x has crossed into the next decade:
//      |x17 - x| <= 0.5 * 10^(e-15), hence |x17 - X| < 1.62 * 10^(e-15) =: eps,
//      and eps <= 1.62 * 10^-12.
//   3. Stage 2 looks only at the 8th decimal of x17, which is below 5 exactly
//      when x17 lies less than 5 * 10^-8 above a multiple of 10^-7: every x17
//      in [T - 5 * 10^-8, T + 5 * 10^-8) gives T, for each multiple T of 10^-7
//      (on the magnitude; the sign comes last).
//   4. Write |X| = T + r, T its first seven decimals, 0 <= r < 10^-7. The
//      boundaries of stage 2 near X are T - 5 * 10^-8, T + 5 * 10^-8 and
//      T + 15 * 10^-8.
//      - r = 0 (k <= 7, or only zeros from the 8th decimal on): X lies
//        5 * 10^-8 > eps from either boundary, and the result is T: the
//        text's digits, padded with zeros.
//      - Otherwise k >= 8, and X and the boundaries are multiples of 10^-k.
//        Unless r = 5 * 10^-8 exactly, X lies at least
//        min(10^-k, 5 * 10^-8) = 10^-k >= 10^(e-14) > 6 * eps from every
//        boundary, so x17 falls on the same side of each as X: the result is
//        T when r < 5 * 10^-8 (the 8th decimal is below 5), T + 10^-7 when
//        r > 5 * 10^-8 (above 5, or 5 followed by a non-zero digit). The unit
//        added carries through 9s, into a new integer digit if need be:
//        "9.999999951" gives "10.0000000", "9999.99999996" "10000.0000000".
//      - r = 5 * 10^-8 exactly (the decimals from the 8th on a 5, then only
//        zeros or nothing), one 8-decimal text in ten: X is itself a
//        boundary, and the result turns on whether x17 >= X, on the side of
//        X the nearest double lies and on how stage 1 rounds it: 35.42793485
//        gives "35.4279349", 35.22542575 "35.2254257". X is a multiple of
//        stage 1's unit u = 10^(e-16), which rounds half up, so x17 >= X
//        exactly when x >= X - u/2, and an integer test settles that with
//        x = M / 10^8 (M < 10^12 < 2^53) from one division: both operands
//        are exact, the quotient is rounded once, and never from a tie
//        (step 1). See tie_rounds_up in coordinate_text.cpp.
//   The sign: x is zero exactly when X is (a non-zero X is at least 10^-15,
//   far above the subnormals), so "-" is written when the text has a minus
//   sign and a non-zero digit, even when the value rounds to zero
//   ("-0.00000004" gives "-0.0000000"); "-0.0" gives "0.0000000".
// The argument holds up to |X| < 10^8, where eps < 5 * 10^-8 still holds;
// the 4 integer digits are a limit of the code, which is all a coordinate
// needs (3, up to 180) and keeps the sign, the integer digits and the point
// in one 8-byte word, and the field within two 8-byte stores.
// Examples: "35.6812362" -> "35.6812362"; "-139.74543296" -> "-139.7454330";
//   "007.5" -> "7.5000000"; "-0.0" -> "0.0000000"; "35.42793485" -> "35.4279349";
//   " 35.5" -> 0.
std::size_t format_coordinate_text(const char* begin, const char* end, char* out) noexcept;

}  // namespace qolt2wpt
