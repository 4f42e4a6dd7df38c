#include "memory_io.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qolt2wpt::testing_support {
namespace {

std::size_t next_read_size(memory_source& s) {
    if (!s.vary_sizes) return s.chunk;
    s.size_state = s.size_state * 1103515245u + 12345u;  // a plain linear congruential sequence
    return 1 + (s.size_state >> 16) % std::max<std::size_t>(s.chunk, 1);
}

}  // namespace

std::ptrdiff_t read_from_memory(void* source, unsigned char* buffer, std::size_t capacity) noexcept {
    auto& s = *static_cast<memory_source*>(source);
    if (s.ended) ++s.reads_after_end;
    if (s.handed_out_ctrl_z) ++s.reads_after_ctrl_z;
    if (s.stop != nullptr && *s.stop) ++s.reads_after_stop;
    if (capacity == 0) ++s.empty_reads;
    if (s.buffer_start != nullptr &&
        (buffer < s.buffer_start || buffer + capacity > s.buffer_start + s.buffer_capacity)) {
        ++s.reads_outside_buffer;
    }
    if (s.reads++ >= s.fail_from_read) {
        s.ended = true;
        return -1;
    }
    const std::size_t count = std::min({capacity, next_read_size(s), s.bytes.size() - s.position});
    if (count == 0) {
        s.ended = true;
        return 0;
    }
    std::memcpy(buffer, s.bytes.data() + s.position, count);
    if (std::memchr(buffer, 0x1A, count) != nullptr) s.handed_out_ctrl_z = true;
    s.position += count;
    return static_cast<std::ptrdiff_t>(count);
}

std::string memory_sink::bytes() const {
    std::string joined;
    for (const std::string& write : writes) joined += write;
    return joined;
}

bool write_to_memory(void* sink, const unsigned char* bytes, std::size_t length) noexcept {
    auto& s = *static_cast<memory_sink*>(sink);
    if (s.failed) ++s.calls_after_failure;
    if (length == 0) ++s.empty_writes;
    if (s.calls++ >= s.fail_from_write) {
        s.failed = true;
        return false;
    }
    s.writes.emplace_back(reinterpret_cast<const char*>(bytes), length);
    return true;
}

bool append_to_string(void* sink, const unsigned char* bytes, std::size_t length) noexcept {
    static_cast<std::string*>(sink)->append(reinterpret_cast<const char*>(bytes), length);
    return true;
}

line_buffer line_from(std::string_view bytes) {
    if (bytes.size() > line_capacity) std::abort();
    line_buffer line;
    std::memcpy(line.text, bytes.data(), bytes.size());
    line.text[bytes.size()] = '\0';
    line.length = bytes.size();
    return line;
}

}  // namespace qolt2wpt::testing_support
