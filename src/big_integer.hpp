// A fixed-capacity unsigned integer, just enough to decide exactly whether a
// decimal number equals the midpoint between two neighbouring doubles.
// Fixed storage: nothing allocates or throws; a result that does not fit
// reports it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qolt2wpt {

// The largest values the number rule builds are a midpoint's odd 54-bit
// mantissa times 5^1075 (the deepest subnormal midpoint lies at 2^-1075),
// about 2551 bits, and the 800 decimal digits it keeps of a text, about 2658
// bits; number_text.cpp asserts that they fit. 84 limbs of 32 bits hold 2688
// bits.
constexpr std::size_t big_integer_limbs = 84;

struct big_integer {
    std::uint32_t limbs[big_integer_limbs];  // least significant first
    std::size_t used;                        // limbs in use; no leading zero limb
    bool overflowed;                         // a result did not fit; the value is meaningless
};

big_integer big_integer_from_u64(std::uint64_t value) noexcept;

// The value of a string of decimal digits ('0'..'9' only).
big_integer big_integer_from_digits(const char* digits, std::size_t count) noexcept;

void multiply_by_u32(big_integer& value, std::uint32_t factor) noexcept;
void multiply_by_power_of_5(big_integer& value, unsigned exponent) noexcept;
void multiply_by_power_of_10(big_integer& value, unsigned exponent) noexcept;
void multiply_by_power_of_2(big_integer& value, unsigned exponent) noexcept;

// True when both hold the same value; an overflowed operand equals nothing.
bool big_integers_equal(const big_integer& a, const big_integer& b) noexcept;

}  // namespace qolt2wpt
