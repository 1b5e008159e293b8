// Opening and writing a large board through the canvas model: a generated project folder of
// 10,000 note cards, each in a markdown file of its own beside the board file. Loading it
// (the store's read of every card file and the model built from it), saving it unchanged
// (what quitting does) and saving it after one card's text changed. The save benchmarks
// report the files each save wrote (`files_written`): what the disk sees, not only time.
#include "GeneratedCardFolder.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::desktop::bench::fileStamps;
using tolvin::desktop::bench::filesWritten;
using tolvin::desktop::bench::generatedCardFolder;
namespace fs = std::filesystem;

namespace {

// The process's resident memory, in bytes.
double residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

// Also reports what the loaded board holds in memory per card (`resident_bytes_per_card`:
// the largest growth of the resident set over one load). The generator has built the board
// once in this process already and later loads reuse what earlier ones freed, so it is a
// lower bound of what a board holds, not the whole process's memory per card.
void BM_LoadLargeBoard(benchmark::State& state)
{
    const int count = int(state.range(0));
    const fs::path& project = generatedCardFolder(count);
    double perCard = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentBytes();
        state.ResumeTiming();
        auto model = std::make_unique<CanvasViewModel>(std::make_unique<ProjectStore>(project));
        if (!model->loadProject())
            state.SkipWithError("the board did not load");
        benchmark::DoNotOptimize(model->cards().size());
        // The model's teardown is not part of opening.
        state.PauseTiming();
        perCard = std::max(perCard, (residentBytes() - before) / count);
        model.reset();
        state.ResumeTiming();
    }
    state.counters["resident_bytes_per_card"] = perCard;
}

void BM_SaveLargeBoardWithoutEdits(benchmark::State& state)
{
    const fs::path& project = generatedCardFolder(int(state.range(0)));
    CanvasViewModel model(std::make_unique<ProjectStore>(project));
    if (!model.loadProject())
        state.SkipWithError("the board did not load");
    const auto before = fileStamps(project);
    for (auto _ : state) {
        // Forced, as quitting writes the board.
        if (!model.saveProject(true))
            state.SkipWithError("the save was refused");
    }
    state.counters["files_written"] = double(filesWritten(before, project));
}

void BM_SaveLargeBoardAfterOneEdit(benchmark::State& state)
{
    const fs::path& project = generatedCardFolder(int(state.range(0)));
    CanvasViewModel model(std::make_unique<ProjectStore>(project));
    if (!model.loadProject())
        state.SkipWithError("the board did not load");
    const Uuid edited = model.cards()[model.cards().size() / 2]->id;
    size_t written = 0;
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.updateCard(edited, [&](CardData& card) { card.setRichText("Edited " + std::to_string(++edit) + " times.\n"); });
        const auto before = fileStamps(project);
        state.ResumeTiming();
        if (!model.saveProject())
            state.SkipWithError("the save was refused");
        state.PauseTiming();
        written += filesWritten(before, project);
        state.ResumeTiming();
    }
    state.counters["files_written"] = benchmark::Counter(double(written), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_LoadLargeBoard)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveLargeBoardWithoutEdits)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveLargeBoardAfterOneEdit)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
