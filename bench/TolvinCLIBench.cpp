// Whole `tolvin` processes on a generated 10,000-card project, beside the two costs no
// tool call can avoid: starting a trivial process and parsing the board file with
// simdjson. Each process benchmark runs the program once per iteration and waits for it.
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace tolvin;

namespace {

constexpr int cardCount = 10'000;

std::string cardID(int n)
{
    char text[37];
    std::snprintf(text, sizeof text, "5C0FFEE0-0000-4000-8000-%012d", n);
    return text;
}

std::string sentence(int n, int words)
{
    static const char* vocabulary[] = { "launch", "pricing", "roadmap", "customer", "release", "design", "budget", "metrics", "growth", "sprint" };
    std::string text;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += ' ';
        text += vocabulary[(n * 7 + i * 3) % 10];
    }
    return text;
}

// Mixed kinds, every body inside the board file: notes, links and tables.
AnyCodableValue payload(int n)
{
    WorkspaceCardPayload typed = WorkspaceRichTextPayload { .markdown = "# Note " + std::to_string(n) + "\n\n" + sentence(n, 40) + "\n\n" + sentence(n + 1, 30) };
    if (n % 5 == 1)
        typed = WorkspaceLinkPayload { .url = "https://example.com/" + std::to_string(n), .note = sentence(n, 12), .summary = sentence(n, 20) };
    if (n % 5 == 2) {
        WorkspaceTablePayload table { .columns = { "Step", "Owner", "Status" } };
        for (int row = 0; row < 8; ++row)
            table.rows.push_back({ std::to_string(row), sentence(n + row, 2), row % 2 ? "done" : "open" });
        typed = std::move(table);
    }
    auto json = typed.toJSON();
    json.objectValue()->set("type", std::string(rawValue(typed.type())));
    return json;
}

class GeneratedProject {
public:
    GeneratedProject()
    {
        JsonArray entries;
        for (int n = 0; n < cardCount; ++n) {
            entries.push_back(JsonObject {
                { "id", cardID(n) },
                { "kindRawValue", std::string(rawValue(WorkspaceCardPayload::fromJSON(payload(n)).type())) },
                { "title", "Card " + std::to_string(n) },
                { "shadowEnabled", true },
                { "createdAt", "2026-01-05T09:00:00Z" },
                { "layout", JsonObject {
                    { "position", JsonObject { { "x", (n % 100) * 300 }, { "y", (n / 100) * 200 } } },
                    { "zIndex", n },
                    { "actualWidth", 240 },
                    { "actualHeight", 160 },
                } },
                { "payload", payload(n) },
            });
        }
        const AnyCodableValue board = JsonObject {
            { "version", 1 },
            { "projectId", "bench" },
            { "createdAt", "2026-01-05T09:00:00Z" },
            { "updatedAt", "2026-01-05T09:00:00Z" },
            { "uiState", JsonObject { { "backgroundStyle", "Dots" } } },
            { "entries", std::move(entries) },
        };
        FileSystem::createDirectories(m_folder.path() / ".tolvin");
        m_boardText = *board.jsonString();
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
