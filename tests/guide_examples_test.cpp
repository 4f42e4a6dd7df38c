// The inputs the user's guides quote, run through the built tool, with the
// results the guides say they give. Each row names the section that quotes
// it; docs/guide.en.txt and docs/guide.ja.txt say the same things in the same
// order (pitfall (6) is 注意事項 (6), "The waypoint file" is 出力ファイルの
// 形式, "Usage" 使い方, "Troubleshooting" 困ったときは, "Checking a result"
// 変換結果の確かめ方). When a row fails, the tool and that section disagree:
// fix the tool, or correct the sentence in both guides (and in the manual
// pages where they say it too).
//
// Quotes that other tests already produce have no row here:
// - the sample, its 7 records and 35.68123625 written as 35.6812362:
//   Example.ConvertsToTheShippedWaypointFile;
// - pitfall (1), a last line without a line end: Conversion.LineLoop,
//   EndToEnd.ReadsPointListLinesAsTextModeFgets;
// - (5), a decimal comma: PointList.CoordinatesAreTokensFromOffsetSeven;
// - (7), status -1 / 255 after a failed write: FaultInjection.*,
//   EndToEndPosixOnly.FailedWriteGivesStatus255WithoutMessage;
// - (9), 249-byte labels and 255-byte lines:
//   PointList.LabelIsTheTextFromOffsetSixLessTheLineEnd,
//   ByteDelivery.FollowsTheReadingRules, EndToEnd.ReadsPointListLinesAsTextModeFgets;
// - (10), Shift_JIS labels copied byte for byte:
//   EndToEnd.ConvertsPointListWithLfOrCrLfLineEnds;
// - (11), the base name up to the first space: EndToEnd.TakesFirstTypedWordAsBaseName;
// - (12), "Label" and "Data" anywhere, a line of both kinds:
//   PointList.ClassifiesByWordAnywhereBeforeTheFirstNul, Conversion.LineLoop,
//   EndToEnd.ConvertsPointListWithLfOrCrLfLineEnds ("Label Data point");
// - (13), records before the first Label line: Conversion.LineLoop;
// - the "cannot open" messages of Troubleshooting and the exit status 1:
//   EndToEnd.RefusesWithStatus1AndCreatesNothing,
//   EndToEnd.RefusesToWriteOverThePointListItself.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tool_test_support.hpp"

namespace {

using namespace qolt2wpt::testing_support;

// A W record as the guides print it: the coordinate fields from the N on,
// then the label.
std::string w(std::string_view coordinates, std::string_view label) {
    return "W  _      " + std::string(coordinates) + " 01-JAN-00 00:00:00     0 " + std::string(label) + "\r\n";
}

// The ASCII `text` as Notepad saves it in UTF-16 LE: a byte order mark, then
// each character as two bytes, the second one 0.
std::string utf16le(std::string_view text) {
    std::string bytes = "\xff\xfe";
    for (const char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

// "東京駅" (Tokyo Station) and "東京タワー" (Tokyo Tower) in Shift_JIS.
const std::string tokyo_station = "\x93\x8c\x8b\x9e\x89\x77";
const std::string tokyo_tower = "\x93\x8c\x8b\x9e\x83\x5e\x83\x8f\x81\x5b";
// Full-width characters in Shift_JIS, 2 bytes each: a space "　", a point
// "．", a comma "，", and 35.68 in full-width digits "３５.６８".
const std::string full_width_space = "\x81\x40";
const std::string full_width_point = "\x81\x44";
const std::string full_width_comma = "\x81\x43";
const std::string full_width_35_68 = "\x82\x52\x82\x54.\x82\x55\x82\x57";

struct guide_example {
    const char* section;
    std::string point_list;                // tokyo.qOLT.txt
    std::optional<std::string> waypoints;  // tokyo.wpt after its title lines; none: no file is written
    std::vector<std::string> arguments = {};
    std::string typed = "tokyo\n";
    int status = 0;
};

TEST(GuideExamples, EachQuotedInputGivesTheQuotedResult) {
    const guide_example examples[] = {
        {"The waypoint file: the example, converted as tokyo",
         "Track log 2026-11-30\nLabel " + tokyo_station + "\nData = 35.6812362,139.7671248)\nLabel " + tokyo_tower +
             "\nData = 35.6585805,139.7454329)\nData =(35.65858055,139.74543295)\n",
         column_header + w("N35.6812362 E139.7671248", tokyo_station) + column_header +
             w("N35.6585805 E139.7454329", tokyo_tower) + w("N35.6585806 E139.7454330", tokyo_tower)},
        {"The waypoint file: the seven rows of negative and large numbers",
         "Data = 9.5,2)\nData = -9.5,-9.5)\nData = 51.5,-0.1276)\nData = 40.7128,-74.006)\n"
         "Data = -33.8688,151.2093)\nData = 37.7749,-122.4194)\nData = -33.9,-151.2)\n",
         w("N 9.5000000 E  2.0000000", "") + w("N-9.5000000 E -9.5000000", "") + w("N51.5000000 E -0.1276000", "") +
             w("N40.7128000 E-74.0060000", "") + w("N-33.8688000 E151.2093000", "") +
             w("N37.7749000 E-122.4194000", "") + w("N-33.9000000 E-151.2000000", "")},
        {"The waypoint file: -9.99999996 rounds to -10.0000000 and shifts the columns", "Data = -9.99999996,139.76)\n",
         w("N-10.0000000 E139.7600000", "")},
        {"pitfall (2): the 8th byte from the line's start; a full-width space is 2 bytes; an indented line",
         "Data=(35.68,139.76)\nData" + full_width_space + "=" + full_width_space +
             "35.68,139.76)\n  Data = 35.68,139.76)\n",
         w("N 5.6800000 E139.7600000", "") + w("N 0.0000000 E139.7600000", "") + w("N 0.0000000 E139.7600000", "")},
        {"pitfall (3): two spaces, a full-width space, an indented Label line",
         "Label  Tokyo\nData = 1,2)\nLabel" + full_width_space + "Tokyo\nData = 1,2)\n  Label Tokyo\nData = 1,2)\n",
         column_header + w("N 1.0000000 E  2.0000000", " Tokyo") + column_header +
             w("N 1.0000000 E  2.0000000", "@Tokyo") + column_header + w("N 1.0000000 E  2.0000000", "l Tokyo")},
        {"pitfall (4): a UTF-8 byte order mark shifts the first line", "\xef\xbb\xbfLabel Tokyo\nData = 1,2)\n",
         column_header + w("N 1.0000000 E  2.0000000", "el Tokyo")},
        {"pitfall (4) and Checking a result: a UTF-16 file converts to no record",
         utf16le("Label Tokyo\r\nData = 35.68,139.76)\r\n"), ""},
        {"pitfall (5): full-width digits, point and comma",
         "Data = " + full_width_35_68 + ",139.76)\nData = 35" + full_width_point + "68,139.76)\nData = 35.68" +
             full_width_comma + "139.76)\n",
         w("N 0.0000000 E139.7600000", "") + w("N35.0000000 E139.7600000", "") + w("N35.6800000 E  0.0000000", "")},
        {"pitfall (6): a letter before the number gives 0; after it, the sign is lost",
         "Data = S33.8688,E151.2093)\nData = 33.8688S,151.2093E)\nData = 33.8688 S,70.5 W)\n",
         w("N 0.0000000 E  0.0000000", "") + w("N33.8688000 E151.2093000", "") + w("N33.8688000 E 70.5000000", "")},
        {.section = "Usage and Troubleshooting: qolt2wpt tokyo, --help or --version still prompts and waits",
         .point_list = "Label Tokyo\nData = 1,2)\n",
         .waypoints = std::nullopt,
         .arguments = {"tokyo", "--help", "--version"},
         .typed = "",
         .status = 1},
    };
    for (const guide_example& example : examples) {
        SCOPED_TRACE(example.section);
        temp_dir dir;
        write_bytes(dir.path() / "tokyo.qOLT.txt", example.point_list);
        std::vector<std::string> command = {QOLT2WPT_TOOL_PATH};
        command.insert(command.end(), example.arguments.begin(), example.arguments.end());
        tool_setup setup;
        setup.typed = example.typed;
        tool_process tool(command, dir.path(), setup);

        EXPECT_EQ(tool.wait(), example.status);
        EXPECT_EQ(tool.console(), banner + prompt);
        const std::optional<std::string> expected =
            example.waypoints ? std::optional(title_header("tokyo") + *example.waypoints) : std::nullopt;
        EXPECT_EQ(read_bytes(dir.path() / "tokyo.wpt"), expected);
    }
}

}  // namespace
