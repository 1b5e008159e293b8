// What the agent set-up gate costs while it waits: the CPU time `TolvinDesktop` spends in
// ten seconds of wall time with the gate on screen and both agents' checks still running
// (fake `claude` and `codex` that answer nothing but keep their probes alive), next to the
// same window without the gate (a returning user). Each on GTK's default renderer (GL;
// software GL under Xvfb) and on the Cairo renderer, with animations on as a user has
// them. Needs a display: run it under scripts/xvfb-test (whose own settings, animations
// off and the Cairo renderer, it replaces for the application). Goal: under 0.5 CPU
// seconds per ten seconds of the gate.
//
// Counters: `cpu_s_per_10s`, the application's user and system time (its own, not its
// children's) over the measured ten seconds, the mean over the iterations.
#include <benchmark/benchmark.h>

#include "Platform/Environment.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace tolvin;

namespace {

// Long enough for the start-up's own work (the board's load, the background installs) to
// be over before the measured window.
constexpr std::chrono::seconds settle { 15 };
constexpr std::chrono::seconds measured { 10 };

// The process's own user and system time so far, in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15)
            ticks += std::stod(field);
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// A home of its own: a first run (the gate shows) or a returning user's.
struct Home {
    fs::path folder;

    explicit Home(bool returning)
    {
        std::string pattern = (fs::temp_directory_path() / "tolvin-gate-bench.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder");
        folder = pattern;
        for (const char* name : { "home", "config/gtk-4.0", "config/Tolvin", "data", "cache", "state", "runtime", "agents" })
            fs::create_directories(folder / name);
        fs::permissions(folder / "runtime", fs::perms::owner_all);
        // As a user has it: animations on.
        FileSystem::writeFileAtomically(folder / "config/gtk-4.0/settings.ini",
            "[Settings]\ngtk-enable-animations=true\ngtk-font-name=Noto Sans 11\ngtk-theme-name=Default\ngtk-icon-theme-name=Adwaita\n");
        if (returning)
            FileSystem::writeFileAtomically(folder / "config/Tolvin/settings.json", R"({"AgentSetupAcknowledged":true})", 0600);
        // Agents whose version probe never ends: a line now and then keeps it from timing
        // out, so the gate keeps searching.
        for (const char* agent : { "claude", "codex" }) {
            FileSystem::writeFileAtomically(folder / "agents" / agent, "#!/bin/sh\nwhile :; do echo .; sleep 1; done\n");
            fs::permissions(folder / "agents" / agent, fs::perms::owner_all);
        }
    }
    ~Home() { fs::remove_all(folder); }

    EnvironmentMap environment(const std::string& renderer) const
    {
        EnvironmentMap environment = ProcessEnvironment::snapshot();
        environment["HOME"] = (folder / "home").string();
        environment["XDG_CONFIG_HOME"] = (folder / "config").string();
        environment["XDG_DATA_HOME"] = (folder / "data").string();
        environment["XDG_CACHE_HOME"] = (folder / "cache").string();
        environment["XDG_STATE_HOME"] = (folder / "state").string();
        environment["XDG_RUNTIME_DIR"] = (folder / "runtime").string();
        environment["PATH"] = (folder / "agents").string() + ":" + environment["PATH"];
        environment["ASAN_OPTIONS"] = "detect_leaks=0";
        environment.erase("GTK_A11Y");
        environment.erase("NO_AT_BRIDGE");
        if (renderer.empty())
            environment.erase("GSK_RENDERER");
        else
            environment["GSK_RENDERER"] = renderer;
        return environment;
    }
};

void measure(benchmark::State& state, bool withGate, const std::string& renderer)
{
    double total = 0;
    for (auto _ : state) {
        const Home home(!withGate);
        Process application = Process::spawn(ProcessOptions { .executable = TOLVIN_DESKTOP_EXECUTABLE,
            .environment = home.environment(renderer),
            .workingDirectory = home.folder / "home",
            .standardOutput = ProcessOutput::discard,
            .standardError = ProcessOutput::discard });
        std::this_thread::sleep_for(settle);
        const double before = cpuSeconds(application.pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(measured);
        const double spent = cpuSeconds(application.pid()) - before;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (application.status() || application.waitForExit(std::chrono::milliseconds(0))) {
            state.SkipWithError("the application ended early");
            return;
        }
        application.terminate(std::chrono::seconds(10));
        total += spent * double(measured.count()) / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_s_per_10s"] = total / double(state.iterations());
}

void BM_IdleWindow(benchmark::State& state) { measure(state, false, ""); }
void BM_AgentSetupGateWaiting(benchmark::State& state) { measure(state, true, ""); }
void BM_IdleWindowCairo(benchmark::State& state) { measure(state, false, "cairo"); }
void BM_AgentSetupGateWaitingCairo(benchmark::State& state) { measure(state, true, "cairo"); }

} // namespace

BENCHMARK(BM_IdleWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_AgentSetupGateWaiting)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleWindowCairo)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_AgentSetupGateWaitingCairo)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
