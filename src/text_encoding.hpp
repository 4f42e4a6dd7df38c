// Character boundaries in Shift_JIS and UTF-8, the two encodings point lists
// come in, for the checker: it tells which one a label is in, shows texts
// character by character, and reads full-width digits as a person reads
// them. Works on the caller's bytes: nothing allocates or throws.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace qolt2wpt {

enum class text_encoding {
    shift_jis,  // code page 932, as a Japanese Windows writes it (ASCII included)
    utf8,
};

// The length of the code page 932 character at the start of `text`: 1 for
// ASCII and half-width katakana (0xA1-0xDF), 2 for a lead byte (0x81-0x9F,
// 0xE0-0xFC) and a trail byte (0x40-0x7E, 0x80-0xFC); 0 when no character
// starts there (0x80, 0xA0, 0xFD-0xFF, a lead byte without its trail byte)
// or `text` is empty.
// Examples: "\x93\x8c" (東) -> 2; "A" -> 1; "\x93" -> 0.
std::size_t shift_jis_character_length(std::string_view text) noexcept;

// The length of the UTF-8 character at the start of `text`, 1 to 4; 0 when
// no valid character starts there (a stray continuation byte, an overlong
// form, a surrogate, a value beyond U+10FFFF, a truncated sequence) or `text`
// is empty.
// Examples: "\xE6\x9D\xB1" (東) -> 3; "\xE6\x9D" -> 0; "\xC0\x80" -> 0.
std::size_t utf8_character_length(std::string_view text) noexcept;

// The length of the character at the start of `text` in `encoding`.
std::size_t character_length(std::string_view text, text_encoding encoding) noexcept;

// True when `text` is valid UTF-8 and holds at least one byte from 0x80 up.
// Shift_JIS text almost never is: its lead bytes 0x81-0x9F cannot start a
// UTF-8 character, and half-width katakana are stray continuation bytes.
bool is_utf8_beyond_ascii(std::string_view text) noexcept;

// The encoding a label or a line is read in: UTF-8 when is_utf8_beyond_ascii
// holds, else Shift_JIS, the point list's own encoding.
text_encoding guess_encoding(std::string_view text) noexcept;

// A byte as the report shows one that no screen should get (a control byte,
// a byte that starts no character, one the terminal's encoding lacks):
// "\xHH", upper-case hex. Example: 0x0D -> "\x0D".
std::array<char, 4> escaped_byte(unsigned char byte) noexcept;

}  // namespace qolt2wpt
