// Texts for failure messages, so a failing test or fuzz target says exactly
// which value or bytes it met.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qolt2wpt::testing_support {

// A double as 17 significant digits, in hexadecimal, and as its bits, so
// that neighbours and the sign of zero are told apart:
// "0.10000000000000001 (0x1.999999999999ap-4, bits 3fb999999999999a)".
std::string describe(double value);

// Bytes with control bytes, backslashes and bytes from 0x7F up as \xNN, cut
// after `limit` bytes with the full length noted.
std::string shown(std::string_view bytes, std::size_t limit = 80);

}  // namespace qolt2wpt::testing_support
