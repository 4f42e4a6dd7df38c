// How many seeded random inputs each random family of the tests draws:
// QOLT2WPT_DIFFERENTIAL_CASES when set (the long run sets 1,250,000), else
// 20,000.
#pragma once

#include <cstdlib>

namespace qolt2wpt::testing_support {

inline long cases_per_family() {
    const char* setting = std::getenv("QOLT2WPT_DIFFERENTIAL_CASES");
    return setting != nullptr ? std::atol(setting) : 20000;
}

}  // namespace qolt2wpt::testing_support
