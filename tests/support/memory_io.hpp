// In-memory files for the byte helpers' read and write functions, for the
// unit tests, the fuzz targets and the benchmarks. A source hands out its
// bytes in reads of chosen sizes and can fail; a sink keeps every write as
// it came and can fail. Both count what they were asked, so a test can check
// the caller's manners: no read after the end, no write after a failure.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.hpp"

namespace qolt2wpt::testing_support {

struct memory_source {
    std::string_view bytes;
    // Each read hands out at most `chunk` bytes; with `vary_sizes`, a
    // pseudo-random count from 1 to `chunk`, from the seed in `size_state`.
    std::size_t chunk = SIZE_MAX;
    bool vary_sizes = false;
    std::uint32_t size_state = 0;
    std::size_t fail_from_read = SIZE_MAX;  // this read (0 = the first) and every later one returns -1
    // Where the caller's buffer lies, when a test wants reads outside it counted.
    const unsigned char* buffer_start = nullptr;
    std::size_t buffer_capacity = 0;
    // Reads asked for once *stop is true are counted (e.g. a sink's `failed`).
    const bool* stop = nullptr;

    std::size_t position = 0;              // next byte to hand out
    std::size_t reads = 0;                 // reads asked for
    bool ended = false;                    // a read returned 0 or -1
    bool handed_out_ctrl_z = false;        // a read handed out a Ctrl-Z (0x1A)
    std::size_t reads_after_end = 0;       // reads asked for once `ended`
    std::size_t reads_after_ctrl_z = 0;    // reads asked for once a Ctrl-Z was handed out
    std::size_t reads_outside_buffer = 0;  // reads into memory outside the stated buffer
    std::size_t reads_after_stop = 0;      // reads asked for once *stop was true
    std::size_t empty_reads = 0;           // reads asked for 0 bytes

    // Every misuse counted above, for a one-line check.
    std::size_t misuses() const {
        return reads_after_end + reads_after_ctrl_z + reads_outside_buffer + reads_after_stop + empty_reads;
    }
};

// A read_function over a memory_source.
std::ptrdiff_t read_from_memory(void* source, unsigned char* buffer, std::size_t capacity) noexcept;

struct memory_sink {
    std::size_t fail_from_write = SIZE_MAX;  // this write (0 = the first) and every later one fails

    std::vector<std::string> writes;      // every successful write, as it came
    std::size_t calls = 0;                // writes asked for, failed ones included
    bool failed = false;                  // a write failed
    std::size_t calls_after_failure = 0;  // writes asked for after one failed
    std::size_t empty_writes = 0;         // writes of 0 bytes

    std::string bytes() const;  // every successful write, joined
};

// A write_function over a memory_sink.
bool write_to_memory(void* sink, const unsigned char* bytes, std::size_t length) noexcept;

// A line as the line read delivers it: `bytes`, at most line_capacity of
// them (a longer text stops the test program), and a NUL after them.
line_buffer line_from(std::string_view bytes);

// A write_function that appends to a std::string and never fails.
bool append_to_string(void* sink, const unsigned char* bytes, std::size_t length) noexcept;

}  // namespace qolt2wpt::testing_support
