// The control service's idle tick: four times a second on the main thread, while a board
// is open, it makes sure of the control folders, rewrites the project's and the
// application-wide heartbeat and lists an empty inbox. The goal is well under 1 ms.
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

void BM_IdleTick(benchmark::State& state)
{
    const auto root = std::filesystem::temp_directory_path() / "tolvin-bench-control-channel";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "board");
    FakeClock clock;
    ManualExecutor main(clock);
    ManualExecutor worker(clock);
    TaskScheduler scheduler(main, worker);
    CanvasViewModel model(std::make_unique<ProjectStore>(root / "board"));
    ProjectAgentControlService service(model,
        { .scheduler = &scheduler, .bundleIdentifier = "com.tolvin.TolvinDesktop", .applicationWideHeartbeat = root / "Tolvin" / "active-runtime.json" });
    for (auto _ : state)
        service.tick();
    if (!RuntimeHeartbeat::read(root / "board"))
        state.SkipWithError("no heartbeat was written");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
