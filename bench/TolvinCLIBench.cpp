// Whole `tolvin` processes on generated projects of 1,000, 10,000 and 50,000 cards, beside
// the two costs no tool call can avoid: starting a trivial process and parsing the board
// file with simdjson. Each process benchmark runs the program once per iteration and
// waits for it; "peak_rss_mb" is the largest resident size any of those processes reached and
// "child_cpu_ms" their mean CPU time (all threads, system time included), the figure to
// compare on a busy machine.
//
// The board index lives in a cache folder of the benchmark's own: "Fresh" benchmarks
// build it once before timing, "NoIndex" ones delete it before every run (the first call
// on a board), "IndexOff" ones run with the index turned off.
//
// `TolvinCLIBench --generate <cards> <folder>` writes a board into <folder> and exits, for
// measuring single calls with other tools (callgrind, perf).
#include "GeneratedBoard.hpp"

#include "Platform/FileSystem.hpp"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

using namespace tolvin;
using bench::GeneratedBoard;
using bench::generatedCardID;

namespace {

const GeneratedBoard& board(int cards)
{
    static std::map<int, std::unique_ptr<GeneratedBoard>> boards;
    auto& slot = boards[cards];
    if (!slot)
        slot = std::make_unique<GeneratedBoard>(cards);
    return *slot;
}

const TemporaryDirectory& cacheFolder()
{
    static const TemporaryDirectory folder("tolvin-bench-cache");
    return folder;
}

enum class IndexUse { fresh, none, off };

struct ChildResult {
    int status = -1;
    long maxRSSKilobytes = 0;
    double cpuMilliseconds = 0;
};

// posix_spawn and wait4, so the child's peak resident size comes back with its status.
ChildResult runChild(const std::string& executable, const std::vector<std::string>& arguments, IndexUse index)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("XDG_CACHE_HOME=") && !std::string_view(*entry).starts_with("TOLVIN_BOARD_INDEX="))
            environment.emplace_back(*entry);
    }
    environment.push_back("XDG_CACHE_HOME=" + cacheFolder().path().string());
    if (index == IndexUse::off)
        environment.push_back("TOLVIN_BOARD_INDEX=off");
    std::vector<char*> argv { const_cast<char*>(executable.c_str()) };
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ChildResult result;
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage {};
    if (::wait4(pid, &status, 0, &usage) == pid) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.maxRSSKilobytes = usage.ru_maxrss;
        const auto milliseconds = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
        result.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    }
    return result;
}

void removeIndex()
{
    std::error_code error;
    std::filesystem::remove_all(cacheFolder().path() / "Tolvin", error);
}

void runProcess(benchmark::State& state, const std::string& executable, const std::vector<std::string>& arguments, IndexUse index = IndexUse::fresh)
{
    if (index == IndexUse::fresh)
        runChild(executable, arguments, index);
    long peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        if (index == IndexUse::none) {
            state.PauseTiming();
            removeIndex();
            state.ResumeTiming();
        }
        const auto result = runChild(executable, arguments, index);
        if (result.status != 0) {
            state.SkipWithError(("exit status " + std::to_string(result.status)).c_str());
            return;
        }
        peak = std::max(peak, result.maxRSSKilobytes);
        cpu += result.cpuMilliseconds;
    }
    state.counters["peak_rss_mb"] = double(peak) / 1024.0;
    state.counters["child_cpu_ms"] = cpu / double(std::max<int64_t>(1, state.iterations()));
}

void BM_TrivialProcess(benchmark::State& state)
{
    runProcess(state, "/bin/true", {});
}
BENCHMARK(BM_TrivialProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimdjsonParseBoardFile(benchmark::State& state)
{
    const simdjson::padded_string padded(board(int(state.range(0))).boardText());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element element;
        if (parser.parse(padded).get(element) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(element);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(padded.size()));
}

void BM_TolvinVersion(benchmark::State& state)
{
    runProcess(state, TOLVIN_CLI_EXECUTABLE, { "version" });
}
BENCHMARK(BM_TolvinVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<std::string> agentCall(int cards, const std::string& tool, const std::string& arguments)
{
    return { "agent", "call", tool, "--project", board(cards).path().string(), "--args-json", arguments };
}

std::string oneCard()
{
    return "[\"" + generatedCardID(4242 % 1000) + "\"]";
}

std::vector<std::string> commandFor(const std::string& name, int cards)
{
    if (name == "list_tools")
        return { "agent", "list-tools", "--project", board(cards).path().string() };
    if (name == "get_card_content")
        return agentCall(cards, "get_card_content", "{\"card_ids\":" + oneCard() + "}");
    if (name == "search_cards")
        return agentCall(cards, "search_cards", R"({"query":"pricing roadmap"})");
    if (name == "search_in_card")
        return agentCall(cards, "search_in_card", "{\"query\":\"budget\",\"card_ids\":" + oneCard() + "}");
    if (name == "grep_cards")
        return agentCall(cards, "grep_cards", R"({"query":"metrics growth"})");
    // A pattern, so ICU searches (the default literal search above mostly does not).
    if (name == "grep_cards_word")
        return agentCall(cards, "grep_cards", R"({"query":"budget","mode":"word"})");
    if (name == "list_card_metadata")
        return agentCall(cards, "list_card_metadata", R"({"max_cards":20})");
    if (name == "project_validate")
        return { "project", "validate", board(cards).path().string(), "--json" };
    return {};
}

void BM_Command(benchmark::State& state, const std::string& name, IndexUse index)
{
    runProcess(state, TOLVIN_CLI_EXECUTABLE, commandFor(name, int(state.range(0))), index);
}

void registerBenchmarks()
{
    const std::vector<int64_t> sizes { 1'000, 10'000, 50'000 };
    for (const auto size : sizes)
        benchmark::RegisterBenchmark("BM_SimdjsonParseBoardFile", BM_SimdjsonParseBoardFile)->Arg(size)->Unit(benchmark::kMillisecond)->UseRealTime();
    const std::vector<std::pair<std::string, IndexUse>> uses { { "Fresh", IndexUse::fresh }, { "NoIndex", IndexUse::none }, { "IndexOff", IndexUse::off } };
    for (const std::string name : { "list_tools", "get_card_content", "search_cards", "search_in_card", "grep_cards", "grep_cards_word", "list_card_metadata", "project_validate" }) {
        for (const auto& [label, use] : uses) {
            if (name == "project_validate" && use != IndexUse::fresh)
                continue;
            for (const auto size : sizes) {
                benchmark::RegisterBenchmark(("BM_" + name + "/" + label).c_str(), BM_Command, name, use)
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--generate") == 0) {
        int cards = 0;
        std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), cards);
        const GeneratedBoard generated(cards, std::filesystem::path(argv[3]));
        std::printf("%d cards, %d content files, board file %zu bytes\n", generated.cardCount(), generated.contentFileCount(), generated.boardText().size());
        return 0;
    }
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
