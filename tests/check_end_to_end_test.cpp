// Runs the built qolt2wpt-check as a user would: lists named on its command
// line, the report on standard output, errors on standard error, and the
// exit status.
//
// QOLT2WPT_CHECK_COMMAND, when set, is the command line that runs the
// checker (words split on spaces, e.g. "wine /path/qolt2wpt-check.exe");
// otherwise the checker built next to this test runs. With
// QOLT2WPT_WINDOWS_ANSI_CODE_PAGE set to 932, the checker runs on a
// Japanese Windows, as the Windows suite runs it: its report is then
// Japanese, in code page 932, with CR LF line ends.
#include <iconv.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tool_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qolt2wpt::testing_support;

std::vector<std::string> checker_command() {
    return command_from_environment("QOLT2WPT_CHECK_COMMAND", QOLT2WPT_CHECK_PATH);
}

bool on_japanese_windows() {
    const char* code_page = std::getenv("QOLT2WPT_WINDOWS_ANSI_CODE_PAGE");
    return code_page != nullptr && std::string_view(code_page) == "932";
}

bool on_windows() {
    const char* command = std::getenv("QOLT2WPT_CHECK_COMMAND");
    return command != nullptr && *command != '\0';
}

struct check_result {
    int status;
    std::string report;  // standard output
    std::string errors;  // standard error
};

// Runs the checker in `dir` with `arguments`, under the locale `locale` on
// Linux (Wine makes its Windows of the suite's own locale).
check_result run_checker(const fs::path& dir, const std::vector<std::string>& arguments,
                         const std::string& locale = "C.UTF-8") {
    std::vector<std::string> command = checker_command();
    command.insert(command.end(), arguments.begin(), arguments.end());
    tool_setup setup;
    setup.capture_errors = true;
    if (!on_windows()) setup.extra_environment = {"LC_ALL=" + locale, "LANG=" + locale};
    tool_process checker(command, dir, setup);
    const int status = checker.wait();
    return {status, checker.console(), checker.errors()};
}

std::string example(std::string_view name) {
    const std::optional<std::string> bytes = read_bytes(fs::path(QOLT2WPT_EXAMPLES_DIR) / name);
    if (!bytes) throw fs::filesystem_error("missing example", fs::path(name), std::error_code());
    return *bytes;
}

// UTF-8 text as a Japanese Windows writes it to a file: code page 932, CR LF.
std::string as_windows_writes_it(const std::string& utf8) {
    iconv_t converter = iconv_open("CP932", "UTF-8");
    std::string converted(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* out = converted.data();
    std::size_t out_left = converted.size();
    const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    iconv_close(converter);
    EXPECT_NE(result, static_cast<std::size_t>(-1)) << "not in code page 932";
    converted.resize(converted.size() - out_left);
    std::string with_cr_lf;
    for (const char c : converted) {
        if (c == '\n') with_cr_lf += '\r';
        with_cr_lf += c;
    }
    return with_cr_lf;
}

bool locale_installed(const char* name) {
    // setlocale would change this process's locale; newlocale only tries.
    locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    freelocale(locale);
    return true;
}

TEST(CheckEndToEnd, ReportsTheTrapsListAsShipped) {
    // The report examples/ ships is the checker's, byte for byte: English
    // under an English locale, Japanese on a Japanese Windows.
    const temp_dir dir;
    write_bytes(dir.path() / "traps.qOLT.txt", example("traps.qOLT.txt"));
    const check_result result = run_checker(dir.path(), {"traps.qOLT.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "");
    if (on_windows()) {
        if (!on_japanese_windows()) GTEST_SKIP() << "the Windows report is checked on a Japanese Windows";
        EXPECT_EQ(result.report, as_windows_writes_it(example("traps.report.ja.txt")));
    } else {
        EXPECT_EQ(result.report, example("traps.report.txt"));
    }
}

TEST(CheckEndToEnd, ReportsInJapaneseUnderAJapaneseLocale) {
    if (on_windows()) GTEST_SKIP() << "Linux locales";
    if (!locale_installed("ja_JP.UTF-8")) GTEST_SKIP() << "the locale ja_JP.UTF-8 is not installed";
    const temp_dir dir;
    write_bytes(dir.path() / "traps.qOLT.txt", example("traps.qOLT.txt"));
    const check_result result = run_checker(dir.path(), {"traps.qOLT.txt"}, "ja_JP.UTF-8");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.report, example("traps.report.ja.txt"));
}

// The text the checker writes, given in English and in Japanese (UTF-8, LF),
// as it comes out where it runs: English under the tests' Linux locale, and
// on Windows in the language and code page of the Windows, with CR LF.
std::string written(const std::string& english, const std::string& japanese) {
    if (!on_windows()) return english;
    if (on_japanese_windows()) return as_windows_writes_it(japanese);
    std::string with_cr_lf;
    for (const char c : english) {
        if (c == '\n') with_cr_lf += '\r';
        with_cr_lf += c;
    }
    return with_cr_lf;
}

TEST(CheckEndToEnd, ExitStatusSaysWhetherAnyListHasAWarning) {
    const temp_dir dir;
    write_bytes(dir.path() / "clean.qOLT.txt", "Label A\nData = 1,2)\n");
    write_bytes(dir.path() / "noted.qOLT.txt", "Label \xE6\x9D\xB1\nData = 1,2)\n");  // a UTF-8 label: a note
    write_bytes(dir.path() / "trap.qOLT.txt", "Label A\nData = 1,2)");
    fs::create_directory(dir.path() / "folder");
    const std::string clean_summary = written("clean.qOLT.txt: 1 waypoint, 0 warnings, 0 notes\n",
                                              "clean.qOLT.txt: ウェイポイント 1 件、警告 0 件、注意 0 件\n");
    const std::string missing =
        written("missing: error: cannot open the file\n", "missing: エラー: ファイルを開けません\n");
    const struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"clean.qOLT.txt"}, 0},
        {{"noted.qOLT.txt"}, 0},
        {{"trap.qOLT.txt"}, 1},
        {{"clean.qOLT.txt", "trap.qOLT.txt"}, 1},
        {{"missing"}, 2},
        {{"trap.qOLT.txt", "missing", "clean.qOLT.txt"}, 2},
        {{"folder"}, 2},
        {{}, 2},
        {{"-x"}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"--", "clean.qOLT.txt"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const check_result result = run_checker(dir.path(), c.arguments);
        EXPECT_EQ(result.status, c.status);
        if (c.arguments.size() == 1 && c.arguments[0] == "missing") {
            EXPECT_EQ(result.errors, missing);
        }
        if (!c.arguments.empty() && c.arguments.back() == "clean.qOLT.txt") {
            EXPECT_TRUE(result.report.ends_with(clean_summary)) << result.report;
        }
        // Errors and a wrong command line on standard error; help and the
        // version on standard output.
        if (c.status == 2) {
            EXPECT_NE(result.errors, "");
        }
        if (c.arguments == std::vector<std::string>{"--version"}) {
            EXPECT_EQ(result.report,
                      written("qolt2wpt-check " QOLT2WPT_VERSION "\n", "qolt2wpt-check " QOLT2WPT_VERSION "\n"));
        }
    }
    // A name longer than any path (Linux passes arguments of up to 128 KiB,
    // Windows command lines hold 32767 characters): no such file.
    if (!on_windows()) {
        const check_result result = run_checker(dir.path(), {std::string(120000, 'a')});
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.errors.ends_with("a: error: cannot open the file\n"));
    }
    // And it never wrote anything.
    EXPECT_EQ(list_tree(dir.path()),
              (std::vector<std::string>{"clean.qOLT.txt", "folder", "noted.qOLT.txt", "trap.qOLT.txt"}));
}

TEST(CheckEndToEnd, FindsTheListByItsBaseNameAndTakesAnyName) {
    // As dropped on the .exe: a name with a space and Japanese characters,
    // and, as the converter's prompt takes it, the base name alone.
    if (on_windows() && !on_japanese_windows()) GTEST_SKIP() << "a Japanese name on a Japanese Windows";
    const temp_dir dir;
    const std::string name = "\xE5\x9C\xB0\xE7\x82\xB9 1";  // "地点 1"
    write_bytes(dir.path() / (name + ".qOLT.txt"), "Label A\nData = 1,2)\n");
    for (const std::string& argument : {name + ".qOLT.txt", name}) {
        SCOPED_TRACE(argument);
        const check_result result = run_checker(dir.path(), {argument});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.report, written(name + ".qOLT.txt: 1 waypoint, 0 warnings, 0 notes\n",
                                         name + ".qOLT.txt: ウェイポイント 1 件、警告 0 件、注意 0 件\n"));
    }
}

}  // namespace
