#include "waypoint_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "memory_io.hpp"
#include "point_list.hpp"

namespace qolt2wpt {
namespace {

using testing_support::append_to_string;

// Runs `write` against a fresh output and returns the bytes of the file.
template <typename Write>
std::string written_bytes(Write write) {
    std::string file;
    crlf_output output;
    start_crlf_output(output, append_to_string, &file);
    write(output);
    EXPECT_TRUE(flush_output(output));
    return file;
}

TEST(WaypointFile, HeaderLines) {
    EXPECT_EQ(written_bytes([](crlf_output& o) { write_title_header(o, "dir/My Track"); }),
              "H  dir/My Track.WPT\r\n\r\n");
    // 71 bytes of text, the LF written as CR LF; the size guards the literal.
    constexpr std::string_view column_header =
        "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT  DESCRIPTION\r\n";
    static_assert(column_header.size() == 72);
    EXPECT_EQ(written_bytes([](crlf_output& o) { write_column_header(o); }), column_header);
}

TEST(WaypointFile, RecordLayout) {
    const struct {
        double latitude;
        double longitude;
        std::string description;
        std::string record;
    } cases[] = {
        {35.6812362, 139.7671248, "Tokyo", "W  _      N35.6812362 E139.7671248 01-JAN-00 00:00:00     0 Tokyo\r\n"},
        {9.5, 35.25, "", "W  _      N 9.5000000 E 35.2500000 01-JAN-00 00:00:00     0 \r\n"},
        {-0.0, -122.4194, "a\rb", "W  _      N 0.0000000 E-122.4194000 01-JAN-00 00:00:00     0 a\rb\r\n"},
        {-0.00000004, -9.5, "x", "W  _      N-0.0000000 E -9.5000000 01-JAN-00 00:00:00     0 x\r\n"},
        {-10, -99.99999996, "x", "W  _      N-10.0000000 E-100.0000000 01-JAN-00 00:00:00     0 x\r\n"},
        {100, 1000, "x", "W  _      N100.0000000 E1000.0000000 01-JAN-00 00:00:00     0 x\r\n"},
        {INFINITY, -INFINITY, "x", "W  _      N 1.#INF000 E -1.#INF000 01-JAN-00 00:00:00     0 x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(
            written_bytes([&](crlf_output& o) { write_waypoint_record(o, c.latitude, c.longitude, c.description); }),
            c.record);
    }
}

TEST(WaypointFile, RecordOfEveryWidthIsLaidOutByteForByte) {
    // In place, the fields are copied as fixed-size pieces that overlap and
    // run past their fields, and later pieces cover what ran past. Every
    // width of either number text, from the shortest (9 bytes) past the
    // longest laid out in place (16), and every description length past its
    // 32-byte copies, must still land each byte where it belongs. The block
    // holds '#'s first, so a byte left unwritten shows.
    const auto number = [](std::size_t length) {
        const bool negative = length % 2 == 0;
        const std::size_t integer_digits = length - 8 - negative;  // 8: the point and seven decimals
        return (negative ? "-" : "") + std::string("98765432109").substr(0, integer_digits) + ".1234567";
    };
    const auto padded = [](const std::string& text, std::size_t width) {
        return std::string(width - std::min(text.size(), width), ' ') + text;
    };
    const auto field_of = [](const std::string& text) {
        field_text field{};
        field.length = text.copy(field.text, sizeof field.text);
        return field;
    };
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    for (std::size_t latitude_length = 9; latitude_length <= 19; ++latitude_length) {
        for (std::size_t longitude_length = 9; longitude_length <= 19; ++longitude_length) {
            const std::string latitude = number(latitude_length);
            const std::string longitude = number(longitude_length);
            const field_text latitude_text = field_of(latitude);
            const field_text longitude_text = field_of(longitude);
            for (std::size_t description_length = 0; description_length <= letters.size(); ++description_length) {
                const std::string_view description = std::string_view(letters).substr(0, description_length);
                const std::string record = "W  _      N" + padded(latitude, 10) + " E" + padded(longitude, 11) +
                                           " 01-JAN-00 00:00:00     0 " + std::string(description) + "\r\n";
                ASSERT_EQ(written_bytes([&](crlf_output& o) {
                              std::memset(o.block, '#', sizeof o.block);
                              write_waypoint_record_texts(o, latitude_text, longitude_text, description);
                          }),
                          record);
            }
        }
    }
}

// The writes that carry `text` through the block output: 4096 bytes each, the
// last one fewer, every LF then written as CR LF.
std::vector<std::string> writes_in_blocks(std::string_view text) {
    std::vector<std::string> writes;
    for (std::size_t at = 0; at < text.size(); at += output_block_size) {
        std::string block;
        for (const char byte : text.substr(at, output_block_size)) {
            if (byte == '\n') block += '\r';
            block += byte;
        }
        writes.push_back(block);
    }
    return writes;
}

TEST(WaypointFile, RecordOfAnyLengthIsWrittenWholeAnywhereInTheBlock) {
    // The longest records: 310-digit numbers and the longest label a line can
    // carry. Each record, and one of short numbers, starts anywhere from where
    // it still fits in the first 4096-byte block to past that block's end, so
    // that it is laid out in place, put across the two blocks, or starts the
    // second: the file is the bytes in order, written in blocks of 4096
    // before the LFs became CR LFs.
    // 1e308 is stored as 1000000000000000010979...; its 17 significant
    // digits are 1 and zeros, and every later digit is written as 0.
    const std::string big = "1" + std::string(308, '0') + ".0000000";
    const struct {
        double latitude, longitude;
        std::string fields;
    } cases[] = {
        {-1e308, 1e308, "-" + big + " E" + big},
        {35.5, -9.25, "35.5000000 E -9.2500000"},
    };
    for (const auto& c : cases) {
        for (const std::size_t label_length : {std::size_t{0}, std::size_t{248}, label_max_length}) {
            const std::string label(label_length, 'L');
            const std::string record = "W  _      N" + c.fields + " 01-JAN-00 00:00:00     0 " + label + "\n";
            for (std::size_t before = output_block_size - record.size() - 8; before <= output_block_size + 1;
                 ++before) {
                // Text ahead of the record, with an LF that becomes CR LF.
                const std::string ahead = "\n" + std::string(before - 1, 'x');
                testing_support::memory_sink sink;
                crlf_output output;
                start_crlf_output(output, testing_support::write_to_memory, &sink);
                put_text(output, ahead);
                write_waypoint_record(output, c.latitude, c.longitude, label);
                ASSERT_TRUE(flush_output(output));
                ASSERT_EQ(sink.writes, writes_in_blocks(ahead + record))
                    << label_length << "-byte label after " << before << " bytes";
            }
        }
    }
}

TEST(WaypointFileDeathTest, DescriptionLongerThanALabelStopsTheToolInEveryBuild) {
    // Past the writer's precondition, where the record would be laid out in
    // its buffer of the longest record: with numbers of 310 digits, and with
    // short ones at the block's end. The tool stops instead of running past
    // the buffer, in a Release build too (a Debug build's assertion stops it
    // sooner).
    const std::string one_too_many(label_max_length + 1, 'd');
    EXPECT_DEATH_IF_SUPPORTED(
        written_bytes([&](crlf_output& o) { write_waypoint_record(o, -1e308, 1e308, one_too_many); }), "");
    const std::string far_too_many(3000, 'd');
    EXPECT_DEATH_IF_SUPPORTED(written_bytes([&](crlf_output& o) {
                                  put_text(o, std::string(output_block_size - 10, 'x'));
                                  write_waypoint_record(o, 35.5, 139.5, far_too_many);
                              }),
                              "");
}

}  // namespace
}  // namespace qolt2wpt
