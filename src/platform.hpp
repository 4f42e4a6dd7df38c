// The only place that touches the operating system: raw byte reads and
// writes on files, the standard streams, and terminal detection. Everything
// above it sees bytes, so the tool's own rules for line ends and Ctrl-Z hold
// the same on every platform, whatever the C runtime's text mode would do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qolt2wpt {

// An open file as the system knows it (a descriptor, or a handle on Windows).
struct platform_file {
    std::intptr_t handle;
};

// Makes a write that the system refuses fail as a write, with an error the
// caller sees, on every platform. On POSIX a write to a pipe without reader
// and a write past the file-size limit raise SIGPIPE and SIGXFSZ, whose
// default action ends the process, and the exit status with it; they are
// ignored instead, as Windows simply fails such a write. Called once, first.
void platform_make_refused_writes_fail() noexcept;

// Opens an existing file for reading. `name` is NUL-terminated and goes to
// the system as bytes, exactly as typed. Returns true with the file in
// *file; false when the system refuses the name (missing, no access, too
// long, ...) or the name is a directory, which could never be read to an end.
bool platform_open_for_reading(const char* name, platform_file* file) noexcept;

// Creates the file, or empties it if it exists, for writing; the new file is
// readable and writable by everyone the process's umask allows. Returns true
// with the file in *file. Returns false when the system refuses the name, and
// for a regular file that is `keep` itself, reached through a symbolic or a
// hard link: that file is left as it was. The identity is checked on the open
// file before anything is emptied, so no renaming can slip in between.
// Devices and pipes (/dev/null, a FIFO, NUL) cannot be emptied and are opened
// as they are.
bool platform_open_for_writing(const char* name, platform_file keep, platform_file* file) noexcept;

// Reads up to `capacity` bytes. Returns the count read (> 0), 0 at the end of
// the file, or -1 on a read error. Interrupted reads are retried, and a
// source left non-blocking is waited on until bytes or its end arrive.
std::ptrdiff_t platform_read(platform_file file, unsigned char* buffer, std::size_t capacity) noexcept;

// Writes all `length` bytes, retrying short and interrupted writes and
// waiting on a sink left non-blocking. Returns false as soon as the system
// reports an error or accepts no byte.
bool platform_write_all(platform_file file, const unsigned char* bytes, std::size_t length) noexcept;

// platform_read and platform_write_all as the byte helpers take them
// (byte_io.hpp): `source` and `sink` point to a platform_file.
inline std::ptrdiff_t read_from_platform_file(void* source, unsigned char* buffer, std::size_t capacity) noexcept {
    return platform_read(*static_cast<platform_file*>(source), buffer, capacity);
}
inline bool write_to_platform_file(void* sink, const unsigned char* bytes, std::size_t length) noexcept {
    return platform_write_all(*static_cast<platform_file*>(sink), bytes, length);
}

// Closes the file. Returns false when the system reports a failure.
bool platform_close(platform_file file) noexcept;

platform_file platform_standard_input() noexcept;
platform_file platform_standard_output() noexcept;
platform_file platform_standard_error() noexcept;

// True when the file is an interactive terminal (a console on Windows).
bool platform_is_terminal(platform_file file) noexcept;

}  // namespace qolt2wpt
