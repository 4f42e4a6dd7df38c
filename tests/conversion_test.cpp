#include "conversion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "memory_io.hpp"

namespace qolt2wpt {
namespace {

using testing_support::append_to_string;
using testing_support::memory_sink;
using testing_support::memory_source;
using testing_support::read_from_memory;
using testing_support::write_to_memory;

// The waypoint file converted from `file` and the status, the output
// flushed.
struct conversion {
    conversion_status status;
    std::string waypoints;
};

conversion convert(memory_source& file) {
    unsigned char buffer[64];  // small, so that lines straddle reads
    line_reader input = start_line_reader(read_from_memory, &file, buffer, sizeof buffer);
    conversion result{conversion_status::completed, ""};
    crlf_output output;
    start_crlf_output(output, append_to_string, &result.waypoints);
    result.status = convert_point_list(input, output, "t");
    EXPECT_TRUE(flush_output(output));
    return result;
}

const std::string title = "H  t.WPT\r\n\r\n";
const std::string header = "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT  DESCRIPTION\r\n";

std::string record(const std::string& numbers, const std::string& label) {
    return "W  _      N" + numbers + " 01-JAN-00 00:00:00     0 " + label + "\r\n";
}

TEST(Conversion, LineLoop) {
    // What the loop makes of the lines it is given. How bytes become lines
    // (CR LF, a lone CR, Ctrl-Z, 255-byte pieces) is the line read's rule,
    // tested in line_reader_test.cpp; here, that each piece is a line of its
    // own, and that what the read meeting the end delivered is dropped.
    const std::string a = "Data = 1.5,2.5)\n";
    const std::string a_record = record(" 1.5000000 E  2.5000000", "L");
    const struct {
        const char* what;
        std::string input;
        std::string output;
    } cases[] = {
        {"an empty file", "", title},
        {"a record before any label has an empty description", "Data = 1,2)\n",
         title + record(" 1.0000000 E  2.0000000", "")},
        {"each label line writes a header and replaces the label",
         "Label A\nData = 1,2)\nLabel B\nLabel C\nData = 3,4)\nnoise\n",
         title + header + record(" 1.0000000 E  2.0000000", "A") + header + header +
             record(" 3.0000000 E  4.0000000", "C")},
        {"a line both Label and Data: header, then a record with the new label", "Label Database 7,8)\n",
         title + header + record(" 0.0000000 E  8.0000000", "Database 7,8)")},
        {"a last line without LF is dropped", "Label L\n" + a + "Data = 9,9)", title + header + a_record},
        {"a 300-byte line: two pieces, a word cut at the boundary is in neither",
         std::string(253, ' ') + "Data = 1,2)" + std::string(35, ' ') + "\n", title},
        {"a 255-byte piece is a line of its own",
         "Label L\nData = 1.5,2.5)" + std::string(255 - 15, ' ') + "Data = 3,4)\n",
         title + header + record(" 1.5000000 E  2.5000000", "L") + record(" 3.0000000 E  4.0000000", "L")},
        {"a last piece of exactly 255 bytes without LF is kept",
         "Label L\nData = 1.5,2.5)" + std::string(255 - 15, ' '), title + header + a_record},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memory_source file{c.input};
        const conversion run = convert(file);
        EXPECT_EQ(run.status, conversion_status::completed);
        EXPECT_EQ(run.waypoints, c.output);
    }
}

// What a conversion into a full disk (every write fails) did.
struct full_disk_run {
    conversion_status status;
    std::size_t bytes_read;
    std::size_t writes;
};

full_disk_run convert_into_full_disk(std::string_view point_list, std::string_view base_name, line_paths paths) {
    memory_source file{point_list};
    unsigned char buffer[4096];
    line_reader input = start_line_reader(read_from_memory, &file, buffer, sizeof buffer);
    memory_sink full_disk;
    full_disk.fail_from_write = 0;
    crlf_output output;
    start_crlf_output(output, write_to_memory, &full_disk);
    const conversion_status status = convert_point_list(input, output, base_name, paths);
    return {status, file.position, full_disk.calls};
}

TEST(Conversion, StopsAtTheFirstFailedWrite) {
    std::string list = "Label L\n" + std::string(100000, 'x') + "\n";
    for (int i = 0; i < 1000; ++i) list += "Data = 1,2)\n";
    for (const line_paths paths : {line_paths::with_shortcut, line_paths::general_only}) {
        const full_disk_run run = convert_into_full_disk(list, "t", paths);
        EXPECT_EQ(run.status, conversion_status::write_failed);
        EXPECT_LT(run.bytes_read, list.size());  // no point reading on into a full disk
        EXPECT_EQ(run.writes, 1u);
    }
}

TEST(Conversion, WriteFailureMetAfterTheLoopIsReported) {
    // A title header longer than a block fails as it is written; the input
    // is empty, so the loop ends at once and only the status tells. The
    // shortcut's own check meets it first; the general path's loop meets it
    // only after the loop.
    for (const line_paths paths : {line_paths::with_shortcut, line_paths::general_only}) {
        const full_disk_run run = convert_into_full_disk("", std::string(5000, 'n'), paths);
        EXPECT_EQ(run.status, conversion_status::write_failed);
        EXPECT_EQ(run.writes, 1u);
    }
}

TEST(Conversion, ReadErrorEndsTheLoopAsAFailure) {
    // A source that hands out two lines in its first read and then reports
    // an error.
    memory_source file{"Label L\nData = 1,2)\n"};
    file.fail_from_read = 1;
    const conversion run = convert(file);
    EXPECT_EQ(run.status, conversion_status::read_failed);
    EXPECT_EQ(run.waypoints, title + header + record(" 1.0000000 E  2.0000000", "L"));
    EXPECT_EQ(file.reads, 2u);
}

}  // namespace
}  // namespace qolt2wpt
