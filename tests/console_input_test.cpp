#include "console_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "memory_io.hpp"

namespace qolt2wpt {
namespace {

using testing_support::memory_source;
using testing_support::read_from_memory;

// Typed text handed out a few bytes per read, as a terminal or pipe might.
memory_source typed_text(std::string_view bytes, std::size_t chunk) {
    memory_source source{bytes};
    source.chunk = chunk;
    return source;
}

struct word_result {
    word_status status;
    std::string word;
};

word_result first_word(const std::string& typed, std::size_t chunk, std::size_t capacity = 64) {
    memory_source source = typed_text(typed, chunk);
    console_input input;
    start_console_input(input, read_from_memory, &source);
    std::string buffer(capacity, '?');
    std::size_t length = 0;
    const word_status status = read_word(input, buffer.data(), capacity, &length);
    EXPECT_EQ(source.reads_after_end, 0u);
    return {status, status == word_status::no_word ? "" : buffer.substr(0, length)};
}

TEST(ConsoleInput, FirstWordDelimitedBySixWhiteSpaceBytes) {
    const struct {
        std::string typed;
        word_status status;
        std::string word;
    } cases[] = {
        {"track\n", word_status::word, "track"},
        {"\n\n  \t\r\n\v\ftrack two\n", word_status::word, "track"},
        {"track", word_status::word, "track"},  // the end of input ends the word
        {"dir/sub/track.qOLT.txt\n", word_status::word, "dir/sub/track.qOLT.txt"},
        {"\x93\x8c\x8b\x9e\x81\x40\x83^\n", word_status::word,
         "\x93\x8c\x8b\x9e\x81\x40\x83^"},  // 0x81 0x40, a full-width space, stays
        // No byte from 0x80 up is white space: 0xA0 and 0x85, in octal so that
        // the letters after them stay letters.
        {"a\240b\205c\n", word_status::word, "a\240b\205c"},
        {std::string("ab\0cd ef", 8), word_status::word, "ab"},  // a NUL ends the name
        {"", word_status::no_word, ""},
        {" \n\t\r\n", word_status::no_word, ""},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {1u, 3u, 512u}) {
            SCOPED_TRACE(testing::Message() << c.typed << " in reads of " << chunk);
            const word_result result = first_word(c.typed, chunk);
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.word, c.word);
        }
    }
}

TEST(ConsoleInput, WordLongerThanTheBufferIsReadInPieces) {
    // A word longer than the buffer comes in pieces that make it whole again,
    // by the same rules as a short one: it ends at white space, at the end
    // of the input, or at a NUL, after which its rest is dropped.
    const std::string word = std::string(1500, 'n') + std::string(700, 'm');
    const struct {
        const char* what;
        std::string typed;
        std::string whole;  // the pieces joined
        std::size_t pieces;
    } cases[] = {
        {"white space around it", std::string(2, ' ') + word + " next\n", word, 2},
        {"the end of the input", word, word, 2},
        {"exactly two buffers", std::string(3000, 'x') + "\n", std::string(3000, 'x'), 2},
        {"a NUL in the rest", std::string(word).append("\0dropped next\n", 14), word, 2},
        {"a NUL in the third piece", (word + word).append("\0dropped\n", 9), word + word, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memory_source source = typed_text(c.typed, 100);
        console_input input;
        start_console_input(input, read_from_memory, &source);
        char buffer[1500];
        std::size_t length = 0;
        ASSERT_EQ(read_word(input, buffer, sizeof buffer, &length), word_status::too_long);
        std::string whole(buffer, length);
        std::size_t pieces = 1;
        word_status status = word_status::too_long;
        while (status == word_status::too_long && pieces < 10) {
            status = read_rest_of_word(input, buffer, sizeof buffer, &length);
            whole.append(buffer, length);
            ++pieces;
        }
        EXPECT_EQ(status, word_status::word);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(ConsoleInput, NothingIsReadAfterTheEndOfTheInput) {
    // The end of the input is final: on a terminal, Ctrl-D ends it once, and
    // reading on would wait for more typing.
    memory_source source = typed_text("track", 512);
    console_input input;
    start_console_input(input, read_from_memory, &source);
    char buffer[16];
    std::size_t length = 0;
    EXPECT_EQ(read_word(input, buffer, sizeof buffer, &length), word_status::word);
    EXPECT_EQ(read_word(input, buffer, sizeof buffer, &length), word_status::no_word);
    EXPECT_EQ(read_rest_of_word(input, buffer, sizeof buffer, &length), word_status::word);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(source.reads_after_end, 0u);
}

TEST(ConsoleInput, WordThatExactlyFillsTheBufferIsWhole) {
    EXPECT_EQ(first_word("abcd\n", 2, 4).status, word_status::word);
    EXPECT_EQ(first_word("abcd", 2, 4).status, word_status::word);
    EXPECT_EQ(first_word("abcde", 2, 4).status, word_status::too_long);
}

}  // namespace
}  // namespace qolt2wpt
