#include "line_as_written.hpp"

#include <gtest/gtest.h>

#include "memory_io.hpp"

#include <cstring>
#include <string>
#include <string_view>

namespace qolt2wpt {
namespace {

using testing_support::line_from;

TEST(LineAsWritten, LabelAfterTheSeparatorsAPersonPutsThere) {
    const struct {
        std::string_view line;
        std::string_view label;
    } cases[] = {
        {"Label Tokyo\n", "Tokyo"},
        {"Label  Tokyo\n", "Tokyo"},
        {"Label: Tokyo\r\n", "Tokyo"},
        {"Label\t=Tokyo\n", "Tokyo"},
        {"Label\x81\x40\x93\x8c\x8b\x9e\n", "\x93\x8c\x8b\x9e"},  // after a full-width space
        {"LabelTokyo\n", "Tokyo"},
        {"Label Tokyo \r\r\n", "Tokyo "},  // CRs at the end left out, spaces kept
        {"Label\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_written_label(line_from(c.line), 0), c.label) << testing::PrintToString(c.line);
    }
    EXPECT_EQ(read_written_label(line_from("  Label A\n"), 2), "A");
}

TEST(LineAsWritten, NumbersAsAPersonReadsThem) {
    const struct {
        std::string_view line;
        std::size_t count;
        double latitude;
        double longitude;
        const char* letters;  // before and after latitude, then longitude; '.' for none
        bool comma, decimal_comma, full_width;
    } cases[] = {
        {"Data = 35.68,139.76)\n", 2, 35.68, 139.76, "....", true, false, false},
        {"Data=(35.68,139.76)\n", 2, 35.68, 139.76, "....", true, false, false},
        {"Data = 33.8688S,151.2093E)\n", 2, -33.8688, 151.2093, ".S.E", true, false, false},
        {"Data = S 33.8688, W70.5)\n", 2, -33.8688, -70.5, "S.W.", true, false, false},
        {"Data = 35,5;139,5)\n", 2, 35.5, 139.5, "....", false, true, false},
        {"Data = 35,5,139.25)\n", 2, 35.5, 139.25, "....", true, true, false},
        {"Data = 35.68;139.76)\n", 2, 35.68, 139.76, "....", false, false, false},
        {"Data = 35.68 139.76)\n", 2, 35.68, 139.76, "....", false, false, false},
        {"Data = \x82\x52\x82\x54\x81\x44\x82\x55\x82\x57\x81\x43\x82\x50)\n", 2, 35.68, 1, "....", true, false, true},
        {"Data = \xEF\xBC\x93\xEF\xBC\x95,1)\n", 2, 35, 1, "....", true, false, true},  // ３５ in UTF-8
        {"Data = 35.5\n", 1, 35.5, 0, "....", false, false, false},
        {"Data logger off\n", 0, 0, 0, "....", false, false, false},
        {"Database 12, 13\n", 2, 12, 13, "....", true, false, false},        // letters joined to "Data" skipped
        {"Data = 1.5e1,NORTH 2)\n", 2, 15, 2, "....", false, false, false},  // no lone letter in a word
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        written_coordinates written;
        read_written_coordinates(line_from(c.line), 0, written);
        ASSERT_EQ(written.count, c.count);
        if (c.count >= 1) {
            EXPECT_EQ(written.latitude.value, c.latitude);
        }
        if (c.count == 2) {
            EXPECT_EQ(written.longitude.value, c.longitude);
            const auto letter = [](char found) { return found == 0 ? '.' : found; };
            const std::string letters = {letter(written.latitude.letter_before), letter(written.latitude.letter_after),
                                         letter(written.longitude.letter_before),
                                         letter(written.longitude.letter_after)};
            EXPECT_EQ(letters, c.letters);
            EXPECT_EQ(written.separated_by_comma, c.comma);
        }
        EXPECT_EQ(written.decimal_comma, c.decimal_comma);
        EXPECT_EQ(written.full_width, c.full_width);
    }
}

TEST(LineAsWritten, PlainDataLines) {
    for (const std::string_view line : {"Data = 35.68,139.76)\n", "Data =(35.68, -139.76)\n", "Data = +1,2.5)\n"}) {
        EXPECT_TRUE(is_plain_data_line(line_from(line))) << line;
    }
    for (const std::string_view line :
         {"Data = 35.68,139.76\n", "Data=(35.68,139.76)\n", "Data = .5,1)\n", "Data = 5.,1)\n", "Data = 1e2,1)\n",
          "Data = 1,2) \n", "Data = 1,2)\r\n", "Data = 1,  2)\n", "Data = 1,2)", " Data = 1,2)\n", "Data = 1;2)\n"}) {
        EXPECT_FALSE(is_plain_data_line(line_from(line))) << line;
    }
}

}  // namespace
}  // namespace qolt2wpt
