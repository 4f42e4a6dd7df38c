// Reading the base name typed at the prompt: one whitespace-delimited word.
// Reading neither allocates nor throws.
#pragma once

#include <cstddef>

#include "byte_io.hpp"

namespace qolt2wpt {

struct console_input {
    read_function read;
    void* source;
    // A terminal hands over one typed line per read; 512 bytes take a usual
    // line in one go.
    unsigned char buffer[512];
    std::size_t position;
    std::size_t end;
    bool source_ended;  // the source ended or failed: no further byte comes
};

void start_console_input(console_input& input, read_function read, void* source) noexcept;

enum class word_status {
    word,      // the word, or its last piece, was read: it ended
    too_long,  // the buffer is full and the word goes on; read_rest_of_word gives the rest
    no_word,   // the input ended before any word
};

// Skips white space (the six bytes of is_white_space, empty lines included)
// and reads the word up to the next white space or the end of the input into
// `buffer`, without a NUL, setting *length. Every other byte is part of the
// word, 0x80 to 0xFF included. A NUL byte ends the name: the word's bytes
// after it are read and dropped, as a C string would drop them.
// Example: "  \n track two\n" gives word "track".
word_status read_word(console_input& input, char* buffer, std::size_t capacity, std::size_t* length) noexcept;

// After too_long: reads the next piece of the same word into `buffer` by the
// same rules, so that a word of any length can be named whole.
word_status read_rest_of_word(console_input& input, char* buffer, std::size_t capacity, std::size_t* length) noexcept;

}  // namespace qolt2wpt
