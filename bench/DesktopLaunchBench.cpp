// Whole desktop processes against a bare GTK 4 window on the same display and run (needs a
// display: run it under scripts/xvfb-test, which also gives it a scratch home):
// - BM_BareWindow: a process that shows a window and quits at its first frame;
// - BM_OpenLargeBoard: `TolvinDesktop --exit-after-load` on a generated 10,000-card
//   folder (and on an empty board, the application's own start-up): the time to its first frame (`first_frame_s`), to its exit (the iteration's
//   time), the files the run wrote in the folder (`files_written`, quitting without
//   edits), and its memory: the peak resident set (`peak_resident_mb`) and what it holds
//   beyond the bare window's, per card (`resident_bytes_per_card`);
// - BM_OutsideEditOfLargeBoard is not here: see BoardLoadSaveBench.
// Each reports its figures as the mean over its iterations.
#include "GeneratedCardFolder.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using tolvin::desktop::bench::fileStamps;
using tolvin::desktop::bench::filesWritten;
using tolvin::desktop::bench::generatedCardFolder;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double firstFrameSeconds = -1;
    double exitSeconds = -1;
    int status = -1;
};

// Runs `command` through the shell, timing the line "First frame drawn." and the exit.
Run timedRun(const std::string& command)
{
    Run run;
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
    for (auto _ : state)
        report(state, timedRun(quoted(TOLVIN_DESKTOP_EXECUTABLE) + " --exit-after-load " + quoted(project.string())), firstFrames);
    state.counters["first_frame_s"] = benchmark::Counter(firstFrames, benchmark::Counter::kAvgIterations);
    state.counters["files_written"] = double(filesWritten(before, project));
    // The desktop's peak is the largest of the processes run.
    const double peak = childrenPeakResidentBytes();
    state.counters["peak_resident_mb"] = peak / (1 << 20);
    if (state.range(0) > 0)
        state.counters["resident_bytes_per_card"] = (peak - bareWindowPeakResidentBytes) / double(state.range(0));
}

BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenLargeBoard)->Arg(0)->Arg(1'000)->Arg(3'000)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
