#include "point_list_check.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "crlf_output.hpp"
#include "fixed_format.hpp"
#include "line_as_written.hpp"
#include "point_list.hpp"
#include "waypoint_file.hpp"

namespace qolt2wpt {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// When a rule looks at a piece of the list (a line read: a whole line, or a
// piece of 255 bytes of a longer one).
enum class rule_event {
    first_piece,   // the list's first piece, before the other rules of its event
    line,          // a piece the converter processes
    dropped,       // a piece the converter drops: its read met the end of the file
    after_ctrl_z,  // a piece after a Ctrl-Z, which the converter never reads
    end,           // the end of the list, after its last piece
};

// What the checker has learnt of the list so far.
struct list_state {
    bool silenced;    // a finding about the whole list makes every later one moot
    bool label_seen;  // the converter has processed a Label line
    bool data_seen;   // a line holding "Data" was seen, read by the converter or not
    bool data_before_label_reported;
    bool after_ctrl_z_reported;
    bool utf8_label_noted;
    bool columns_shift_noted;
    bool line_had_keyword;    // an earlier piece of the line being read holds "Label" or "Data"
    std::size_t ctrl_z_line;  // the line of the first Ctrl-Z
};

// The two coordinates of a finding: bit 0 the latitude, bit 1 the longitude.
constexpr unsigned both_coordinates = 3;
constexpr unsigned bit_of(std::size_t coordinate) { return 1u << coordinate; }

// The converter's reading of a Data line beside a person's.
struct coordinate_facts {
    written_coordinates written;
    double read[2];        // latitude, longitude as the converter reads them
    bool differs[2];       // the converter writes another number than the line says
    field_text fields[2];  // the numbers' texts as the record has them
};

// What the rules see of one piece.
struct line_facts {
    rule_event event;
    const line_buffer* line;
    std::string_view whole;               // the piece's bytes, NULs included
    std::size_t offset_in_line;           // bytes of the same line read in earlier pieces
    bool continues;                       // 255 bytes without LF: the line goes on in the next piece
    bool at_ctrl_z;                       // with event dropped: the read ended at a Ctrl-Z
    bool plain;                           // with event line: a plain Data line (is_plain_data_line)
    std::size_t label_at;                 // where "Label" stands in the whole piece, or npos
    std::size_t data_at;                  // where "Data" stands, or npos
    line_content content;                 // with event line: the converter's reading
    const current_label* label;           // the current label after the piece
    const coordinate_facts* coordinates;  // with event line, for a Data line at the line's start
    list_state* list;
};

constexpr std::size_t max_findings_per_line = 8;

// What the rules found in one piece so far.
struct line_findings {
    finding items[max_findings_per_line];
    std::size_t count;
    std::size_t warnings;
    unsigned explained;  // the coordinates a finding already accounts for
};

finding& add(line_findings& found, rule_id rule) {
    // A piece meets a few rules at most; the last slot takes any beyond.
    finding& item = found.items[std::min(found.count, max_findings_per_line - 1)];
    item = finding{};
    item.rule = rule;
    found.count = std::min(found.count + 1, max_findings_per_line);
    if (rule_kind(rule) == finding_kind::warning) ++found.warnings;
    return item;
}

finding_text ascii(std::string_view text) { return {text, text_encoding::shift_jis}; }

finding_text shown_as_guessed(std::string_view text) { return {text, guess_encoding(text)}; }

std::string_view field_view(const field_text& field) { return {field.text, field.length}; }

bool holds_keyword(const line_facts& facts) { return facts.label_at != npos || facts.data_at != npos; }

// The keyword the converter found first in the line.
std::string_view first_keyword(const line_facts& facts) {
    return facts.label_at != npos && (facts.data_at == npos || facts.label_at < facts.data_at) ? label_keyword
                                                                                               : data_keyword;
}

std::size_t first_keyword_at(const line_facts& facts) { return std::min(facts.label_at, facts.data_at); }

// A CR that an editor takes for a line end and the converter does not: any
// CR but one just before the line's LF (of CR CR LF).
std::size_t lone_cr_at(std::string_view whole) {
    const std::size_t cr = whole.find('\r');
    if (cr == npos || (cr + 2 == whole.size() && whole.back() == '\n')) return npos;
    return cr;
}

// ---- The rules, in the order they run. Each adds its finding and says
// whether it did. ----

bool check_utf16(const line_facts& facts, line_findings& found) {
    const std::string_view bytes = facts.whole;
    const auto zero = [&](std::size_t i) { return bytes[i] == '\0'; };
    const bool with_mark = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    // Without a mark, ASCII text shows as every other byte zero.
    const bool without_mark = bytes.size() >= 4 && ((zero(1) && zero(3) && !zero(0) && !zero(2)) ||
                                                    (zero(0) && zero(2) && !zero(1) && !zero(3)));
    if (!with_mark && !without_mark) return false;
    add(found, rule_id::utf16);
    facts.list->silenced = true;
    return true;
}

bool check_cr_line_ends(const line_facts& facts, line_findings& found) {
    const std::size_t cr = lone_cr_at(facts.whole);
    if (cr == npos || facts.whole.substr(0, cr).find('\n') != npos) return false;
    add(found, rule_id::cr_line_ends);
    facts.list->silenced = true;
    return true;
}

bool check_utf8_bom(const line_facts& facts, line_findings& found) {
    if (!facts.whole.starts_with("\xEF\xBB\xBF")) return false;
    add(found, rule_id::utf8_bom);
    return true;
}

bool check_ctrl_z_line_dropped(const line_facts& facts, line_findings& found) {
    if (!facts.at_ctrl_z || !holds_keyword(facts)) return false;
    add(found, rule_id::ctrl_z_line_dropped);
    return true;
}

bool check_last_line_dropped(const line_facts& facts, line_findings& found) {
    if (facts.at_ctrl_z || !holds_keyword(facts)) return false;
    add(found, rule_id::last_line_dropped);
    return true;
}

bool check_after_ctrl_z(const line_facts& facts, line_findings& found) {
    if (facts.list->after_ctrl_z_reported || !holds_keyword(facts)) return false;
    facts.list->after_ctrl_z_reported = true;
    add(found, rule_id::after_ctrl_z).numbers[0] = facts.list->ctrl_z_line;
    return true;
}

bool check_lone_cr(const line_facts& facts, line_findings& found) {
    if (!holds_keyword(facts) || lone_cr_at(facts.whole) == npos) return false;
    add(found, rule_id::lone_cr);
    return true;
}

bool check_nul_byte(const line_facts& facts, line_findings& found) {
    const std::size_t nul = facts.whole.find('\0');
    if (nul == npos || !holds_keyword(facts)) return false;
    add(found, rule_id::nul_byte).numbers[0] = facts.offset_in_line + nul + 1;
    return true;
}

// A line of 255 bytes is read whole, its LF then alone; a longer one in
// pieces, so its label is cut and its rest is read as a line of its own.
bool check_long_line(const line_facts& facts, line_findings& found) {
    if (facts.offset_in_line == 0 || facts.whole == "\n") return false;
    if (!holds_keyword(facts) && !facts.list->line_had_keyword) return false;
    std::size_t length = facts.whole.size();
    if (facts.whole.back() == '\n') --length;
    finding& item = add(found, rule_id::long_line);
    item.numbers[0] = facts.offset_in_line + 1;
    item.numbers[1] = facts.offset_in_line + length;
    return true;
}

bool check_label_and_data(const line_facts& facts, line_findings& found) {
    if (!facts.content.is_label || !facts.content.is_data) return false;
    add(found, rule_id::label_and_data);
    return true;
}

bool check_keyword_indented(const line_facts& facts, line_findings& found) {
    const std::size_t at = first_keyword_at(facts);
    if (at == 0 || at == npos) return false;
    if (facts.whole.substr(0, at).find_first_not_of(" \t") != npos) return false;
    finding& item = add(found, rule_id::keyword_indented);
    item.texts[0] = ascii(first_keyword(facts));
    item.numbers[0] = at;
    return true;
}

bool check_keyword_inside(const line_facts& facts, line_findings& found) {
    const std::size_t at = first_keyword_at(facts);
    if (at == 0 || at == npos) return false;
    finding& item = add(found, rule_id::keyword_inside);
    item.texts[0] = ascii(first_keyword(facts));
    item.texts[1] = shown_as_guessed({facts.label->text, facts.label->length});
    return true;
}

// A line the converter ignores that starts with "Label" or "Data" in other
// capitals, and goes on as such a line does: with a space and a text, or
// with two numbers. A memo ("DATA SOURCE: GPS") does not.
bool check_keyword_case(const line_facts& facts, line_findings& found) {
    if (facts.content.is_label || facts.content.is_data) return false;
    const std::size_t at = std::min(facts.whole.find_first_not_of(" \t"), facts.whole.size());
    std::string_view word = facts.whole.substr(at);
    const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    word =
        word.substr(0, static_cast<std::size_t>(std::find_if_not(word.begin(), word.end(), is_letter) - word.begin()));
    const auto same_but_case = [&](std::string_view keyword) {
        return word.size() == keyword.size() && word != keyword &&
               std::equal(word.begin(), word.end(), keyword.begin(),
                          [](char a, char b) { return (a | 0x20) == (b | 0x20); });
    };
    std::string_view keyword;
    if (same_but_case(label_keyword)) {
        const std::string_view rest = facts.whole.substr(at + word.size());
        if (rest.size() < 2 || (rest[0] != ' ' && rest[0] != '\t' && rest[0] != ':')) return false;
        keyword = label_keyword;
    } else if (same_but_case(data_keyword)) {
        written_coordinates written;
        read_written_coordinates(*facts.line, at, written);
        if (written.count != 2) return false;
        keyword = data_keyword;
    } else {
        return false;
    }
    finding& item = add(found, rule_id::keyword_case);
    item.texts[0] = ascii(word);
    item.texts[1] = ascii(keyword);
    return true;
}

bool check_label_start(const line_facts& facts, line_findings& found) {
    if (!facts.content.is_label) return false;
    const std::string_view written = read_written_label(*facts.line, facts.label_at);
    const std::string_view read(facts.label->text, facts.label->length);
    if (written == read) return false;
    finding& item = add(found, rule_id::label_start);
    item.texts[0] = shown_as_guessed(written);
    item.texts[1] = shown_as_guessed(read);
    return true;
}

bool check_no_coordinates(const line_facts& facts, line_findings& found) {
    if (facts.coordinates == nullptr || facts.coordinates->written.count != 0) return false;
    add(found, rule_id::no_coordinates);
    found.explained = both_coordinates;
    return true;
}

bool check_no_longitude(const line_facts& facts, line_findings& found) {
    if (facts.coordinates == nullptr || facts.coordinates->written.count != 1) return false;
    add(found, rule_id::no_longitude).texts[0] = ascii(field_view(facts.coordinates->fields[1]));
    found.explained |= bit_of(1);
    return true;
}

// The first coordinate the converter misreads and no finding explains yet;
// 2 when there is none.
std::size_t first_unexplained_difference(const line_facts& facts, const line_findings& found) {
    if (facts.coordinates == nullptr) return 2;
    for (std::size_t c = 0; c < facts.coordinates->written.count; ++c) {
        if (facts.coordinates->differs[c] && (found.explained & bit_of(c)) == 0) return c;
    }
    return 2;
}

const written_number& written_at(const coordinate_facts& coordinates, std::size_t c) {
    return c == 0 ? coordinates.written.latitude : coordinates.written.longitude;
}

// The finding for coordinate `c`: its number as written and as read.
finding& add_for_coordinate(line_findings& found, rule_id rule, const coordinate_facts& coordinates, std::size_t c) {
    finding& item = add(found, rule);
    item.numbers[0] = c;
    item.texts[0] = ascii(written_at(coordinates, c).text);
    item.texts[1] = ascii(field_view(coordinates.fields[c]));
    found.explained |= bit_of(c);
    return item;
}

bool check_full_width(const line_facts& facts, line_findings& found) {
    const std::size_t c = first_unexplained_difference(facts, found);
    if (c == 2 || !facts.coordinates->written.full_width) return false;
    add_for_coordinate(found, rule_id::full_width, *facts.coordinates, c);
    found.explained = both_coordinates;
    return true;
}

bool check_decimal_comma(const line_facts& facts, line_findings& found) {
    if (first_unexplained_difference(facts, found) == 2 || !facts.coordinates->written.decimal_comma) return false;
    const coordinate_facts& coordinates = *facts.coordinates;
    finding& item = add(found, rule_id::decimal_comma);
    item.texts[0] = ascii(coordinates.written.latitude.text);
    item.texts[1] = ascii(coordinates.written.count == 2 ? coordinates.written.longitude.text : "");
    item.texts[2] = ascii(field_view(coordinates.fields[0]));
    item.texts[3] = ascii(field_view(coordinates.fields[1]));
    found.explained = both_coordinates;
    return true;
}

// A hemisphere letter's finding: the letter, the number as written and as
// read, and the number to write instead (with a minus for S and W).
bool check_hemisphere(const line_facts& facts, line_findings& found, bool before) {
    if (facts.coordinates == nullptr) return false;
    bool any = false;
    for (std::size_t c = 0; c < facts.coordinates->written.count; ++c) {
        if (!facts.coordinates->differs[c] || (found.explained & bit_of(c)) != 0) continue;
        const written_number& number = written_at(*facts.coordinates, c);
        const hemisphere_letter letter = before ? number.letter_before : number.letter_after;
        if (letter == 0 || (!before && letter != 'S' && letter != 'W')) continue;
        const rule_id rule = before ? rule_id::hemisphere_before : rule_id::hemisphere_after;
        finding& item = add_for_coordinate(found, rule, *facts.coordinates, c);
        item.scratch[0] = letter;
        item.texts[2] = ascii({item.scratch, 1});
        std::string_view magnitude = number.text;
        if (magnitude.starts_with('-') || magnitude.starts_with('+')) magnitude.remove_prefix(1);
        const std::size_t sign = letter == 'S' || letter == 'W' ? 1 : 0;
        char* suggestion = item.scratch + 1;
        suggestion[0] = '-';
        const std::size_t size = std::min(magnitude.size(), sizeof item.scratch - 2);
        std::memcpy(suggestion + sign, magnitude.data(), size);
        item.texts[3] = ascii({suggestion, sign + size});
        any = true;
    }
    return any;
}

bool check_hemisphere_before(const line_facts& facts, line_findings& found) {
    return check_hemisphere(facts, found, true);
}

bool check_hemisphere_after(const line_facts& facts, line_findings& found) {
    return check_hemisphere(facts, found, false);
}

bool check_not_comma_separated(const line_facts& facts, line_findings& found) {
    if (facts.coordinates == nullptr || facts.coordinates->written.count != 2) return false;
    if (!facts.coordinates->differs[1] || (found.explained & bit_of(1)) != 0) return false;
    if (facts.coordinates->written.separated_by_comma) return false;
    add_for_coordinate(found, rule_id::not_comma_separated, *facts.coordinates, 1);
    return true;
}

bool check_misread(const line_facts& facts, line_findings& found, std::size_t c, rule_id rule) {
    if (facts.coordinates == nullptr || c >= facts.coordinates->written.count) return false;
    if (!facts.coordinates->differs[c] || (found.explained & bit_of(c)) != 0) return false;
    add_for_coordinate(found, rule, *facts.coordinates, c);
    return true;
}

bool check_latitude_misread(const line_facts& facts, line_findings& found) {
    return check_misread(facts, found, 0, rule_id::latitude_misread);
}

bool check_longitude_misread(const line_facts& facts, line_findings& found) {
    return check_misread(facts, found, 1, rule_id::longitude_misread);
}

// A coordinate read from the right text, but outside its range: the two
// swapped, or a digit too many.
bool check_range(const line_facts& facts, line_findings& found, std::size_t c, double limit, rule_id rule) {
    if (facts.coordinates == nullptr || (found.explained & bit_of(c)) != 0) return false;
    if (!(std::fabs(facts.coordinates->read[c]) > limit)) return false;
    add(found, rule).texts[0] = ascii(field_view(facts.coordinates->fields[c]));
    return true;
}

bool check_latitude_range(const line_facts& facts, line_findings& found) {
    return check_range(facts, found, 0, 90.0, rule_id::latitude_range);
}

bool check_longitude_range(const line_facts& facts, line_findings& found) {
    return check_range(facts, found, 1, 180.0, rule_id::longitude_range);
}

bool check_data_before_label(const line_facts& facts, line_findings& found) {
    if (!facts.content.is_data || facts.content.is_label || facts.list->label_seen) return false;
    if (facts.list->data_before_label_reported) return false;
    facts.list->data_before_label_reported = true;
    add(found, rule_id::data_before_label);
    return true;
}

bool check_no_data_line(const line_facts& facts, line_findings& found) {
    if (facts.list->data_seen || facts.list->after_ctrl_z_reported) return false;
    add(found, rule_id::no_data_line);
    return true;
}

// Notes only where the line has no warning: a warning says more.
bool check_utf8_label(const line_facts& facts, line_findings& found) {
    if (!facts.content.is_label || found.warnings > 0 || facts.list->utf8_label_noted) return false;
    const std::string_view label(facts.label->text, facts.label->length);
    if (!is_utf8_beyond_ascii(label)) return false;
    facts.list->utf8_label_noted = true;
    add(found, rule_id::utf8_label).texts[0] = {label, text_encoding::utf8};
    return true;
}

bool check_columns_shift(const line_facts& facts, line_findings& found) {
    if (facts.coordinates == nullptr || found.warnings > 0 || facts.list->columns_shift_noted) return false;
    const std::size_t widths[2] = {latitude_field_width, longitude_field_width};
    for (std::size_t c = 0; c < 2; ++c) {
        const std::size_t length = facts.coordinates->fields[c].length;
        if (length <= widths[c]) continue;
        facts.list->columns_shift_noted = true;
        finding& item = add(found, rule_id::columns_shift);
        item.numbers[0] = c;
        item.numbers[1] = length - widths[c];
        item.texts[0] = ascii(field_view(facts.coordinates->fields[c]));
        return true;
    }
    return false;
}

struct rule_row {
    rule_id id;
    std::string_view name;
    finding_kind kind;
    rule_event event;
    bool ends_line;  // when it holds, no later rule looks at the piece
    // It may hold for a plain Data line, whose texts are exactly the
    // converter's (is_plain_data_line): only the values can call for a
    // finding there. The other rules are not asked on such a line.
    bool on_plain_lines;
    bool (*check)(const line_facts& facts, line_findings& found);
};

constexpr finding_kind warning = finding_kind::warning;
constexpr finding_kind note = finding_kind::note;

// The rules, one row each, in the order they run on a piece.
constexpr rule_row rules[] = {
    {rule_id::utf16, "utf16", warning, rule_event::first_piece, true, false, check_utf16},
    {rule_id::cr_line_ends, "cr-line-ends", warning, rule_event::first_piece, true, false, check_cr_line_ends},
    {rule_id::utf8_bom, "utf8-bom", warning, rule_event::first_piece, true, false, check_utf8_bom},
    {rule_id::ctrl_z_line_dropped, "ctrl-z-line-dropped", warning, rule_event::dropped, true, false,
     check_ctrl_z_line_dropped},
    {rule_id::last_line_dropped, "last-line-dropped", warning, rule_event::dropped, true, false,
     check_last_line_dropped},
    {rule_id::after_ctrl_z, "after-ctrl-z", warning, rule_event::after_ctrl_z, true, false, check_after_ctrl_z},
    {rule_id::lone_cr, "lone-cr", warning, rule_event::line, true, false, check_lone_cr},
    {rule_id::nul_byte, "nul-byte", warning, rule_event::line, true, false, check_nul_byte},
    {rule_id::long_line, "long-line", warning, rule_event::line, true, false, check_long_line},
    {rule_id::label_and_data, "label-and-data", warning, rule_event::line, true, false, check_label_and_data},
    {rule_id::keyword_indented, "indented", warning, rule_event::line, true, false, check_keyword_indented},
    {rule_id::keyword_inside, "keyword-inside", warning, rule_event::line, true, false, check_keyword_inside},
    {rule_id::keyword_case, "keyword-case", warning, rule_event::line, true, false, check_keyword_case},
    {rule_id::label_start, "label-start", warning, rule_event::line, false, false, check_label_start},
    {rule_id::no_coordinates, "no-coordinates", warning, rule_event::line, false, false, check_no_coordinates},
    {rule_id::no_longitude, "no-longitude", warning, rule_event::line, false, false, check_no_longitude},
    {rule_id::full_width, "full-width", warning, rule_event::line, false, false, check_full_width},
    {rule_id::decimal_comma, "decimal-comma", warning, rule_event::line, false, false, check_decimal_comma},
    {rule_id::hemisphere_before, "hemisphere-before", warning, rule_event::line, false, false, check_hemisphere_before},
    {rule_id::hemisphere_after, "hemisphere-after", warning, rule_event::line, false, false, check_hemisphere_after},
    {rule_id::not_comma_separated, "no-comma", warning, rule_event::line, false, false, check_not_comma_separated},
    {rule_id::latitude_misread, "latitude-misread", warning, rule_event::line, false, false, check_latitude_misread},
    {rule_id::longitude_misread, "longitude-misread", warning, rule_event::line, false, false, check_longitude_misread},
    {rule_id::latitude_range, "latitude-range", warning, rule_event::line, false, true, check_latitude_range},
    {rule_id::longitude_range, "longitude-range", warning, rule_event::line, false, true, check_longitude_range},
    {rule_id::data_before_label, "data-before-label", warning, rule_event::line, false, true, check_data_before_label},
    {rule_id::no_data_line, "no-data-line", warning, rule_event::end, false, false, check_no_data_line},
    {rule_id::utf8_label, "utf8-label", note, rule_event::line, false, false, check_utf8_label},
    {rule_id::columns_shift, "columns-shift", note, rule_event::line, false, true, check_columns_shift},
};
static_assert(std::size(rules) == static_cast<std::size_t>(rule_id::count));

constexpr bool rows_in_id_order() {
    for (std::size_t i = 0; i < std::size(rules); ++i) {
        if (static_cast<std::size_t>(rules[i].id) != i) return false;
    }
    return true;
}
static_assert(rows_in_id_order(), "rule_id names the rows in order, so that a rule's row is rules[id]");

// Runs the rules of `event` on the piece, unless the list is silenced.
void run_rules(rule_event event, const line_facts& facts, line_findings& found) {
    for (const rule_row& rule : rules) {
        if (facts.list->silenced) return;
        if (rule.event != event || (facts.plain && !rule.on_plain_lines)) continue;
        if (rule.check(facts, found) && rule.ends_line) return;
    }
}

// The record a sink of the converter's writer captures: one record, laid out
// by write_waypoint_record, with its CR LF.
struct record_capture {
    // The longest record, with room for its CR LF.
    char bytes[2 * output_block_size];
    std::size_t length;
};

bool capture_record(void* sink, const unsigned char* bytes, std::size_t length) noexcept {
    auto& capture = *static_cast<record_capture*>(sink);
    assert(capture.length + length <= sizeof capture.bytes);
    std::memcpy(capture.bytes + capture.length, bytes, length);
    capture.length += length;
    return true;
}

// Everything the checker holds while it reads one list.
struct checker {
    line_reader* input;
    report_function report;
    void* context;
    line_buffer line;
    current_label label;
    list_state list;
    coordinate_facts coordinates;
    std::size_t line_number;     // the editor line the next piece starts on
    std::size_t offset_in_line;  // bytes of the same line in earlier pieces
    bool first_piece;
    check_totals totals;
    crlf_output record_output;
    record_capture record;
};

// The number the converter writes for `value`, laid out as in the record.
void format_field(double value, field_text& field) { field.length = format_fixed7(value, field.text); }

// Whether the converter writes another number than the line says: the same
// value, or two values that round to the same seven decimals, write alike.
bool writes_other_number(double read, const field_text& read_field, double written) {
    if (read == written && std::signbit(read) == std::signbit(written)) return false;
    field_text field;
    format_field(written, field);
    return field_view(field) != field_view(read_field);
}

// Whether a rule may name the record's texts of these values: outside their
// ranges, or beyond their record columns whatever the rounding
// (-9.99999996 rounds to -10.0000000) while no note has told of that yet.
bool may_be_named(double latitude, double longitude, bool columns_shift_noted) {
    const bool in_range = std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
    const bool in_columns = latitude >= -9.9999999 && longitude >= -99.9999999;
    return !in_range || (!in_columns && !columns_shift_noted);
}

const coordinate_facts* read_coordinate_facts(checker& state, const line_facts& facts) {
    if (!facts.content.is_data || facts.content.is_label || facts.data_at != 0) return nullptr;
    coordinate_facts& coordinates = state.coordinates;
    coordinates.read[0] = facts.content.point.latitude;
    coordinates.read[1] = facts.content.point.longitude;
    coordinates.differs[0] = coordinates.differs[1] = false;
    if (facts.plain) {
        coordinates.written.count = 2;
        // The record's texts, only where a rule may name them.
        if (may_be_named(coordinates.read[0], coordinates.read[1], state.list.columns_shift_noted)) {
            format_field(coordinates.read[0], coordinates.fields[0]);
            format_field(coordinates.read[1], coordinates.fields[1]);
        } else {
            coordinates.fields[0].length = coordinates.fields[1].length = 0;
        }
        return &coordinates;
    }
    read_written_coordinates(*facts.line, facts.data_at, coordinates.written);
    const double written[2] = {coordinates.written.latitude.value, coordinates.written.longitude.value};
    for (std::size_t c = 0; c < 2; ++c) {
        format_field(coordinates.read[c], coordinates.fields[c]);
        coordinates.differs[c] = c < coordinates.written.count &&
                                 writes_other_number(coordinates.read[c], coordinates.fields[c], written[c]);
    }
    return &coordinates;
}

// The record the converter writes for the Data line just read.
std::string_view record_of(checker& state, const line_content& content) {
    state.record.length = 0;
    start_crlf_output(state.record_output, capture_record, &state.record);
    write_waypoint_record(state.record_output, content.point.latitude, content.point.longitude,
                          {state.label.text, state.label.length});
    flush_output(state.record_output);
    std::string_view record(state.record.bytes, state.record.length);
    record.remove_suffix(2);  // its CR LF
    return record;
}

void emit(checker& state, const line_facts& facts, const line_findings& found, std::size_t line_number) {
    if (found.count == 0) return;
    line_report report{line_number, found.items, found.count, record_shown::none, {}, text_encoding::shift_jis};
    if (state.list.silenced) {
        // A finding about the whole list: no one line's record explains it.
    } else if (facts.event == rule_event::line && facts.content.is_data) {
        report.shown = record_shown::record;
        report.record = record_of(state, facts.content);
        report.record_encoding = guess_encoding({state.label.text, state.label.length});
    } else if (facts.event != rule_event::line && facts.data_at != npos) {
        report.shown = record_shown::no_waypoint;
    }
    for (std::size_t i = 0; i < found.count; ++i) {
        if (rule_kind(found.items[i].rule) == finding_kind::warning) {
            ++state.totals.warnings;
        } else {
            ++state.totals.notes;
        }
    }
    state.report(state.context, report);
}

// Checks one piece: what the converter makes of it (for a processed piece,
// through its own reading, which moves the current label on), and the rules.
void check_piece(checker& state, rule_event event) {
    const line_buffer& line = state.line;
    line_facts facts{};
    facts.event = event;
    facts.line = &line;
    facts.whole = {line.text, line.length};
    facts.offset_in_line = state.offset_in_line;
    facts.continues = line.length == line_capacity && line.text[line_capacity - 1] != '\n';
    facts.at_ctrl_z = event == rule_event::dropped && state.input->ctrl_z_met;
    facts.label = &state.label;
    facts.list = &state.list;
    if (event == rule_event::line) {
        facts.content = read_line_content(line, state.label);
        facts.plain =
            facts.content.is_data && !facts.content.is_label && state.offset_in_line == 0 && is_plain_data_line(line);
    }
    // A plain Data line holds "Data" at its start and no "Label".
    facts.label_at = facts.plain ? npos : facts.whole.find(label_keyword);
    facts.data_at = facts.plain ? 0 : facts.whole.find(data_keyword);
    if (event == rule_event::line) facts.coordinates = read_coordinate_facts(state, facts);

    line_findings found;
    found.count = 0;
    found.warnings = 0;
    found.explained = 0;
    if (state.first_piece) run_rules(rule_event::first_piece, facts, found);
    const bool line_ended = found.count > 0 && rules[static_cast<std::size_t>(found.items[0].rule)].ends_line;
    if (!line_ended) run_rules(event, facts, found);
    emit(state, facts, found, state.line_number);

    state.first_piece = false;
    state.list.label_seen = state.list.label_seen || facts.content.is_label;
    state.list.data_seen = state.list.data_seen || facts.data_at != npos;
    if (event == rule_event::line && facts.content.is_data) ++state.totals.waypoints;
    // Editors end a line at LF, at CR LF (delivered as LF) and at a CR alone.
    state.line_number += static_cast<std::size_t>(
        std::count_if(facts.whole.begin(), facts.whole.end(), [](char c) { return c == '\n' || c == '\r'; }));
    state.offset_in_line = facts.continues ? state.offset_in_line + line.length : 0;
    state.list.line_had_keyword = facts.continues && (state.list.line_had_keyword || holds_keyword(facts));
}

// Reads the next piece; false at the end of the list (after checking what
// the last read delivered) or on a read error.
bool check_next_piece(checker& state, rule_event event) {
    state.line.length = 0;
    state.line.text[0] = '\0';
    const line_status status = read_line(*state.input, state.line);
    if (status == line_status::read_error) {
        state.totals.read_failed = true;
        return false;
    }
    const bool ended = status == line_status::end_of_file;
    if (state.line.length > 0) check_piece(state, ended && event == rule_event::line ? rule_event::dropped : event);
    return !ended;
}

}  // namespace

std::string_view rule_name(rule_id rule) noexcept { return rules[static_cast<std::size_t>(rule)].name; }

finding_kind rule_kind(rule_id rule) noexcept { return rules[static_cast<std::size_t>(rule)].kind; }

check_totals check_point_list(line_reader& input, report_function report, void* context) noexcept {
    checker state;
    state.input = &input;
    state.report = report;
    state.context = context;
    state.label.length = 0;
    state.list = list_state{};
    state.line_number = 1;
    state.offset_in_line = 0;
    state.first_piece = true;
    state.totals = check_totals{};

    while (check_next_piece(state, rule_event::line)) {
    }
    // What the converter never reads: the lines after a Ctrl-Z, up to the
    // first that holds "Label" or "Data", which is all there is to say.
    while (!state.totals.read_failed && input.ctrl_z_met && !state.list.after_ctrl_z_reported) {
        if (state.list.ctrl_z_line == 0) state.list.ctrl_z_line = state.line_number;
        read_past_ctrl_z(input);
        state.first_piece = false;
        state.offset_in_line = 0;
        while (!state.list.after_ctrl_z_reported && check_next_piece(state, rule_event::after_ctrl_z)) {
        }
    }
    if (!state.totals.read_failed) {
        line_facts facts{};
        facts.event = rule_event::end;
        facts.list = &state.list;
        facts.label_at = npos;
        facts.data_at = npos;
        line_findings found;
        found.count = 0;
        found.warnings = 0;
        found.explained = 0;
        run_rules(rule_event::end, facts, found);
        emit(state, facts, found, 1);
    }
    return state.totals;
}

}  // namespace qolt2wpt
