#include "text_encoding.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace qolt2wpt {
namespace {

TEST(TextEncoding, ShiftJisCharacterBoundaries) {
    const struct {
        std::string_view text;
        std::size_t length;
    } cases[] = {
        {"A", 1},        {"\xB1", 1},      // ASCII, half-width katakana
        {"\x93\x8c", 2}, {"\x83\x5c", 2},  // 東, ソ (its trail byte is "\")
        {"\xEA\xA4", 2}, {"\xFC\xFC", 2},  // the last kanji row, the user-defined area's end
        {"\x93", 0},     {"\x93\x7F", 0},  // a lead byte alone, with a byte that cannot follow it
        {"\x80", 0},     {"\xA0", 0},     {"\xFD", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shift_jis_character_length(c.text), c.length) << testing::PrintToString(c.text);
}

TEST(TextEncoding, Utf8CharacterBoundaries) {
    const struct {
        std::string_view text;
        std::size_t length;
    } cases[] = {
        {"A", 1},
        {"\xC3\xA9", 2},
        {"\xE6\x9D\xB1", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xE6\x9D", 0},          // cut short
        {"\x9D", 0},              // a stray continuation byte
        {"\xC0\x80", 0},          // an overlong NUL
        {"\xE0\x9F\xBF", 0},      // overlong
        {"\xED\xA0\x80", 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_character_length(c.text), c.length) << testing::PrintToString(c.text);
}

TEST(TextEncoding, Utf8IsTakenOnlyWhenValidAndBeyondAscii) {
    EXPECT_EQ(guess_encoding("\xE6\x9D\xB1\xE4\xBA\xAC"), text_encoding::utf8);       // 東京 in UTF-8
    EXPECT_EQ(guess_encoding("\x93\x8c\x8b\x9e"), text_encoding::shift_jis);          // 東京 in Shift_JIS
    EXPECT_EQ(guess_encoding("\x83\x5e\x83\x8f\x81\x5b"), text_encoding::shift_jis);  // タワー
    EXPECT_EQ(guess_encoding("Tokyo"), text_encoding::shift_jis);                     // ASCII: either
    EXPECT_EQ(guess_encoding("\xE6\x9D\xB1\x93"), text_encoding::shift_jis);          // broken UTF-8
}

}  // namespace
}  // namespace qolt2wpt
