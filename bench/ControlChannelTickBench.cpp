// The control service's idle tick, four times a second while a board is open: on the
// main thread it only takes the time and hands a pass to its file worker, which makes sure
// of the control folders, rewrites the project's and the application-wide heartbeat and
// lists an empty inbox, then hands the (empty) list of requests back. BM_IdleTick is the
// main thread's share, the goal well under 1 ms; BM_IdleFilePass is the worker's. Each
// prints its thread's CPU time per tick (`cpu_us`) beside the wall time.
#include "CpuTime.hpp"

#include "Model/Services/AgentBridge/ProjectAgentControlService.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace tolvin;
using namespace tolvin::desktop;

namespace {

// A board folder and a service whose main loop and file worker the benchmark runs by hand.
struct IdleService {
    static std::filesystem::path freshRoot()
    {
        const auto root = std::filesystem::temp_directory_path() / "tolvin-bench-control-channel";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "board");
        return root;
    }
    ~IdleService() { std::filesystem::remove_all(root); }

    const std::filesystem::path root = freshRoot();
    FakeClock clock;
    ManualExecutor main { clock };
    ManualExecutor worker { clock };
    TaskScheduler scheduler { main, worker };
    CanvasViewModel model { std::make_unique<ProjectStore>(root / "board") };
    ManualExecutor fileWorker { clock };
    ProjectAgentControlService service { model,
        { .scheduler = &scheduler,
            .bundleIdentifier = "com.tolvin.TolvinDesktop",
            .applicationWideHeartbeat = root / "Tolvin" / "active-runtime.json",
            .fileWorker = &fileWorker } };
};

// The main thread's part of a tick: the tick itself and taking back the worker's answer.
void BM_IdleTick(benchmark::State& state)
{
    IdleService idle;
    tolvin::bench::CpuTime cpu;
    for (auto _ : state) {
        cpu.begin();
        idle.service.tick();
        cpu.end();
        state.PauseTiming();
        idle.fileWorker.runAll();
        state.ResumeTiming();
        cpu.begin();
        idle.main.runAll();
        cpu.end();
    }
    cpu.report(state, "us", 1e-3);
    if (!RuntimeHeartbeat::read(idle.root / "board"))
        state.SkipWithError("no heartbeat was written");
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worker's part: folders, both heartbeats and the empty inbox.
void BM_IdleFilePass(benchmark::State& state)
{
    IdleService idle;
    tolvin::bench::CpuTime cpu;
    for (auto _ : state) {
        state.PauseTiming();
        idle.service.tick();
        state.ResumeTiming();
        cpu.begin();
        idle.fileWorker.runAll();
        cpu.end();
        state.PauseTiming();
        idle.main.runAll();
        state.ResumeTiming();
    }
    cpu.report(state, "us");
    if (!RuntimeHeartbeat::read(idle.root / "board"))
        state.SkipWithError("no heartbeat was written");
}
BENCHMARK(BM_IdleFilePass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
