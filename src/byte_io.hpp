// How the byte helpers reach a file, a console or memory: plain function
// pointers with a context pointer, so the core never touches the operating
// system (platform.hpp adapts its files to these) and tests hand in memory.
#pragma once

#include <cstddef>

namespace qolt2wpt {

// Reads up to `capacity` bytes from `source` into `buffer`. Returns the count
// read (> 0), 0 at the end of the source, or -1 on a read error.
using read_function = std::ptrdiff_t (*)(void* source, unsigned char* buffer, std::size_t capacity) noexcept;

// Writes all `length` bytes to `sink`; returns false on any failure.
using write_function = bool (*)(void* sink, const unsigned char* bytes, std::size_t length) noexcept;

}  // namespace qolt2wpt
