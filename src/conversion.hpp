// The line loop: one point-list file in, one waypoint file out.
//
// The conversion neither allocates nor throws, and neither does anything it
// calls (the reader, the writer, the line read, the block output, the number
// rule and the formatting): every buffer is fixed in size and owned by the
// caller, and failures come back as statuses. A test counts the allocations
// of a whole conversion; there are none.
#pragma once

#include <string_view>

#include "crlf_output.hpp"
#include "line_reader.hpp"

namespace qolt2wpt {

enum class conversion_status {
    completed,     // the input was read to its end and every line converted
    read_failed,   // the input could not be read to its end
    write_failed,  // a write to the output failed; the loop stopped there
};

// Which lines may take a shortcut.
enum class line_paths {
    with_shortcut,  // common Data lines in one pass from the read buffer (common_data_line.hpp)
    general_only,   // every line through read_line, the point-list reader and the writer
};

// Writes the title header for `base_name`, then reads the input line by line
// until a read meets the end of the file (whatever that read delivered is
// dropped). Each line holding "Label" writes a column header line and becomes
// the current label; each line holding "Data" then writes a waypoint record
// with its coordinates and the current label. Records before the first Label
// line carry an empty description. The caller flushes the output.
// The shortcut changes nothing in the output, its writes or the status; the
// general path is the reference it is tested against.
conversion_status convert_point_list(line_reader& input, crlf_output& output, std::string_view base_name,
                                     line_paths paths = line_paths::with_shortcut) noexcept;

}  // namespace qolt2wpt
