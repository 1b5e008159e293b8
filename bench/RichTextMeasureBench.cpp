// Link-card heights measure each changed card's title and note: 1,000 titles and 1,000
// notes of typical lengths measured at a card's text width, one measurement a time.
#include "Model/Components/RichTextStyle.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace tolvin::desktop;

namespace {

constexpr int count = 1000;
// A 384-point link card's text column.
constexpr double textWidth = 360;

std::vector<std::string> texts(bool notes)
{
    static const char* const titleWords[] = { "Quarterly", "planning", "notes", "for", "the", "design", "review", "and", "launch" };
    static const char* const noteWords[] = { "Agenda:", "review", "the", "roadmap,", "agree", "on", "hiring", "and", "dates.",
        "Bring", "numbers", "from", "last", "quarter" };
    std::vector<std::string> result;
    result.reserve(count);
    for (int index = 0; index < count; ++index) {
        std::string text;
        const int words = notes ? 12 + index % 40 : 2 + index % 8;
        for (int word = 0; word < words; ++word) {
            if (word)
                text += notes && word % 17 == 0 ? "\n" : " ";
            text += notes ? noteWords[(index + word) % 14] : titleWords[(index + word) % 9];
        }
        result.push_back(text + " " + std::to_string(index));
    }
    return result;
}

void measure(benchmark::State& state, const RichTextStyle& style, bool notes)
{
    const std::vector<std::string> all = texts(notes);
    double total = 0;
    for (auto _ : state) {
        for (const std::string& text : all)
            total += style.measuredHeight(text, textWidth);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["us_per_text"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MeasureTitles(benchmark::State& state)
{
    measure(state, RichTextStyle::title(), false);
}

void BM_MeasureNotes(benchmark::State& state)
{
    measure(state, RichTextStyle::note(), true);
}

BENCHMARK(BM_MeasureTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureNotes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The project's fonts, as the application loads them.
    setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
