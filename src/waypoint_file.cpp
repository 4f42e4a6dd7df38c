#include "waypoint_file.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "fixed_format.hpp"

namespace qolt2wpt {
namespace {

constexpr std::size_t latitude_width = latitude_field_width;
constexpr std::size_t longitude_width = longitude_field_width;

constexpr std::string_view lead = "W  _      N";
constexpr std::string_view between = " E";
constexpr std::string_view fixed_fields = " 01-JAN-00 00:00:00     0 ";

// The spaces that right-align a text of `length` bytes in a field of
// `width` columns; a longer text gets none and moves the rest of the record.
std::size_t padding_for(std::size_t length, std::size_t width) { return width - std::min(length, width); }

char* copy_bytes(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// ---- In place, a record whose numbers have at most 16 bytes each: every
// coordinate below 10^8. Fixed-size copies, so that no branch depends on a
// text's length; each may run past the bytes it is for:
//   1. the lead and 16 spaces cover the latitude's field (at most 16 bytes
//      with its padding) and run at most 6 bytes past it;
//   2. the numbers are copied exactly (from 9 to 16 bytes);
//   3. " E" and 16 spaces cover the longitude's field;
//   so what runs past a field, the next copy covers. The fixed fields, 26
//   bytes, are copied as 32: at most 6 bytes past the record, into the
//   block's slack. ----

constexpr std::size_t short_text = 16;

// `piece` followed by spaces, `size` bytes in all.
template <std::size_t size>
constexpr std::array<char, size> padded(std::string_view piece) {
    std::array<char, size> bytes{};
    for (std::size_t i = 0; i < size; ++i) bytes[i] = i < piece.size() ? piece[i] : ' ';
    return bytes;
}
// The lead and the spaces of the widest latitude padding.
constexpr auto lead_and_spaces = padded<lead.size() + short_text>(lead);
// " E" and the spaces of the widest longitude padding.
constexpr auto between_and_spaces = padded<between.size() + short_text>(between);
constexpr auto fixed_fields_piece = padded<32>(fixed_fields);
static_assert(fixed_fields_piece.size() - fixed_fields.size() <= reserve_slack);

// A description of up to 32 bytes in one or two overlapping copies of a
// fixed size (the way a C library copies short blocks, without its call);
// reads and writes only the description's bytes.
void copy_description(char* out, std::string_view description) {
    const char* from = description.data();
    const std::size_t size = description.size();
    if (size >= 16 && size <= 32) {
        std::memcpy(out, from, 16);
        std::memcpy(out + size - 16, from + size - 16, 16);
    } else if (size >= 8 && size < 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + size - 8, from + size - 8, 8);
    } else {
        std::memcpy(out, from, size);
    }
}

// The padding and the number, the padding written ahead as spaces. The
// number in two copies of 8 bytes, its first and its last, which overlap
// for fewer than 16: each reads exactly what one store of the formatting
// wrote, so the processor forwards it instead of waiting for the stores.
char* lay_out_short_field(char* out, const field_text& number, std::size_t width) {
    out += padding_for(number.length, width);
    std::memcpy(out, number.text, 8);
    std::memcpy(out + number.length - 8, number.text + number.length - 8, 8);
    return out + number.length;
}

[[gnu::always_inline]] inline void lay_out_short_record(char* out, const field_text& latitude,
                                                        const field_text& longitude, std::string_view description) {
    assert(latitude.length >= 9 && longitude.length >= 9);  // "0.0000000" is the shortest
    std::memcpy(out, lead_and_spaces.data(), lead_and_spaces.size());
    out = lay_out_short_field(out + lead.size(), latitude, latitude_width);
    std::memcpy(out, between_and_spaces.data(), between_and_spaces.size());
    out = lay_out_short_field(out + between.size(), longitude, longitude_width);
    std::memcpy(out, fixed_fields_piece.data(), fixed_fields_piece.size());
    copy_description(out + fixed_fields.size(), description);
}

// ---- Every other record: a number longer than 16 bytes, or a record that
// meets the end of the block. Laid out exactly, in a buffer that holds the
// longest record, and put as one text, which the block output splits at the
// block's end. ----

// The longest record: both numbers as long as format_fixed7 writes them,
// which is wider than either field, so no padding beside them; and the
// longest description, a label.
static_assert(fixed7_max_length >= latitude_width && fixed7_max_length >= longitude_width);
constexpr std::size_t longest_record =
    lead.size() + fixed7_max_length + between.size() + fixed7_max_length + fixed_fields.size() + label_max_length;

char* copy_field(char* out, const field_text& number, std::size_t width) {
    const std::size_t padding = padding_for(number.length, width);
    std::memset(out, ' ', padding);
    return copy_bytes(out + padding, {number.text, number.length});
}

// Kept out of line: it seldom runs. A description longer than a label, or
// a number text longer than format_fixed7 writes, would run past the
// buffer, so the limits are checked in every build, which costs nothing on
// this path: a caller that breaks them stops the tool here instead of
// overwriting the stack.
[[gnu::noinline]] void write_long_or_split_record(crlf_output& output, const field_text& latitude,
                                                  const field_text& longitude, std::string_view description) {
    if (description.size() > label_max_length || latitude.length > fixed7_max_length ||
        longitude.length > fixed7_max_length) {
        std::abort();
    }
    char record[longest_record + 1];  // and the LF
    char* out = copy_bytes(record, lead);
    out = copy_field(out, latitude, latitude_width);
    out = copy_bytes(out, between);
    out = copy_field(out, longitude, longitude_width);
    out = copy_bytes(out, fixed_fields);
    out = copy_bytes(out, description);
    *out++ = '\n';
    put_text(output, {record, static_cast<std::size_t>(out - record)});
}

}  // namespace

void write_title_header(crlf_output& output, std::string_view base_name) noexcept {
    put_text(output, "H  ");
    put_text(output, base_name);
    put_text(output, ".WPT\n\n");
}

void write_column_header(crlf_output& output) noexcept { put_text(output, column_header_line); }

void write_waypoint_record(crlf_output& output, double latitude, double longitude,
                           std::string_view description) noexcept {
    field_text latitude_text;
    latitude_text.length = format_fixed7(latitude, latitude_text.text);
    field_text longitude_text;
    longitude_text.length = format_fixed7(longitude, longitude_text.text);
    write_waypoint_record_texts(output, latitude_text, longitude_text, description);
}

void write_waypoint_record_texts(crlf_output& output, const field_text& latitude, const field_text& longitude,
                                 std::string_view description) noexcept {
    assert(description.find('\n') == std::string_view::npos && description.size() <= label_max_length);
    const std::size_t length = lead.size() + padding_for(latitude.length, latitude_width) + latitude.length +
                               between.size() + padding_for(longitude.length, longitude_width) + longitude.length +
                               fixed_fields.size() + description.size();
    // Nearly every record: short numbers, in place.
    if (latitude.length <= short_text && longitude.length <= short_text) {
        if (char* out = reserve_line(output, length)) {
            lay_out_short_record(out, latitude, longitude, description);
            end_reserved_line(output, length);
            return;
        }
    }
    write_long_or_split_record(output, latitude, longitude, description);
}

}  // namespace qolt2wpt
