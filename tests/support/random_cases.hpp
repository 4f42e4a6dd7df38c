// Seeded random inputs for the tests: how many each random family draws,
// and the draws that the families' texts are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace qolt2wpt::testing_support {

// How many seeded random inputs each random family of the tests draws:
// QOLT2WPT_DIFFERENTIAL_CASES when set (the long run sets 1,250,000), else
// 20,000.
inline long cases_per_family() {
    const char* setting = std::getenv("QOLT2WPT_DIFFERENTIAL_CASES");
    return setting != nullptr ? std::atol(setting) : 20000;
}

// Draws from one seeded generator, the same sequence for the same seed on
// every run: a base for the sources of random texts.
class random_draws {
public:
    explicit random_draws(std::uint64_t seed) : random_(seed) {}

    // A number from `low` to `high`, both included.
    std::size_t pick(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }

    // A number from `low` to `high`, both included, of either sign.
    long pick_signed(long low, long high) { return std::uniform_int_distribution<long>(low, high)(random_); }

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
