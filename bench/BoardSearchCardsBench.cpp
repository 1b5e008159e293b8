// search_cards over a generated board of 10,000 cards of mixed kinds: every call cuts
// every card into chunks and scores each chunk, so this is the tool's whole cost.
#include "Agent/Tools/BoardIndex/BoardIndex.hpp"
#include "Agent/Tools/BoardRead/BoardSearchCardsTool.hpp"
#include "GeneratedBoard.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace tolvin;

namespace {

// Texts pick from this list by index modulo its size, so adding, removing or reordering a word
// changes the whole generated board. "naïve" and "débat" are also in the accented query below.
constexpr std::array words {
    "launch", "pricing", "team", "roadmap", "customer", "billing", "release", "design", "review", "budget", "marketing", "support",
    "onboarding", "metrics", "growth", "feedback", "sprint", "backlog", "invoice", "partner", "research", "prototype", "landing",
    "contract", "retention", "churn", "analytics", "security", "compliance", "hiring", "débat", "naïve", "Überblick", "статус",
};

// A fixed pseudo-random sequence, so every run searches the same board.
class Words {
public:
    // Joins count words with single spaces, and a count of 0 gives an empty string. The state
    // moves on once per word, so a text depends on how many words were drawn before it.
    std::string next(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // The unsigned multiplication wraps modulo 2^64, which is the generator's modulus.
            m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
            if (i > 0)
                text += ' ';
            // The low bits of such a generator repeat after short cycles, so the shift drops 33 of
            // them before the modulo.
            text += words[(m_state >> 33) % words.size()];
        }
        return text;
    }

private:
    uint64_t m_state = 42;
};

Uuid benchCardID(int n)
{
    // A UUID in text form has 36 characters (8-4-4-4-12 and four hyphens), plus the terminating
    // null.
    char text[37];
    // Pads n with zeros to twelve digits, so 42 ends in 000000000042. A negative n would put a
    // minus sign among the digits.
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::fromString(text);
}

WorkspaceCardPayload generatedPayload(int n, Words& text)
{
    // Of every 20 cards, 4 are links, 3 tables, 2 chats, 8 rich text, and HTML, image and folder
    // get one each. With 10,000 cards that makes 2,000 links and 1,500 tables.
    switch (n % 20) {
    case 0:
    case 1:
    case 2:
    case 3: {
        WorkspaceLinkPayload link { .url = "https://example.com/" + text.next(1) + "/" + std::to_string(n), .note = text.next(30), .summary = text.next(12) };
        for (int i = 0; i < 4; ++i)
            link.rowItems.emplace_back(text.next(1), text.next(3));
        return link;
    }
    case 4:
    case 5:
    case 6: {
        WorkspaceTablePayload table { .columns = { "ID", "Title", "Status", "Owner", "Due", "Notes", "Priority", "Estimate" } };
        for (int row = 0; row < 20; ++row) {
            std::vector<std::string> cells { "T-" + std::to_string(row) };
            // Starts at 1 because the ID cell is already there. Column 5, Notes, gets eight words
            // and the others one, so each row has as many cells as there are columns.
            for (int c = 1; c < 8; ++c)
                cells.push_back(text.next(c == 5 ? 8 : 1));
            table.rows.push_back(std::move(cells));
        }
        return table;
    }
    case 7:
    case 8: {
        WorkspaceChatPayload chat;
        for (int i = 0; i < 12; ++i)
            chat.messages.push_back({ i % 2 ? "assistant" : "user", text.next(25) });
        return chat;
    }
    case 9:
        return WorkspaceHTMLPayload { .html = "<div class=\"card\">" + text.next(60) + "</div>", .css = ".card { color: red; }", .js = "render();" };
    case 10:
        return WorkspaceImagePayload { .url = "https://cdn.example.com/" + std::to_string(n) + ".png", .summary = text.next(8) };
    case 11:
        return WorkspaceFolderPayload { .summary = text.next(6), .layout = "grid", .nodeRole = "group" };
    default: {
        std::string markdown;
        for (int paragraph = 0; paragraph < 4; ++paragraph)
            markdown += text.next(40) + "\n" + text.next(20) + "\n\n";
        return WorkspaceRichTextPayload { .markdown = markdown };
    }
    }
}

std::vector<WorkspaceCard> generatedBoard(int count)
{
    // One generator serves the whole board, so each card continues the sequence where the previous
    // one stopped.
    Words text;
    std::vector<WorkspaceCard> cards;
    cards.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        WorkspaceCardPayload payload = generatedPayload(n, text);
        // Initializers run in the order written, so the type is read from the payload before the
        // last one moves it away.
        cards.push_back(WorkspaceCard {
            .id = benchCardID(n),
            .parentID = std::nullopt,
            .title = text.next(3),
            .type = payload.type(),
            .summary = std::nullopt,
            .isLoading = false,
            .payload = std::move(payload),
        });
    }
    return cards;
}

void searchCards(benchmark::State& state, const char* query)
{
    // Building the board and the tool comes before the loop, so neither is timed.
    BoardSearchCardsTool tool(generatedBoard(10'000));
    const AnyCodableValue input = JsonObject { { "query", query }, { "top_k", 10 } };
    const auto context = AgentToolContext::forIsolatedCall();
    size_t results = 0;
    for (auto _ : state) {
        const auto output = tool.run(input, context, {});
        results = output["results"]->arrayValue()->size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = static_cast<double>(results);
    state.counters["cards"] = 10'000;
}

// The same call over the cards of a generated 10,000-card project answered from its board
// index: chunks come cut and folded from the mapped file.
void searchIndexedCards(benchmark::State& state, const char* query)
{
    const bench::GeneratedBoard project(10'000);
    const TemporaryDirectory cache("tolvin-bench-cache");
    const EnvironmentMap environment { { "XDG_CACHE_HOME", cache.path().string() } };
    const auto settings = BoardIndexSettings::fromEnvironment(environment);
    (void)BoardIndex::load(project.path(), settings);
    // The load above is made only for its effect on the cache. This second one has to report that
    // it came from the index, or the benchmark is skipped with an error.
    const IndexedBoard board = BoardIndex::load(project.path(), settings);
    if (!board.fromIndex)
        state.SkipWithError("the index was not used");
    BoardSearchCardsTool tool(board.cards);
    const AnyCodableValue input = JsonObject { { "query", query }, { "top_k", 10 } };
    const auto context = AgentToolContext::forIsolatedCall();
    size_t results = 0;
    // After SkipWithError this loop runs no iterations, and the results counter stays 0.
    for (auto _ : state) {
        const auto output = tool.run(input, context, {});
        results = output["results"]->arrayValue()->size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = static_cast<double>(results);
    state.counters["cards"] = double(board.cards->size());
}

// Uses the same query as the next line, so the indexed and generated boards can be compared
// directly.
BENCHMARK_CAPTURE(searchIndexedCards, TwoWords, "pricing roadmap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchCards, TwoWords, "pricing roadmap")->Unit(benchmark::kMillisecond);
// "status" is not in the word list. On this board it occurs only as the Status column heading of
// the tables.
BENCHMARK_CAPTURE(searchCards, FourWordsWithAccents, "launch naïve débat status")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
