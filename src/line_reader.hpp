// Buffered reading of the point-list file and its line read, through the
// caller's buffer: nothing allocates or throws.
//
// Byte delivery (the same on every platform, whatever a C runtime's text mode
// would do):
//   - each CR LF pair is delivered as one LF, also where the pair straddles
//     two reads from the source;
//   - a CR not followed by LF is delivered unchanged, also as the last byte;
//   - the first Ctrl-Z (0x1A) ends the file: neither it nor any later byte is
//     ever delivered, and the source is not read again;
//   - every other byte, NUL included, is delivered unchanged.
//
// Line read: bytes are stored until an LF has been stored or 255 bytes have
// been stored. Like fgets followed by feof, a read reports the end of the file
// only when it asked for a byte after the last deliverable one; a read that
// stops at an LF or at the 255-byte limit reports a line even when the file
// ends right there. The driver drops whatever a read that met the end of the
// file delivered, so a last line without LF is lost unless its length is a
// multiple of 255 bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "byte_io.hpp"

namespace qolt2wpt {

// The longest line a read delivers; a longer line arrives as pieces of this
// size and a final remainder. The buffer keeps one byte more for the NUL.
constexpr std::size_t line_capacity = 255;

struct line_buffer {
    char text[line_capacity + 1];  // text[length] is always '\0'
    std::size_t length;            // bytes delivered, NULs inside the line included
};

// The state of one point-list file being read. The caller owns `buffer`
// (any capacity of at least 2 bytes: one CR kept back plus one new byte) and
// must keep it alive while reading.
struct line_reader {
    read_function read;
    void* source;
    unsigned char* buffer;
    std::size_t capacity;
    std::size_t position;         // next unread byte in buffer
    std::size_t end;              // bytes held in buffer
    bool source_ended;            // the source ended
    bool source_failed;           // the source reported a read error
    bool ctrl_z_met;              // a Ctrl-Z was met at `position`: nothing more is delivered or read
    std::size_t end_past_ctrl_z;  // with ctrl_z_met: the bytes held in buffer, the Ctrl-Z and those after it included
};

enum class line_status {
    line,         // a line was read: it ends in LF or holds 255 bytes
    end_of_file,  // the read met the end of the file; what it delivered is to be dropped
    read_error,   // the source failed; reading cannot go on
};

// Starts reading `source` through the caller's buffer.
// Precondition: capacity >= 2.
line_reader start_line_reader(read_function read, void* source, unsigned char* buffer, std::size_t capacity) noexcept;

// The bytes read from the source and not yet delivered, as they stand in
// the file: a CR LF pair is still two bytes, and nothing from a Ctrl-Z
// already met on is among them. For a shortcut that takes whole lines
// straight from the buffer: it must deliver exactly what read_line would,
// and then skip them.
std::string_view pending_bytes(const line_reader& input) noexcept;
void skip_pending_bytes(line_reader& input, std::size_t count) noexcept;

// For a checker that reports what the converter never reads: after a read
// that met the end of the file at a Ctrl-Z (ctrl_z_met), delivery goes on
// with the byte after the Ctrl-Z, by the same rules, up to the next Ctrl-Z or
// the true end of the file. The converter never calls it.
void read_past_ctrl_z(line_reader& input) noexcept;

// Reads the next line into `line` by the rules above. After a read that met
// the end of the file, `line` holds what it delivered (nothing changes when it
// delivered nothing). Once a read has met the end of the file, every later
// read does too.
line_status read_line(line_reader& input, line_buffer& line) noexcept;

}  // namespace qolt2wpt
