#include "failure_text.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace qolt2wpt::testing_support {

std::string describe(double value) {
    char text[96];
    std::snprintf(text, sizeof text, "%.17g (%a, bits %016llx)", value, value,
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return text;
}

std::string shown(std::string_view bytes, std::size_t limit) {
    std::string text;
    for (const char c : bytes.substr(0, limit)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    if (bytes.size() > limit) text += "... (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

}  // namespace qolt2wpt::testing_support
