// format_coordinate_text against two others that must agree with it whenever
// it answers: the exact reference, computed without the tool's number code
// (the double nearest the text by <charconv>, confirmed with GMP to be the one
// the number rule reads, then written by the GMP two-stage rounding), and the
// tool's general path, format_fixed7(parse_coordinate(text)). Tables pin each
// edge of the short form; seeded random texts cover the rest, and whether the
// shortcut must answer is read off each text the plain way.
//
// QOLT2WPT_DIFFERENTIAL_CASES sets the number of random texts per family
// (default 20,000), as for differential_test; the long run
// (QOLT2WPT_LONG_TESTS) sets it in tests/CMakeLists.txt.
#include "coordinate_text.hpp"

#include "exact_reference.hpp"
#include "failure_text.hpp"
#include "fixed_format.hpp"
#include "number_text.hpp"
#include "random_cases.hpp"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qolt2wpt {
namespace {

using namespace std::literals;
using testing_support::cases_per_family;

bool is_digit_byte(char c) { return c >= '0' && c <= '9'; }

// The text in quotes, control and high bytes made visible.
std::string shown(std::string_view text) { return "\"" + testing_support::shown(text) + "\""; }

// The field by the exact reference, or "" with the reason in `why` when
// <charconv> does not read the whole text as a number.
std::string reference_field(std::string_view text, std::string& why) {
    std::string_view number = text;
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);  // <charconv> takes no '+'
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size()) {
        why = "<charconv> does not read it whole";
        return "";
    }
    // <charconv> breaks exact ties toward even, the number rule toward zero;
    // no text of the short form is a tie, and GMP confirms the double.
    if (!testing_reference::parses_right(text, value, why)) return "";
    return testing_reference::reference_fixed7(value);
}

std::string general_field(std::string_view text) {
    char field[fixed7_max_length];
    return std::string(field, format_fixed7(parse_coordinate(text), field));
}

// The header's promise read the plain way: whether the shortcut answers.
bool must_answer(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::string integer, decimals;
    while (i < text.size() && is_digit_byte(text[i])) integer += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit_byte(text[i])) decimals += text[i++];
    }
    if (i != text.size() || integer.empty() || integer.size() > 4 || decimals.size() > 15) return false;
    const std::string digits = integer + decimals;
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos || digits.size() - first <= 15;
}

enum class outcome {
    declines,  // returns 0 and writes nothing
    answers,   // writes the field the references write
};

// The one check on a text: the outcome; that nothing is written past the
// field (nor at all when declining), which is never longer than
// coordinate_text_max_length; that the field is `expected` when one is
// given, and always what both references write.
::testing::AssertionResult shortcut_gives(std::string_view text, outcome wanted, std::string_view expected = {}) {
    // The text alone in a block of its own size, so that AddressSanitizer
    // sees any read outside it.
    const auto copy = std::make_unique<char[]>(text.size());
    if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
    constexpr char untouched = '#';
    char buffer[coordinate_text_max_length + 16];
    std::memset(buffer, untouched, sizeof buffer);
    const std::size_t length = format_coordinate_text(copy.get(), copy.get() + text.size(), buffer);

    if (length > coordinate_text_max_length) {
        return ::testing::AssertionFailure() << shown(text) << ": length " << length;
    }
    for (std::size_t i = length; i < sizeof buffer; ++i) {
        if (buffer[i] != untouched) {
            return ::testing::AssertionFailure() << shown(text) << ": byte " << i << " written past length " << length;
        }
    }
    const std::string actual(buffer, length);
    std::string why;
    if (wanted == outcome::declines) {
        if (length == 0) return ::testing::AssertionSuccess();
        // What the references write tells an answer out of turn from a wrong one.
        return ::testing::AssertionFailure() << shown(text) << " gave \"" << actual << "\", expected no answer (the "
                                             << "exact reference writes \"" << reference_field(text, why)
                                             << "\", the general path \"" << general_field(text) << "\")";
    }
    if (length == 0) return ::testing::AssertionFailure() << shown(text) << " got no answer";
    if (!expected.empty() && actual != expected) {
        return ::testing::AssertionFailure()
               << shown(text) << " gave \"" << actual << "\", expected \"" << expected << "\"";
    }
    const std::string reference = reference_field(text, why);
    if (actual != reference) {
        return ::testing::AssertionFailure() << shown(text) << " gave \"" << actual << "\", the exact reference \""
                                             << reference << "\" (" << why << ")";
    }
    const std::string general = general_field(text);
    if (actual != general) {
        return ::testing::AssertionFailure()
               << shown(text) << " gave \"" << actual << "\", the general path \"" << general << "\"";
    }
    return ::testing::AssertionSuccess();
}

struct text_case {
    std::string_view text;
    std::string_view field;  // "": the shortcut declines
};

void expect_all(const std::vector<text_case>& cases) {
    for (const text_case& c : cases) {
        EXPECT_TRUE(shortcut_gives(c.text, c.field.empty() ? outcome::declines : outcome::answers, c.field));
    }
}

TEST(CoordinateText, Coordinates) {
    expect_all({
        {"35.6812362", "35.6812362"},
        {"-139.7671248", "-139.7671248"},
        {"-122.419416", "-122.4194160"},
        {"51.5007292", "51.5007292"},
        {"-0.1246254", "-0.1246254"},
        {"2.294481", "2.2944810"},
        {"139.74543296", "139.7454330"},
        {"-139.74543294", "-139.7454329"},
        {"-139.74543296", "-139.7454330"},
        {"5", "5.0000000"},
        {"5.", "5.0000000"},
        {"5.0", "5.0000000"},
        {"180.0", "180.0000000"},
        {"-0.5", "-0.5000000"},
    });
}

TEST(CoordinateText, DigitCountsUpToFifteenSignificant) {
    // Every count of integer digits (1 to 4) and decimals (0 to 16), with
    // each sign: the shortcut answers while the significant digits number at
    // most 15. No decimal string here ends in a tie.
    const std::string_view integers[] = {"7", "35", "139", "1234"};
    const std::string_view decimals = "9876543210987654";
    for (const std::string_view sign : {""sv, "-"sv, "+"sv}) {
        for (const std::string_view integer : integers) {
            for (std::size_t count = 0; count <= decimals.size(); ++count) {
                const std::string text =
                    std::string(sign) + std::string(integer) + "." + std::string(decimals.substr(0, count));
                const bool fits = integer.size() + count <= 15;
                EXPECT_TRUE(shortcut_gives(text, fits ? outcome::answers : outcome::declines));
            }
        }
    }
    expect_all({
        // Leading zeros count among the 4 integer digits, not as significant.
        {"0001.5", "1.5000000"},
        {"00001.5", ""},
        {"0.123456789012345", "0.1234568"},
        {"0000.123456789012345", "0.1234568"},
        // With a zero integer part every decimal counts: 15 at most.
        {"0.000000000000001", "0.0000000"},
        {"0.0000000000000001", ""},
        {"0.0123456789012345", ""},
        // Trailing zeros count: the argument needs the text's resolution.
        {"12.3000000000000", "12.3000000"},
        {"12.30000000000000", ""},
        {"1234.56789012345", "1234.5678901"},
        {"1234.567890123450", ""},
        {"12345", ""},
        {"12345.5", ""},
    });
}

TEST(CoordinateText, SignsAndZeros) {
    expect_all({
        {"-35.5", "-35.5000000"},
        {"+35.5", "35.5000000"},
        {"007.5", "7.5000000"},
        {"-0035.25", "-35.2500000"},
        {"0000.5", "0.5000000"},
        // A zero text of either sign is written without one.
        {"0", "0.0000000"},
        {"-0", "0.0000000"},
        {"-0.0", "0.0000000"},
        {"+0.", "0.0000000"},
        {"0000.000000000000000", "0.0000000"},
        {"-0000.000000000000000", "0.0000000"},
        // A negative value that rounds to zero keeps its sign.
        {"-0.00000004", "-0.0000000"},
        {"-0.000000049", "-0.0000000"},
        {"-0.000000000000001", "-0.0000000"},
        {"-0.00000006", "-0.0000001"},
        {"--1.5", ""},
        {"+-1.5", ""},
        {"-+1.5", ""},
        {"-", ""},
        {"+", ""},
        {"", ""},
        {".", ""},
        {"-.", ""},
        {".5", ""},
        {"-.5", ""},
    });
}

TEST(CoordinateText, OnlyTheWholeTextAsTheShortForm) {
    // What would end the number for the general path, or make it another
    // number, makes the text no short form: the caller has cut it already.
    expect_all({
        // White space, exponent letters, a second point.
        {" 1.5", ""},
        {"\t1.5", ""},
        {"1.5 ", ""},
        {"1.5e1", ""},
        {"1.5E1", ""},
        {"1.5d1", ""},
        {"1.5D1", ""},
        {"1e5", ""},
        {"1.123456789e5", ""},
        {"35e06812362", ""},
        {"1.2.3", ""},
        {"1..5", ""},
        {"1.5.", ""},
        {"1.1234567891.5", ""},
        // Separators and other bytes, where the point or a digit would stand.
        {"1,5", ""},
        {"1.5,", ""},
        {"1.5)", ""},
        {"1.5-", ""},
        {"12,3456789", ""},
        {"-139)7671248", ""},
        {"35 6812362", ""},
        {"-35+6812362", ""},
        {"12.34567/", ""},
        {"12.3456789:", ""},
        {"0x1A", ""},
        {"inf", ""},
        {"nan", ""},
        // NULs and bytes from 0x80 up.
        {"1.5\0"sv, ""},
        {"1\0.5"sv, ""},
        {"\0"sv, ""},
        {"1.\0"sv, ""},
        {"1\0"sv, ""},
        {"35\0006812362"sv, ""},
        {"1.12345678901234\0"sv, ""},
        {"1.5\xC3"sv, ""},
        {"\xB1.5"sv, ""},
    });
}

TEST(CoordinateText, RoundingAtTheEighthDecimal) {
    expect_all({
        {"1.00000004", "1.0000000"},
        {"1.00000004999999", "1.0000000"},
        {"1.00000006", "1.0000001"},
        {"1.00000005000001", "1.0000001"},
        {"1.0000000500001", "1.0000001"},
        {"-2.12345678", "-2.1234568"},
        // Exact ties at the 8th decimal, however many zeros follow, settled
        // through the double: either way, as its error falls.
        {"1.00000005", "1.0000000"},
        {"1.000000050", "1.0000000"},
        {"1.00000005000000", "1.0000000"},
        {"2.00000005", "2.0000001"},
        {"35.42793485", "35.4279349"},
        {"35.22542575", "35.2254257"},
        {"35.00390625", "35.0039063"},  // exactly a double: up
        {"-122.95832195", "-122.9583220"},
        {"0.00000005", "0.0000000"},
        {"-0.00000005", "-0.0000000"},
        {"-0.00000015", "-0.0000001"},
        // Ties where the double from a product by 1e-8 would be one off.
        {"-119.83854145", "-119.8385414"},
        {"160.58879075", "160.5887907"},
        // Their neighbours at the last of 15 significant digits, both sides.
        {"35.4279348499999", "35.4279348"},
        {"35.4279348500001", "35.4279349"},
        {"35.2254257499999", "35.2254257"},
        {"-35.2254257500001", "-35.2254258"},
        {"0.000000049999999", "0.0000000"},
        {"0.000000050000001", "0.0000001"},
    });
}

TEST(CoordinateText, CarryThroughNines) {
    expect_all({
        // Up through the 9s into a new integer digit, and just short of it.
        {"9.99999996", "10.0000000"},
        {"9.999999951", "10.0000000"},
        {"9.99999995000001", "10.0000000"},
        {"9.99999994999999", "9.9999999"},
        {"9.9999999", "9.9999999"},
        {"0009.99999996", "10.0000000"},
        {"99.9999999500001", "100.0000000"},
        {"999.999999951", "1000.0000000"},
        {"9999.999999951", "10000.0000000"},
        {"9999.99999996", "10000.0000000"},
        {"-9999.99999996", "-10000.0000000"},
        {"9999.9999999", "9999.9999999"},
        {"0.99999996", "1.0000000"},
        {"-0.999999951", "-1.0000000"},
        {"0.09999999501", "0.1000000"},
        {"1.09999996", "1.1000000"},
        {"0.0000000500001", "0.0000001"},
        // Ties before the 9s carry: one settled down, one up.
        {"9.99999995", "9.9999999"},
        {"99.99999995", "100.0000000"},
    });
}

// ---------------------------------------------------------------------------
// Seeded random texts: the shortcut answers exactly when must_answer says so,
// and then as both references do.

class text_source : public testing_support::random_draws {
public:
    using random_draws::random_draws;

    std::string sign() { return std::string(pick(0, 9) < 5 ? "" : pick(0, 4) == 0 ? "+" : "-"); }

    // As point lists hold them: up to 180 with 0 to 12 decimals, now and
    // then with leading zeros or without a point.
    std::string coordinate() {
        std::string integer = std::to_string(pick(0, 180));
        if (pick(0, 9) == 0) integer.insert(0, pick(1, 4 - integer.size()), '0');
        const std::size_t count = pick(0, 12);
        if (count == 0 && pick(0, 1) == 0) return sign() + integer;
        return sign() + integer + "." + digits(count);
    }

    // 1 to 5 integer digits and 0 to 17 decimals, many zeros and nines
    // among them, so that zero values, carries and ties come up.
    std::string any_magnitude() {
        const std::string alphabet = pick(0, 2) == 0 ? "0123456789" : pick(0, 1) == 0 ? "00000009" : "99999990";
        auto from_alphabet = [&](std::size_t count) {
            std::string s;
            for (std::size_t i = 0; i < count; ++i) s += alphabet[pick(0, alphabet.size() - 1)];
            return s;
        };
        const std::string integer = from_alphabet(pick(1, 5));
        return sign() + integer + "." + from_alphabet(pick(0, 17));
    }

    // Beside a boundary of the 8th-decimal rounding, T + 5e-8 give or take
    // up to 3 units of the last decimal, with 8 to 17 decimals: inside and
    // just past the 15 significant digits, where a double's error would
    // show. Now and then T is all nines, for the carries.
    std::string beside_a_boundary() {
        const std::size_t integer_count = pick(1, 4);
        const std::string integer = pick(0, 3) == 0 ? std::string(integer_count, '9') : digits(integer_count);
        const std::string seven = pick(0, 3) == 0 ? "9999999" : digits(7);
        const std::size_t later = pick(0, 9);  // decimals past the 8th
        std::int64_t eighth_on = 5;            // decimals 8 on, as an integer
        for (std::size_t i = 0; i < later; ++i) eighth_on *= 10;
        eighth_on += static_cast<std::int64_t>(pick(0, 6)) - 3;  // same digit count: 5 * 10^later - 3 >= 2
        return sign() + integer + "." + seven + std::to_string(eighth_on);
    }

    // Short strings of the bytes that make or break the form.
    std::string mixed_bytes() {
        static constexpr char bytes[] = "0123456789012345678901234567890123456789..-+eEdD ,)\0\xC3x";
        std::string s;
        for (std::size_t i = 0, n = pick(0, 20); i < n; ++i) s += bytes[pick(0, sizeof bytes - 2)];
        return s;
    }
};

// Returns how many of the texts the shortcut had to answer.
template <typename Make>
long check_random_texts(std::uint64_t seed, Make make) {
    text_source source(seed);
    int failures = 0;
    long answered = 0;
    for (long i = 0; i < cases_per_family() && failures < 10; ++i) {
        const std::string text = make(source);
        const bool answers = must_answer(text);
        answered += answers;
        const ::testing::AssertionResult result = shortcut_gives(text, answers ? outcome::answers : outcome::declines);
        if (!result) ++failures;
        EXPECT_TRUE(result);
    }
    return answered;
}

// Each family of well-formed texts tries the shortcut's answers, not only
// its refusals.
TEST(CoordinateText, RandomCoordinates) {
    const long answered = check_random_texts(0x5EED0101, [](text_source& s) { return s.coordinate(); });
    EXPECT_GT(answered, cases_per_family() * 9 / 10);
}
TEST(CoordinateText, RandomTextsOfEveryMagnitudeAndLength) {
    const long answered = check_random_texts(0x5EED0102, [](text_source& s) { return s.any_magnitude(); });
    EXPECT_GT(answered, cases_per_family() / 4);
}
TEST(CoordinateText, RandomTextsBesideRoundingBoundaries) {
    const long answered = check_random_texts(0x5EED0103, [](text_source& s) { return s.beside_a_boundary(); });
    EXPECT_GT(answered, cases_per_family() / 4);
}
TEST(CoordinateText, RandomMixedBytes) {
    check_random_texts(0x5EED0104, [](text_source& s) { return s.mixed_bytes(); });
}

}  // namespace
}  // namespace qolt2wpt
