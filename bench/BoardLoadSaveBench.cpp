// Opening and writing a large board through the canvas model: a generated project folder of
// 10,000 note cards, each in a markdown file of its own beside the board file. Loading it
// (the store's read of every card file and the model built from it), saving it unchanged
// (what quitting does) and saving it after one card's text changed. The save benchmarks
// report the files each save wrote (`files_written`): what the disk sees, not only time.
// Last, another program's edit of one card's file, until the model shows it.
#include "GeneratedCardFolder.hpp"

#include "Model/Kit/GMainContextExecutor.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/FileSystem.hpp"

#include <benchmark/benchmark.h>

#include <glib.h>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes its allocator has handed out and not freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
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

// The bytes of the program's live allocations, as the allocator counts them (the
// sanitizer's allocator in a sanitizer build).
double liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return double(__sanitizer_get_current_allocated_bytes());
#else
    return double(::mallinfo2().uordblks);
#endif
}

// Also reports what the loaded board holds in memory per card: `heap_bytes_per_card`, the
// growth of the allocator's live bytes from before the model was made to after the load,
// with the model alive, and `resident_bytes_per_card`, the largest growth of the resident set
// over one load (a lower bound: the generator built the board once in this process already
// and later loads reuse what earlier ones freed).
void BM_LoadLargeBoard(benchmark::State& state)
{
    const int count = int(state.range(0));
    const fs::path& project = generatedCardFolder(count);
    double perCard = 0;
    double heapPerCard = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentBytes();
        const double heapBefore = liveHeapBytes();
        state.ResumeTiming();
        auto model = std::make_unique<CanvasViewModel>(std::make_unique<ProjectStore>(project));
        if (!model->loadProject())
            state.SkipWithError("the board did not load");
        benchmark::DoNotOptimize(model->cards().size());
        // The model's teardown is not part of opening.
        state.PauseTiming();
        perCard = std::max(perCard, (residentBytes() - before) / count);
        heapPerCard = std::max(heapPerCard, (liveHeapBytes() - heapBefore) / count);
        model.reset();
        state.ResumeTiming();
    }
    state.counters["resident_bytes_per_card"] = perCard;
    state.counters["heap_bytes_per_card"] = heapPerCard;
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

// Another program rewrites one card's file of the open board: the time until the model
// holds the new text, as the application runs it (GIO's folder watch, the monitor's walks
// and the reload on the load worker; a 0.18 s debounce and two looks 0.18 s apart are part
// of it). `longest_main_loop_step_ms`: the longest the main loop was busy at one time.
void BM_OutsideEditOfOneCard(benchmark::State& state)
{
    const fs::path& project = generatedCardFolder(int(state.range(0)));
    GMainContextExecutor main(g_main_context_default(), SystemClock::shared());
    NotificationCenter center(main);
    CanvasViewModel model(std::make_unique<ProjectStore>(project, ProjectStore::Services { .notificationCenter = &center }),
        CanvasViewModelServices { .mainExecutor = &main, .notificationCenter = &center, .syncsInBackground = true });
    if (!model.loadProject())
        state.SkipWithError("the board did not load");
    double longest = 0;
    const auto runMainLoopUntil = [&](const std::function<bool()>& isDone) {
        while (!isDone()) {
            const auto start = std::chrono::steady_clock::now();
            if (g_main_context_iteration(nullptr, FALSE))
                longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            else
                g_usleep(200);
        }
    };
    runMainLoopUntil([&] { return !model.projectPackageMonitor().isTakingBaseline(); });
    const Uuid edited = model.cards()[model.cards().size() / 2]->id;
    const auto binding = model.projectStore().filesystemBinding(edited);
    if (!binding)
        state.SkipWithError("the card has no file");
    int edit = 0;
    longest = 0;
    for (auto _ : state) {
        const std::string text = "Edited outside " + std::to_string(++edit) + " times.\n";
        FileSystem::writeFileAtomically(project / binding->relativePath, text);
        runMainLoopUntil([&] { return model.card(edited)->card.richText() == text; });
        state.PauseTiming();
        // The baseline walk after the reload settles before the next edit.
        runMainLoopUntil([&] { return !model.projectPackageMonitor().isTakingBaseline(); });
        state.ResumeTiming();
    }
    state.counters["longest_main_loop_step_ms"] = longest;
}

BENCHMARK(BM_LoadLargeBoard)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveLargeBoardWithoutEdits)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveLargeBoardAfterOneEdit)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutsideEditOfOneCard)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
