// Whole `tolvin` processes on generated projects of 1,000, 10,000 and 50,000 cards, beside
// the two costs no tool call can avoid: starting a trivial process and parsing the board
// file with simdjson. Each process benchmark runs the program once per iteration and
// waits for it; "peak_rss_mb" is the largest resident size any of those processes reached,
// "child_cpu_ms" the processor time (user and system) each used on average: on a busy
// machine that figure, beside the parse's own processor time, is the one to compare.
//
// The board index lives in a cache folder of the benchmark's own: "Fresh" benchmarks
// build it once before timing, "NoIndex" ones delete it before every run (the first call
// on a board), "IndexOff" ones run with the index turned off. "AfterCardEdit" and
// "AfterTitleEdit" build it once too, then before every run (untimed) add a line to one
// card's markdown file, or change that card's title in the board file, as an agent does
// between reads, and read that card.
//
// TOLVIN_BENCH_CLI names another build of the program to measure (say, the one before a
// change, beside this one).
//
// BM_list_card_metadata/NoIndex also runs on 100,000 cards, against its goal (a peak within
// 600 MB).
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

#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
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
    if (!slot) {
        slot = std::make_unique<GeneratedBoard>(cards);
        // Files changed within two seconds of a load are compared by their bytes until a
        // later call proves them settled; a board an agent works on was written earlier.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    }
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
ChildResult spawnAndWait(std::vector<std::string> arguments, std::vector<std::string> environment)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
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
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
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

bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t count = ::read(fd, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}

void writeStrings(int fd, const std::vector<std::string>& strings)
{
    const uint32_t count = static_cast<uint32_t>(strings.size());
    writeAll(fd, &count, sizeof count);
    for (const auto& string : strings) {
        const uint32_t size = static_cast<uint32_t>(string.size());
        writeAll(fd, &size, sizeof size);
        writeAll(fd, string.data(), size);
    }
}

std::optional<std::vector<std::string>> readStrings(int fd)
{
    uint32_t count = 0;
    if (!readAll(fd, &count, sizeof count))
        return std::nullopt;
    std::vector<std::string> strings(count);
    for (auto& string : strings) {
        uint32_t size = 0;
        if (!readAll(fd, &size, sizeof size))
            return std::nullopt;
        string.resize(size);
        if (!readAll(fd, string.data(), size))
            return std::nullopt;
    }
    return strings;
}

// Starts the measured processes from a small process forked before the benchmark grows:
// Linux folds the memory peak of the process that execs into the new program's peak, so
// children started by the benchmark itself, grown by generating boards, would all report
// the benchmark's own peak resident size.
class Spawner {
public:
    static Spawner& instance()
    {
        static Spawner spawner;
        return spawner;
    }

    ChildResult run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    {
        writeStrings(m_requests, arguments);
        writeStrings(m_requests, environment);
        ChildResult result;
        if (!readAll(m_replies, &result, sizeof result))
            result.status = -1;
        return result;
    }

private:
    Spawner()
    {
        int requests[2];
        int replies[2];
        if (::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0) {
            std::perror("pipe2");
            std::exit(1);
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(requests[1]);
            ::close(replies[0]);
            for (;;) {
                auto arguments = readStrings(requests[0]);
                auto environment = arguments ? readStrings(requests[0]) : std::nullopt;
                if (!environment)
                    ::_exit(0);
                const ChildResult result = spawnAndWait(std::move(*arguments), std::move(*environment));
                if (!writeAll(replies[1], &result, sizeof result))
                    ::_exit(0);
            }
        }
        if (pid < 0) {
            std::perror("fork");
            std::exit(1);
        }
        ::close(requests[0]);
        ::close(replies[1]);
        m_requests = requests[1];
        m_replies = replies[0];
    }

    int m_requests = -1;
    int m_replies = -1;
};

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
    std::vector<std::string> argv { executable };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Spawner::instance().run(argv, environment);
}

void removeIndex()
{
    std::error_code error;
    std::filesystem::remove_all(cacheFolder().path() / "Tolvin", error);
}

// A change to the board made before each run, untimed.
using Edit = std::function<void()>;

void runProcess(benchmark::State& state, const std::string& executable, const std::vector<std::string>& arguments, IndexUse index = IndexUse::fresh,
    const Edit& edit = {})
{
    if (index == IndexUse::fresh)
        runChild(executable, arguments, index);
    long peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        if (index == IndexUse::none || edit) {
            state.PauseTiming();
            if (index == IndexUse::none)
                removeIndex();
            if (edit)
                edit();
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
    state.counters["child_cpu_ms"] = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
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

std::string cliExecutable()
{
    const char* other = std::getenv("TOLVIN_BENCH_CLI");
    return other && *other ? other : TOLVIN_CLI_EXECUTABLE;
}

void BM_TolvinVersion(benchmark::State& state)
{
    runProcess(state, cliExecutable(), { "version" });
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
    runProcess(state, cliExecutable(), commandFor(name, int(state.range(0))), index);
}

// The card the edit benchmarks change and read: a note with a markdown file of its own.
constexpr int editedCard = 243;

std::vector<std::string> readEditedCard(int cards)
{
    return agentCall(cards, "get_card_content", "{\"card_ids\":[\"" + generatedCardID(editedCard) + "\"]}");
}

void BM_ReadAfterCardEdit(benchmark::State& state)
{
    const int cards = int(state.range(0));
    const std::filesystem::path file = board(cards).path() / ("notes/" + std::to_string(editedCard) + ".md");
    std::string text = FileSystem::readFile(file);
    runProcess(state, cliExecutable(), readEditedCard(cards), IndexUse::fresh, [&] {
        text += "- one more line\n";
        FileSystem::writeFileAtomically(file, text);
    });
}

void BM_ReadAfterTitleEdit(benchmark::State& state)
{
    const GeneratedBoard& generated = board(int(state.range(0)));
    const std::string title = "\"Card " + std::to_string(editedCard) + "\"";
    const std::string edited = "\"Card " + std::to_string(editedCard) + " (edited)\"";
    const size_t at = generated.boardText().find(title);
    std::string text = generated.boardText();
    bool isEdited = false;
    runProcess(state, cliExecutable(), readEditedCard(int(state.range(0))), IndexUse::fresh, [&] {
        isEdited = !isEdited;
        text.replace(at, isEdited ? title.size() : edited.size(), isEdited ? edited : title);
        FileSystem::writeFileAtomically(generated.boardFile(), text);
    });
    FileSystem::writeFileAtomically(generated.boardFile(), generated.boardText());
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
    // The first call on 100,000 cards: what the index build holds at once.
    benchmark::RegisterBenchmark("BM_list_card_metadata/NoIndex", [](benchmark::State& state) {
        BM_Command(state, "list_card_metadata", IndexUse::none);
        state.SetLabel("goal: peak within 600 MB");
    })->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    for (const auto size : sizes) {
        benchmark::RegisterBenchmark("BM_get_card_content/AfterCardEdit", BM_ReadAfterCardEdit)->Arg(size)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_get_card_content/AfterTitleEdit", BM_ReadAfterTitleEdit)->Arg(size)->Unit(benchmark::kMillisecond)->UseRealTime();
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
    // Forked before any board is generated, while this process is still small.
    Spawner::instance();
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
