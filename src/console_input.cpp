#include "console_input.hpp"

#include "character_class.hpp"

namespace qolt2wpt {
namespace {

// The next byte without taking it, or -1 when the input has ended (a read
// error ends it too).
int peek_byte(console_input& input) {
    if (input.position == input.end) {
        if (input.source_ended) return -1;
        const std::ptrdiff_t count = input.read(input.source, input.buffer, sizeof input.buffer);
        if (count <= 0) {
            input.source_ended = true;
            return -1;
        }
        input.position = 0;
        input.end = static_cast<std::size_t>(count);
    }
    return input.buffer[input.position];
}

bool ends_word(int c) { return c < 0 || is_white_space(static_cast<unsigned char>(c)); }

// Reads and drops the word's bytes up to white space or the end.
void skip_rest_of_word(console_input& input) {
    while (!ends_word(peek_byte(input))) ++input.position;
}

}  // namespace

void start_console_input(console_input& input, read_function read, void* source) noexcept {
    input.read = read;
    input.source = source;
    input.position = 0;
    input.end = 0;
    input.source_ended = false;
}

word_status read_word(console_input& input, char* buffer, std::size_t capacity, std::size_t* length) noexcept {
    int c = peek_byte(input);
    while (c >= 0 && is_white_space(static_cast<unsigned char>(c))) {
        ++input.position;
        c = peek_byte(input);
    }
    if (c < 0) {
        *length = 0;
        return word_status::no_word;
    }
    return read_rest_of_word(input, buffer, capacity, length);
}

// Takes word bytes into `buffer` until the word ends (white space, the end
// of the input, or a NUL, after which the rest is dropped) or the buffer is
// full with more of the word to come.
word_status read_rest_of_word(console_input& input, char* buffer, std::size_t capacity, std::size_t* length) noexcept {
    std::size_t count = 0;
    word_status status = word_status::word;
    for (int c = peek_byte(input); !ends_word(c); c = peek_byte(input)) {
        if (c == '\0') {
            skip_rest_of_word(input);
            break;
        }
        if (count == capacity) {
            status = word_status::too_long;
            break;
        }
        buffer[count++] = static_cast<char>(c);
        ++input.position;
    }
    *length = count;
    return status;
}

}  // namespace qolt2wpt
