// Decimal texts of the exact midpoints between neighbouring doubles, in the
// many forms the number rule accepts, for the tests of its exact ties: a tie
// must go toward zero, and a text a hair above it away from zero. Computed
// without GMP, so that the Windows build's number rule meets them too; the
// differential test checks them against GMP's exact midpoints.
#pragma once

#include <string>

namespace qolt2wpt::testing_reference {

// value = digits * 10^exponent
struct decimal_text {
    std::string digits;  // no leading zero
    long exponent;
};

// The midpoint between a non-negative finite double and the next double up
// (for the largest double, the 2^1024 just past it).
decimal_text midpoint_above(double lower);

// "12.345", "0.00012", "12000": the value with a point and no exponent.
std::string positional(const decimal_text& d);

// The exact value in form 0 to tie_forms - 1: positional, with 30 or 1000
// trailing zeros, or with an exponent letter (e, D, E, d) and the point or
// leading zeros moved.
constexpr int tie_forms = 7;
std::string tie_form(const decimal_text& d, int form);

// A hair above the value, in form 0 to above_forms - 1: a final 1 after 20
// or 1000 zeros (past the 800 digits the rule keeps), or after 40 zeros with
// an exponent.
constexpr int above_forms = 3;
std::string above_form(const decimal_text& d, int form);

// "-" + text when `negative`.
std::string with_sign(bool negative, const std::string& text);

}  // namespace qolt2wpt::testing_reference
