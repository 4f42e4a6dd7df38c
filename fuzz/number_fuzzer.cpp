// parse_coordinate, format_fixed7 and the coordinate-text shortcut against
// the exact GMP references on arbitrary texts and bit patterns. The whole
// input is a coordinate text; its first eight bytes are also taken as a
// double for the formatter.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "coordinate_text.hpp"
#include "exact_reference.hpp"
#include "failure_text.hpp"
#include "fixed_format.hpp"
#include "fuzz_support.hpp"
#include "number_text.hpp"

namespace {

using namespace qolt2wpt;
using testing_support::describe;
using testing_support::shown;

// Texts longer than a line read can hold are never handed to the parser by
// the tool; the bound keeps the GMP reference fast.
constexpr std::size_t longest_text = 512;

void check_format(double value) {
    // Exactly the longest text: writing past it is caught by AddressSanitizer.
    const auto buffer = std::make_unique<char[]>(fixed7_max_length);
    const std::size_t length = format_fixed7(value, buffer.get());
    QOLT2WPT_EXPECT(length <= fixed7_max_length, "format_fixed7 wrote past its longest text");
    const std::string expected = testing_reference::reference_fixed7(value);
    const std::string_view actual(buffer.get(), length);
    QOLT2WPT_EXPECT(actual == expected, "format_fixed7(" + describe(value) + ") gave \"" + std::string(actual) +
                                            "\", expected \"" + expected + "\"");
}

// The coordinate-text shortcut, when it answers for the text, writes what
// the exact reference writes for the number the text reads as.
void check_coordinate_text(std::string_view text, double value) {
    // The text alone in a block of its size, the field in one of the
    // longest field's: reads or writes past either are caught.
    const auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    const auto field = std::make_unique<char[]>(coordinate_text_max_length);
    const std::size_t length = format_coordinate_text(copy.get(), copy.get() + text.size(), field.get());
    if (length == 0) return;
    const std::string expected = testing_reference::reference_fixed7(value);
    QOLT2WPT_EXPECT(std::string_view(field.get(), length) == expected,
                    "format_coordinate_text(\"" + shown(text) + "\") gave \"" + std::string(field.get(), length) +
                        "\", expected \"" + expected + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > longest_text) return -1;  // not added to the corpus
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const double result = parse_coordinate(text);
    std::string why;
    QOLT2WPT_EXPECT(testing_reference::parses_right(text, result, why),
                    "parse_coordinate(\"" + shown(text) + "\") gave " + describe(result) + ", expected " + why);
    check_format(result);
    check_coordinate_text(text, result);

    if (size >= 8) {
        std::uint64_t bits;
        std::memcpy(&bits, data, 8);
        const double value = std::bit_cast<double>(bits);
        if (!std::isnan(value)) check_format(value);
    }
    return 0;
}
