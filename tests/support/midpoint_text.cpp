#include "midpoint_text.hpp"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "double_layout.hpp"

namespace qolt2wpt::testing_reference {
namespace {

std::string signed_exponent(long exponent) {
    std::string text(exponent < 0 ? "-" : "+");
    return text += std::to_string(std::labs(exponent));
}

// The value followed by `zeros` zeros and, when `hair` is set, a final 1.
std::string positional_extended(const decimal_text& d, std::size_t zeros, bool hair) {
    std::string s = positional(d);
    if (d.exponent >= 0) s += '.';
    return s + std::string(zeros, '0') + (hair ? "1" : "");
}

// The decimal digits of odd * base^count, exactly: a few lines of long
// multiplication rather than a big-number library, so that the Windows build,
// which has none, tests its ties too. The product is kept in limbs of nine
// decimal digits, least significant first, and multiplied by as many factors
// of `base` at a time as keep each step within 64 bits: a limb below 10^9
// times a factor of at most 2^32, plus a carry below 2^33.
std::string decimal_product(std::uint64_t odd, std::uint64_t base, int count) {
    constexpr std::uint64_t limb_base = 1000000000;
    std::vector<std::uint64_t> limbs;
    for (; odd != 0; odd /= limb_base) limbs.push_back(odd % limb_base);
    while (count > 0) {
        std::uint64_t factor = 1;
        for (; count > 0 && factor * base <= std::uint64_t{1} << 32; --count) factor *= base;
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs) {
            const std::uint64_t product = limb * factor + carry;
            limb = product % limb_base;
            carry = product / limb_base;
        }
        for (; carry != 0; carry /= limb_base) limbs.push_back(carry % limb_base);
    }
    std::string digits = std::to_string(limbs.back());
    for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
        const std::string nine = std::to_string(*limb);
        digits += std::string(9 - nine.size(), '0') + nine;
    }
    return digits;
}

}  // namespace

// With the double written as m * 2^e, the next one up is (m + 1) * 2^e, even
// where the next one up starts a new power of two, so the midpoint is
// (2m + 1) * 2^(e - 1).
decimal_text midpoint_above(double lower) {
    const binary_double split = split_double(lower);
    const int e = split.exponent - 1;
    const std::uint64_t odd = 2 * split.mantissa + 1;
    if (e >= 0) return {decimal_product(odd, 2, e), 0};
    // odd * 2^e = odd * 5^-e / 10^-e
    return {decimal_product(odd, 5, -e), e};
}

std::string positional(const decimal_text& d) {
    if (d.exponent >= 0) return d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    const auto decimals = static_cast<std::size_t>(-d.exponent);
    const std::size_t padding = d.digits.size() <= decimals ? decimals - d.digits.size() + 1 : 0;
    const std::string padded = std::string(padding, '0') + d.digits;
    return padded.substr(0, padded.size() - decimals) + "." + padded.substr(padded.size() - decimals);
}

std::string tie_form(const decimal_text& d, int form) {
    const std::string& s = d.digits;
    const long n = static_cast<long>(s.size());
    switch (form) {
        case 0:
            return positional(d);
        case 1:
            return positional_extended(d, 30, false);
        case 2:
            return positional_extended(d, 1000, false);  // far more digits than any tie needs, all zero
        case 3:
            return s + "e" + std::to_string(d.exponent);
        case 4:
            return s.substr(0, 1) + "." + s.substr(1) + "D" + signed_exponent(d.exponent + n - 1);
        case 5:
            return ".00000" + s + "E" + signed_exponent(d.exponent + n + 5);
        default:
            return "000" + s + "000d" + signed_exponent(d.exponent - 3);
    }
}

std::string above_form(const decimal_text& d, int form) {
    switch (form) {
        case 0:
            return positional_extended(d, 20, true);
        case 1:
            return positional_extended(d, 1000, true);  // the deciding digit lies past the 800 digits kept
        default:
            return d.digits + std::string(40, '0') + "1e" + std::to_string(d.exponent - 41);
    }
}

std::string with_sign(bool negative, const std::string& text) {
    std::string signed_text(negative ? "-" : "");
    return signed_text += text;
}

}  // namespace qolt2wpt::testing_reference
