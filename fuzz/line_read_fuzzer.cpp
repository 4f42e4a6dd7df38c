// read_line and the byte delivery against the plain model in
// point_list_model.hpp, with the input buffer capacity and the size of every
// read chosen by the fuzz input, and optionally a read that fails.
//
// Input layout: byte 0 picks the buffer capacity, byte 1 seeds the read
// sizes, byte 2 picks a failing read (or none); the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "failure_text.hpp"
#include "fuzz_support.hpp"
#include "line_reader.hpp"
#include "memory_io.hpp"
#include "point_list_model.hpp"

namespace {

using namespace qolt2wpt;
using testing_support::memory_source;
using testing_support::shown;

constexpr std::size_t header_size = 3;

std::size_t capacity_for(std::uint8_t pick) {
    constexpr std::size_t notable[] = {255, 256, 257, 510, 4096, 64 * 1024};
    if (pick >= 250) return notable[pick - 250];
    return 2 + pick % 40;
}

std::string_view text_of(const line_buffer& line) { return {line.text, line.length}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < header_size) return 0;
    const std::size_t capacity = capacity_for(data[0]);
    const std::string_view file(reinterpret_cast<const char*>(data + header_size), size - header_size);
    std::vector<unsigned char> buffer(capacity);  // exactly: overruns are caught by AddressSanitizer
    memory_source source{file};
    source.vary_sizes = true;
    source.size_state = data[1];
    source.chunk = data[1] < 128 ? 3 : 300;
    if (data[2] >= 0xC0) source.fail_from_read = data[2] - 0xC0u;
    source.buffer_start = buffer.data();
    source.buffer_capacity = capacity;
    const auto context = [&] { return " (capacity " + std::to_string(capacity) + ", file \"" + shown(file) + "\")"; };

    line_reader input = start_line_reader(testing_support::read_from_memory, &source, buffer.data(), capacity);
    model::line_reader expected(file);
    std::string expected_line;
    static line_buffer line;
    for (std::size_t number = 0;; ++number) {
        const bool more = expected.next(expected_line);
        // Marks the line, to see whether a read that delivers nothing leaves it alone.
        std::memset(line.text, '#', sizeof line.text);
        line.length = 7;
        const line_status status = read_line(input, line);
        const auto where = [&] { return "line " + std::to_string(number) + context(); };
        QOLT2WPT_EXPECT(source.misuses() == 0,
                        "the source was read after it ended, failed or gave a Ctrl-Z, outside the buffer or for 0 "
                        "bytes, " +
                            where());
        if (status == line_status::read_error) {
            // Every line before the failing read came out right; the model
            // says whether the file had more to give.
            QOLT2WPT_EXPECT(source.reads > source.fail_from_read, "read_error without a failed read, " + where());
            return 0;
        }
        QOLT2WPT_EXPECT(source.reads <= source.fail_from_read,
                        "a failed read was not reported as read_error, " + where());
        if (more) {
            QOLT2WPT_EXPECT(line.length <= line_capacity, "line longer than 255 bytes, " + where());
            QOLT2WPT_EXPECT(line.text[line.length] == '\0', "line not NUL-terminated, " + where());
            QOLT2WPT_EXPECT(status == line_status::line, "end of file too early, " + where());
            QOLT2WPT_EXPECT(text_of(line) == expected_line, "read \"" + shown(text_of(line)) + "\", expected \"" +
                                                                shown(expected_line) + "\", " + where());
            continue;
        }
        QOLT2WPT_EXPECT(status == line_status::end_of_file, "a line after the end of the file, " + where());
        if (expected_line.empty()) {
            QOLT2WPT_EXPECT(line.length == 7 && std::memcmp(line.text, "########", 8) == 0,
                            "a read that delivered nothing changed the line, " + where());
        } else {
            QOLT2WPT_EXPECT(line.length <= line_capacity && line.text[line.length] == '\0',
                            "a cut-off line not NUL-terminated, " + where());
            QOLT2WPT_EXPECT(text_of(line) == expected_line, "the read that met the end delivered \"" +
                                                                shown(text_of(line)) + "\", expected \"" +
                                                                shown(expected_line) + "\", " + where());
        }
        // Once at the end, always at the end.
        for (int again = 0; again < 2; ++again) {
            QOLT2WPT_EXPECT(read_line(input, line) == line_status::end_of_file,
                            "a read after the end did not meet it, " + where());
        }
        QOLT2WPT_EXPECT(source.misuses() == 0, "the source was read again after the end, " + where());
        return 0;
    }
}
