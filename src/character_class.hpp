// The byte classes of the point list and the console, fixed and byte-based:
// no locale, regional setting or code page changes them, and no byte from
// 0x80 up belongs to any class, so Shift_JIS text is never split or skipped.
#pragma once

namespace qolt2wpt {

// The six white-space bytes: tab, LF, vertical tab, form feed, CR and space.
constexpr bool is_white_space(unsigned char c) noexcept { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

constexpr bool is_digit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace qolt2wpt
