// The powers of 10 and of 5 that fit in 64 bits, for the exact integer
// arithmetic of the seven-decimal texts: computed once, here, at compile
// time.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace qolt2wpt {

namespace integer_powers_detail {
template <std::size_t count>
constexpr std::array<std::uint64_t, count> powers_of(std::uint64_t base) {
    std::array<std::uint64_t, count> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < count; ++i) powers[i] = powers[i - 1] * base;
    return powers;
}

// 10^0 to 10^19 and 5^0 to 5^27: the largest powers below 2^64.
inline constexpr auto tens = powers_of<20>(10);
inline constexpr auto fives = powers_of<28>(5);
static_assert(tens[19] == 10000000000000000000u && fives[27] == 7450580596923828125u);

}  // namespace integer_powers_detail

// 10^exponent, for 0 <= exponent <= 19. The exponents are ints, as the
// arithmetic on them takes them below zero on the way. The range is
// asserted, in constant expressions too.
constexpr std::uint64_t power_of_ten(int exponent) noexcept {
    assert(exponent >= 0 && static_cast<std::size_t>(exponent) < integer_powers_detail::tens.size());
    return integer_powers_detail::tens[static_cast<std::size_t>(exponent)];
}

// 5^exponent, for 0 <= exponent <= 27, asserted as power_of_ten's.
constexpr std::uint64_t power_of_five(int exponent) noexcept {
    assert(exponent >= 0 && static_cast<std::size_t>(exponent) < integer_powers_detail::fives.size());
    return integer_powers_detail::fives[static_cast<std::size_t>(exponent)];
}

}  // namespace qolt2wpt
