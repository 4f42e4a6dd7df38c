#include "fixed_format.hpp"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "double_layout.hpp"
#include "integer_powers.hpp"
#include "wide_multiply.hpp"

namespace qolt2wpt {
namespace {

constexpr int written_decimals = 7;
constexpr int significant_digits = 17;
// The decimal after the last written one decides its rounding.
constexpr int rounding_decimal = written_decimals + 1;

// The exact decimal digits of a positive finite double. One leading zero is
// kept free for a carry out of the first digit, and eight decimals are always
// present so that the rounding digit exists.
struct exact_digits {
    char digits[1 + double_max_integer_digits + double_max_fraction_digits + 1];
    int count;          // digits held
    int integer_count;  // digits before the point, the carry slot included
};

// Number of decimals needed to write `magnitude` exactly: the binary weight
// of its lowest set bit, when that lies below 1.
// Precondition: magnitude > 0.
int exact_decimal_count(double magnitude) {
    const binary_double split = split_double(magnitude);
    const int lowest_bit_exponent = split.exponent + std::countr_zero(split.mantissa);
    return lowest_bit_exponent < 0 ? -lowest_bit_exponent : 0;
}

void expand_exactly(double magnitude, exact_digits& out) {
    // <charconv>'s fixed form is exact once the precision covers every bit.
    char text[double_max_integer_digits + 1 + double_max_fraction_digits];
    const int fraction_count = exact_decimal_count(magnitude);
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, fraction_count).ptr;
    const char* point = static_cast<const char*>(std::memchr(text, '.', static_cast<std::size_t>(end - text)));
    const char* integer_end = point != nullptr ? point : end;

    out.digits[0] = '0';
    out.count = 1;
    for (const char* p = text; p != integer_end; ++p) out.digits[out.count++] = *p;
    out.integer_count = out.count;
    if (point != nullptr) {
        for (const char* p = point + 1; p != end; ++p) out.digits[out.count++] = *p;
    }
    while (out.count < out.integer_count + rounding_decimal) out.digits[out.count++] = '0';
}

// Adds one unit at index `position`, carrying to the left through 9s. The
// leading carry slot is '0' and receives any carry out of the first digit.
void increment_at(exact_digits& d, int position) {
    while (d.digits[position] == '9') d.digits[position--] = '0';
    ++d.digits[position];
}

// Stage 1: keep 17 significant digits; a cut part of half a unit or more
// (its first digit 5 or more) raises the last kept digit.
void round_half_up_to_17_digits(exact_digits& d) {
    int first = 0;
    while (d.digits[first] == '0') ++first;
    const int cut = first + significant_digits;
    if (cut >= d.count) return;
    const bool round_up = d.digits[cut] >= '5';
    std::memset(d.digits + cut, '0', static_cast<std::size_t>(d.count - cut));
    if (round_up) increment_at(d, cut - 1);
}

// Stage 2: round at the 7th decimal, looking only at the 8th.
void round_half_up_to_7_decimals(exact_digits& d) {
    const int eighth = d.integer_count + written_decimals;
    const bool round_up = d.digits[eighth] >= '5';
    d.count = eighth;
    if (round_up) increment_at(d, eighth - 1);
}

// ---- Fast path: 2^-9 <= |value| < 2^29, which holds every coordinate. ----
//
// value = m * 2^-q with a 53-bit m and 24 <= q <= 61. Stage 1 needs the
// exact value scaled to 17 integer digits: y = m * 10^s / 2^q, s <= 19, so
// m * 10^s < 2^117 fits 128 bits and floor(y) < 10^18 fits 64; the bits
// shifted out are the exact remainder. Integers only, never value * 1e7.

// The range of the fast path: values m * 2^e with a 53-bit m and
// -61 <= e <= -24. Zero, subnormals and infinities lie outside.
constexpr double fast_range_low = 0x1p-9;
constexpr double fast_range_high = 0x1p29;
// q from the range's ends: 2^-9 is 2^52 * 2^-61, and the values below
// 2^29 = 2^52 * 2^-23 have q of 24 or more; so the shifts by q, q - 1 and
// 64 - q stay within a word.
constexpr int fast_lowest_q = 1 - split_double(fast_range_high).exponent;
constexpr int fast_highest_q = -split_double(fast_range_low).exponent;
static_assert(fast_lowest_q == 24 && fast_highest_q == 61);
// s, the decimals kept, from 8 in the top binade to 19 in the lowest: every
// power of ten it takes is in the table.
static_assert(significant_digits - 1 - floor_log10_of_power_of_2(double_fraction_bits - fast_lowest_q) == 8);
static_assert(significant_digits - 1 - floor_log10_of_power_of_2(double_fraction_bits - fast_highest_q) == 19);

// The magnitude in units of 10^-7 (ten-millionths) after both rounding
// stages, or false when it lies outside the fast range.
bool round_in_ten_millionths(double magnitude, std::uint64_t& ten_millionths) {
    if (!(magnitude >= fast_range_low && magnitude < fast_range_high)) return false;
    const binary_double split = split_double(magnitude);
    const int q = -split.exponent;  // magnitude = m * 2^-q
    assert(q >= fast_lowest_q && q <= fast_highest_q && split.mantissa >> double_fraction_bits == 1);

    // The decimal exponent of 2^(e + 52), the binade's lowest value: that of
    // the magnitude, or one less.
    const int exponent_estimate = floor_log10_of_power_of_2(split.exponent + double_fraction_bits);
    // Decimals kept in `scaled`, so that it has 17 integer digits (or 18 when
    // the estimate was one low): from 8 to 19.
    int scaled_decimals = significant_digits - 1 - exponent_estimate;
    const uint128 product = multiply_64x64(split.mantissa, power_of_ten(scaled_decimals));
    std::uint64_t scaled = (product.high << (64 - q)) | (product.low >> q);
    const std::uint64_t remainder = product.low & ((std::uint64_t{1} << q) - 1);
    const std::uint64_t half = std::uint64_t{1} << (q - 1);

    // Stage 1: 17 significant digits, half up on the exact remainder.
    if (scaled >= power_of_ten(significant_digits)) {
        // 18 digits: the 18th decides, as the remainder below it is under one
        // unit. (Never in the top binade, where the estimate is exact, so
        // scaled_decimals stays at least 8.)
        scaled = scaled / 10 + static_cast<std::uint64_t>(scaled % 10 >= 5);
        --scaled_decimals;
    } else {
        scaled += static_cast<std::uint64_t>(remainder >= half);
    }
    // Stage 2: look only at the 8th decimal of the 17-digit value.
    assert(scaled_decimals >= rounding_decimal);
    const std::uint64_t hundred_millionths = scaled / power_of_ten(scaled_decimals - rounding_decimal);
    ten_millionths = hundred_millionths / 10 + static_cast<std::uint64_t>(hundred_millionths % 10 >= 5);
    return true;
}

// Writes a count of ten-millionths as "I.DDDDDDD".
std::size_t write_ten_millionths(std::uint64_t ten_millionths, char* out) {
    // "00" "01" ... "99": two digits per division.
    static constexpr char digit_pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* p = std::to_chars(out, out + 20, ten_millionths / 10000000).ptr;
    *p++ = '.';
    // Two independent halves, "DDD" and "DDDD", so that their divisions overlap.
    const auto fraction = static_cast<std::uint32_t>(ten_millionths % 10000000);
    const std::uint32_t high = fraction / 10000;
    const std::uint32_t low = fraction % 10000;
    p[0] = static_cast<char>('0' + high / 100);
    std::memcpy(p + 1, digit_pairs + 2 * (high % 100), 2);
    std::memcpy(p + 3, digit_pairs + 2 * (low / 100), 2);
    std::memcpy(p + 5, digit_pairs + 2 * (low % 100), 2);
    return static_cast<std::size_t>(p + written_decimals - out);
}

std::size_t copy_text(char* out, const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

}  // namespace

std::size_t format_fixed7(double value, char* out) noexcept {
    assert(!std::isnan(value));
    const bool negative = std::signbit(value);
    if (std::isinf(value)) return copy_text(out, negative ? "-1.#INF000" : "1.#INF000");
    if (value == 0) return copy_text(out, "0.0000000");

    char* p = out;
    if (negative) *p++ = '-';
    std::uint64_t ten_millionths;
    if (round_in_ten_millionths(std::fabs(value), ten_millionths)) {
        return static_cast<std::size_t>(p - out) + write_ten_millionths(ten_millionths, p);
    }

    exact_digits d;
    expand_exactly(std::fabs(value), d);
    round_half_up_to_17_digits(d);
    round_half_up_to_7_decimals(d);

    // Drop leading zeros of the integer part, but keep one digit before the point.
    int first = 0;
    while (first < d.integer_count - 1 && d.digits[first] == '0') ++first;
    const std::size_t integer_length = static_cast<std::size_t>(d.integer_count - first);
    std::memcpy(p, d.digits + first, integer_length);
    p += integer_length;
    *p++ = '.';
    std::memcpy(p, d.digits + d.integer_count, written_decimals);
    p += written_decimals;
    return static_cast<std::size_t>(p - out);
}

}  // namespace qolt2wpt
