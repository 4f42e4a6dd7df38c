// The binary layout of an IEEE 754 double, in one place: how a finite double
// splits into a sign, an integer mantissa and a binary exponent, and the
// decimal bounds of the whole range. The number rule, the formatting and
// their tests take doubles apart only through this header.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

namespace qolt2wpt {

// 64 bits: a sign bit, an 11-bit biased exponent and 52 fraction bits.
constexpr int double_fraction_bits = 52;
// A normal double is (2^52 + fraction) * 2^(biased - 1075): the exponent bias
// of 1023 plus the 52 fraction bits, which make the mantissa an integer.
constexpr int double_exponent_bias = 1075;
// A subnormal (biased exponent 0) is fraction * 2^-1074: the lowest bit of
// every double weighs at least 2^-1074, the smallest subnormal.
constexpr int double_smallest_exponent = -1074;

// Decimal bounds of the range:
// The largest double, about 1.8e308, has 309 digits before the point.
constexpr int double_max_integer_digits = 309;
// Every double is an integer times 2^-1074, which needs at most 1074 digits
// after the point (2^-1074 = 5^1074 / 10^1074).
constexpr int double_max_fraction_digits = 1074;
// A decimal value of 10^310 or more lies far beyond the largest double and
// beyond the midpoint to 2^1024 above it: infinity.
constexpr int decimal_exponent_surely_infinite = 310;
// A decimal value below 10^-330 lies far below 2^-1075, half the smallest
// subnormal (about 2.5e-324): zero.
constexpr int decimal_exponent_surely_zero = -330;

// value = (negative ? -1 : 1) * mantissa * 2^exponent.
struct binary_double {
    bool negative;
    std::uint64_t mantissa;  // below 2^53; at least 2^52 for a normal value
    int exponent;            // from -1074 (subnormals, and the smallest normals) to 971 (972: infinity)
};

// Splits a double, subnormals included; zero has mantissa 0. An infinity
// splits as 2^52 * 2^972 = 2^1024, the power of two just past the largest
// double, which is what a rounding boundary above it needs.
// Precondition: `value` is not a NaN.
constexpr binary_double split_double(double value) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << double_fraction_bits) - 1);
    const auto biased = static_cast<int>((bits >> double_fraction_bits) & 0x7FF);
    const bool negative = (bits >> 63) != 0;
    if (biased == 0) return {negative, fraction, double_smallest_exponent};
    return {negative, fraction | (std::uint64_t{1} << double_fraction_bits), biased - double_exponent_bias};
}

// floor(log10(2^e)), the decimal exponent of a power of two, without
// floating point: 78913 / 2^18 is log10(2) to within 3e-7, close enough that
// the product is never off by a whole unit for |e| <= 1650 (a test checks
// every such e against exact powers), which covers the binades of every
// double. The range is asserted, in constant expressions too.
constexpr int floor_log10_of_power_of_2_limit = 1650;
constexpr int floor_log10_of_power_of_2(int e) noexcept {
    assert(e >= -floor_log10_of_power_of_2_limit && e <= floor_log10_of_power_of_2_limit);
    return (e * 78913) >> 18;
}

}  // namespace qolt2wpt
