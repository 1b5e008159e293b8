// Link-card heights measure each changed card's title and note: 1,000 titles and 1,000
// notes of typical lengths at a card's text width, each measured for the first time
// (laid out with Pango) and again (the same text and width, as most re-measures are).
// The first measure of a note has a goal of 50 µs; each prints the thread's CPU time per
// text (`cpu_us_per_text`) beside the wall time per text.
#include "CpuTime.hpp"

#include "Model/Components/RichTextStyle.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tolvin::desktop;

namespace {

constexpr int count = 1000;
// A 384-point link card's text column.
constexpr double textWidth = 360;

// Titles of 2 to 9 words; notes of 12 to 51 words with a line break now and then. The
// round number makes every text new to the measurement.
std::vector<std::string> texts(bool notes, int64_t round)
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
        result.push_back(text + " " + std::to_string(round * count + index));
    }
    return result;
}

// The thread's CPU time per text, and the goal when one is given.
void reportCpu(benchmark::State& state, const tolvin::bench::CpuTime& cpu, double goalMicroseconds)
{
    state.counters["cpu_us_per_text"] = benchmark::Counter(cpu.totalSeconds() * 1e6 / count, benchmark::Counter::kAvgIterations);
    if (goalMicroseconds > 0)
        state.counters["goal_us_per_text"] = goalMicroseconds;
}

void measureNew(benchmark::State& state, const RichTextStyle& style, bool notes, double goalMicroseconds)
{
    double total = 0;
    int64_t round = 0;
    tolvin::bench::CpuTime cpu;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> all = texts(notes, ++round);
        state.ResumeTiming();
        cpu.begin();
        for (const std::string& text : all)
            total += style.measuredHeight(text, textWidth);
        cpu.end();
    }
    benchmark::DoNotOptimize(total);
    state.counters["us_per_text"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    reportCpu(state, cpu, goalMicroseconds);
}

void measureAgain(benchmark::State& state, const RichTextStyle& style, bool notes)
{
    const std::vector<std::string> all = texts(notes, 0);
    double total = 0;
    for (const std::string& text : all)
        total += style.measuredHeight(text, textWidth);
    tolvin::bench::CpuTime cpu;
    for (auto _ : state) {
        cpu.begin();
        for (const std::string& text : all)
            total += style.measuredHeight(text, textWidth);
        cpu.end();
    }
    benchmark::DoNotOptimize(total);
    state.counters["us_per_text"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    reportCpu(state, cpu, 0);
}

void BM_NewTitles(benchmark::State& state)
{
    measureNew(state, RichTextStyle::title(), false, 0);
}

void BM_NewNotes(benchmark::State& state)
{
    measureNew(state, RichTextStyle::note(), true, 50);
}

void BM_SameTitles(benchmark::State& state)
{
    measureAgain(state, RichTextStyle::title(), false);
}

void BM_SameNotes(benchmark::State& state)
{
    measureAgain(state, RichTextStyle::note(), true);
}

BENCHMARK(BM_NewTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNotes)->Unit(benchmark::kMillisecond);

} // namespace
