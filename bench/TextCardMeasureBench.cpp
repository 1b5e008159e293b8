// A text card's height as the canvas measures it (the markdown styled and laid out at the
// card's text width): a card of about 700 bytes of prose, a list and a few inline styles
// measured for the first time and measured again (a card that did not change), with the
// thread's CPU time (`cpu_us`) beside the wall time. Every first measure is of a text the
// process has not seen.
#include "CpuTime.hpp"

#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tolvin::desktop;

namespace {

// A 360-point card less its padding.
constexpr double contentWidth = 336;

// A heading, three paragraphs with bold, italic and code, and a short list.
std::string textCard(int64_t index)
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

void BM_FirstMeasure(benchmark::State& state)
{
    constexpr int64_t batch = 1000;
    static int64_t round = 0;
    std::vector<std::string> cards;
    size_t next = batch;
    tolvin::bench::CpuTime cpu;
    double total = 0;
    for (auto _ : state) {
        if (next == batch) {
            state.PauseTiming();
            cards.clear();
            for (int64_t index = 0; index < batch; ++index)
                cards.push_back(textCard(round * batch + index));
            ++round;
            next = 0;
            state.ResumeTiming();
        }
        cpu.begin();
        total += RichTextCardLayoutMeasurer::measuredContentHeight(cards[next++], contentWidth);
        cpu.end();
    }
    benchmark::DoNotOptimize(total);
    cpu.report(state, "us");
    state.counters["bytes"] = double(textCard(0).size());
}

void BM_MeasureAgain(benchmark::State& state)
{
    const std::string card = textCard(-1);
    double total = RichTextCardLayoutMeasurer::measuredContentHeight(card, contentWidth);
    tolvin::bench::CpuTime cpu;
    for (auto _ : state) {
        cpu.begin();
        total += RichTextCardLayoutMeasurer::measuredContentHeight(card, contentWidth);
        cpu.end();
    }
    benchmark::DoNotOptimize(total);
    cpu.report(state, "us");
}

BENCHMARK(BM_FirstMeasure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureAgain)->Unit(benchmark::kMicrosecond);

} // namespace
