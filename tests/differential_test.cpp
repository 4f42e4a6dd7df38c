// The number conversion and the seven-decimal text checked against exact
// rational arithmetic on many seeded random and adversarial inputs, aimed at
// the edges of the fast paths (19 digits, 2^53, scales of 10^22, values from
// 2^-9 to 2^29) and at the cases that break naive code: exact ties, carries
// through nines, neighbours of powers of ten; and over the whole range, from
// below the smallest subnormal to beyond the largest double. Every seeded
// random family of the number rule and the formatting lives here (those of
// the coordinate-text shortcut in coordinate_text_test.cpp), so the long run
// covers them all.
//
// QOLT2WPT_DIFFERENTIAL_CASES sets the number of inputs per family (default
// 20,000): twelve families draw that many and the exact midpoints a quarter
// as many. The long run (QOLT2WPT_LONG_TESTS) sets it in tests/CMakeLists.txt.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "exact_reference.hpp"
#include "failure_text.hpp"
#include "fixed_format.hpp"
#include "midpoint_text.hpp"
#include "number_text.hpp"
#include "random_cases.hpp"

namespace qolt2wpt {
namespace {

using testing_reference::exact_decimal;
using testing_reference::is_rule_result;
using testing_reference::reference_fixed7;
using testing_support::cases_per_family;
using testing_support::describe;
using testing_support::random_draws;
using testing_support::shown;

constexpr double infinity = std::numeric_limits<double>::infinity();

// A decimal text together with the exact value it spells.
struct decimal_case {
    std::string text;
    std::string digits;  // the digits without point or sign
    long exponent;       // value = digits * 10^exponent
    bool negative;
};

class text_source : public random_draws {
public:
    using random_draws::random_draws;

    // Writes digits * 10^exponent with a random sign, in one of two forms:
    // positional ("0.000123", "123000", "12.3"), sometimes with part of the
    // scale in an exponent; or scientific ("1.23e-4"), where no leading
    // zeros count against the 19 digits of the fast path.
    decimal_case write(const std::string& digits, long exponent) {
        decimal_case c{"", digits, exponent, pick<long>(0, 1) == 1};
        const bool scientific = pick<long>(0, 1) == 1;
        const long shift =
            scientific ? static_cast<long>(digits.size()) - 1 + exponent
                       : (pick<long>(0, 3) == 0 ? pick<long>(-3, 3) : 0);  // scale moved into a written exponent
        const long point = static_cast<long>(digits.size()) + exponent - shift;
        std::string body;
        if (point <= 0) {
            body = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        } else if (point >= static_cast<long>(digits.size())) {
            body = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
        } else {
            body = digits.substr(0, static_cast<std::size_t>(point)) + "." +
                   digits.substr(static_cast<std::size_t>(point));
        }
        c.text = (c.negative ? "-" : "") + body;
        if (shift != 0 || scientific) c.text += "eEdD"[pick<long>(0, 3)] + std::to_string(shift);
        return c;
    }

    // A coordinate as point lists hold them: up to 3 integer digits, 1 to
    // 12 decimals.
    decimal_case coordinate() {
        const long decimals = pick<long>(1, 12);
        return write(std::to_string(pick<long>(0, 180)) + digits(static_cast<std::size_t>(decimals)), -decimals);
    }

    // 15 to 19 significant digits at any scale the fast path might take.
    decimal_case long_text() {
        return write(std::to_string(pick<long>(1, 9)) + digits(pick(14, 18)), pick<long>(-25, 5));
    }

    // x.5 for x from 2^52 to 2^53: exact ties between two integers.
    decimal_case integer_tie() {
        const auto x = static_cast<std::uint64_t>(pick<long>(std::int64_t{1} << 52, (std::int64_t{1} << 53) - 1));
        return write(std::to_string(x) + "5", -1);
    }

    // Digit strings around 2^53 and around the powers of ten that a double
    // holds exactly, where the one-division path begins and ends.
    decimal_case fast_path_edge() {
        const std::uint64_t bases[] = {std::uint64_t{1} << 53, std::uint64_t{1} << 54, 1000000000000000000u};
        const std::uint64_t value = bases[pick<long>(0, 2)] + static_cast<std::uint64_t>(pick<long>(-5000, 5000));
        return write(std::to_string(value), pick<long>(-24, 2));
    }

    // Just beside a power of ten: 10^k minus or plus a few units of the 17th
    // to 19th digit.
    decimal_case beside_power_of_ten() {
        const long count = pick<long>(17, 19);
        const std::string near = pick<long>(0, 1) == 0 ? std::string(static_cast<std::size_t>(count), '9')
                                                       : "1" + std::string(static_cast<std::size_t>(count - 2), '0') +
                                                             static_cast<char>('1' + pick<long>(0, 8));
        return write(near, pick<long>(-30, 10) - count);
    }

    // 1 to 19 digits times 10^-345 to 10^310, from far below the smallest
    // subnormal to far above the largest double, the point anywhere in the
    // digits and the written exponent (any letter, signed or not) making up
    // for where it is.
    decimal_case anywhere_in_range() {
        const std::string drawn = digits(pick(1, 19));
        const long count = static_cast<long>(drawn.size());
        decimal_case c{"", drawn, pick<long>(-345, 310), pick<long>(0, 1) == 1};
        const auto point = static_cast<std::size_t>(pick<long>(0, count));
        const long written_exponent = c.exponent + count - static_cast<long>(point);
        c.text = c.negative ? "-" : "";
        c.text += drawn.substr(0, point);
        if (point < drawn.size() || pick<long>(0, 1) == 1) c.text += '.';
        c.text += drawn.substr(point);
        if (written_exponent != 0 || pick<long>(0, 1) == 1) {
            c.text += "eEdD"[pick<long>(0, 3)];
            if (written_exponent >= 0 && pick<long>(0, 1) == 1) c.text += '+';
            c.text += std::to_string(written_exponent);
        }
        return c;
    }
};

::testing::AssertionResult converts_exactly(const decimal_case& c) {
    const double result = parse_coordinate(c.text);
    if (is_rule_result(exact_decimal(c.digits, c.exponent), c.negative, result)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << shown(c.text) << "\" read as " << describe(result);
}

::testing::AssertionResult formats_exactly(double value) {
    char text[fixed7_max_length];
    const std::string actual(text, format_fixed7(value, text));
    const std::string expected = reference_fixed7(value);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(value) << " written as " << actual << ", expected " << expected;
}

template <typename Make>
void check_conversions(Make make) {
    text_source source(0x5EED0001);
    int failures = 0;
    for (long i = 0; i < cases_per_family() && failures < 10; ++i) {
        const decimal_case c = make(source);
        const ::testing::AssertionResult result = converts_exactly(c);
        if (!result) ++failures;
        EXPECT_TRUE(result);
    }
}

TEST(Differential, CoordinateTexts) {
    check_conversions([](text_source& s) { return s.coordinate(); });
}
TEST(Differential, SeventeenToNineteenDigitTexts) {
    check_conversions([](text_source& s) { return s.long_text(); });
}
TEST(Differential, TiesBetweenIntegersAboveTwoTo52) {
    check_conversions([](text_source& s) { return s.integer_tie(); });
}
TEST(Differential, EdgesOfTheOneDivisionPath) {
    check_conversions([](text_source& s) { return s.fast_path_edge(); });
}
TEST(Differential, TextsBesidePowersOfTen) {
    check_conversions([](text_source& s) { return s.beside_power_of_ten(); });
}
TEST(Differential, TextsOverTheWholeRange) {
    check_conversions([](text_source& s) { return s.anywhere_in_range(); });
}

TEST(Differential, ExactMidpointsGoTowardZeroAndAHairAboveAway) {
    // The midpoint above a random double, every eighth one a subnormal, the
    // rest spread over all exponents: as a tie it must read as the double,
    // a hair above as the next one up. Forms and signs are picked at random.
    // A quarter of the family's count: the texts run to a thousand digits.
    // The midpoint's digits, worked out without GMP for the Windows suite's
    // tables, are checked against GMP's exact midpoint first.
    using namespace testing_reference;
    random_draws random(20240611);
    int failures = 0;
    for (long i = 0; i < cases_per_family() / 4 && failures < 10; ++i) {
        const std::uint64_t bits =
            i % 8 == 0 ? random.pick(0, (std::uint64_t{1} << 52) - 1) : random.pick(0, 0x7FEFFFFFFFFFFFFF);
        const double lower = std::bit_cast<double>(bits);
        const double upper = std::nextafter(lower, infinity);
        const decimal_text midpoint = midpoint_above(lower);
        if (exact_decimal(midpoint.digits, midpoint.exponent) != exact_midpoint_above(lower)) {
            ++failures;
            ADD_FAILURE() << "the midpoint above " << describe(lower) << " is not " << midpoint.digits << "e"
                          << midpoint.exponent;
            continue;
        }
        const bool negative = random.pick(0, 1) == 1;
        const std::string tie =
            with_sign(negative, tie_form(midpoint, static_cast<int>(random.pick(0, tie_forms - 1))));
        const std::string above =
            with_sign(negative, above_form(midpoint, static_cast<int>(random.pick(0, above_forms - 1))));
        for (const auto& [text, magnitude] : {std::pair{tie, lower}, std::pair{above, upper}}) {
            const double expected = negative ? -magnitude : magnitude;
            const double actual = parse_coordinate(text);
            if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected)) {
                ++failures;
                ADD_FAILURE() << "\"" << shown(text) << "\" read as " << describe(actual) << ", expected "
                              << describe(expected);
            }
        }
    }
}

template <typename Make>
void check_formatting(Make make) {
    random_draws random(0x5EED0002);
    int failures = 0;
    for (long i = 0; i < cases_per_family() && failures < 10; ++i) {
        const ::testing::AssertionResult result = formats_exactly(make(random));
        if (!result) ++failures;
        EXPECT_TRUE(result);
    }
}

TEST(Differential, FormatsCoordinates) {
    // Coordinate texts with 6 to 9 decimals, many of them ending in 5 at the
    // 8th decimal, read as the tool reads them.
    check_formatting([](random_draws& random) {
        char text[48];
        std::snprintf(text, sizeof text, "%.*f", 6 + static_cast<int>(random.pick(0, 3)), random.uniform(-180, 180));
        std::string s = text;
        if (random.pick(0, 1) == 0) s += '5';
        return parse_coordinate(s);
    });
}

TEST(Differential, FormatsAcrossTheFastRangeAndBeyond) {
    // Random bits between 2^-12 and 2^32, so both range limits are crossed.
    check_formatting([](random_draws& random) {
        const std::uint64_t exponent = 1023 - 12 + random.pick(0, 43);
        const std::uint64_t bits = (exponent << 52) | random.pick(0, (std::uint64_t{1} << 52) - 1);
        const double value = std::bit_cast<double>(bits);
        return random.pick(0, 1) == 0 ? value : -value;
    });
}

TEST(Differential, FormatsNearTiesAndCarriesAtTheEighthDecimal) {
    // k + 0.99999995 and x.xxxxxxx5, give or take a few units in the last place.
    check_formatting([](random_draws& random) {
        const double base = random.pick(0, 1) == 0 ? std::floor(random.uniform(0, 1000)) + 0.99999995
                                                   : std::round(random.uniform(0, 1e3) * 1e8) / 1e8 + 5e-9;
        double value = base;
        for (int steps = static_cast<int>(random.pick(0, 4)) - 2; steps != 0; steps += steps > 0 ? -1 : 1) {
            value = std::nextafter(value, steps > 0 ? infinity : 0.0);
        }
        return value;
    });
}

TEST(Differential, FormatsMagnitudesFrom1e10To1e20) {
    // Spread evenly over the decades, where coordinates and far larger or
    // smaller values lie, both signs.
    check_formatting([](random_draws& random) {
        const double value = std::pow(10.0, random.uniform(-10.0, 20.0));
        return random.pick(0, 1) == 0 ? value : -value;
    });
}

TEST(Differential, FormatsAnyFiniteDouble) {
    // Any bits of a finite double: subnormals, the exact expansion beyond the
    // fast range, the largest double.
    check_formatting([](random_draws& random) {
        const double value = std::bit_cast<double>(random.pick(0, 0x7FEFFFFFFFFFFFFF));
        return random.pick(0, 1) == 0 ? value : -value;
    });
}

TEST(Differential, FormatsNearTiesAtTheEighthDecimalAtAnyScale) {
    // k.5 units of the 7th decimal with 1 to 16 digits, from 5e-8 to about
    // 1e8, give or take two steps: ties at every scale, where the family
    // above puts them near coordinates only.
    check_formatting([](random_draws& random) {
        const std::string digits = std::to_string(random.pick(0, 9999999999999999));
        const std::string text = digits.substr(0, random.pick(1, 16)) + "5e-8";
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        for (int steps = static_cast<int>(random.pick(0, 4)) - 2; steps != 0; steps += steps > 0 ? -1 : 1) {
            value = std::nextafter(value, steps > 0 ? infinity : 0.0);
        }
        return random.pick(0, 1) == 0 ? value : -value;
    });
}

}  // namespace
}  // namespace qolt2wpt
