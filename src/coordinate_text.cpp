#include "coordinate_text.hpp"

#include <bit>
#include <cassert>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "character_class.hpp"
#include "double_layout.hpp"
#include "integer_powers.hpp"

// Two readings of the short form, one result:
//   - the word path takes the common coordinate text, 8 to 16 bytes: no sign
//     or a '-', 1 to 4 integer digits without a leading zero, a point and
//     decimals. It works on two 8-byte words, and none of its branches goes
//     both ways often on a point list: not on the number of integer digits
//     or decimals, the sign or the rounding, only on the rarer ties and
//     carries past a 9;
//   - the byte path reads every other text of the short form a byte at a
//     time, and writes the rare results of the word path: a carry into the
//     integer part, and a negative zero, which loses its sign.
// Their pointer-safety invariants:
//   1. the word path reads the 8 bytes at `begin` and the 8 bytes ending at
//      `end`, and only when the text has at least 8 bytes;
//   2. the byte path reads *p only for begin <= p < end;
//   3. both write the field only once the whole text has been read, exactly
//      its bytes, at most coordinate_text_max_length.

namespace qolt2wpt {
namespace {

// The words hold the text's first byte in their low byte.
static_assert(std::endian::native == std::endian::little, "the word path needs a little-endian machine");
// A tie's double comes from one division, which must be rounded once, to
// double precision.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must not use extended precision");

// The short form's limits. The argument beside tie_rounds_up holds for up to
// 15 significant digits and for |X| < 10^8, where eps < 5 * 10^-8 still
// holds; the 4 integer digits are a limit of the code, which is all a
// coordinate needs (3, up to 180) and keeps the sign, the integer digits and
// the point in one 8-byte word, and the field within two 8-byte stores.
constexpr std::size_t max_integer_digits = 4;
constexpr std::size_t max_significant_digits = 15;
// The longest field: a sign, the integer digits and a carry digit, the point
// and seven decimals.
static_assert(coordinate_text_max_length == 1 + max_integer_digits + 1 + 1 + 7);
constexpr std::size_t word_path_shortest = 8;  // both words are loaded from the text
constexpr std::size_t word_path_longest = 16;  // ... and hold all of it

// The byte `b` in each of the eight bytes of a word.
constexpr std::uint64_t in_every_byte(std::uint8_t b) { return 0x0101010101010101u * b; }
// The byte `b` in the seven low bytes, 0 in the top one.
constexpr std::uint64_t in_seven_bytes(std::uint8_t b) { return 0x0001010101010101u * b; }
constexpr std::uint64_t zero_digits = in_every_byte('0');

std::uint64_t load_word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The bytes of a word in the reverse order, in one instruction. Every
// compiler the tool is built with (GCC and Clang, MinGW-w64 among them) has
// the builtin.
constexpr std::uint64_t reverse_bytes(std::uint64_t x) { return __builtin_bswap64(x); }

// 0x80 in each byte of the word that is no digit '0' to '9', 0 in each
// digit before the first byte from 0x80 up (a digit after one may be marked
// too). So the first mark is the first non-digit, and a word without a mark
// holds only digits: all the word path asks, in three operations. In
// `values` a digit is 0 to 9; adding 0x76 sets bit 7 of the bytes from 10
// to 0x89, a byte from 0x80 up has bit 7 already, and only such a byte
// carries into the next.
constexpr std::uint64_t non_digit_bytes(std::uint64_t word) {
    const std::uint64_t values = word ^ zero_digits;
    return ((values + in_every_byte(0x76)) | values) & in_every_byte(0x80);
}

// The number of bytes before the first mark of a non_digit_bytes mask; 7
// when there is none (the top bit stands for a non-digit past the word, so
// countr_zero never sees 0).
std::size_t digits_before_mark(std::uint64_t non_digits) {
    return static_cast<std::size_t>(std::countr_zero(non_digits | (std::uint64_t{1} << 63))) / 8;
}

struct seven_decimals {
    std::uint64_t text;  // the seven digits in bytes 0 to 6, 0 in byte 7
    bool carry;          // a unit carried out of the 1st decimal
};

// Decimals 1 to 7, raised by one unit of the 7th when `round_up`, the carry
// running through 9s. `values` holds decimals 1 to 8 as 0 to 9, the 1st in
// the low byte.
seven_decimals round_seven_decimals(std::uint64_t values, bool round_up) {
    // Reversed, the 7th decimal is the low byte and the 8th falls off. With
    // 0xF6 added to each digit a 9 is 0xFF, so one addition carries through
    // the 9s; a carry out of the 1st decimal lands in byte 7.
    const std::uint64_t biased = (reverse_bytes(values) >> 8) + in_seven_bytes(0xF6) + round_up;
    // A digit that wrapped to 0x00 is a 0; the others lose the 0xF6 again.
    const std::uint64_t digits = biased - ((biased >> 7) & in_seven_bytes(0x01)) * 0xF6;
    return {reverse_bytes(digits << 8) | in_seven_bytes('0'), (digits >> 56) != 0};
}

// The point and the seven decimals, as stored after the integer part.
std::uint64_t point_and_decimals(const seven_decimals& decimals) { return std::uint64_t{'.'} | (decimals.text << 8); }

// An exact tie at the 8th decimal: a 5, then only zeros (one test, one branch).
bool is_tie(unsigned eighth, std::uint64_t later_values) { return ((eighth ^ 5) | later_values) == 0; }

// Eight digits as one number: `values` holds them as 0 to 9, the first (the
// most significant) in the low byte. Pairs, then fours, then all eight, each
// step one multiplication that adds the upper half's shifted copy.
constexpr std::uint64_t eight_digit_value(std::uint64_t values) {
    values = (values * (10 * 256 + 1)) >> 8;
    values = ((values & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
    return ((values & 0x0000FFFF0000FFFFu) * ((std::uint64_t{10000} << 32) + 1)) >> 32;
}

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
//        (step 1). That is tie_rounds_up.
//   The sign: x is zero exactly when X is (a non-zero X is at least 10^-15,
//   far above the subnormals), so "-" is written when the text has a minus
//   sign and a non-zero digit, even when the value rounds to zero
//   ("-0.00000004" gives "-0.0000000"); "-0.0" gives "0.0000000".

// The decade e of X = M / 10^8, 10^e <= X < 10^(e+1), for M > 0.
constexpr int decade_of_hundred_millionths(std::uint64_t m) {
    int e = -8;
    for (; m >= 10; m /= 10) ++e;
    return e;
}

// The bounds of a tie's arithmetic, from the short form's limits. A tie is
// X = M / 10^8 with M ending in 5 and below 10^(8 + max_integer_digits), so
// 5 * 10^-8 <= X < 10^4: its decade e is from -8 to 3, and its double x,
// m * 2^-q with 2^52 <= m < 2^53, has q from 39 (x < 10^4 < 2^14) to 77
// (x > 2^-25, as 10^8 / 5 < 2^25).
constexpr int tie_lowest_decade = decade_of_hundred_millionths(5);  // the smallest tie, 5 * 10^-8
constexpr int tie_lowest_q =
    double_fraction_bits + 1 - std::bit_width(power_of_ten(static_cast<int>(max_integer_digits)));
constexpr int tie_highest_q = double_fraction_bits + std::bit_width(power_of_ten(8) / 5);
static_assert(tie_lowest_decade == -8 && tie_lowest_q == 39 && tie_highest_q == 77);

// The shift of the half-unit test in tie_rounds_up, for x = m * 2^-q and
// X's decade e, which is that of x's binade or the next.
constexpr int half_unit_shift(int q, int e) { return q - 9 + e; }
// It never falls as q grows (a step of q lowers the binade's decade by at
// most one), so over every tie it lies between its values at the ends of q's
// range: a defined shift of a word.
static_assert(half_unit_shift(tie_lowest_q, floor_log10_of_power_of_2(double_fraction_bits - tie_lowest_q)) >= 0);
static_assert(half_unit_shift(tie_highest_q, floor_log10_of_power_of_2(double_fraction_bits - tie_highest_q) + 1) < 64);
// The product on the other side of that test, |D| * 5^(8-e) with
// |D| <= 5 * 10^7, fits a word too.
static_assert(50000000 <= ~std::uint64_t{0} / power_of_five(8 - tie_lowest_decade));

// Whether an exact tie at the 8th decimal, the value X = M / 10^8, rounds up
// in the general path (step 4 above): whether the 17 digits of the nearest
// double x reach X, that is, x >= X - u/2, with u = 10^(e-16) the unit of the
// 17th digit and 10^e <= X < 10^(e+1).
// Out of line, as the byte path: rare, and kept out of the common line's
// flattened path (common_data_line.cpp).
[[gnu::noinline]] bool tie_rounds_up(std::uint64_t hundred_millionths) {
    assert(hundred_millionths % 10 == 5 && hundred_millionths < power_of_ten(8 + static_cast<int>(max_integer_digits)));
    // x in one division: both operands are exact (M < 2^53), the quotient is
    // rounded once, and never from a tie between two doubles (step 1).
    const double nearest = static_cast<double>(hundred_millionths) / 1e8;
    const binary_double split = split_double(nearest);  // x = m * 2^-q
    const int q = -split.exponent;
    // X and x share their decade (X lies 4 * 10^-8 or more from any power of
    // ten, x within 10^-11 of X), which is that of x's binade or the next.
    const int binade_decade = floor_log10_of_power_of_2(split.exponent + double_fraction_bits);
    const int e = binade_decade + (hundred_millionths >= power_of_ten(binade_decade + 9));
    // D = (x - X) * 10^8 * 2^q = m * 10^8 - M * 2^q. x lies within half its
    // unit 2^-q of X, so |D| <= 5 * 10^7: exact in wrapping arithmetic.
    const std::uint64_t scaled = q < 64 ? hundred_millionths << q : 0;
    const auto difference = static_cast<std::int64_t>(split.mantissa * 100000000u - scaled);
    // x >= X (D >= 0) rounds up. Below X, x >= X - u/2
    // <=> D * 10^(9-e) >= -5 * 2^q <=> -D * 5^(8-e) <= 2^(q-9+e), both sides
    // within a word (asserted above). (Never equal: a power of 5 does not
    // divide a power of 2.) Both tests are made and combined without a branch
    // (for D >= 0 the second one's product wraps and means nothing, the first
    // decides): which one decides changes from tie to tie at random, so a
    // branch on it would go either way.
    const bool above = difference >= 0;
    const std::uint64_t bound = std::uint64_t{1} << half_unit_shift(q, e);
    const bool within_half_unit = static_cast<std::uint64_t>(-difference) * power_of_five(8 - e) <= bound;
    return above | within_half_unit;
}

// M = integer * 10^8 + decimals 1 to 8, for a tie.
std::uint64_t hundred_millionths(std::uint64_t integer, std::uint64_t decimal_values) {
    return integer * 100000000 + eight_digit_value(decimal_values);
}

// ---- The byte path ----

// A text of the short form, taken apart.
struct short_form {
    bool negative;
    std::uint32_t integer;         // below 10^4
    std::uint64_t decimal_values;  // decimals 1 to 8 as 0 to 9, the 1st in the low byte; 0 past the last
    bool non_zero_after_eighth;    // a digit other than 0 from the 9th decimal on
};

// Reads the decimals from `p` on into the form; returns the position after
// them and their count in `count`.
const char* read_decimals(const char* p, const char* end, short_form& form, std::size_t& count) {
    for (count = 0; p != end && is_digit(static_cast<unsigned char>(*p)); ++p, ++count) {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        if (count < 8) form.decimal_values |= digit << (8 * count);
        form.non_zero_after_eighth |= count >= 8 && digit != 0;
    }
    return p;
}

// Reads the whole text as the short form; false when it is not one.
bool read_short_form(const char* p, const char* end, short_form& form) {
    form = {};
    if (p != end && (*p == '-' || *p == '+')) form.negative = *p++ == '-';
    std::size_t integer_count = 0;
    for (; p != end && is_digit(static_cast<unsigned char>(*p)); ++p) {
        if (++integer_count > max_integer_digits) return false;
        form.integer = form.integer * 10 + static_cast<std::uint32_t>(*p - '0');
    }
    if (integer_count == 0) return false;
    std::size_t decimal_count = 0;
    if (p != end && *p == '.') p = read_decimals(p + 1, end, form, decimal_count);
    if (p != end) return false;
    const std::size_t integer_significant =
        std::size_t{form.integer >= 1} + (form.integer >= 10) + (form.integer >= 100) + (form.integer >= 1000);
    return integer_significant + decimal_count <= max_significant_digits;
}

// The whole function for any text: the short form read a byte at a time.
[[gnu::noinline]] std::size_t write_by_bytes(const char* begin, const char* end, char* out) {
    short_form form;
    if (!read_short_form(begin, end, form)) return 0;
    const auto eighth = static_cast<unsigned>(form.decimal_values >> 56);
    bool round_up = eighth >= 5;
    if (is_tie(eighth, form.non_zero_after_eighth)) {
        round_up = tie_rounds_up(hundred_millionths(form.integer, form.decimal_values));
    }
    const seven_decimals decimals = round_seven_decimals(form.decimal_values, round_up);
    const bool non_zero = form.integer != 0 || form.decimal_values != 0 || form.non_zero_after_eighth;

    char* p = out;
    if (form.negative && non_zero) *p++ = '-';
    p = std::to_chars(p, p + max_integer_digits + 1, form.integer + decimals.carry).ptr;
    const std::uint64_t tail = point_and_decimals(decimals);
    std::memcpy(p, &tail, sizeof tail);
    return static_cast<std::size_t>(p - out) + sizeof tail;
}

}  // namespace

std::size_t format_coordinate_text(const char* begin, const char* end, char* out) noexcept {
    const auto length = static_cast<std::size_t>(end - begin);
    if (length - word_path_shortest > word_path_longest - word_path_shortest) return write_by_bytes(begin, end, out);

    // Bytes 0 to 7, and 8 to 15: the last eight bytes shifted down into
    // place, with '0's past the end (the shift in two halves, as one of 64
    // bits would be undefined).
    const std::uint64_t first = load_word(begin);
    const std::size_t half_shift = 4 * (word_path_longest - length);
    const std::uint64_t second = (((load_word(end - 8) ^ zero_digits) >> half_shift) >> half_shift) ^ zero_digits;

    // The common layout: [-] integer digits, a point, digits to the end.
    const std::uint64_t first_non_digits = non_digit_bytes(first);
    const std::size_t sign_length = (first & 0xFF) == '-';
    const std::size_t integer_count = digits_before_mark(first_non_digits >> (8 * sign_length));
    // Masked to keep the shifts below defined; a point past byte 7 fails the count anyway.
    const std::size_t point = (sign_length + integer_count) & 7;
    const std::uint64_t expected_non_digits = (std::uint64_t{sign_length} << 7) | (std::uint64_t{0x80} << (8 * point));
    if (integer_count - 1 >= max_integer_digits || ((first >> (8 * point)) & 0xFF) != '.' ||
        first_non_digits != expected_non_digits || non_digit_bytes(second) != 0) {
        return write_by_bytes(begin, end, out);
    }

    // Decimals 1 to 8, and the values of 9 on ('0's and zeros past the end).
    // At most 15 digits fit in 16 bytes with the point: no count needed.
    const std::size_t decimal_shift = 8 * (point + 1);  // 16 to 48 bits
    const std::uint64_t decimal_text = (first >> decimal_shift) | (second << (64 - decimal_shift));
    const std::uint64_t values = decimal_text & in_every_byte(0x0F);
    const std::uint64_t later_values = (second >> decimal_shift) & in_every_byte(0x0F);
    const auto eighth = static_cast<unsigned>(values >> 56);
    bool round_up = eighth >= 5;
    if (is_tie(eighth, later_values)) {
        // The integer digits alone, at the top of a word, zeros before them.
        const std::uint64_t integer_values =
            ((first >> (8 * sign_length)) << (64 - 8 * integer_count)) & in_every_byte(0x0F);
        round_up = tie_rounds_up(hundred_millionths(eight_digit_value(integer_values), values));
    }
    // An integer part from '0': leading zeros, or a negative zero, go to the
    // byte path ("0.5" and "-0.5" stay). A branch that goes the same way
    // nearly always: point lists seldom hold values below 1.
    if (((first >> (8 * sign_length)) & 0xFF) == '0') {
        if (integer_count > 1 || (sign_length == 1 && (values | later_values) == 0)) {
            return write_by_bytes(begin, end, out);
        }
    }
    // The point and decimals 1 to 7 as they stand, the 7th raised by one to
    // round up. Only a 9 there, now a ':', carries further: one text in
    // twenty, the slower way, and into the integer part by the byte path.
    std::uint64_t tail = ((decimal_text << 8) | '.') + (std::uint64_t{round_up} << 56);
    if ((tail >> 56) == ':') {
        const seven_decimals decimals = round_seven_decimals(values, true);
        if (decimals.carry) return write_by_bytes(begin, end, out);
        tail = point_and_decimals(decimals);
    }

    // The sign and the integer digits as they stand in the text, then the
    // point and the decimals over the rest: point + 8 >= 9 bytes in all.
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + point, &tail, sizeof tail);
    return point + sizeof tail;
}

}  // namespace qolt2wpt
