// The whole conversion of arbitrary point-list bytes, through the functions
// the tool uses, with an in-memory file on either side. Checked:
//   - the waypoint file against the point list (conversion_check.hpp);
//   - the output goes to the sink in blocks of exactly 4096 bytes counted
//     before CR LF, and the remainder at the flush;
//   - a write failing at any block stops the conversion: the sink holds the
//     blocks before it and is never called again, the input is not read
//     again, and the status says so;
//   - a read failing at any read gives read_failed, and what was written is
//     a prefix of the full output;
//   - the general path alone, without the shortcut for common Data lines,
//     reads and writes exactly the same;
//   - the checker, reading through the same code, counts exactly the records
//     the converter writes, and every record it shows is one of them, in
//     order.
// The failure runs use a small input buffer, so lines also straddle reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.hpp"
#include "conversion_check.hpp"
#include "crlf_output.hpp"
#include "fuzz_support.hpp"
#include "line_reader.hpp"
#include "memory_io.hpp"
#include "point_list_check.hpp"

namespace {

using namespace qolt2wpt;
using testing_support::memory_sink;
using testing_support::memory_source;
using testing_support::read_from_memory;
using testing_support::write_to_memory;

constexpr std::string_view base_name = "fuzz";

std::size_t counted_length(std::string_view written) {
    std::size_t lfs = 0;
    for (const char c : written) lfs += c == '\n';
    return written.size() - lfs;
}

struct run_result {
    conversion_status status;
    bool flushed;
    std::size_t writes_before_flush;
};

run_result convert(memory_source& source, memory_sink& sink, std::size_t capacity,
                   line_paths paths = line_paths::with_shortcut) {
    // Exactly the capacity, so that a read past it is caught by AddressSanitizer;
    // the tool's 64 KiB one is made once.
    static std::vector<unsigned char> tool_sized(64 * 1024);
    std::vector<unsigned char> small(capacity == tool_sized.size() ? 0 : capacity);
    unsigned char* buffer = capacity == tool_sized.size() ? tool_sized.data() : small.data();
    line_reader input = start_line_reader(read_from_memory, &source, buffer, capacity);
    static crlf_output output;  // 8 KiB: kept off the fuzzer's stack
    start_crlf_output(output, write_to_memory, &sink);
    const conversion_status status = convert_point_list(input, output, base_name, paths);
    const std::size_t writes = sink.calls;
    const bool flushed = flush_output(output);
    QOLT2WPT_EXPECT(source.reads_after_end == 0, "the input was read again after it ended or failed");
    QOLT2WPT_EXPECT(source.reads_after_stop == 0, "the input was read after a write failed");
    QOLT2WPT_EXPECT(source.empty_reads == 0, "a read asked for 0 bytes");
    QOLT2WPT_EXPECT(sink.empty_writes == 0, "empty write");
    QOLT2WPT_EXPECT(sink.calls_after_failure == 0, "the output was written after a failed write");
    return {status, flushed, writes};
}

// The records the checker shows under its findings.
void collect_records(void* context, const line_report& report) noexcept {
    if (report.shown == record_shown::record)
        static_cast<std::vector<std::string>*>(context)->emplace_back(report.record);
}

// The W records of a waypoint file, without their CR LF. A record holds no
// LF, so its CR LF is the first after its start (a CR of its label comes
// before it, as "\r\r\n").
std::vector<std::string> records_of(std::string_view waypoints) {
    std::vector<std::string> records;
    for (std::size_t start = 0; start < waypoints.size();) {
        const std::size_t end = waypoints.find("\r\n", start);
        if (end == std::string_view::npos) break;
        if (waypoints[start] == 'W') records.emplace_back(waypoints.substr(start, end - start));
        start = end + 2;
    }
    return records;
}

void check_the_checker(std::string_view file, std::string_view output, std::size_t capacity) {
    memory_source source{file};
    std::vector<unsigned char> buffer(capacity);
    line_reader input = start_line_reader(read_from_memory, &source, buffer.data(), capacity);
    std::vector<std::string> shown;
    const check_totals totals = check_point_list(input, collect_records, &shown);
    QOLT2WPT_EXPECT(!totals.read_failed, "the checker failed to read the list");
    const std::vector<std::string> records = records_of(output);
    QOLT2WPT_EXPECT(totals.waypoints == records.size(), "the checker counts " + std::to_string(totals.waypoints) +
                                                            " waypoints, the converter writes " +
                                                            std::to_string(records.size()));
    auto next = records.begin();
    for (const std::string& record : shown) {
        next = std::find(next, records.end(), record);
        QOLT2WPT_EXPECT(next != records.end(), "the checker shows a record the converter does not write: " + record);
        if (next == records.end()) return;
        ++next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);

    // The tool's own set-up: a 64 KiB buffer.
    memory_source source{file};
    memory_sink sink;
    const run_result full = convert(source, sink, 64 * 1024);
    QOLT2WPT_EXPECT(full.status == conversion_status::completed && full.flushed, "conversion did not complete");
    const std::string output = sink.bytes();
    const std::string fault = check::check_conversion(file, output, base_name);
    QOLT2WPT_EXPECT(fault.empty(), fault);
    for (std::size_t i = 0; i < sink.writes.size(); ++i) {
        const std::size_t counted = counted_length(sink.writes[i]);
        if (i < full.writes_before_flush) {
            QOLT2WPT_EXPECT(counted == 4096,
                            "block " + std::to_string(i) + " holds " + std::to_string(counted) + " bytes");
        } else {
            QOLT2WPT_EXPECT(i == sink.writes.size() - 1 && counted > 0 && counted < 4096,
                            "the flush wrote " + std::to_string(counted) + " bytes");
        }
    }

    // Small buffers, so that CR LF pairs and lines straddle reads.
    const std::size_t small_capacity = 2 + size % 61;

    // The shortcut for common Data lines changes nothing: the general path
    // alone makes the same writes.
    {
        memory_source general_source{file};
        memory_sink general_sink;
        const run_result general = convert(general_source, general_sink, small_capacity, line_paths::general_only);
        QOLT2WPT_EXPECT(general.status == full.status && general_sink.bytes() == output,
                        "the general path alone converts differently");
        memory_source shortcut_source{file};
        memory_sink shortcut_sink;
        convert(shortcut_source, shortcut_sink, small_capacity);
        QOLT2WPT_EXPECT(shortcut_sink.writes == general_sink.writes && shortcut_source.reads == general_source.reads,
                        "the shortcut writes or reads differently from the general path");
    }

    check_the_checker(file, output, small_capacity);

    // A write failing at one of the blocks.
    if (!sink.writes.empty()) {
        const std::size_t failing = size % sink.writes.size();
        memory_sink failing_sink;
        failing_sink.fail_from_write = failing;
        memory_source again{file};
        again.stop = &failing_sink.failed;
        const run_result cut = convert(again, failing_sink, small_capacity);
        QOLT2WPT_EXPECT(
            failing_sink.writes == std::vector<std::string>(sink.writes.begin(),
                                                            sink.writes.begin() + static_cast<std::ptrdiff_t>(failing)),
            "after a failed write the output is not the blocks before it");
        QOLT2WPT_EXPECT(failing_sink.calls == failing + 1, "the output was written again after a failed write");
        QOLT2WPT_EXPECT(!cut.flushed, "the flush did not report the failed write");
        QOLT2WPT_EXPECT(cut.status == (failing < full.writes_before_flush ? conversion_status::write_failed
                                                                          : conversion_status::completed),
                        "wrong status after a failed write");
    }

    // A read failing, at the first read or any later one.
    {
        memory_source counting{file};
        memory_sink ignored;
        convert(counting, ignored, small_capacity);
        QOLT2WPT_EXPECT(ignored.bytes() == output, "the output depends on the input buffer size");
        memory_source failing_source{file};
        failing_source.fail_from_read = size % counting.reads;
        memory_sink partial;
        const run_result cut = convert(failing_source, partial, small_capacity);
        QOLT2WPT_EXPECT(cut.status == conversion_status::read_failed, "a read error was not reported");
        const std::string partial_output = partial.bytes();
        QOLT2WPT_EXPECT(std::string_view(output).substr(0, partial_output.size()) == partial_output,
                        "after a read error the output is not a prefix of the full output");
    }
    return 0;
}
