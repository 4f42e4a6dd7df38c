#include "line_as_written.hpp"

#include <cmath>
#include <cstring>

#include "character_class.hpp"
#include "number_text.hpp"
#include "point_list.hpp"
#include "text_encoding.hpp"

namespace qolt2wpt {
namespace {

// The text of the line from `offset` up to its first NUL and without its LF.
std::string_view text_after(const line_buffer& line, std::size_t offset) {
    std::string_view text(line.text, line.length);
    text = text.substr(0, text.find('\0'));
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    return offset < text.size() ? text.substr(offset) : std::string_view();
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_hemisphere_letter(char c) { return c == 'N' || c == 'S' || c == 'E' || c == 'W'; }

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// The ASCII byte a person reads for the full-width character `character`
// (code page 932 or UTF-8): the full-width forms of the digits, letters and
// signs, the full-width space, and the minus sign U+2212; 0 for any other.
char ascii_of_full_width(std::string_view character, text_encoding encoding) {
    const auto byte = [&](std::size_t i) { return unsigned{static_cast<unsigned char>(character[i])}; };
    if (encoding == text_encoding::shift_jis) {
        if (character.size() != 2) return 0;
        const unsigned code = byte(0) << 8u | byte(1);
        if (code >= 0x824F && code <= 0x8258) return static_cast<char>('0' + (code - 0x824F));
        if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));
        if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + (code - 0x8281));
        switch (code) {
            case 0x8140:
                return ' ';
            case 0x8143:
                return ',';
            case 0x8144:
                return '.';
            case 0x8146:
                return ':';
            case 0x8147:
                return ';';
            case 0x8169:
                return '(';
            case 0x816A:
                return ')';
            case 0x817B:
                return '+';
            case 0x817C:
                return '-';
            case 0x8181:
                return '=';
            default:
                return 0;
        }
    }
    if (character.size() != 3) return 0;
    const unsigned code = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    if (code >= 0xFF01 && code <= 0xFF5E) return static_cast<char>(0x21 + (code - 0xFF01));
    if (code == 0x3000) return ' ';
    if (code == 0x2212) return '-';
    return 0;
}

// Copies `text` into `out`, each full-width character that has an ASCII
// reading as that byte. Returns the length; *folded tells whether any was.
std::size_t fold_full_width(std::string_view text, char* out, bool* folded) {
    const text_encoding encoding = guess_encoding(text);
    std::size_t length = 0;
    *folded = false;
    while (!text.empty()) {
        const std::size_t size = character_length(text, encoding);
        const std::size_t take = size == 0 ? 1 : size;
        const char ascii = size > 1 ? ascii_of_full_width(text.substr(0, size), encoding) : 0;
        if (ascii != 0) {
            out[length++] = ascii;
            *folded = true;
        } else {
            std::memcpy(out + length, text.data(), take);
            length += take;
        }
        text.remove_prefix(take);
    }
    return length;
}

// True when a number of the number rule starts at text[i]: a digit, or a
// sign or point followed by one ("-5", ".5", "-.5").
bool number_starts_at(std::string_view text, std::size_t i) {
    const auto digit_at = [&](std::size_t j) {
        return j < text.size() && is_digit(static_cast<unsigned char>(text[j]));
    };
    if (digit_at(i)) return true;
    if (text[i] == '.') return digit_at(i + 1);
    if (text[i] == '+' || text[i] == '-')
        return digit_at(i + 1) || (i + 1 < text.size() && text[i + 1] == '.' && digit_at(i + 2));
    return false;
}

// A number found in the text: where it stands, and the hemisphere letters
// around it (their positions, so that a letter after one number is not
// taken again as the letter before the next).
struct found_number {
    std::size_t begin;
    std::size_t end;
    std::size_t letter_before_at;  // npos when none
    std::size_t letter_after_at;   // npos when none
};

// A hemisphere letter that stands as a word of its own at text[i]: no letter
// joined to it on either side.
bool is_lone_hemisphere_letter(std::string_view text, std::size_t i) {
    return i < text.size() && is_hemisphere_letter(text[i]) && (i == 0 || !is_letter(text[i - 1])) &&
           (i + 1 == text.size() || !is_letter(text[i + 1]));
}

std::size_t letter_before(std::string_view text, std::size_t begin, std::size_t floor) {
    std::size_t i = begin;
    while (i > floor && is_space_or_tab(text[i - 1])) --i;
    return i > floor && is_lone_hemisphere_letter(text, i - 1) ? i - 1 : std::string_view::npos;
}

std::size_t letter_after(std::string_view text, std::size_t end) {
    std::size_t i = end;
    while (i < text.size() && is_space_or_tab(text[i])) ++i;
    return is_lone_hemisphere_letter(text, i) ? i : std::string_view::npos;
}

// Up to `capacity` numbers of the text, in order.
std::size_t find_numbers(std::string_view text, found_number* numbers, std::size_t capacity) {
    std::size_t count = 0;
    std::size_t floor = 0;  // nothing before this belongs to the next number
    for (std::size_t i = 0; i < text.size() && count < capacity;) {
        if (!number_starts_at(text, i)) {
            ++i;
            continue;
        }
        found_number& number = numbers[count++];
        number.begin = i;
        number.end = i + number_text_length(text.substr(i));
        number.letter_before_at = letter_before(text, number.begin, floor);
        number.letter_after_at = letter_after(text, number.end);
        floor = number.letter_after_at != std::string_view::npos ? number.letter_after_at + 1 : number.end;
        i = floor;
    }
    return count;
}

bool is_plain_integer(std::string_view text, bool sign_allowed) {
    if (sign_allowed && !text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text) {
        if (!is_digit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Two numbers joined by a comma alone, each digits only (the first may
// carry a sign): "35,5" is a number written with a decimal comma.
bool joined_by_decimal_comma(std::string_view text, const found_number& whole, const found_number& fraction) {
    return fraction.begin == whole.end + 1 && text[whole.end] == ',' &&
           whole.letter_after_at == std::string_view::npos && fraction.letter_before_at == std::string_view::npos &&
           is_plain_integer(text.substr(whole.begin, whole.end - whole.begin), true) &&
           is_plain_integer(text.substr(fraction.begin, fraction.end - fraction.begin), false);
}

// The value of the text from `first` to `last`, a comma in it read as the
// decimal point, and the hemisphere letters around it.
written_number make_number(std::string_view text, const found_number& first, const found_number& last) {
    written_number number;
    number.text = text.substr(first.begin, last.end - first.begin);
    char digits[line_capacity];
    std::memcpy(digits, number.text.data(), number.text.size());
    if (char* comma = static_cast<char*>(std::memchr(digits, ',', number.text.size()))) *comma = '.';
    number.value = parse_coordinate({digits, number.text.size()});
    const auto letter_at = [&](std::size_t i) { return i == std::string_view::npos ? '\0' : text[i]; };
    number.letter_before = letter_at(first.letter_before_at);
    number.letter_after = letter_at(last.letter_after_at);
    const hemisphere_letter letter = number.letter_after != 0 ? number.letter_after : number.letter_before;
    if (letter == 'S' || letter == 'W') number.value = -std::fabs(number.value);
    if (letter == 'N' || letter == 'E') number.value = std::fabs(number.value);
    return number;
}

// One comma, and spaces or tabs, between two numbers.
bool only_a_comma_between(std::string_view text, const found_number& first, const found_number& second) {
    const std::size_t from = first.letter_after_at != std::string_view::npos ? first.letter_after_at + 1 : first.end;
    const std::size_t to = second.letter_before_at != std::string_view::npos ? second.letter_before_at : second.begin;
    if (from > to) return false;
    std::size_t commas = 0;
    for (const char c : text.substr(from, to - from)) {
        if (c == ',') {
            ++commas;
        } else if (!is_space_or_tab(c)) {
            return false;
        }
    }
    return commas == 1;
}

// The end of the plain number ([+|-] digits [. digits]) at text[i], or npos
// when none starts there.
std::size_t plain_number_end(std::string_view text, std::size_t i) {
    const auto digits_from = [&](std::size_t j) {
        while (j < text.size() && is_digit(static_cast<unsigned char>(text[j]))) ++j;
        return j;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t integer_end = digits_from(i);
    if (integer_end == i) return std::string_view::npos;
    if (integer_end == text.size() || text[integer_end] != '.') return integer_end;
    const std::size_t fraction_end = digits_from(integer_end + 1);
    return fraction_end == integer_end + 1 ? std::string_view::npos : fraction_end;
}

}  // namespace

bool is_plain_data_line(const line_buffer& line) noexcept {
    const std::string_view text(line.text, line.length);
    if (!text.starts_with("Data =") || text.size() < 8 || (text[6] != ' ' && text[6] != '(')) return false;
    std::size_t i = plain_number_end(text, coordinates_offset);
    if (i == std::string_view::npos || text[i] != ',') return false;
    ++i;
    if (i < text.size() && text[i] == ' ') ++i;
    i = plain_number_end(text, i);
    return i != std::string_view::npos && i + 2 == text.size() && text[i] == ')' && text[i + 1] == '\n';
}

std::string_view read_written_label(const line_buffer& line, std::size_t keyword_at) noexcept {
    std::string_view text = text_after(line, keyword_at + label_keyword.size());
    for (;;) {
        if (!text.empty() && (is_space_or_tab(text[0]) || text[0] == ':' || text[0] == '=')) {
            text.remove_prefix(1);
        } else if (text.substr(0, 2) == "\x81\x40" || text.substr(0, 3) == "\xE3\x80\x80") {
            text.remove_prefix(text[0] == '\x81' ? 2 : 3);  // a full-width space
        } else {
            break;
        }
    }
    while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

void read_written_coordinates(const line_buffer& line, std::size_t keyword_at, written_coordinates& out) noexcept {
    std::string_view after = text_after(line, keyword_at + data_keyword.size());
    while (!after.empty() && is_letter(after[0])) after.remove_prefix(1);  // "Datum", "DataX"
    const std::string_view text(out.text, fold_full_width(after, out.text, &out.full_width));

    // Four numbers at most: two coordinates, each perhaps with a decimal comma.
    found_number numbers[4];
    const std::size_t found = find_numbers(text, numbers, 4);
    out.decimal_comma = found >= 3 && joined_by_decimal_comma(text, numbers[0], numbers[1]);
    std::size_t next = 0;
    out.count = 0;
    written_number* coordinates[2] = {&out.latitude, &out.longitude};
    const found_number* firsts[2] = {nullptr, nullptr};
    const found_number* lasts[2] = {nullptr, nullptr};
    while (out.count < 2 && next < found) {
        const std::size_t first = next;
        if (out.decimal_comma && next + 1 < found && joined_by_decimal_comma(text, numbers[next], numbers[next + 1])) {
            ++next;
        }
        firsts[out.count] = &numbers[first];
        lasts[out.count] = &numbers[next];
        *coordinates[out.count] = make_number(text, numbers[first], numbers[next]);
        ++out.count;
        ++next;
    }
    out.separated_by_comma = out.count == 2 && only_a_comma_between(text, *lasts[0], *firsts[1]);
}

}  // namespace qolt2wpt
