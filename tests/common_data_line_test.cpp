// The one-pass path for common Data lines against the general path it
// shortcuts: for single lines, which take it and which do not, and for whole
// streams of random and boundary lines through every buffer size, with reads
// and writes failing anywhere, the same reads, the same write calls with the
// same bytes, and the same statuses.
#include "common_data_line.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.hpp"
#include "failure_text.hpp"
#include "memory_io.hpp"
#include "random_cases.hpp"

namespace qolt2wpt {
namespace {

using testing_support::memory_sink;
using testing_support::memory_source;
using testing_support::read_from_memory;
using testing_support::shown;
using testing_support::write_to_memory;

// Everything a conversion did that anyone could see.
struct run {
    conversion_status status;
    bool flushed;
    std::vector<std::string> writes;
    std::size_t reads;
};

struct run_setup {
    std::size_t capacity = 64 * 1024;  // the read buffer
    std::size_t chunk = SIZE_MAX;      // the most bytes a read hands out
    std::size_t fail_from_read = SIZE_MAX;
    std::size_t fail_from_write = SIZE_MAX;
};

run convert(std::string_view list, line_paths paths, const run_setup& setup) {
    memory_source source{list};
    source.chunk = setup.chunk;
    source.fail_from_read = setup.fail_from_read;
    memory_sink sink;
    sink.fail_from_write = setup.fail_from_write;
    std::vector<unsigned char> buffer(setup.capacity);
    line_reader input = start_line_reader(read_from_memory, &source, buffer.data(), buffer.size());
    crlf_output output;
    start_crlf_output(output, write_to_memory, &sink);
    const conversion_status status = convert_point_list(input, output, "same", paths);
    const bool flushed = flush_output(output);
    EXPECT_EQ(source.misuses(), 0u);
    EXPECT_EQ(sink.calls_after_failure, 0u);
    return {status, flushed, sink.writes, source.reads};
}

::testing::AssertionResult paths_agree(std::string_view list, const run_setup& setup) {
    const run general = convert(list, line_paths::general_only, setup);
    const run shortcut = convert(list, line_paths::with_shortcut, setup);
    if (general.status == shortcut.status && general.flushed == shortcut.flushed && general.writes == shortcut.writes &&
        general.reads == shortcut.reads) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the paths differ on \"" << shown(list, 300) << "\" (capacity "
                                         << setup.capacity << ", reads of " << setup.chunk << ", read "
                                         << setup.fail_from_read << " fails, write " << setup.fail_from_write
                                         << " fails): " << general.writes.size() << " and " << shortcut.writes.size()
                                         << " writes, " << general.reads << " and " << shortcut.reads << " reads";
}

// Whether the shortcut takes the line at the start of `bytes`, and how many
// bytes it skipped.
std::size_t taken_bytes(std::string_view bytes) {
    std::vector<unsigned char> buffer(bytes.size() + 1);
    memory_source source{bytes};
    line_reader input = start_line_reader(read_from_memory, &source, buffer.data(), buffer.size());
    line_buffer line;
    // Fill the buffer with a line read that delivers nothing of interest:
    // the bytes come after a first LF.
    EXPECT_EQ(read_line(input, line), line_status::line);
    std::string sink_bytes;
    crlf_output output;
    start_crlf_output(output, testing_support::append_to_string, &sink_bytes);
    const std::size_t before = pending_bytes(input).size();
    if (convert_common_data_lines(input, output, "L") == 0) {
        EXPECT_EQ(pending_bytes(input).size(), before);
        EXPECT_TRUE(flush_output(output));
        EXPECT_EQ(sink_bytes, "");  // nothing written when declined
        return 0;
    }
    return before - pending_bytes(input).size();
}

TEST(CommonDataLine, TakesExactlyTheCommonShape) {
    // 7 + 19 + 1 + 19 + 1 = 47 bytes before the LF: the longest line taken.
    const std::string token_19(19, '1');
    const struct {
        std::string line;
        bool taken;
    } cases[] = {
        {"Data = 35.6812362,139.7671248)\n", true},
        {"Data = 35.6812362,139.7671248)\r\n", true},
        {"Data =(25.09682372,-170.99612812)\n", true},
        {"Data\x81\x40\xff-1,+2)\n", true},  // any three bytes but the special four
        {"Data = 1.2.3,--)\n", true},        // odd tokens: the number rule reads them
        {"Data = " + token_19 + "," + token_19 + ")\n", true},
        {"Data = " + token_19 + "," + token_19 + "1)\n", false},  // the LF past the 48th byte
        {"Data = " + token_19 + "," + token_19 + ")\r\n", false},
        {"Data = 1,2)", false},  // no line end read yet
        {"Data = 1,2)\r", false},
        {"Data = 1,2)\rx\n", false},  // a lone CR
        {"Data = 1,2) \n", false},    // anything after the ")"
        {"Data = 1,2\n", false},      // no ")"
        {"Data = 1;2)\n", false},
        {"Data =  1,2)\n", false},   // white space in a token
        {"Data = 1e5,2)\n", false},  // an exponent
        {"Data = ,2)\n", false},     // an empty token
        {"Data = 1,)\n", false},
        {"Data = 1,,2)\n", false},
        {"Data = 1,2))\n", false},
        {std::string("Data\0= 1,2)\n", 12), false},  // NUL, Ctrl-Z, CR or LF among the three bytes
        {"Data\x1a= 1,2)\n", false},
        {"Data \r 1,2)\n", false},
        {"Data\n", false},
        {"Data = 1,2\x1a)\n", false},
        {"xData = 1,2)\n", false},  // "Data" not at the start
        {"data = 1,2)\n", false},
        {"Date = 35.1,139.2)\n", false},  // all four bytes of "Data", not the first three
        {"DataLab1,2)\n", true},          // "Label" cannot be spelt with number bytes
        {"DataLabel 1,2)\n", false},
        {"Label Data = 1,2)\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.line));
        // The line, then more than the shortcut looks at.
        const std::string bytes = "first line\n" + c.line + std::string(common_line_window, 'x') + "\n";
        const std::size_t taken = taken_bytes(bytes);
        EXPECT_EQ(taken, c.taken ? c.line.size() : 0u);
        // Taken or not, both paths give the same conversion.
        EXPECT_TRUE(paths_agree(c.line + c.line, {}));
    }
}

TEST(CommonDataLine, VectorAndByteByByteClassesAgree) {
    // Every byte value in every position, and random windows.
    std::mt19937_64 random(64);
    std::string bytes(common_line_window, 'x');
    for (int round = 0; round < 256 * 4 + 2000; ++round) {
        if (round < 256 * 4) {
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>((round + static_cast<int>(i) * 5) % 256);
        } else {
            for (char& c : bytes) c = "0123456789.+-,)\n\r\x80\xff x"[random() % 20];
        }
        const separators vector = find_separators(bytes.data());
        const separators one_by_one = separators_one_by_one(bytes.data());
        ASSERT_EQ(vector.commas, one_by_one.commas) << shown(bytes);
        ASSERT_EQ(vector.parentheses, one_by_one.parentheses) << shown(bytes);
    }
}

// Lines of every kind the two paths could tell apart: common lines with
// numbers of many shapes, their near misses, Label lines, long lines, and
// the reading rules' special bytes.
class stream_source : private testing_support::random_draws {
public:
    using random_draws::random_draws;

    std::string stream(std::size_t lines) {
        std::string text;
        for (std::size_t i = 0; i < lines; ++i) text += line();
        if (pick(0, 3) == 0) text += "Data = 1,2)";  // a last line without LF
        return text;
    }

private:
    std::string number() {
        static const char* const signs[] = {"", "", "-", "+"};
        std::string text = signs[pick(0, 3)] + digits(pick(0, 4));
        if (pick(0, 5) != 0) text += "." + digits(pick(0, 12));
        if (pick(0, 30) == 0) text = pick(0, 1) == 0 ? "9.99999995" : "-0.00000004";
        // Lines around the shortcut's 48 bytes, and tokens long enough that
        // two make a line longer than a line read holds.
        if (pick(0, 20) == 0) text = digits(pick(1, 70)) + "." + digits(pick(0, 70));
        return text;
    }

    std::string line() {
        static const char* const ends[] = {"\n", "\n", "\r\n"};
        std::string text;
        switch (pick(0, 9)) {
            case 0:
                text = "Label place " + digits(pick(0, 3)) + (pick(0, 9) == 0 ? std::string(300, 'L') : "");
                break;
            case 1:
                text = std::string(pick(200, 300), 'x') + "Data = 1,2)";  // pieces of a long line
                break;
            case 2:
                // Tokens from 60 to 127 bytes: lines longer than the shortcut
                // looks at, some longer than a line read holds.
                text = "Data = " + digits(pick(60, 127)) + "," + digits(pick(60, 127)) + ")";
                break;
            default:
                text = "Data" + std::string(pick(0, 1) == 0 ? " = " : " =(") + number() + "," + number() + ")";
                break;
        }
        // Now and then a byte the shortcut must leave to the general path,
        // often among the three bytes after "Data".
        if (pick(0, 10) == 0) {
            static const char special[] = {'\0', '\r', '\x1a', ' ', 'e', ',', ')', '\n'};
            const char byte = special[pick(0, sizeof special - 1)];
            if (pick(0, 1) == 0 && text.size() > 6) {
                text[pick(4, 6)] = byte;
            } else {
                text.insert(pick(0, text.size()), 1, byte);
            }
        }
        return text + ends[pick(0, 2)];
    }
};

TEST(CommonDataLine, SameConversionAsTheGeneralPath) {
    stream_source source(20261212);
    for (int round = 0; round < 300; ++round) {
        const std::string list = source.stream(1 + static_cast<std::size_t>(round % 40) * 3);
        // Every small buffer size, so that lines straddle the buffer's end
        // everywhere, and the tool's own.
        for (const std::size_t capacity : {2u, 3u, 7u, 16u, 41u, 64u, 255u, 256u, 4096u, 65536u}) {
            ASSERT_TRUE(paths_agree(list, {capacity, SIZE_MAX, SIZE_MAX, SIZE_MAX}));
            ASSERT_TRUE(paths_agree(list, {capacity, 1 + static_cast<std::size_t>(round) % 97, SIZE_MAX, SIZE_MAX}));
        }
    }
}

TEST(CommonDataLine, SameWritesAndStatusWhenAReadOrAWriteFails) {
    stream_source source(7);
    for (int round = 0; round < 40; ++round) {
        // Long enough for many blocks.
        const std::string list = source.stream(400);
        const run whole = convert(list, line_paths::general_only, {});
        for (std::size_t failing = 0; failing <= whole.writes.size(); ++failing) {
            ASSERT_TRUE(paths_agree(list, {4096, SIZE_MAX, SIZE_MAX, failing}));
        }
        for (std::size_t failing = 0; failing < 12; ++failing) {
            ASSERT_TRUE(paths_agree(list, {64, 509, failing, SIZE_MAX}));
        }
    }
}

TEST(CommonDataLine, ShortLastLineIsNotCompletedByAnEarlierRead) {
    // A point list just over the tool's 64 KiB read buffer. The second read
    // brings the end of a line that straddles the two reads, then a last
    // line without LF, 47 bytes: one byte short of what the shortcut looks
    // at. Past it the buffer still holds the first read, which has the same
    // line with its LF at the same place, then common lines: bytes that would
    // complete the last line and go on as more lines. The last line is
    // dropped, as a last line without LF is, and nothing after it is
    // converted.
    const std::string last = "Data = -12.123456789012345,-123.12345678901234)";
    ASSERT_EQ(last.size(), common_line_window - 1);
    const std::string first = "Label A\n";
    const std::string filler = "Data = 1.5,2.5)\n";
    const std::size_t split = first.size();  // where the straddling filler is cut
    const std::size_t capacity = run_setup{}.capacity;
    const std::size_t fillers = (capacity - first.size() - last.size() - 1) / filler.size();
    std::string list = first + last + "\n";
    for (std::size_t i = 0; i < fillers; ++i) list += filler;
    ASSERT_EQ(list.size() + split, capacity);  // the first read ends inside the next filler
    list += filler + last;

    std::string expected =
        "H  same.WPT\r\n\r\n"
        "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT  DESCRIPTION\r\n"
        "W  _      N-12.1234568 E-123.1234568 01-JAN-00 00:00:00     0 A\r\n";
    for (std::size_t i = 0; i <= fillers; ++i)
        expected += "W  _      N 1.5000000 E  2.5000000 01-JAN-00 00:00:00     0 A\r\n";
    std::string written;
    for (const std::string& write : convert(list, line_paths::with_shortcut, {}).writes) written += write;
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);  // not printed: 260 KB
    EXPECT_TRUE(paths_agree(list, {}));
}

}  // namespace
}  // namespace qolt2wpt
