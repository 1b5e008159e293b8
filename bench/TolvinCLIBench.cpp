// Whole `tolvin` processes on a generated 10,000-card project, beside the two costs no
// tool call can avoid: starting a trivial process and parsing the board file with
// simdjson. Each process benchmark runs the program once per iteration and waits for it.
#include "GeneratedBoard.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>
#include <vector>

using namespace tolvin;

namespace {

constexpr int cardCount = 10'000;

std::string cardID(int n)
{
    return bench::generatedCardID(n);
}

class GeneratedProject {
public:
    GeneratedProject()
    {
        FileSystem::createDirectories(m_folder.path() / ".tolvin");
        m_boardText = bench::generatedBoardText(cardCount);
        FileSystem::writeFileAtomically(m_folder.path() / ".tolvin" / "workspace.json", m_boardText);
    }

    std::string path() const { return m_folder.path().string(); }
    const std::string& boardText() const { return m_boardText; }

private:
    TemporaryDirectory m_folder { "tolvin-cli-bench" };
    std::string m_boardText;
};

const GeneratedProject& project()
{
    static const GeneratedProject generated;
    return generated;
}

void runProcess(benchmark::State& state, const std::string& executable, const std::vector<std::string>& arguments)
{
    for (auto _ : state) {
        const auto result = Process::runToCompletion(ProcessOptions {
            .executable = executable,
            .arguments = arguments,
            .standardOutput = ProcessOutput::discard,
        });
        if (!result.status.isSuccess()) {
            state.SkipWithError(("process failed: " + result.standardError).c_str());
            return;
        }
    }
}

void BM_TrivialProcess(benchmark::State& state)
{
    runProcess(state, "/bin/true", {});
}
BENCHMARK(BM_TrivialProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimdjsonParseBoardFile(benchmark::State& state)
{
    const simdjson::padded_string padded(project().boardText());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element element;
        if (parser.parse(padded).get(element) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(element);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(padded.size()));
}
BENCHMARK(BM_SimdjsonParseBoardFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TolvinVersion(benchmark::State& state)
{
    runProcess(state, TOLVIN_CLI_EXECUTABLE, { "version" });
}
BENCHMARK(BM_TolvinVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TolvinAgentListTools(benchmark::State& state)
{
    runProcess(state, TOLVIN_CLI_EXECUTABLE, { "agent", "list-tools", "--project", project().path() });
}
BENCHMARK(BM_TolvinAgentListTools)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TolvinAgentCallGetCardContent(benchmark::State& state)
{
    runProcess(state, TOLVIN_CLI_EXECUTABLE,
        { "agent", "call", "get_card_content", "--project", project().path(), "--args-json", "{\"card_ids\":[\"" + cardID(4242) + "\"]}" });
}
BENCHMARK(BM_TolvinAgentCallGetCardContent)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
