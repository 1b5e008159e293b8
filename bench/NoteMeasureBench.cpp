// A text card's height as the canvas measures it (the markdown styled and laid out at the
// card's text width): a long note of prose, lists and a few inline styles measured for
// the first time (goal: under 50 µs) and measured again (a card that did not change), with
// the thread's CPU time (`cpu_us`) beside the wall time. Every first measure is of a text
// the process has not seen.
#include "CpuTime.hpp"

#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tolvin::desktop;

namespace {

// A 360-point card less its padding.
constexpr double contentWidth = 336;

// About 1.2 KB: a heading, three paragraphs with bold, italic and code, and a short list.
std::string longNote(int64_t index)
{
    const std::string n = std::to_string(index);
    return "# Planning notes " + n + "\n\n"
        + "We met on Tuesday to go over the **quarterly plan** and agreed that the first milestone moves to the end of "
          "next month, so that the *design review* can include the feedback from the pilot customers.\n\n"
        + "- confirm the budget with finance\n- book the room for the workshop\n- send the `draft-" + n + "` to the team\n\n"
        + "The second part of the meeting was about hiring: two roles are open, one in engineering and one in support. "
          "Interviews start in three weeks and everyone on the team takes part in at least one panel.\n\n"
        + "Open questions: who owns the launch checklist, whether the training material is ready in time, and how we "
          "report progress to the steering group between the monthly meetings. Item " + n + ".\n";
}

void BM_FirstMeasureLongNote(benchmark::State& state)
{
    constexpr int64_t batch = 1000;
    static int64_t round = 0;
    std::vector<std::string> notes;
    size_t next = batch;
    tolvin::bench::CpuTime cpu;
    double total = 0;
    for (auto _ : state) {
        if (next == batch) {
            state.PauseTiming();
            notes.clear();
            for (int64_t index = 0; index < batch; ++index)
                notes.push_back(longNote(round * batch + index));
            ++round;
            next = 0;
            state.ResumeTiming();
        }
        cpu.begin();
        total += RichTextCardLayoutMeasurer::measuredContentHeight(notes[next++], contentWidth);
        cpu.end();
    }
    benchmark::DoNotOptimize(total);
    cpu.report(state, "us", 50e-6);
    state.counters["bytes"] = double(longNote(0).size());
}

void BM_MeasureSameLongNote(benchmark::State& state)
{
    const std::string note = longNote(-1);
    double total = RichTextCardLayoutMeasurer::measuredContentHeight(note, contentWidth);
    tolvin::bench::CpuTime cpu;
    for (auto _ : state) {
        cpu.begin();
        total += RichTextCardLayoutMeasurer::measuredContentHeight(note, contentWidth);
        cpu.end();
    }
    benchmark::DoNotOptimize(total);
    cpu.report(state, "us");
}

BENCHMARK(BM_FirstMeasureLongNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureSameLongNote)->Unit(benchmark::kMicrosecond);

} // namespace
