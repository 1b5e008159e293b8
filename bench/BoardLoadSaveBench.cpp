// Opening and writing a large board through the canvas model: a generated project folder of
// 10,000 note cards, each in a markdown file of its own beside the board file. Loading it
// (the store's read of every card file and the model built from it), saving it unchanged
// (what quitting does) and saving it after one card's text changed. The save benchmarks
// report the files each save wrote (`files_written`): what the disk sees, not only time.
#include "Model/Models/CardCoding.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/FileSystem.hpp"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

constexpr int cardsPerFolder = 100;

Uuid cardID(int number)
{
    char text[40];
    std::snprintf(text, sizeof text, "6F1C2A4B-0000-4000-8000-%012d", number);
    return *Uuid::fromString(text);
}

// `<temp>/tolvin-bench-load-save-<count>`: the board file and `Notes <n>/Card <m>.md` for
// every card, made once per run.
fs::path generatedProject(int count)
{
    const fs::path project = fs::temp_directory_path() / ("tolvin-bench-load-save-" + std::to_string(count));
    fs::remove_all(project);
    FilesystemWorkspaceState state { .projectId = "BENCH", .createdAt = Date {}, .updatedAt = Date {} };
    for (int number = 0; number < count; ++number) {
        const std::string relativePath = "Notes " + std::to_string(number / cardsPerFolder) + "/Card " + std::to_string(number) + ".md";
        std::string text = "# Card " + std::to_string(number) + "\n\nA note of a few sentences, as cards on a real board carry. ";
        text += "It mentions card " + std::to_string((number * 7) % count) + " and a [link](https://example.invalid/" + std::to_string(number) + ").\n";
        FileSystem::createDirectories((project / relativePath).parent_path());
        FileSystem::writeFileAtomically(project / relativePath, text);
        state.entries.push_back({
            .id = cardID(number),
            .relativePath = relativePath,
            .kindRawValue = "richText",
            .title = "Card " + std::to_string(number),
            .layout = CardLayout(cardID(number), Point { double(number % 100) * 400, double(number / 100) * 300 }, number, 360, 240),
            .payload = CardPayload(RichTextCardContent {}),
        });
    }
    FileSystem::createDirectories(project / ".tolvin");
    FileSystem::writeFileAtomically(project / ".tolvin/workspace.json", CardCoding::write(state, CardCodingProfile::board));
    // One save brings the folder to the form the application leaves.
    CanvasViewModel model(std::make_unique<ProjectStore>(project));
    if (!model.loadProject() || !model.saveProject(true))
        throw std::runtime_error("the generated board did not load and save");
    return project;
}

const fs::path& projectOf(int count)
{
    static std::map<int, fs::path> projects;
    auto found = projects.find(count);
    if (found == projects.end())
        found = projects.emplace(count, generatedProject(count)).first;
    return found->second;
}

// Every file below `root` with its inode and change time: a file written or replaced
// shows a new pair.
std::map<std::string, std::pair<ino_t, int64_t>> fileStamps(const fs::path& root)
{
    std::map<std::string, std::pair<ino_t, int64_t>> stamps;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info { };
        if (!entry.is_directory() && ::lstat(entry.path().c_str(), &info) == 0)
            stamps[entry.path().string()] = { info.st_ino, int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec };
    }
    return stamps;
}

size_t filesWritten(const std::map<std::string, std::pair<ino_t, int64_t>>& before, const fs::path& root)
{
    size_t written = 0;
    for (const auto& [path, stamp] : fileStamps(root))
        written += !before.contains(path) || before.at(path) != stamp;
    return written;
}

void BM_LoadLargeBoard(benchmark::State& state)
{
    const fs::path& project = projectOf(int(state.range(0)));
    for (auto _ : state) {
        auto model = std::make_unique<CanvasViewModel>(std::make_unique<ProjectStore>(project));
        if (!model->loadProject())
            state.SkipWithError("the board did not load");
        benchmark::DoNotOptimize(model->cards().size());
        // The model's teardown is not part of opening.
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

void BM_SaveLargeBoardWithoutEdits(benchmark::State& state)
{
    const fs::path& project = projectOf(int(state.range(0)));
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
    const fs::path& project = projectOf(int(state.range(0)));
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
