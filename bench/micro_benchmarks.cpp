// Per-item costs of the hot steps: number conversion and formatting per
// coordinate, line read per line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.hpp"
#include "coordinate_text.hpp"
#include "fixed_format.hpp"
#include "line_reader.hpp"
#include "memory_io.hpp"
#include "number_text.hpp"

namespace {

using namespace qolt2wpt;

// Coordinates as point lists hold them: 6 to 9 decimals, both signs.
const std::array<std::string_view, 8> typical_texts = {"35.681236",    "-139.7671248", "35.65858055", "-122.419416",
                                                       "139.74543295", "51.5007292",   "-0.1246254",  "2.294481"};
// Texts that leave the common path: 19+ digits, exact ties, exponents.
const std::array<std::string_view, 8> hard_texts = {"4503599627370497.5",
                                                    "9007199254740995",
                                                    "45.000000000000010658141036401502788066864013671875",
                                                    "1.2345678901234567890123",
                                                    "3.5D2",
                                                    "-7.25e-3",
                                                    "123456789012345678901",
                                                    "0.000000000000000000012345"};

template <std::size_t N>
void convert_texts(benchmark::State& state, const std::array<std::string_view, N>& texts) {
    for (auto _ : state) {
        for (const std::string_view text : texts) benchmark::DoNotOptimize(parse_coordinate(text));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(N));
}

void BM_ParseTypical(benchmark::State& state) { convert_texts(state, typical_texts); }
void BM_ParseHard(benchmark::State& state) { convert_texts(state, hard_texts); }

template <std::size_t N>
void format_values(benchmark::State& state, const std::array<std::string_view, N>& texts) {
    std::array<double, N> values;
    std::transform(texts.begin(), texts.end(), values.begin(), parse_coordinate);
    char out[fixed7_max_length];
    for (auto _ : state) {
        for (const double value : values) {
            benchmark::DoNotOptimize(format_fixed7(value, out));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(N));
}

void BM_FormatTypical(benchmark::State& state) { format_values(state, typical_texts); }
void BM_FormatHard(benchmark::State& state) {
    // Far from coordinates: ties at the 8th decimal, 1e20, the subnormal range.
    static const std::array<std::string_view, 6> texts = {"35.42793485", "9.99999995", "1e20",
                                                          "-0.00000004", "5e-324",     "1.7976931348623157e308"};
    format_values(state, texts);
}

// The seven-decimal field of each text, by `write`: the shortcut, which
// answers for every text here, or the general path it stands in for.
template <typename Texts, typename Write>
void write_fields(benchmark::State& state, const Texts& texts, Write write) {
    char out[fixed7_max_length];
    for (auto _ : state) {
        for (const auto& text : texts) {
            benchmark::DoNotOptimize(write(std::string_view(text), out));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(texts)));
}

// Lambdas, not functions: each is a type of its own, called directly.
constexpr auto shortcut = [](std::string_view text, char* out) {
    return format_coordinate_text(text.data(), text.data() + text.size(), out);
};
constexpr auto general_path = [](std::string_view text, char* out) {
    return format_fixed7(parse_coordinate(text), out);
};

void BM_ShortcutTypical(benchmark::State& state) { write_fields(state, typical_texts, shortcut); }

// Exact ties at the 8th decimal, which the shortcut settles with a division
// and an integer test.
const std::array<std::string_view, 8> tie_texts = {"35.42793485", "35.22542575", "-122.95832195", "139.66240395",
                                                   "51.50072925", "9.99999995",  "-119.83854145", "160.58879075"};
void BM_ShortcutTies(benchmark::State& state) { write_fields(state, tie_texts, shortcut); }
void BM_GeneralPathTies(benchmark::State& state) { write_fields(state, tie_texts, general_path); }

// 4096 coordinate texts: both signs, 0 to 180, 6 to 9 random decimals (a
// tenth of the 8-decimal ones are ties), too many for the branch predictor
// to learn their lengths, signs and roundings; and 4096 with 8 decimals.
// `fewest` to `most` random decimals.
std::vector<std::string> random_texts(unsigned fewest, unsigned most) {
    std::vector<std::string> list;
    std::uint64_t seed = 12345;
    auto next = [&seed] { return seed = seed * 6364136223846793005u + 1442695040888963407u, seed >> 33; };
    for (int i = 0; i < 4096; ++i) {
        std::string text = next() % 2 == 0 ? "-" : "";
        text += std::to_string(next() % 181) + ".";
        for (auto decimals = fewest + next() % (most - fewest + 1); decimals > 0; --decimals) {
            text += static_cast<char>('0' + next() % 10);
        }
        list.push_back(text);
    }
    return list;
}

const std::vector<std::string>& varied_texts() {
    static const std::vector<std::string> texts = random_texts(6, 9);
    return texts;
}

// Always 8 decimals: every text rounds at the 8th, a tenth are ties.
const std::vector<std::string>& eight_decimal_texts() {
    static const std::vector<std::string> texts = random_texts(8, 8);
    return texts;
}

void BM_ShortcutVaried(benchmark::State& state) { write_fields(state, varied_texts(), shortcut); }
void BM_GeneralPathVaried(benchmark::State& state) { write_fields(state, varied_texts(), general_path); }
void BM_ShortcutEightDecimals(benchmark::State& state) { write_fields(state, eight_decimal_texts(), shortcut); }
void BM_GeneralPathEightDecimals(benchmark::State& state) { write_fields(state, eight_decimal_texts(), general_path); }

using testing_support::memory_source;
using testing_support::read_from_memory;

void BM_ReadLine(benchmark::State& state) {
    std::string file;
    const bool crlf = state.range(0) != 0;
    for (int i = 0; i < 20000; ++i)
        file += crlf ? "Data = 35.6812362,-139.7671248)\r\n" : "Data = 35.6812362,-139.7671248)\n";
    std::vector<unsigned char> buffer(1 << 16);
    std::int64_t lines = 0;
    for (auto _ : state) {
        memory_source source{file};
        line_reader input = start_line_reader(read_from_memory, &source, buffer.data(), buffer.size());
        line_buffer line;
        while (read_line(input, line) == line_status::line) ++lines;
        benchmark::DoNotOptimize(line.length);
    }
    state.SetItemsProcessed(lines);
}

// The whole line loop in memory, to a sink that drops the bytes: everything
// but the system calls. One Label line per 50 Data lines with varied digit
// counts and signs (what branch predictors see in a real run). First
// argument 0: as the generator writes them, "Data = 12.345678,-98.7654321)"
// with 6 to 9 decimals; 1: "Data =(25.09682372,-170.99612812)", always 8
// decimals. Second argument 1: every line through the general path, for
// comparison.
void BM_ConvertInMemory(benchmark::State& state) {
    std::string file;
    std::uint64_t seed = 12345;
    auto next = [&seed] { return seed = seed * 6364136223846793005u + 1442695040888963407u, seed >> 33; };
    const bool eight_decimals = state.range(0) != 0;
    const line_paths paths = state.range(1) != 0 ? line_paths::general_only : line_paths::with_shortcut;
    char line[128];
    for (int label = 0; label < 2000; ++label) {
        file += "Label Trail head " + std::to_string(label) + "\n";
        for (int i = 0; i < 50; ++i) {
            // Units of 10^-9 as the generator draws them, or of 10^-8: every
            // decimal printed carries a digit of its own.
            const double unit = eight_decimals ? 1e-8 : 1e-9;
            const double lat =
                static_cast<double>(((next() << 31) ^ next()) % static_cast<std::uint64_t>(180 / unit)) * unit - 90;
            const double lon =
                static_cast<double>(((next() << 31) ^ next()) % static_cast<std::uint64_t>(360 / unit)) * unit - 180;
            const int n = eight_decimals ? std::snprintf(line, sizeof line, "Data =(%.8f,%.8f)\n", lat, lon)
                                         : std::snprintf(line, sizeof line, "Data = %.*f,%.*f)\n",
                                                         6 + static_cast<int>(next() % 4), lat,
                                                         6 + static_cast<int>(next() % 4), lon);
            file.append(line, static_cast<std::size_t>(n));
        }
    }
    std::vector<unsigned char> buffer(1 << 16);
    for (auto _ : state) {
        memory_source source{file};
        line_reader input = start_line_reader(read_from_memory, &source, buffer.data(), buffer.size());
        crlf_output output;
        start_crlf_output(
            output, [](void*, const unsigned char*, std::size_t) noexcept { return true; }, nullptr);
        benchmark::DoNotOptimize(convert_point_list(input, output, "bench", paths));
    }
    state.SetItemsProcessed(state.iterations() * 2000 * 51);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

BENCHMARK(BM_ParseTypical);
BENCHMARK(BM_ParseHard);
BENCHMARK(BM_FormatTypical);
BENCHMARK(BM_FormatHard);
BENCHMARK(BM_ShortcutTypical);
BENCHMARK(BM_ShortcutTies);
BENCHMARK(BM_GeneralPathTies);
BENCHMARK(BM_ShortcutVaried);
BENCHMARK(BM_GeneralPathVaried);
BENCHMARK(BM_ShortcutEightDecimals);
BENCHMARK(BM_GeneralPathEightDecimals);
BENCHMARK(BM_ReadLine)->Arg(0)->Arg(1);
BENCHMARK(BM_ConvertInMemory)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

}  // namespace

BENCHMARK_MAIN();
