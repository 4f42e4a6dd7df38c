// The checker's rules: each finds its trap on the line it must name, with
// the record the converter writes for it; a well-formed list gives no
// finding; and what the checker says the converter writes is what the
// converter writes.
#include "point_list_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.hpp"
#include "memory_io.hpp"

namespace qolt2wpt {
namespace {

using testing_support::append_to_string;
using testing_support::memory_source;
using testing_support::read_from_memory;

// What the checker reported for a list: each finding as "LINE rule", and
// what each report shows under its findings: the record, "(no waypoint)", or
// nothing.
struct check_run {
    std::vector<std::string> findings;
    std::vector<std::string> shown;
    check_totals totals;
};

void collect(void* context, const line_report& report) noexcept {
    auto& run = *static_cast<check_run*>(context);
    for (std::size_t i = 0; i < report.count; ++i) {
        run.findings.push_back(std::to_string(report.line_number) + " " +
                               std::string(rule_name(report.findings[i].rule)));
    }
    if (report.shown == record_shown::record) run.shown.emplace_back(report.record);
    if (report.shown == record_shown::no_waypoint) run.shown.emplace_back("(no waypoint)");
}

check_run check(std::string_view bytes, std::size_t chunk = SIZE_MAX, std::size_t capacity = 64) {
    memory_source source{bytes};
    source.chunk = chunk;
    std::vector<unsigned char> buffer(capacity);
    line_reader input = start_line_reader(read_from_memory, &source, buffer.data(), buffer.size());
    check_run run;
    run.totals = check_point_list(input, collect, &run);
    return run;
}

// A list with NUL bytes in it, as the literal spells it.
template <std::size_t size>
std::string bytes(const char (&text)[size]) {
    return std::string(text, size - 1);
}

std::string record(const std::string& numbers, const std::string& label) {
    return "W  _      N" + numbers + " 01-JAN-00 00:00:00     0 " + label;
}

TEST(PointListCheck, EachRuleNamesItsLineAndTheRecord) {
    const std::string lead = "Label A\n";
    const struct {
        const char* findings;  // "LINE rule", several separated by "; "
        std::string list;
        std::string shown;  // the record; "(no waypoint)"; "" for none
    } cases[] = {
        {"1 utf16", bytes("L\0a\0b\0e\0l\0 \0A\0\r\0\n\0D\0a\0t\0a\0\n\0"), ""},
        {"1 cr-line-ends", "Label A\rData = 1,2)\r", ""},
        {"1 utf8-bom", "\xEF\xBB\xBFLabel A\nData = 1,2)\n", ""},
        {"2 ctrl-z-line-dropped", lead + "Data = 1,2\x1A)\n", "(no waypoint)"},
        {"2 last-line-dropped", lead + "Data = 1,2)", "(no waypoint)"},
        {"3 after-ctrl-z", lead + "\x1A\nData = 1,2)\nData = 3,4)\n", "(no waypoint)"},
        {"2 lone-cr", lead + "Data = 1,2)\rmemo\n", record(" 1.0000000 E  2.0000000", "A")},
        {"2 nul-byte",
         lead + bytes("Data = 1,\0"
                      "2)\n"),
         record(" 1.0000000 E  0.0000000", "A")},
        {"2 long-line", lead + "memo" + std::string(251, ' ') + "Data = 1,2)\n",
         record(" 1.0000000 E  2.0000000", "A")},
        {"1 label-and-data", "Label Database\n", record(" 0.0000000 E  0.0000000", "Database")},
        {"2 indented", lead + "  Data = 1,2)\n", record(" 0.0000000 E  2.0000000", "A")},
        {"2 keyword-inside", lead + "Memo: Data logger off\n", record(" 0.0000000 E  0.0000000", "A")},
        {"2 keyword-case", lead + "data = 1,2)\nDATA SOURCE: GPS\nData = 3,4)\n", ""},
        {"1 label-start", "Label  A\nData = 1,2)\n", ""},
        {"2 no-coordinates", lead + "Data\n", record(" 0.0000000 E  0.0000000", "A")},
        {"2 no-longitude", lead + "Data = 1.5\n", record(" 1.5000000 E  0.0000000", "A")},
        {"2 full-width", lead + "Data = \x82\x52\x82\x54\x81\x44\x82\x55,139.5)\n",  // ３５．６
         record(" 0.0000000 E139.5000000", "A")},
        {"2 decimal-comma", lead + "Data = 35,5;139,5)\n", record("35.0000000 E  5.0000000", "A")},
        {"2 hemisphere-before", lead + "Data = S33.5,151.5)\n", record(" 0.0000000 E151.5000000", "A")},
        {"2 hemisphere-after", lead + "Data = 33.5,70.5 W)\n", record("33.5000000 E 70.5000000", "A")},
        {"2 no-comma", lead + "Data = 35.5;139.5)\n", record("35.5000000 E  0.0000000", "A")},
        {"2 latitude-misread", lead + "Data=(35.5,139.5)\n", record(" 5.5000000 E139.5000000", "A")},
        // A comma before the latitude: the converter's longitude is the latitude.
        {"2 latitude-misread; 2 longitude-misread", lead + "Data = x,35.5,139.5)\n",
         record(" 0.0000000 E 35.5000000", "A")},
        {"2 latitude-range", lead + "Data = 139.5,35.5)\n", record("139.5000000 E 35.5000000", "A")},
        {"2 longitude-range", lead + "Data = 35.5,190)\n", record("35.5000000 E190.0000000", "A")},
        {"1 data-before-label", "Data = 1,2)\nData = 3,4)\n", record(" 1.0000000 E  2.0000000", "")},
        {"1 no-data-line", lead, ""},
        {"1 utf8-label", "Label \xE6\x9D\xB1\xE4\xBA\xAC\nData = 1,2)\n", ""},
        {"2 columns-shift", lead + "Data = -9.99999996,2)\nData = -33.5,2)\n", record("-10.0000000 E  2.0000000", "A")},
    };
    std::vector<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.findings);
        std::vector<std::string> expected;
        for (std::string_view rest = c.findings; !rest.empty();) {
            const std::size_t end = std::min(rest.find("; "), rest.size());
            expected.emplace_back(rest.substr(0, end));
            covered.emplace_back(rest.substr(rest.find(' ') + 1, end - rest.find(' ') - 1));
            rest.remove_prefix(std::min(end + 2, rest.size()));
        }
        // Any read size: the findings do not depend on how the bytes arrive.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
            const check_run run = check(c.list, chunk);
            EXPECT_EQ(run.findings, expected) << "chunk " << chunk;
            EXPECT_EQ(run.shown, c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown});
        }
    }
    // Every rule has its row.
    for (std::size_t rule = 0; rule < static_cast<std::size_t>(rule_id::count); ++rule) {
        const std::string name(rule_name(static_cast<rule_id>(rule)));
        EXPECT_NE(std::find(covered.begin(), covered.end(), name), covered.end()) << name << " has no row";
    }
}

TEST(PointListCheck, WellFormedListsGiveNoFinding) {
    const std::string sjis_label = "Label \x93\x8c\x8b\x9e\x83^\x83\x8f\x81[\n";  // 東京タワー
    const std::string lists[] = {
        "Label Tokyo Tower\nData = 35.6585805,139.7454329)\n",
        "Label Tokyo\r\nData =(35.6812362,139.7671248)\r\n",
        sjis_label + "Data = 35.68, 139.76)\n",
        // Negative numbers within their columns; signs, leading and trailing points.
        "Label South\nData = -9.9999999,-99.9999999)\nData = +1,-2)\nData = .5,5.)\n",
        // Notes, headings and empty lines between them; a tab after "Label".
        "Track log 2026-11-30\n\nLabel\tA\nmemo: no keyword\nData = 1,2)\n",
        // Without the ")", or with spaces around the numbers.
        "Label A\nData = 35.68,139.76\nData = 35.68 , 139.76 )\n",
        // An empty label; a label with spaces at its end.
        "Label \nData = 1,2)\nLabel A  \nData = 1,2)\n",
        // A line of exactly 255 bytes, and a Ctrl-Z at the end, as old editors write.
        "Label " + std::string(249, 'x') + "\nData = 1,2)\n\x1A",
    };
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        const check_run run = check(list);
        EXPECT_EQ(run.findings, std::vector<std::string>{});
        EXPECT_GT(run.totals.waypoints, 0u);
    }
    std::ifstream sample("../examples/tokyo.qOLT.txt", std::ios::binary);
    ASSERT_TRUE(sample) << "the sample point list, from the tests' folder";
    const std::string bytes{std::istreambuf_iterator<char>(sample), {}};
    const check_run run = check(bytes);
    EXPECT_EQ(run.findings, std::vector<std::string>{});
    EXPECT_EQ(run.totals.waypoints, 7u);
}

TEST(PointListCheck, CountsLinesAsAnEditorDoes) {
    // LF, CR LF and a CR alone each end a line; a long line's pieces are one
    // line; a Ctrl-Z ends none.
    EXPECT_EQ(check("a\r\nb\rc\nLabel A\nData = 1,2)").findings, std::vector<std::string>{"5 last-line-dropped"});
    EXPECT_EQ(check("Label A\r\r\n" + std::string(300, 'x') + "\nData = 1,2)").findings,
              (std::vector<std::string>{"1 label-start", "4 last-line-dropped"}));
    EXPECT_EQ(check("Label A\nx\x1Ay\nData = 1,2)\n").findings, std::vector<std::string>{"3 after-ctrl-z"});
}

TEST(PointListCheck, ReadErrorEndsTheCheck) {
    memory_source source{"Label A\nData = 1,2)\n"};
    source.chunk = 8;
    source.fail_from_read = 1;
    unsigned char buffer[64];
    line_reader input = start_line_reader(read_from_memory, &source, buffer, sizeof buffer);
    check_run run;
    run.totals = check_point_list(input, collect, &run);
    EXPECT_TRUE(run.totals.read_failed);
    EXPECT_EQ(run.findings, std::vector<std::string>{});  // no claim about a list not read to its end
}

// The records the converter writes for `bytes`, one per element.
std::vector<std::string> converted_records(std::string_view bytes) {
    memory_source source{bytes};
    unsigned char buffer[4096];
    line_reader input = start_line_reader(read_from_memory, &source, buffer, sizeof buffer);
    std::string waypoints;
    crlf_output output;
    start_crlf_output(output, append_to_string, &waypoints);
    convert_point_list(input, output, "t");
    flush_output(output);
    std::vector<std::string> records;
    for (std::size_t start = 0; start < waypoints.size();) {
        const std::size_t end = waypoints.find("\r\n", start);
        if (waypoints.compare(start, 1, "W") == 0) records.push_back(waypoints.substr(start, end - start));
        start = end + 2;
    }
    return records;
}

TEST(PointListCheck, SaysWhatTheConverterWrites) {
    // Lists of trap-laden lines and random bytes: the checker's count is the
    // converter's, and each record it shows is one the converter writes, in
    // order.
    const std::string pieces[] = {"Label A\n",
                                  "Label  B\r\n",
                                  "Data = 1.5,2.5)\n",
                                  "Data=(3,4)\n",
                                  "Data = 5S,6W)\n",
                                  "  Data = 7,8)\n",
                                  "Data = 9,10",
                                  "\x1A",
                                  "\r",
                                  "\n",
                                  std::string(1, '\0'),
                                  "Data = -33.1,200)\n",
                                  "Label Database\n",
                                  "xx",
                                  std::string(120, 'y'),
                                  "\xEF\xBB\xBF",
                                  "\x82\x52,\x82\x54)\n",
                                  "Data = 1,2;3,4)\n"};
    std::mt19937 random(20261213);
    for (int round = 0; round < 2000; ++round) {
        std::string list;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) list += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << testing::PrintToString(list));
        const check_run run = check(list, 1 + random() % 40, 2 + random() % 100);
        const std::vector<std::string> records = converted_records(list);
        ASSERT_EQ(run.totals.waypoints, records.size());
        auto next = records.begin();
        for (const std::string& shown : run.shown) {
            if (shown == "(no waypoint)") continue;
            next = std::find(next, records.end(), shown);
            ASSERT_NE(next, records.end()) << "shown, not written: " << shown;
            ++next;
        }
    }
}

}  // namespace
}  // namespace qolt2wpt
