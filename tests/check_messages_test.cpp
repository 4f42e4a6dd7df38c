#include "check_messages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qolt2wpt {
namespace {

// The report as written: each text in its encoding marked, so that a test
// sees which pieces go to the terminal as Shift_JIS, as UTF-8 and as the
// file name.
struct captured {
    std::string text;   // every piece, as bytes
    std::string kinds;  // one letter per byte of `text`: s Shift_JIS, u UTF-8, f file name, n line end
};

void capture_text(void* context, std::string_view text, text_encoding encoding) noexcept {
    auto& out = *static_cast<captured*>(context);
    out.text += text;
    out.kinds.append(text.size(), encoding == text_encoding::utf8 ? 'u' : 's');
}

void capture_file_name(void* context, std::string_view name) noexcept {
    auto& out = *static_cast<captured*>(context);
    out.text += name;
    out.kinds.append(name.size(), 'f');
}

void capture_end_line(void* context) noexcept {
    auto& out = *static_cast<captured*>(context);
    out.text += '\n';
    out.kinds += 'n';
}

report_writer writer_to(captured& out, report_language language) {
    return {capture_text, capture_file_name, capture_end_line, &out, language};
}

TEST(CheckMessages, FindingLinesTakeTheCompilersForm) {
    finding item{};
    item.rule = rule_id::hemisphere_after;
    item.numbers[0] = 0;  // the latitude
    item.texts[0] = {"33.8688", text_encoding::shift_jis};
    item.texts[1] = {"33.8688000", text_encoding::shift_jis};
    item.texts[2] = {"S", text_encoding::shift_jis};
    item.texts[3] = {"-33.8688", text_encoding::shift_jis};
    const std::string_view record = "W  _      N33.8688000 E151.2093000 01-JAN-00 00:00:00     0 \x93\x8c\x8b\x9e";
    const line_report report{7, &item, 1, record_shown::record, record, text_encoding::shift_jis};
    captured out;
    write_line_report(writer_to(out, report_language::english), "a b.qOLT.txt", report);
    EXPECT_EQ(out.text,
              "a b.qOLT.txt:7: warning: the letter S after the latitude 33.8688 is not read, so its sign is lost: the "
              "converter writes 33.8688000; write -33.8688 [hemisphere-after]\n"
              "    W  _      N33.8688000 E151.2093000 01-JAN-00 00:00:00     0 \x93\x8c\x8b\x9e\n");
    EXPECT_EQ(out.kinds.substr(0, 12), std::string(12, 'f'));
}

TEST(CheckMessages, BytesNoTerminalShouldSeeAreEscaped) {
    // A control byte, and a byte that starts no character in the text's
    // encoding, as "\xHH"; whole characters as they are.
    const std::string_view record = "W  _      N 1.0000000 E  2.0000000 01-JAN-00 00:00:00     0 A\rB\x93\x8c\x93";
    finding item{};
    item.rule = rule_id::nul_byte;
    const line_report report{2, &item, 1, record_shown::record, record, text_encoding::shift_jis};
    captured out;
    write_line_report(writer_to(out, report_language::english), "f", report);
    EXPECT_NE(out.text.find("     0 A\\x0DB\x93\x8c\\x93\n"), std::string::npos) << out.text;
}

TEST(CheckMessages, EveryMessageIsWholeInBothLanguages) {
    // Each rule's message with every placeholder filled: nothing of the
    // placeholder syntax left, the Japanese valid Shift_JIS, the rule named.
    for (std::size_t rule = 0; rule < static_cast<std::size_t>(rule_id::count); ++rule) {
        finding item{};
        item.rule = static_cast<rule_id>(rule);
        for (auto& text : item.texts) text = {"T", text_encoding::shift_jis};
        item.numbers[1] = 2;
        const line_report report{1, &item, 1, record_shown::no_waypoint, {}, text_encoding::shift_jis};
        for (const report_language language : {report_language::english, report_language::japanese}) {
            captured out;
            write_line_report(writer_to(out, language), "f", report);
            const std::string name(rule_name(item.rule));
            SCOPED_TRACE(name);
            EXPECT_EQ(out.text.find('%'), std::string::npos) << out.text;
            EXPECT_NE(out.text.find(" [" + name + "]\n"), std::string::npos) << out.text;
            for (std::string_view rest = out.text; !rest.empty();) {
                const std::size_t length = shift_jis_character_length(rest);
                ASSERT_GT(length, 0u) << "not Shift_JIS: " << out.text;
                rest.remove_prefix(length);
            }
        }
    }
}

TEST(CheckMessages, SummaryCountsInBothLanguages) {
    captured english;
    write_summary(writer_to(english, report_language::english), "t.qOLT.txt", {1, 0, 2, false});
    EXPECT_EQ(english.text, "t.qOLT.txt: 1 waypoint, 0 warnings, 2 notes\n");
    captured japanese;
    write_summary(writer_to(japanese, report_language::japanese), "t.qOLT.txt", {7, 1, 0, false});
    // "ウェイポイント 7 件、警告 1 件、注意 0 件"
    EXPECT_EQ(japanese.text,
              "t.qOLT.txt: \x83\x45\x83\x46\x83\x43\x83\x7c\x83\x43\x83\x93\x83\x67 7 \x8c\x8f\x81\x41\x8c\x78"
              "\x8d\x90 1 \x8c\x8f\x81\x41\x92\x8d\x88\xd3 0 \x8c\x8f\n");
}

}  // namespace
}  // namespace qolt2wpt
