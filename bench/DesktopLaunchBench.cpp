// Whole desktop processes against a bare GTK 4 window on the same display and run (needs a
// display: run it under scripts/xvfb-test, which also gives it a scratch home):
// - BM_BareWindow: a process that shows a window and quits at its first frame;
// - BM_OpenLargeBoard: `TolvinDesktop --exit-after-load` on a generated 10,000-card
//   folder (and on an empty board, the application's own start-up): the time to its first
//   frame (`first_frame_s`), to its exit (the iteration's time), the CPU time of the
//   process and its threads (`cpu_s`), the files the run wrote in the folder
//   (`files_written`, quitting without edits), and its memory: the peak resident set
//   (`peak_resident_mb`) and what it holds beyond the bare window's, per card
//   (`resident_bytes_per_card`). Each iteration also runs the bare window just before,
//   so that both sides meet the same load: its exit (`bare_s`) and the ratio of the two
//   means (`ratio`), whose goal, printed as the label, is at most 3;
// - BM_OpenHostileBoard: the same on a board file of 50 MB (notes inside it), on 100,000
//   small cards and on a note of lists nested 100,000 deep: its peak resident set
//   (`peak_resident_mb`), the bytes of the board's files (`files_mb`) and the ratio of the
//   two (`peak_per_file_byte`), and the longest quit (`quit_s`, from the line that reports
//   the board to the exit); the goal, printed as its label, is at most 12 times the files
//   and never above 600 MB, and a quit within 5 s;
// - BM_OutsideEditOfLargeBoard is not here: see BoardLoadSaveBench.
// Each reports its figures as the mean over its iterations.
#include "GeneratedCardFolder.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

using tolvin::desktop::bench::benchScratchFolder;
using tolvin::desktop::bench::fileStamps;
using tolvin::desktop::bench::filesWritten;
using tolvin::desktop::bench::generatedCardFolder;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double firstFrameSeconds = -1;
    double exitSeconds = -1;
    double cpuSeconds = 0;
    int status = -1;
};

// The user and system time of the processes run and waited for so far.
double childrenCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `command` through the shell, timing the line "First frame drawn." and the exit.
Run timedRun(const std::string& command)
{
    Run run;
    const double cpuBefore = childrenCpuSeconds();
    const auto start = Clock::now();
    // Timed, not checked: a sanitizer build's leak report at exit would fail the run.
    std::FILE* output = ::popen(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>/dev/null").c_str(), "r");
    if (!output)
        return run;
    char line[4096];
    while (std::fgets(line, sizeof line, output)) {
        if (run.firstFrameSeconds < 0 && std::string(line).starts_with("First frame drawn."))
            run.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    run.status = ::pclose(output);
    run.exitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = childrenCpuSeconds() - cpuBefore;
    return run;
}

std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// The largest peak resident set of the processes run and waited for so far, in bytes.
double childrenPeakResidentBytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) * 1024;
}

// The bare window's peak resident set, once it has run.
double bareWindowPeakResidentBytes = 0;

void report(benchmark::State& state, const Run& run, double& firstFrames)
{
    if (run.status != 0 || run.firstFrameSeconds < 0)
        state.SkipWithError("the process failed or drew no frame");
    state.SetIterationTime(run.exitSeconds);
    firstFrames += run.firstFrameSeconds;
}

void BM_BareWindow(benchmark::State& state)
{
    double firstFrames = 0;
    for (auto _ : state)
        report(state, timedRun(quoted(TOLVIN_BARE_WINDOW_EXECUTABLE)), firstFrames);
    state.counters["first_frame_s"] = benchmark::Counter(firstFrames, benchmark::Counter::kAvgIterations);
    bareWindowPeakResidentBytes = childrenPeakResidentBytes();
    state.counters["peak_resident_mb"] = bareWindowPeakResidentBytes / (1 << 20);
}

void BM_OpenLargeBoard(benchmark::State& state)
{
    const fs::path& project = generatedCardFolder(int(state.range(0)));
    const auto before = fileStamps(project);
    double firstFrames = 0;
    double bareSeconds = 0;
    double desktopSeconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        // Not part of the iteration's time; its peak, below the desktop's, leaves the
        // largest peak the desktop's.
        bareSeconds += timedRun(quoted(TOLVIN_BARE_WINDOW_EXECUTABLE)).exitSeconds;
        const Run run = timedRun(quoted(TOLVIN_DESKTOP_EXECUTABLE) + " --exit-after-load " + quoted(project.string()));
        report(state, run, firstFrames);
        desktopSeconds += run.exitSeconds;
        cpuSeconds += run.cpuSeconds;
    }
    const double iterations = double(state.iterations());
    state.counters["bare_s"] = bareSeconds / iterations;
    state.counters["ratio"] = desktopSeconds / bareSeconds;
    state.counters["cpu_s"] = cpuSeconds / iterations;
    state.SetLabel("goal: ratio at most 3 (the bare window run alternately)");
    state.counters["first_frame_s"] = benchmark::Counter(firstFrames, benchmark::Counter::kAvgIterations);
    state.counters["files_written"] = double(filesWritten(before, project));
    // The desktop's peak is the largest of the processes run.
    const double peak = childrenPeakResidentBytes();
    state.counters["peak_resident_mb"] = peak / (1 << 20);
    if (state.range(0) > 0)
        state.counters["resident_bytes_per_card"] = (peak - bareWindowPeakResidentBytes) / double(state.range(0));
}

// The board's files: `.tolvin/workspace.json` and the card files, made once per run.
struct HostileBoard {
    fs::path project;
    double fileBytes = 0;
};

std::string noteEntry(size_t n, const std::string& markdown, const std::string& relativePath = {})
{
    char id[37];
    std::snprintf(id, sizeof id, "B16B0A2D-0000-4000-8000-%012zu", n);
    std::string text = std::string(R"({"createdAt":"2026-01-05T09:00:00Z","id":")") + id + R"(","kindRawValue":"richText","layout":{"actualHeight":240,"actualWidth":360,"id":")"
        + id + R"(","position":{"x":)" + std::to_string(24'820 + (n + 50) % 100 * 400) + R"(,"y":)" + std::to_string(45'000 + (n / 100) * 300)
        + R"(},"zIndex":)" + std::to_string(n) + R"(},"ownershipRawValue":")" + (relativePath.empty() ? "internalSidecar" : "userFile")
        + R"(","payload":{"richText":{"fontScale":1,"markdown":")" + markdown + R"("},"type":"richText"},)";
    if (!relativePath.empty())
        text += R"("relativePath":")" + relativePath + R"(",)";
    return text + R"("shadowEnabled":true,"title":"Card )" + std::to_string(n) + R"("})";
}

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

const HostileBoard& hostileBoard(int kind)
{
    static std::map<int, HostileBoard> boards;
    if (const auto found = boards.find(kind); found != boards.end())
        return found->second;
    const fs::path project = benchScratchFolder() / ("hostile-" + std::to_string(kind));
    std::string entries;
    const auto add = [&](const std::string& entry) { entries += (entries.empty() ? "" : ",") + entry; };
    if (kind == 0) {
        const std::string body = "# Note\\n\\nA note of a few sentences about the launch, the pricing and the roadmap, as cards on a real board carry. "
                                 "It names the customer, the release and the budget, and links [the plan](https://example.invalid/plan).";
        for (size_t n = 0; entries.size() < (size_t(50) << 20); ++n)
            add(noteEntry(n, body));
    } else if (kind == 1) {
        for (size_t n = 0; n < 100'000; ++n)
            add(noteEntry(n, "Card " + std::to_string(n)));
    } else {
        std::string markdown;
        for (int level = 0; level < 100'000; ++level)
            markdown += "- ";
        writeFile(project / "Deep.md", markdown + "x\n");
        add(noteEntry(0, "", "Deep.md"));
    }
    writeFile(project / ".tolvin/workspace.json",
        R"({"createdAt":"2026-01-05T09:00:00Z","entries":[)" + entries
            + R"(],"projectId":"HOSTILE","uiState":{"agentAffinityByScope":{},"backgroundStyle":"Dots","viewportCentersByFolder":{},"zoomLevelsByFolder":{}},"updatedAt":"2026-01-05T09:00:00Z","version":1})");
    HostileBoard board { project };
    for (const auto& item : fs::recursive_directory_iterator(project))
        if (item.is_regular_file())
            board.fileBytes += double(item.file_size());
    return boards.emplace(kind, board).first->second;
}

// One process per iteration, so that each reports its own peak.
void BM_OpenHostileBoard(benchmark::State& state)
{
    const HostileBoard& board = hostileBoard(int(state.range(0)));
    double firstFrames = 0;
    double peak = 0;
    double quitSeconds = 0;
    for (auto _ : state) {
        const std::string command = "/usr/bin/time -f 'peak_kb %M' " + quoted(TOLVIN_DESKTOP_EXECUTABLE) + " --exit-after-load " + quoted(board.project.string());
        Run run;
        const auto start = Clock::now();
        auto quitStart = start;
        std::FILE* output = ::popen(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>&1").c_str(), "r");
        char line[4096];
        while (output && std::fgets(line, sizeof line, output)) {
            const std::string text(line);
            if (run.firstFrameSeconds < 0 && text.starts_with("First frame drawn."))
                run.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (text.starts_with("Loaded "))
                quitStart = Clock::now();
            if (text.starts_with("peak_kb "))
                peak = std::max(peak, std::stod(text.substr(8)) * 1024);
        }
        run.status = output ? ::pclose(output) : -1;
        run.exitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        quitSeconds = std::max(quitSeconds, std::chrono::duration<double>(Clock::now() - quitStart).count());
        report(state, run, firstFrames);
    }
    state.counters["quit_s"] = quitSeconds;
    state.counters["first_frame_s"] = benchmark::Counter(firstFrames, benchmark::Counter::kAvgIterations);
    state.counters["peak_resident_mb"] = peak / (1 << 20);
    state.counters["files_mb"] = board.fileBytes / (1 << 20);
    state.counters["peak_per_file_byte"] = peak / board.fileBytes;
    state.SetLabel(std::array { "50 MB board file", "100,000 small cards", "deeply nested note" }[state.range(0)]
        + std::string("; goal: peak at most 12 x files and 600 MB, quit within 5 s"));
}

BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenLargeBoard)->Arg(0)->Arg(1'000)->Arg(3'000)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenHostileBoard)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
