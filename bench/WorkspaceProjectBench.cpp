// Loading and compiling a generated 10,000-card project folder: the board file, markdown,
// CSV, link (markdown and legacy JSON) and HTML card files, folders with group stacks and
// snap constraints, as the command-line tool's `project validate` meets them.
#include "Agent/Workspace/Project/WorkspaceProjectCompiler.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "Platform/FileSystem.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace tolvin;
namespace fs = std::filesystem;

// Card numbers run from 0 to 9,999, so with 50 cards to a folder there are 200 folders and the
// last one, card 9,950, has a full set of children. A total that leaves exactly one card over,
// such as 10,001, would end on a folder whose stack anchor names a card that is not on the board.
constexpr int cardCount = 10'000;
constexpr int cardsPerFolder = 50;

std::string cardID(int number)
{
    // The text is 36 characters plus the terminating null, which fits in 40. Zero padding keeps
    // every ID the same length: card 42 ends in 000000000042.
    char text[40];
    std::snprintf(text, sizeof text, "6F1C2A4B-0000-4000-8000-%012d", number);
    return text;
}

// One in every `cardsPerFolder` cards is a folder holding the cards after it, stacked.
bool isFolder(int number)
{
    return number % cardsPerFolder == 0;
}

std::string folderPayload(int number)
{
    // Only the first five children are stacked: folder 50 lists cards 51 to 55 and anchors the
    // stack on 51, the first ID in the list. Cards 56 to 99 still name the folder as their parent.
    std::string ids;
    for (int child = number + 1; child < number + 6 && child < cardCount; ++child)
        ids += (ids.empty() ? "\"" : ",\"") + cardID(child) + "\"";
    return R"({"type":"folder","folder":{"name":"Folder","groupStacks":[{"axis":"vertical","anchorId":")" + cardID(number + 1)
        + R"(","orderedIds":[)" + ids + R"(],"crossOffset":0}]}})";
}

// Writes the card's content file, if it has one, and returns its board entry.
std::string writeCard(const fs::path& project, int number)
{
    const std::string n = std::to_string(number);
    std::string relativePath;
    std::string kind;
    // Stays null for the kinds whose content is in files of their own; folders, images and inline
    // notes replace it below.
    std::string payload = "null";
    // Folder numbers all end in 0, so without the -1 they would fall into the default case and
    // become inline notes. In each run of ten the last digit picks the kind; 0 (when not a
    // folder), 8 and 9 are inline notes.
    switch (isFolder(number) ? -1 : number % 10) {
    case -1:
        kind = "folder";
        payload = folderPayload(number);
        break;
    case 1:
    case 2:
        kind = "richText";
        relativePath = "notes/" + n + ".md";
        FileSystem::writeFileAtomically(project / relativePath, "# Note " + n + "\n\nSome text with a [link](https://example.com/" + n + ").\n");
        break;
    case 3:
        kind = "table";
        relativePath = "tables/" + n + ".csv";
        FileSystem::writeFileAtomically(project / relativePath, "\"name\",\"count\",\"note\"\r\n\"alpha\",\"1\",\"x\"\r\n\"beta\",\"2\",\"y\"");
        break;
    case 4:
        kind = "link";
        relativePath = "links/" + n + ".md";
        FileSystem::writeFileAtomically(project / relativePath, "---\ntolvin-kind: link\nurl: https://example.com/" + n + "\nnote: Saved\n---\nSummary " + n + "\n");
        break;
    case 5:
        kind = "link";
        relativePath = "links/" + n + ".link.json";
        FileSystem::writeFileAtomically(project / relativePath, R"({"url":"https://example.org/)" + n + R"(","images":["resources/)" + n + R"(.png"]})");
        break;
    case 6:
        kind = "html";
        // Here the relative path names a folder, not a file: the card's page and its stylesheet
        // are written inside it.
        relativePath = "cards/" + n;
        FileSystem::createDirectories(project / relativePath);
        FileSystem::writeFileAtomically(project / relativePath / "index.html", "<main>Card " + n + "</main>\n");
        FileSystem::writeFileAtomically(project / relativePath / "styles.css", "main { color: teal; }\n");
        break;
    case 7:
        kind = "image";
        // No file is written for this path; the payload carries a URL for the picture instead.
        relativePath = "resources/" + n + ".png";
        payload = R"({"type":"image","image":{"url":"https://example.com/)" + n + R"(.png"}})";
        break;
    default:
        kind = "richText";
        payload = R"({"type":"richText","richText":{"markdown":"Inline note )" + n + R"("}})";
    }

    // Rounds down to the folder that starts the run: card 243 belongs to folder 200.
    const int folder = number - number % cardsPerFolder;
    std::string entry = R"({"id":")" + cardID(number) + R"(","kindRawValue":")" + kind + R"(","title":"Card )" + n + R"(","shadowEnabled":true,)";
    if (!relativePath.empty())
        entry += R"("relativePath":")" + relativePath + R"(",)";
    if (!isFolder(number))
        entry += R"("parentID":")" + cardID(folder) + R"(",)";
    // Lays the cards out on a grid 100 columns wide: card 243 is at x 12,900 and y 400. Steps of
    // 300 by 200 leave a gap of 20 around cards of 280 by 180. The layout object stays open here
    // so that snap constraints can be added to it.
    entry += R"("createdAt":"2024-05-01T09:30:00Z","layout":{"position":{"x":)" + std::to_string(number % 100 * 300) + R"(,"y":)"
        + std::to_string(number / 100 * 200) + R"(},"zIndex":)" + n + R"(,"actualWidth":280,"actualHeight":180)";
    // Each card snaps to the one before it in the same folder. The first child is left out because
    // its predecessor is the folder itself: 51 has no constraint, 52 is anchored to 51.
    if (!isFolder(number) && !isFolder(number - 1)) {
        entry += R"(,"snapConstraints":{"left":{"anchorId":")" + cardID(number - 1)
            + R"(","side":"left","crossOffset":0,"localOffset":{"x":0,"y":0},"gap":12}})";
    }
    // The first brace closes the layout object, whether or not constraints were added.
    return entry + R"(},"payload":)" + payload + "}";
}

// The CPU time of the whole process (every thread, system time included), in milliseconds.
double processCPUMilliseconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto milliseconds = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// "process_cpu_ms": the loop's CPU time per iteration, all threads counted (the benchmark's
// own CPU column counts the calling thread only).
class ProcessCPU {
public:
    explicit ProcessCPU(benchmark::State& state) : m_state(state), m_start(processCPUMilliseconds()) { }
    // Runs when the benchmark function returns, so the iteration count is final by then. The few
    // statements after the loop are counted too, and the lower bound of 1 avoids dividing by zero.
    ~ProcessCPU() { m_state.counters["process_cpu_ms"] = (processCPUMilliseconds() - m_start) / double(std::max<int64_t>(1, m_state.iterations())); }

private:
    benchmark::State& m_state;
    double m_start;
};

const fs::path& generatedProject()
{
    static const TemporaryDirectory folder("tolvin-bench-project");
    // The static initializer writes the project once per process, and both benchmarks then share
    // it. The folder is declared first because the initializer uses its path.
    static const bool isWritten = [] {
        const fs::path& project = folder.path();
        for (const char* sub : { ".tolvin", "notes", "tables", "links", "cards", "resources" })
            FileSystem::createDirectories(project / sub);
        std::string board = R"({"version":1,"projectId":"bench","createdAt":"2024-05-01T09:30:00Z","updatedAt":"2024-05-01T09:30:00Z",)"
                            R"("uiState":{"backgroundStyle":"Dots","zoomLevelsByFolder":{"root":1}},"entries":[)";
        for (int number = 0; number < cardCount; ++number) {
            if (number > 0)
                board += ',';
            // Each call also writes that card's content files, so they are all in place before the
            // board file that refers to them.
            board += writeCard(project, number);
        }
        FileSystem::writeFileAtomically(project / ".tolvin/workspace.json", board + "]}");
        return true;
    }();
    (void)isWritten;
    return folder.path();
}

void BM_LoadSnapshot(benchmark::State& state)
{
    // Fetched before the CPU measurement starts; otherwise the first benchmark to run would be
    // charged for generating the project.
    const fs::path& project = generatedProject();
    const WorkspaceProjectSnapshotStore store;
    int64_t checkedFiles = 0;
    const ProcessCPU cpu(state);
    for (auto _ : state) {
        // The snapshot is local to the loop body, so destroying it is part of each measured
        // iteration.
        auto snapshot = store.loadSnapshot(project);
        checkedFiles = snapshot.checkedFiles;
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["cards"] = cardCount;
    state.counters["checked_files"] = double(checkedFiles);
}
BENCHMARK(BM_LoadSnapshot)->Unit(benchmark::kMillisecond);

// What `project validate` does: load, every check, counts and token.
void BM_LoadAndCompile(benchmark::State& state)
{
    const fs::path& project = generatedProject();
    const WorkspaceProjectCompiler compiler;
    const WorkspaceCompileRequest request;
    // Declared outside the loop so the last result can be checked afterwards.
    WorkspaceCompileResult result;
    const ProcessCPU cpu(state);
    for (auto _ : state) {
        result = compiler.compile(project, request);
        benchmark::DoNotOptimize(result);
    }
    // Guards against timing a run that stopped early or rejected the generated data. Warnings do
    // not fail the benchmark; they only show up in the diagnostics counter.
    if (result.summary.cardCount != cardCount || result.summary.errorCount != 0)
        state.SkipWithError("the generated project did not compile cleanly");
    state.counters["cards"] = double(result.summary.cardCount);
    state.counters["diagnostics"] = double(result.summary.errorCount + result.summary.warningCount);
}
BENCHMARK(BM_LoadAndCompile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
