// What a person reads in a Label or Data line, for the checker to set beside
// what the converter reads there (point_list.hpp). The converter counts fixed
// byte offsets from the line's start and reads numbers in ASCII alone; a
// person reads the label after the word "Label" and the two numbers after
// "Data", wherever they stand and however they are written. Where the two
// differ, the converter writes something other than what the line says.
// Works on the caller's line: nothing allocates or throws.
#pragma once

#include <cstddef>
#include <string_view>

#include "line_reader.hpp"

namespace qolt2wpt {

// True for a Data line written as the format means it:
//   "Data = " or "Data =(", a number, ",", an optional space, a number, ")"
// and the line end, each number an optional sign and digits, with a point
// and digits or without. "Data = 35.6812362,139.7671248)" is one. A person
// reads in it exactly the two texts the converter takes as its coordinates,
// and no hemisphere letter, full-width character or other separator, so
// only the values themselves can call for a finding (their range, their
// width in the record). Nearly every line of a real list is such a line.
bool is_plain_data_line(const line_buffer& line) noexcept;

// The label as written: the text after the word "Label", which stands at
// `keyword_at`, past the separators a person puts there (spaces, tabs, ":",
// "=", a full-width space), up to the line end or a NUL; CRs at its end are
// left out, since no editor shows them.
// Examples: "Label  Tokyo\n" -> "Tokyo"; "Label: Tokyo\r\n" -> "Tokyo".
std::string_view read_written_label(const line_buffer& line, std::size_t keyword_at) noexcept;

// A hemisphere letter: 'N', 'S', 'E' or 'W', or 0 for none.
using hemisphere_letter = char;

// A number as a person reads it in a Data line.
struct written_number {
    std::string_view text;            // as written, full-width characters as ASCII: "-33.8688", "35,5"
    double value;                     // its value; negative after an S or W
    hemisphere_letter letter_before;  // standing just before the number (spaces between allowed)
    hemisphere_letter letter_after;   // standing just after it
};

struct written_coordinates {
    std::size_t count;         // numbers read: 0, 1 or 2
    written_number latitude;   // with count >= 1: the first number after "Data"
    written_number longitude;  // with count == 2: the second one
    bool separated_by_comma;   // with count == 2: one comma, and spaces, stand between them
    bool decimal_comma;        // commas stand for decimal points: "35,5,139,5" is 35.5 and 139.5
    bool full_width;           // full-width digits, signs or separators were read as ASCII
    // The line after "Data" up to its end or a NUL, full-width digits,
    // signs and separators as their ASCII bytes: the texts point here.
    char text[line_capacity];
};

// Reads the coordinates of the Data line whose word "Data" stands at
// `keyword_at`: after the word and any letters joined to it, the numbers of
// the number rule (number_text.hpp), each with a hemisphere letter before or
// after it that stands as a word of its own.
// Examples: "Data = 35.68,139.76)" -> 35.68, 139.76;
//   "Data=(33.8688S,151.2093E)" -> -33.8688 (letter S after), 151.2093;
//   "Data = 35,5;139,5)" -> 35.5, 139.5 (decimal commas).
void read_written_coordinates(const line_buffer& line, std::size_t keyword_at, written_coordinates& out) noexcept;

}  // namespace qolt2wpt
