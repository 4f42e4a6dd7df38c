#include "waypoint_file.hpp"

#include <cassert>
#include <cstring>

#include "fixed_format.hpp"

namespace qolt2wpt {
namespace {

constexpr std::size_t latitude_width = 10;
constexpr std::size_t longitude_width = 11;

// The spaces that right-align a text of `length` bytes in a field of
// `width` columns; a longer text gets none and moves the rest of the record.
std::size_t padding_for(std::size_t length, std::size_t width) { return length < width ? width - length : 0; }

char* copy_bytes(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// The widest padding, 11 columns, as text.
constexpr std::string_view spaces = "           ";

// Spaces and the text, in place. The 11 spaces are always stored, so that
// no branch depends on the padding; the text then covers those it does not
// need.
char* copy_field(char* out, std::string_view text, std::size_t width) {
    std::memcpy(out, spaces.data(), spaces.size());
    return copy_bytes(out + padding_for(text.size(), width), text);
}

void put_field(crlf_output& output, std::string_view text, std::size_t width) {
    put_text(output, spaces.substr(0, padding_for(text.size(), width)));
    put_text(output, text);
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
    char latitude_text[fixed7_max_length];
    char longitude_text[fixed7_max_length];
    write_waypoint_record_texts(output, {latitude_text, format_fixed7(latitude, latitude_text)},
                                {longitude_text, format_fixed7(longitude, longitude_text)}, description);
}

void write_waypoint_record_texts(crlf_output& output, std::string_view latitude_text, std::string_view longitude_text,
                                 std::string_view description) noexcept {
    constexpr std::string_view lead = "W  _      N";
    constexpr std::string_view between = " E";
    constexpr std::string_view fixed_fields = " 01-JAN-00 00:00:00     0 ";
    assert(description.find('\n') == std::string_view::npos);
    const std::size_t length = lead.size() + padding_for(latitude_text.size(), latitude_width) + latitude_text.size() +
                               between.size() + padding_for(longitude_text.size(), longitude_width) +
                               longitude_text.size() + fixed_fields.size() + description.size();
    // Laid out in place in the output block; piece by piece only where the
    // record would meet the end of the block. The spaces stored ahead of each
    // field reach at most 11 bytes past its start, which the record's own
    // bytes after it cover, and the block always has room for them: room for
    // the whole record and its LF was reserved.
    if (char* out = reserve_line(output, length)) {
        out = copy_bytes(out, lead);
        out = copy_field(out, latitude_text, latitude_width);
        out = copy_bytes(out, between);
        out = copy_field(out, longitude_text, longitude_width);
        out = copy_bytes(out, fixed_fields);
        copy_bytes(out, description);
        end_reserved_line(output, length);
        return;
    }
    put_text(output, lead);
    put_field(output, latitude_text, latitude_width);
    put_text(output, between);
    put_field(output, longitude_text, longitude_width);
    put_text(output, fixed_fields);
    put_text(output, description);
    put_text(output, "\n");
}

}  // namespace qolt2wpt
