// The conversion neither allocates nor throws: every buffer is fixed and
// owned by the caller. This program replaces the global operator new to
// count the allocations made while a whole conversion of a varied point list
// runs, through every path of the reader, the number rule (short texts,
// exact ties, digit strings past 800 digits), the formatting (the fast
// range and the exact expansion) and the block output.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "console_input.hpp"
#include "conversion.hpp"
#include "crlf_output.hpp"
#include "line_reader.hpp"
#include "memory_io.hpp"

namespace {

// Counted only while a test asks for it, so GoogleTest's own allocations do
// not count.
bool counting = false;
std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace qolt2wpt {
namespace {

using testing_support::memory_source;
using testing_support::read_from_memory;

// Counts the bytes written; storing them would allocate.
bool count_bytes(void* sink, const unsigned char*, std::size_t length) noexcept {
    *static_cast<std::size_t*>(sink) += length;
    return true;
}

std::string varied_point_list() {
    std::string list = "Label \x93\x8c\x8b\x9e Tower\r\nData = 35.6585805,139.7454329)\r\n";
    list += "Data = -33.8688,-151.2093)\n";
    list += "Data = 4503599627370497.5,9007199254740995)\n";                         // exact ties toward zero
    list += "Data = 45.000000000000010658141036401502788066864013671875,1e-320)\n";  // a long tie, a subnormal
    list += "Data = 1.7976931348623157e308,-1e309)\n";                               // the largest double, an infinity
    list += "Data = 0.1" + std::string(900, '3') + ",1" + std::string(200, '0') + "D-200)\n";  // past 800 digits
    list += "Label " + std::string(300, 'L') + "\n";                                           // a 255-byte piece
    list += "Data = 1e22,123456789012345678901234)\n";  // outside the fast formatting range
    list += std::string("Data = 1.5\0,2.5)\n", 17);     // a NUL ends the text
    for (int i = 0; i < 2000; ++i) list += "Data = 12.3456789" + std::to_string(i) + ",-98.7654321)\n";
    list += "Data = 1,2)\x1a ignored after Ctrl-Z\n";
    return list;
}

TEST(NoAllocation, WholeConversion) {
    const std::string list = varied_point_list();
    memory_source file{list};
    unsigned char buffer[64];  // small, so that lines straddle reads
    line_reader input = start_line_reader(read_from_memory, &file, buffer, sizeof buffer);
    std::size_t written = 0;
    crlf_output output;
    start_crlf_output(output, count_bytes, &written);

    allocations = 0;
    counting = true;
    const conversion_status status = convert_point_list(input, output, "varied");
    const bool flushed = flush_output(output);
    counting = false;

    EXPECT_EQ(status, conversion_status::completed);
    EXPECT_TRUE(flushed);
    EXPECT_GT(written, 2000u * 60u);  // every record went through
    EXPECT_EQ(allocations, 0u);
}

TEST(NoAllocation, TypedName) {
    const std::string typed = " \r\n  first second\n" + std::string(3000, 'n');
    memory_source file{typed};
    console_input input;
    start_console_input(input, read_from_memory, &file);
    char name[1024];
    std::size_t length = 0;

    allocations = 0;
    counting = true;
    const word_status first = read_word(input, name, sizeof name, &length);
    const word_status second = read_word(input, name, sizeof name, &length);
    const word_status long_one = read_word(input, name, sizeof name, &length);
    const word_status rest = read_rest_of_word(input, name, sizeof name, &length);
    counting = false;

    EXPECT_EQ(first, word_status::word);
    EXPECT_EQ(second, word_status::word);
    EXPECT_EQ(long_one, word_status::too_long);
    EXPECT_EQ(rest, word_status::too_long);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace qolt2wpt
