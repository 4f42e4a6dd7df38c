#include "double_layout.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "exact_reference.hpp"

namespace qolt2wpt {
namespace {

using testing_reference::signed_power;

TEST(DoubleLayout, SplitGivesTheExactValue) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        std::uint64_t mantissa;
        int exponent;
    } cases[] = {
        {0.0, 0, -1074},
        {std::numeric_limits<double>::denorm_min(), 1, -1074},
        {std::nextafter(std::numeric_limits<double>::min(), 0.0), (std::uint64_t{1} << 52) - 1, -1074},
        {std::numeric_limits<double>::min(), std::uint64_t{1} << 52, -1074},
        {1.0, std::uint64_t{1} << 52, -52},
        {1.5, std::uint64_t{3} << 51, -52},
        {35.6812362, 0x11D732BF6FECF8, -47},
        {std::numeric_limits<double>::max(), (std::uint64_t{1} << 53) - 1, 971},
        {infinity, std::uint64_t{1} << 52, 972},  // 2^1024, just past the largest double
    };
    for (const auto& c : cases) {
        for (const bool negative : {false, true}) {
            const double value = negative ? -c.value : c.value;
            SCOPED_TRACE(value);
            const binary_double split = split_double(value);
            EXPECT_EQ(split.negative, negative);
            EXPECT_EQ(split.mantissa, c.mantissa);
            EXPECT_EQ(split.exponent, c.exponent);
            if (std::isfinite(value)) {
                EXPECT_EQ(std::ldexp(static_cast<double>(split.mantissa), split.exponent), c.value);
            }
        }
    }
}

TEST(DoubleLayout, FloorLog10OfPowerOf2OverItsWholeRange) {
    // 10^k <= 2^e < 10^(k + 1), exactly, for every e the helper allows (it
    // first goes wrong at 1651 and -1651).
    for (int e = -1650; e <= 1650; ++e) {
        const int k = floor_log10_of_power_of_2(e);
        const mpq_class power_of_2 = signed_power(2, e);
        ASSERT_TRUE(signed_power(10, k) <= power_of_2 && power_of_2 < signed_power(10, k + 1))
            << "e = " << e << ", k = " << k;
    }
}

}  // namespace
}  // namespace qolt2wpt
