#include "common_data_line.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "character_class.hpp"
#include "coordinate_text.hpp"
#include "fixed_format.hpp"
#include "number_text.hpp"
#include "point_list.hpp"
#include "waypoint_file.hpp"

namespace qolt2wpt {
namespace {

// The byte of a char, 0 to 255, for a table index.
constexpr unsigned char byte_of(char c) { return static_cast<unsigned char>(c); }

// The four bytes that the line read or the keyword search treat apart: LF,
// CR, Ctrl-Z and NUL.
constexpr std::array<bool, 256> special_bytes = [] {
    std::array<bool, 256> special{};
    for (const char c : std::string_view("\n\r\x1a\0", 4)) special[byte_of(c)] = true;
    return special;
}();

bool is_number_byte(char c) { return is_digit(byte_of(c)) || c == '.' || c == '+' || c == '-'; }

// The lowest set bit of `mask` at or above bit `from` (at most 63); 64 when
// there is none.
unsigned first_bit_from(std::uint64_t mask, unsigned from) {
    return static_cast<unsigned>(std::countr_zero(mask & (~std::uint64_t{0} << from)));
}

// The field text of a token the coordinate-text shortcut declines: by the
// general path's two steps for a token of number bytes; false for a token
// with any other byte or none, which makes the line no common one.
[[gnu::noinline]] bool format_declined_token(const char* begin, const char* end, field_text& out) {
    if (begin == end || !std::all_of(begin, end, is_number_byte)) return false;
    out.length = format_fixed7(parse_coordinate({begin, static_cast<std::size_t>(end - begin)}), out.text);
    return true;
}

// The field text of one coordinate token: the text's own digits where the
// coordinate-text shortcut answers, which it does only for number bytes.
// Inlined, and the rare rest kept out of line: it runs twice a line.
[[gnu::always_inline]] inline bool format_token(const char* begin, const char* end, field_text& out) {
    out.length = format_coordinate_text(begin, end, out.text);
    return out.length != 0 || format_declined_token(begin, end, out);
}

#if defined(__SSE2__)
// The bytes equal to `c` among the 16 in `bytes`, as bits.
std::uint64_t bits_equal_to(__m128i bytes, char c) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}
#endif

}  // namespace

separators separators_one_by_one(const char* bytes) noexcept {
    separators found{0, 0};
    for (unsigned i = 0; i < common_line_window; ++i) {
        found.commas |= std::uint64_t{bytes[i] == ','} << i;
        found.parentheses |= std::uint64_t{bytes[i] == ')'} << i;
    }
    return found;
}

separators find_separators(const char* bytes) noexcept {
#if defined(__SSE2__)
    separators found{0, 0};
    for (unsigned i = 0; i < common_line_window; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        found.commas |= bits_equal_to(chunk, ',') << i;
        found.parentheses |= bits_equal_to(chunk, ')') << i;
    }
    return found;
#else
    return separators_one_by_one(bytes);
#endif
}

namespace {

// Returns the line's length, its LF included, when it is a common Data line
// and its record was written; 0 otherwise.
// Why a line taken here gives what the general path gives:
//   - read_line would deliver it whole as one line: its LF comes within 48
//     bytes, and it holds no Ctrl-Z and no lone CR (a CR LF becomes the LF);
//   - it is a Data line ("Data" at offset 0, before any NUL) and no Label
//     line (its bytes from offset 4 on cannot spell "Label");
//   - read_coordinates finds the same two tokens: the latitude from offset 7
//     (which holds no comma) up to the comma, the longitude after it (which
//     holds no ")") up to the ")", and parse_coordinate stops at either;
//   - each token's text is format_fixed7(parse_coordinate(token)), through
//     the coordinate-text shortcut where it answers;
//   - the record goes out through write_waypoint_record_texts, the writer
//     of the general path, so the output block sees the same bytes.
// Pointer-safety invariants:
//   1. Only the 48 bytes at `line` are read; the caller guarantees them.
//   2. Every position taken from the masks is below 48 before the byte
//      there is read: the comma at most 44, the ")" at most 46, the LF at
//      most 47, so the line taken lies within them.
// Flattened: the coordinate-text shortcut and the record writer, defined in
// other files, are inlined here by the link-time optimiser (the rare paths
// they call are kept out of line), which spares two calls per line and lets
// the two numbers and the record share registers.
[[gnu::flatten]] std::size_t convert_line_at(const char* line, crlf_output& output, std::string_view description) {
    if (std::memcmp(line, "Data", 4) != 0) return 0;
    if (special_bytes[byte_of(line[4])] || special_bytes[byte_of(line[5])] || special_bytes[byte_of(line[6])]) {
        return 0;
    }
    // The latitude from offset 7 up to the first comma, the longitude from
    // the byte after it up to the first ")" after that; then LF or CR LF.
    // Each token must be one or more number bytes (format_token checks).
    const separators found = find_separators(line);
    const unsigned comma = first_bit_from(found.commas, coordinates_offset);
    if (comma > common_line_window - 4) return 0;  // room for a longitude, ")" and LF
    const unsigned parenthesis = first_bit_from(found.parentheses, comma + 1);
    if (parenthesis > common_line_window - 2) return 0;
    const unsigned line_feed = parenthesis + 1 + (line[parenthesis + 1] == '\r');
    if (line_feed >= common_line_window || line[line_feed] != '\n') return 0;

    field_text latitude;
    field_text longitude;
    if (!format_token(line + coordinates_offset, line + comma, latitude) ||
        !format_token(line + comma + 1, line + parenthesis, longitude)) {
        return 0;
    }
    write_waypoint_record_texts(output, latitude, longitude, description);
    return line_feed + 1;
}

}  // namespace

std::size_t convert_common_data_lines(line_reader& input, crlf_output& output, std::string_view description) noexcept {
    const std::string_view pending = pending_bytes(input);
    std::size_t taken = 0;
    std::size_t lines = 0;
    // A failed write ends the conversion: no line after it.
    while (pending.size() - taken >= common_line_window && !output.failed) {
        const std::size_t length = convert_line_at(pending.data() + taken, output, description);
        if (length == 0) break;
        taken += length;
        ++lines;
    }
    skip_pending_bytes(input, taken);
    return lines;
}

}  // namespace qolt2wpt
