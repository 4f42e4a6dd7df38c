#include "common_data_line.hpp"

#include <array>
#include <cstring>

#include "coordinate_text.hpp"
#include "fixed_format.hpp"
#include "number_text.hpp"
#include "waypoint_file.hpp"

namespace qolt2wpt {
namespace {

constexpr std::size_t coordinates_offset = 7;
// A bound that keeps the line far inside the 255 bytes of a line read:
// 7 + 64 + 1 + 64 + 1 + the LF.
constexpr std::size_t longest_token = 64;

// Byte classes, one lookup each.
enum byte_class : unsigned char {
    plain,        // any byte allowed between "Data" and the latitude
    special,      // LF, CR, Ctrl-Z, NUL: the line read or the keyword search treat them apart
    number_byte,  // 0-9 . + -: the bytes of a coordinate token of the common line
};

// The byte of a char, 0 to 255, for a table index.
constexpr unsigned char byte_of(char c) { return static_cast<unsigned char>(c); }

constexpr std::array<byte_class, 256> byte_classes = [] {
    std::array<byte_class, 256> classes{};
    for (auto& c : classes) c = plain;
    for (const char c : std::string_view("\n\r\x1a\0", 4)) classes[byte_of(c)] = special;
    for (const char c : std::string_view("0123456789.+-")) classes[byte_of(c)] = number_byte;
    return classes;
}();

byte_class class_of(char c) { return byte_classes[byte_of(c)]; }

// The end of the run of number bytes from `p`, at most `longest_token` long,
// stopping at `end`.
const char* end_of_token(const char* p, const char* end) {
    const char* limit = end - p > static_cast<std::ptrdiff_t>(longest_token) ? p + longest_token : end;
    while (p != limit && class_of(*p) == number_byte) ++p;
    return p;
}

// The field text of one coordinate token: the text's own digits where the
// coordinate-text shortcut answers, otherwise the general path's two steps.
std::string_view format_token(const char* begin, const char* end, char* out) {
    std::size_t length = format_coordinate_text(begin, end, out);
    if (length == 0) length = format_fixed7(parse_coordinate({begin, static_cast<std::size_t>(end - begin)}), out);
    return {out, length};
}

}  // namespace

// Pointer-safety invariants:
//   1. Every byte read lies in [line, end): each step checks against `end`
//      before it looks at a byte.
//   2. The line taken ends at an LF at most 7 + 64 + 1 + 64 + 2 + 1 bytes
//      from its start, inside the pending bytes.
bool convert_common_data_line(line_reader& input, crlf_output& output, std::string_view description) noexcept {
    const std::string_view pending = pending_bytes(input);
    const char* const line = pending.data();
    const char* const end = line + pending.size();
    if (pending.size() < coordinates_offset + 5 || std::memcmp(line, "Data", 4) != 0) return false;
    if (class_of(line[4]) == special || class_of(line[5]) == special || class_of(line[6]) == special) return false;

    const char* const latitude = line + coordinates_offset;
    const char* const comma = end_of_token(latitude, end);
    if (comma == latitude || comma == end || *comma != ',') return false;
    const char* const longitude = comma + 1;
    const char* const parenthesis = end_of_token(longitude, end);
    if (parenthesis == longitude || parenthesis == end || *parenthesis != ')') return false;
    const char* line_end = parenthesis + 1;
    if (line_end != end && *line_end == '\r') ++line_end;  // CR LF is read as LF
    if (line_end == end || *line_end != '\n') return false;
    ++line_end;

    char latitude_text[fixed7_max_length];
    char longitude_text[fixed7_max_length];
    write_waypoint_record_texts(output, format_token(latitude, comma, latitude_text),
                                format_token(longitude, parenthesis, longitude_text), description);
    skip_pending_bytes(input, static_cast<std::size_t>(line_end - line));
    return true;
}

}  // namespace qolt2wpt
