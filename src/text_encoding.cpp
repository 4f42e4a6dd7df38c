#include "text_encoding.hpp"

namespace qolt2wpt {
namespace {

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

bool is_shift_jis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool is_shift_jis_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::size_t shift_jis_character_length(std::string_view text) noexcept {
    if (text.empty()) return 0;
    const unsigned char c = byte_at(text, 0);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) return 1;
    if (!is_shift_jis_lead(c) || text.size() < 2 || !is_shift_jis_trail(byte_at(text, 1))) return 0;
    return 2;
}

std::size_t utf8_character_length(std::string_view text) noexcept {
    if (text.empty()) return 0;
    const unsigned char c = byte_at(text, 0);
    if (c < 0x80) return 1;
    // The lead byte gives the length and the lowest value of the second
    // byte's range (RFC 3629's table): narrower after E0, ED, F0 and F4,
    // which rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte_at(text, 1) < low || byte_at(text, 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(byte_at(text, i))) return 0;
    }
    return length;
}

std::size_t character_length(std::string_view text, text_encoding encoding) noexcept {
    return encoding == text_encoding::utf8 ? utf8_character_length(text) : shift_jis_character_length(text);
}

bool is_utf8_beyond_ascii(std::string_view text) noexcept {
    bool beyond_ascii = false;
    while (!text.empty()) {
        const std::size_t length = utf8_character_length(text);
        if (length == 0) return false;
        beyond_ascii = beyond_ascii || length > 1;
        text.remove_prefix(length);
    }
    return beyond_ascii;
}

text_encoding guess_encoding(std::string_view text) noexcept {
    return is_utf8_beyond_ascii(text) ? text_encoding::utf8 : text_encoding::shift_jis;
}

std::array<char, 4> escaped_byte(unsigned char byte) noexcept {
    constexpr char hex[] = "0123456789ABCDEF";
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0x0F]};
}

}  // namespace qolt2wpt
