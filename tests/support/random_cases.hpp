// Seeded random inputs for the tests: how many each random family draws,
// and the draws that the families' texts are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <type_traits>

namespace qolt2wpt::testing_support {

// How many seeded random inputs each random family of the tests draws:
// QOLT2WPT_DIFFERENTIAL_CASES when set (the long run of tests/CMakeLists.txt
// sets it), else 20,000.
inline long cases_per_family() {
    const char* setting = std::getenv("QOLT2WPT_DIFFERENTIAL_CASES");
    return setting != nullptr ? std::atol(setting) : 20000;
}

// Draws from one seeded generator, the same sequence for the same seed on
// every run: a base for the sources of random texts.
class random_draws {
public:
    explicit random_draws(std::uint64_t seed) : random_(seed) {}

    // A number from `low` to `high`, both included: a size unless another
    // type is named (pick<long>(-3, 3) for either sign).
    template <typename Integer = std::size_t>
    Integer pick(std::type_identity_t<Integer> low, std::type_identity_t<Integer> high) {
        return std::uniform_int_distribution<Integer>(low, high)(random_);
    }

    // A real number from `low` up to, not including, `high`.
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

    // `count` decimal digits, each drawn alone.
    std::string digits(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + pick(0, 9));
        return text;
    }

private:
    std::mt19937_64 random_;
};

}  // namespace qolt2wpt::testing_support
