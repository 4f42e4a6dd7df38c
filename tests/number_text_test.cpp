#include "number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "failure_text.hpp"
#include "midpoint_text.hpp"

// The texts here are chosen one by one for the rule's edges; the seeded
// random families (texts over the whole range, random exact midpoints) are
// in differential_test.cpp with the others. Nothing here needs GMP, so the
// Windows suite runs these tables too, against the Windows build's own
// from_chars.

namespace qolt2wpt {
namespace {

using testing_reference::above_form;
using testing_reference::above_forms;
using testing_reference::decimal_text;
using testing_reference::midpoint_above;
using testing_reference::positional;
using testing_reference::tie_form;
using testing_reference::tie_forms;
using testing_reference::with_sign;
using testing_support::describe;
using testing_support::shown;

using namespace std::literals;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();
constexpr double smallest_subnormal = std::numeric_limits<double>::denorm_min();
constexpr double smallest_normal = std::numeric_limits<double>::min();

// The one check on a result: the exact bits, so that -0.0 differs from +0.0.
::testing::AssertionResult reads_as(std::string_view text, double expected) {
    const double actual = parse_coordinate(text);
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << shown(text) << "\" read as " << describe(actual) << ", expected "
                                         << describe(expected);
}

struct text_case {
    std::string_view text;
    double expected;
};

void expect_all(const std::vector<text_case>& cases) {
    for (const auto& c : cases) EXPECT_TRUE(reads_as(c.text, c.expected));
}

TEST(NumberText, TypicalCoordinates) {
    expect_all({
        {"35.6812362", 35.6812362},
        {"-122.4194", -122.4194},
        {"139.7671248)", 139.7671248},
        {"+51.5007", 51.5007},
        {" -1.5D2)", -150.0},
        {"0.5", 0.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.25", -0.25},
        {"1e5", 1e5},
        {"1E+5", 1e5},
        {"25e-1", 2.5},
        {"1d-2", 0.01},
        {"1D2", 100.0},
        {"1.5d+002", 150.0},
        {"5.e1", 50.0},
        {".5E1", 5.0},
        {"1e0000000000000000000000000002", 100.0},  // leading zeros of an exponent count for nothing
        {"00000000000000000000000035.68", 35.68},
    });
}

TEST(NumberText, OnlyTheSixWhiteSpaceBytesAreSkipped) {
    expect_all({
        {"\t7", 7.0},
        {"\n7", 7.0},
        {"\v7", 7.0},
        {"\f7", 7.0},
        {"\r7", 7.0},
        {" 7", 7.0},
        {" \t\n\v\f\r -7", -7.0},
        // Anything else stops the reading before a digit is seen (\x37 is the
        // digit 7, written so that it cannot join the escape before it).
        {"\0\x37"sv, 0.0},
        {"\x08\x37", 0.0},
        {"\x0E\x37", 0.0},
        {"\x1F\x37", 0.0},
        {"\x80\x37", 0.0},
        {"\x85\x37", 0.0},      // NEL in some character sets
        {"\xA0\x37", 0.0},      // no-break space in Latin-1
        {"\x81\x40\x37", 0.0},  // the Shift_JIS ideographic space
        {"\xFF\x37", 0.0},
        {"- 7", 0.0},  // no space between the sign and the digits
    });
}

TEST(NumberText, NumberEndsWhereItsFormEnds) {
    expect_all({
        // An exponent letter without its digits is not part of the number.
        {"12e", 12.0},
        {"12e+", 12.0},
        {"12E-", 12.0},
        {"12D", 12.0},
        {"12d-x", 12.0},
        {"12e 3", 12.0},
        {"12ex", 12.0},
        {"12e+-3", 12.0},
        // A second exponent, point or sign ends it.
        {"1e2e3", 100.0},
        {"1e2.5", 100.0},
        {"1.2.3", 1.2},
        {"1-2", 1.0},
        {"1+2", 1.0},
        {"-1-2", -1.0},
        // So does anything else after the digits.
        {"1,5", 1.0},
        {"35.5 139.7", 35.5},
        {"35.5\n", 35.5},
        {"35.5)", 35.5},
        {"35.5N", 35.5},
        {"0x1A", 0.0},
        {"-0x1A", -0.0},  // "-0" then junk: the zero keeps its sign
        {"1x2", 1.0},
        {"7f", 7.0},
    });
}

TEST(NumberText, NoDigitReadsAsPositiveZero) {
    expect_all({
        // Nothing, or a sign or point alone.
        {"", 0.0},
        {"   ", 0.0},
        {"-", 0.0},
        {"+", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"+.", 0.0},
        // An exponent without a mantissa, or two signs.
        {"-.e5", 0.0},
        {"-e5", 0.0},
        {"e5", 0.0},
        {"--5", 0.0},
        {"+-5", 0.0},
        // Words and letters.
        {"inf", 0.0},
        {"-inf", 0.0},
        {"INFINITY", 0.0},
        {"nan", 0.0},
        {"-NaN", 0.0},
        {"N35.5", 0.0},
        {"\x82\x50", 0.0},  // a Shift_JIS full-width digit is not a digit
    });
}

TEST(NumberText, AllZeroDigitsKeepTheSign) {
    expect_all({
        {"0", 0.0},
        {"+0", 0.0},
        {"-0", -0.0},
        {"-0.0", -0.0},
        {"-.0", -0.0},
        {"-0.", -0.0},
        {"-0e5", -0.0},
        {"-000.000e-999", -0.0},
        {"-0e99999999999999999999", -0.0},
        {"0e99999999999999999999", 0.0},
    });
}

TEST(NumberText, BeyondTheDoubleRange) {
    expect_all({
        {"1.7976931348623157e308", largest},
        {"-1.7976931348623157e308", -largest},
        {"1.8e308", infinity},
        {"1e309", infinity},
        {"-1e309", -infinity},
        {"1e99999999999999999999", infinity},
        {"-1D99999999999999999999", -infinity},
        {"0.00000000000000000001e99999999999999999999", infinity},
        // Exponents past any machine word: 2^63 and 2^64 must not wrap round.
        {"1e9223372036854775808", infinity},
        {"1e18446744073709551616", infinity},
        {"1e-18446744073709551616", 0.0},
        {"1e-99999999999999999999", 0.0},
        {"-1e-99999999999999999999", -0.0},
        {"100000000000000000000e-99999999999999999999", 0.0},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"4.9406564584124654e-324", smallest_subnormal},
        {"-4.9406564584124654e-324", -smallest_subnormal},
        // 2^-1075, half the smallest subnormal, is 2.47032822920623272088...e-324.
        {"2.4703282292062327e-324", 0.0},
        {"2.4703282292062328e-324", smallest_subnormal},
        {"2.2250738585072014e-308", smallest_normal},
        {"2.2250738585072009e-308", std::nextafter(smallest_normal, 0.0)},
    });
}

TEST(NumberText, LongDigitStrings) {
    const std::string zeros(100000, '0');
    const std::string nines(100000, '9');
    const std::vector<std::pair<std::string, double>> cases = {
        {"1" + zeros + "e-100000", 1.0},
        {"-1" + zeros + "D-100000", -1.0},
        {"0." + zeros + "35e100002", 35.0},
        {"35.6812362" + zeros + ")", 35.6812362},
        {"0." + nines, 1.0},
        {nines + "e-100000", 1.0},
        {"1." + zeros + "1", 1.0},
        {"9" + zeros, infinity},
        {"0." + zeros + "1", 0.0},
    };
    for (const auto& [text, expected] : cases) EXPECT_TRUE(reads_as(text, expected));
}

TEST(NumberText, ExactTiesGoTowardZero) {
    struct tie_case {
        std::string_view text;  // the midpoint as written here, when it is short enough
        double toward_zero;
        const char* why;
    };
    const tie_case cases[] = {
        // Ties whose neighbour nearer zero is odd, where ties-to-even would
        // pick the farther one.
        {"4503599627370497.5", 4503599627370497.0, "spacing 1 from 2^52"},
        {"9007199254740995", 9007199254740994.0, "spacing 2 from 2^53"},
        {"45.000000000000010658141036401502788066864013671875", std::nextafter(45.0, 64.0),
         "between 45 + 2^-47 and 45 + 2^-46"},
        {"9007199254740991.5", 9007199254740991.0, "just below the power of two 2^53"},
        {"0.999999999999999944488848768742172978818416595458984375", std::nextafter(1.0, 0.0),
         "1 - 2^-54, just below the power of two 1"},
        {"1267650600228229823709168271360", std::bit_cast<double>(std::uint64_t{0x4630000000000001}),
         "an integer midpoint of 2^100 + 2^48 and 2^100 + 2^49 ending in a zero"},
        {"", largest, "the largest double and the 2^1024 past it"},
        {"", 0.0, "2^-1075, between zero and the smallest subnormal"},
        {"", smallest_subnormal, "1.5 times the smallest subnormal"},
        {"", std::nextafter(smallest_normal, 0.0), "between the largest subnormal and the smallest normal"},
        // Ties whose neighbour nearer zero is even: both rules agree, and the
        // result must not step below it.
        {"4503599627370496.5", 4503599627370496.0, "even neighbour below"},
        {"1.00000000000000011102230246251565404236316680908203125", 1.0, "just above the power of two 1"},
        {"", 2 * smallest_subnormal, "2.5 times the smallest subnormal"},
        {"", smallest_normal, "just above the smallest normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const decimal_text midpoint = midpoint_above(c.toward_zero);
        if (!c.text.empty()) {
            ASSERT_EQ(c.text, positional(midpoint));  // the literal is the exact midpoint
        }
        const double away = std::nextafter(c.toward_zero, infinity);
        for (int form = 0; form < tie_forms; ++form) {
            const std::string text = tie_form(midpoint, form);
            EXPECT_TRUE(reads_as(text, c.toward_zero));
            EXPECT_TRUE(reads_as(with_sign(true, text), -c.toward_zero));
        }
        for (int form = 0; form < above_forms; ++form) {
            const std::string text = above_form(midpoint, form);
            EXPECT_TRUE(reads_as(text, away));
            EXPECT_TRUE(reads_as(with_sign(true, text), -away));
        }
    }
    // The forms named above, written out.
    expect_all({
        {"45035996273704975e-1", 4503599627370497.0},
        {"4.5035996273704975D15", 4503599627370497.0},
        {"-4.5035996273704975d+15", -4503599627370497.0},
        {"4503599627370497.500000000000000000000000000001", 4503599627370498.0},
        {"-9007199254740995.0000000000000000000000000000000001", -9007199254740996.0},
    });
}

TEST(NumberText, NumberTextLengthIsWhereTheNumberEnds) {
    // The text parse_coordinate reads as the number, white space before it
    // included: the checker finds the numbers a person reads with it.
    const struct {
        std::string_view text;
        std::size_t length;
    } cases[] = {
        {" -1.5D2)", 7}, {"12e", 2},    {"12e+3x", 5}, {"0x1A", 1}, {"-.", 0},  {"", 0},
        {"\t.5,", 3},    {"35.68S", 5}, {"1.2.3", 3},  {"+", 0},    {"N35", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(number_text_length(c.text), c.length) << shown(c.text);
}

}  // namespace
}  // namespace qolt2wpt
