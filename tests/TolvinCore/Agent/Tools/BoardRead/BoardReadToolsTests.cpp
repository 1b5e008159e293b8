// The four board read tools, called through a tool registry on a fixture board.
#include "Agent/AgentError.hpp"
#include "Agent/AgentToolRegistry.hpp"
#include "Agent/Tools/BoardRead/BoardWorkspaceTools.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

#include "support/GoldenFile.hpp"
#include "TolvinCore/Agent/Workspace/Toolkit/WorkspaceCardToolkitTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::fixturePath;
using tolvin::testing::makeCard;

namespace {

// Only list_card_metadata receives this folder. The test with a degraded board passes no folder
// and then expects null deep links.
const std::filesystem::path projectFolder = "/projects/launch board";

// The board holds ten cards. Their IDs, their order and their text are written into the tests and
// the golden transcript below, so a change to board.json has to be carried over to those.
std::vector<WorkspaceCard> fixtureBoard()
{
    const auto text = FileSystem::readFileIfExists(fixturePath("Agent/BoardReadTools/board.json"));
    return decodeJSON<std::vector<WorkspaceCard>>(*text);
}

// An error that belongs to a file and not to a card, hence the empty card ID. Whether it makes the
// board "error" or only "degraded" depends on whether other cards were loaded.
WorkspaceCompileDiagnostic parseFailure()
{
    return {
        .severity = WorkspaceCompileSeverity::error,
        .code = "parse.card",
        .message = "Card content could not be read.",
        .path = "notes/broken.md",
        .cardID = std::nullopt,
        .hint = "Repair the file.",
        .owner = WorkspaceCompileDiagnosticOwner::user,
        .actionability = WorkspaceCompileDiagnosticActionability::fixable,
    };
}

// The registry a command-line run builds: the four read tools over one board load.
std::unique_ptr<AgentToolRegistry> boardRegistry(const std::vector<WorkspaceCard>& cards,
    std::vector<WorkspaceCompileDiagnostic> diagnostics = {}, std::optional<std::filesystem::path> project = projectFolder)
{
    // Callers pass temporary boards such as matchingBoard(30) and use the registry afterwards, so
    // the tools must not rely on the argument outliving this call. The diagnostics go to the
    // metadata tool alone, which is why they can be moved.
    auto registry = std::make_unique<AgentToolRegistry>();
    registry->registerTool(std::make_shared<BoardSearchCardsTool>(cards));
    registry->registerTool(std::make_shared<BoardSearchInCardTool>(cards));
    registry->registerTool(std::make_shared<BoardGetCardContentTool>(cards));
    registry->registerTool(std::make_shared<BoardListCardMetadataTool>(cards, std::move(diagnostics), project));
    return registry;
}

// Calls tools by name with JSON text, as the registry would be used. Tests on the fixture board go
// through m_registry; tests that need their own cards build a registry and pass it to the static
// overload of call().
class BoardReadTools : public ::testing::Test {
protected:
    AnyCodableValue call(std::string_view tool, std::string_view input) { return call(*m_registry, tool, input); }

    // Parses the input, looks the tool up and runs it in an isolated context. Exceptions from the
    // tool pass through untouched, which invalidPlan() and the decoding checks depend on.
    static AnyCodableValue call(const AgentToolRegistry& registry, std::string_view tool, std::string_view input)
    {
        auto found = registry.tool(tool);
        EXPECT_TRUE(found) << tool;
        return found->run(AnyCodableValue::parse(input), AgentToolContext::forIsolatedCall(), {});
    }

    // The message of the AgentError the call throws.
    std::string invalidPlan(std::string_view tool, std::string_view input)
    {
        // Only AgentError is caught. A DecodingError passes through and fails the test, so a
        // refused plan and unreadable input cannot be mistaken for each other.
        try {
            call(tool, input);
        } catch (const AgentError& error) {
            EXPECT_EQ(error.kind(), AgentError::Kind::invalidPlan);
            return error.what();
        }
        // Reached when the call returns normally. The empty string then also fails the caller's
        // comparison with the expected message.
        ADD_FAILURE() << "no AgentError";
        return {};
    }

    // Keeps the order of the results and any repeated ID, so callers can check both ranking and
    // duplicates.
    std::vector<std::string> ids(const AnyCodableValue& output)
    {
        std::vector<std::string> result;
        for (const auto& item : *output["results"]->arrayValue())
            result.push_back(*item["card_id"]->stringValue());
        return result;
    }

    // Must stay declared before m_registry, whose initializer reads it; members are initialized in
    // declaration order.
    const std::vector<WorkspaceCard> m_cards = fixtureBoard();
    std::unique_ptr<AgentToolRegistry> m_registry = boardRegistry(m_cards, {}, projectFolder);
};

TEST_F(BoardReadTools, AnswerTheFixtureBoard)
{
    struct Call {
        const char* tool;
        const char* input;
    };
    // The order of the calls is the order of the transcript. Besides plain searches they cover a
    // capitalized scope, an unknown card ID among real ones, summaries cut to 20 characters, and
    // type-specific options for item, table, html and chat cards.
    const Call calls[] = {
        { "search_cards", R"({"query":"pricing launch"})" },
        { "search_cards", R"({"query":"Launch", "scope":"Selection", "top_k":2, "expansion_level":2, "max_chars_per_card":10})" },
        { "search_in_card",
            R"({"query":"launch may","card_ids":["22222222-2222-4222-8222-222222222222","44444444-4444-4444-8444-444444444444","nope"],"max_snippets_per_card":2})" },
        { "get_card_content", R"({"mode":"summary","max_chars_per_card":20})" },
        { "get_card_content",
            R"({"card_ids":["11111111-1111-4111-8111-111111111111","33333333-3333-4333-8333-333333333333"],"mode":"type_specific",)"
            R"("type_options":{"item":{"fields":["url","row_items","hidden_row_items","primary_image"],"max_items":2},)"
            R"("table":{"row_filter":{"column":"status","match":"open"},"find":{"match":"ana"},"cell":{"row_index":3,"column_index":8}}}})" },
        { "get_card_content",
            R"({"card_ids":["88888888-8888-4888-8888-888888888888","66666666-6666-4666-8666-666666666666","44444444-4444-4444-8444-444444444444"],)"
            R"("mode":"type_specific","type_options":{"html":{"source_range":{"start":0,"end":10}},"chat":{"last_n":2}}})" },
        { "list_card_metadata", R"({})" },
    };
    // Each entry stores the input beside the output, so the golden file can be read without this
    // source.
    JsonArray transcript;
    for (const auto& c : calls) {
        transcript.push_back(JsonObject {
            { "tool", c.tool },
            { "input", AnyCodableValue::parse(c.input) },
            { "output", call(c.tool, c.input) },
        });
    }
    // The transcript is compared as one text, so a change in any tool's output, or in the order of
    // the calls, means updating the golden file.
    tolvin::testing::expectMatchesGolden(*AnyCodableValue(transcript).jsonString() + "\n", "Agent/BoardReadTools/transcript.json");
}

TEST_F(BoardReadTools, SpecsAreRegisteredByName)
{
    const auto catalog = m_registry->catalog();
    ASSERT_EQ(catalog.size(), 4u);
    // All four tools are marked as able to run in parallel.
    for (const char* name : { "get_card_content", "list_card_metadata", "search_cards", "search_in_card" })
        EXPECT_EQ(m_registry->spec(name)->execution, AgentToolExecutionMode::parallel) << name;
    // Only the sizes are compared: an edit to the notes that changes their length, or an added
    // example, must update these numbers, while an edit that keeps the size goes unnoticed.
    EXPECT_EQ(m_registry->spec("get_card_content")->notes->size(), 1099u);
    EXPECT_EQ(m_registry->spec("get_card_content")->examples->size(), 11u);
    // The board-only contract must be registered, in line with the tool's refusal of the selection
    // scope.
    EXPECT_EQ(m_registry->spec("list_card_metadata"), WorkspaceRuntimeToolContracts::listCardMetadataBoardOnlySpec());
    const auto search = *m_registry->spec("search_cards");
    // With the second flag set the keys come out in alphabetical order. The score test passes
    // false there and gets card_id, type, title instead. Only "query" is required.
    EXPECT_EQ(search.inputSchema->serialized({ false, true, false }),
        R"({"properties":{"expansion_level":{"type":"integer"},"include_full_context":{"type":"boolean"},"max_chars_per_card":{"type":"integer"},)"
        R"("max_snippets_per_card":{"type":"integer"},"query":{"type":"string"},"scope":{"type":"string"},"top_k":{"type":"integer"}},"required":["query"],"type":"object"})");
}

// Every card of this board matches "item" equally, in its title.
std::vector<WorkspaceCard> matchingBoard(int count)
{
    std::vector<WorkspaceCard> cards;
    // The number ends up in both the title and the card ID. The text of 5,000 characters is longer
    // than the largest context the search returns, 4,000, so every limit below really cuts
    // something off.
    for (int i = 1; i <= count; ++i)
        cards.push_back(makeCard(WorkspaceRichTextPayload { .markdown = std::string(5000, 'x') }, "item " + std::to_string(i), std::nullopt, i));
    return cards;
}

TEST_F(BoardReadTools, SearchCardsLimitsAndExpansion)
{
    const auto registry = boardRegistry(matchingBoard(30));
    // The extra text is spliced in before the closing brace, so it has to start with a comma or be
    // empty.
    auto search = [&](const std::string& extra) { return call(*registry, "search_cards", R"({"query":"item")" + extra + "}"); };
    auto count = [](const AnyCodableValue& output) { return output["results"]->arrayValue()->size(); };

    // All 30 cards match, so the count shows the limit alone: 6 by default, and top_k is held
    // between 1 and 25, which turns 100 into 25 and both 0 and -4 into 1.
    EXPECT_EQ(count(search("")), 6u);
    EXPECT_EQ(count(search(R"(,"top_k":100)")), 25u);
    EXPECT_EQ(count(search(R"(,"top_k":0)")), 1u);
    EXPECT_EQ(count(search(R"(,"top_k":-4)")), 1u);
    // A negative expansion level counts as no expansion. Without top_k, level 2 gives 14 results
    // and level 3 gives 18.
    EXPECT_EQ(count(search(R"(,"expansion_level":-9)")), 6u);
    EXPECT_EQ(count(search(R"(,"expansion_level":3)")), 18u);

    // Expansion level 2 adds the full context even though the input explicitly turns it off.
    const auto expanded = search(R"(,"expansion_level":2,"include_full_context":false)");
    ASSERT_EQ(count(expanded), 14u);
    const auto& first = (*expanded["results"]->arrayValue())[0];
    EXPECT_EQ(first["snippets"]->arrayValue()->size(), 2u); // the card has two chunks
    EXPECT_EQ(*first["score"], AnyCodableValue(1));
    EXPECT_EQ(first["full_context"]->stringValue()->size(), 3200u - 1 + 3); // 3,199 characters and "…" (3 bytes)

    // Measures the first result's context in bytes. The closing ellipsis takes one character of
    // the limit but three bytes, hence the "+ 3" in the sums below.
    auto contextSize = [&](const std::string& extra) {
        const auto output = search(R"(,"include_full_context":true)" + extra);
        return (*output["results"]->arrayValue())[0]["full_context"]->stringValue()->size();
    };
    // The limit per card is held between 400 and 4,000 characters: 100 is raised to 400, giving
    // 399 characters and the ellipsis, and 10,000 is lowered to 4,000. Expansion level 3 does not
    // lift that ceiling.
    EXPECT_EQ(contextSize(R"(,"max_chars_per_card":100)"), 399u + 3);
    EXPECT_EQ(contextSize(R"(,"max_chars_per_card":10000)"), 3999u + 3);
    EXPECT_EQ(contextSize(R"(,"max_chars_per_card":10000,"expansion_level":3)"), 3999u + 3);
    // Without expansion or an explicit request the key is missing altogether.
    EXPECT_FALSE(search("")["results"]->arrayValue()->front()["full_context"]);

    // Integers at the limits saturate instead of overflowing.
    const auto extreme = search(R"(,"top_k":9223372036854775807,"max_snippets_per_card":9223372036854775807,)"
                                R"("max_chars_per_card":9223372036854775807,"expansion_level":9223372036854775807)");
    EXPECT_EQ(count(extreme), 25u);
    EXPECT_EQ(count(search(R"(,"top_k":-9223372036854775808,"max_chars_per_card":-9223372036854775808)")), 1u);
}

TEST_F(BoardReadTools, SearchScoresAndOrder)
{
    // The query below splits into alpha, beta and gamma, and a score is the share of these tokens
    // a card contains. Third and Fourth hold two of three, First holds one, Fifth holds one
    // through its URL, and Second holds none and is dropped.
    const std::vector<WorkspaceCard> cards {
        makeCard(WorkspaceRichTextPayload { .markdown = "alpha" }, "First", std::nullopt, 1),
        makeCard(WorkspaceRichTextPayload { .markdown = "Party plans" }, "Second", std::nullopt, 2),
        makeCard(WorkspaceRichTextPayload { .markdown = "beta gamma" }, "Third", std::nullopt, 3),
        makeCard(WorkspaceRichTextPayload { .markdown = "alpha, beta!" }, "Fourth", std::nullopt, 4),
        makeCard(WorkspaceLinkPayload { .url = "https://beta.example" }, "Fifth", "Linked", 5),
    };
    const auto registry = boardRegistry(cards);
    const auto output = call(*registry, "search_cards", R"({"query":"Alpha beta-gamma"})");
    const auto& results = *output["results"]->arrayValue();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(*results[0]["title"]->stringValue(), "Third");
    // This is two thirds in single precision, widened to double. A score worked out in double
    // precision would print differently and fail.
    EXPECT_EQ(*results[0]["score"], AnyCodableValue(0.6666666865348816));
    // Equal scores keep board order.
    EXPECT_EQ(*results[1]["title"]->stringValue(), "Fourth");
    EXPECT_EQ(*results[2]["title"]->stringValue(), "First");
    EXPECT_EQ(*results[2]["score"], AnyCodableValue(0.3333333432674408));
    // The title is listed as a snippet although it does not match, after the paragraph that does.
    // The card has no summary, so that key is left out.
    EXPECT_EQ(results[2].serialized({ false, false, false }),
        R"({"card_id":"00000000-0000-4000-8000-000000000001","type":"richText","title":"First","score":0.3333333432674408,"snippets":["Paragraph 1: alpha","Title: First"]})");
    // A link card is reported under the type "item".
    EXPECT_EQ(*results[3]["type"]->stringValue(), "item");
    EXPECT_EQ(*results[3]["summary"]->stringValue(), "Linked");

    // Substrings count, case is ignored, repeated tokens count twice.
    EXPECT_EQ(*call(*registry, "search_cards", R"({"query":"ART"})")["results"]->arrayValue()->front()["title"]->stringValue(), "Second");
    // The tokens are alpha, alpha and zeta. The repeated one counts twice, so a card with alpha
    // scores two of three, not one of two.
    EXPECT_EQ(*call(*registry, "search_cards", R"({"query":"alpha alpha zeta"})")["results"]->arrayValue()->front()["score"],
        AnyCodableValue(0.6666666865348816));

    // Single letters are dropped as tokens; otherwise "a" would match inside "alpha". A query left
    // without tokens finds nothing, yet total_cards still counts the board.
    const auto none = call(*registry, "search_cards", R"({"query":"a !! b"})");
    EXPECT_TRUE(none["results"]->arrayValue()->empty());
    EXPECT_EQ(*none["total_cards"], AnyCodableValue(5));
}

TEST_F(BoardReadTools, RefuseBlankQueriesAndBadInput)
{
    // The raw string holds JSON escapes, so the tool sees a space, a line feed and a tab, which
    // together count as blank.
    EXPECT_EQ(invalidPlan("search_cards", R"({"query":" \n\t"})"), "Invalid plan: search_cards query must be non-empty.");
    EXPECT_EQ(invalidPlan("search_in_card", R"({"query":"  ","card_ids":["nope"]})"), "Invalid plan: search_in_card query must be non-empty.");
    // The scope is recognized in any casing, and giving card_ids does not rescue a selection scope
    // here. The search and content tools accept "Selection" instead.
    EXPECT_EQ(invalidPlan("list_card_metadata", R"({"scope":"SeLeCtion","card_ids":["x"]})"),
        "Invalid plan: list_card_metadata on the current project snapshot supports only scope='board' (or explicit card_ids). "
        "scope='selection' requires the live runtime.");

    // Returns the path to the offending value, which shows that the error points at the right key
    // and not merely that reading failed.
    auto decodeFailure = [&](std::string_view tool, std::string_view input) {
        try {
            call(tool, input);
        } catch (const DecodingError& error) {
            return error.codingPathText();
        }
        ADD_FAILURE() << input;
        return std::string();
    };
    EXPECT_EQ(decodeFailure("search_cards", R"({"top_k":3})"), "query");
    EXPECT_EQ(decodeFailure("search_cards", R"({"query":"x","top_k":"3"})"), "top_k");
    // A fault inside an array is reported with its index, counted from zero.
    EXPECT_EQ(decodeFailure("search_in_card", R"({"query":"x","card_ids":[1]})"), "card_ids.Index 0");
    // The mode must be the raw value "type_specific". An unknown card type under type_options is
    // refused too, not skipped.
    EXPECT_EQ(decodeFailure("get_card_content", R"({"mode":"typeSpecific"})"), "mode");
    EXPECT_EQ(decodeFailure("get_card_content", R"({"type_options":{"link":{"fields":["url"]}}})"), "type_options.link");
    EXPECT_EQ(decodeFailure("list_card_metadata", R"({"max_cards":1.5})"), "max_cards");
}

TEST_F(BoardReadTools, SearchInCardPicksCardsById)
{
    const std::string chat = "44444444-4444-4444-8444-444444444444";
    // A card asked for twice is answered twice, in the order of the request, and the unknown ID
    // goes to not_found. A snippet limit of 0 is raised to 1.
    const auto repeated = call("search_in_card", R"({"query":"launch","card_ids":[")" + chat + R"(","NOPE",")" + chat + R"("],"max_snippets_per_card":0})");
    EXPECT_EQ(ids(repeated), (std::vector<std::string> { chat, chat }));
    EXPECT_EQ(*repeated["not_found"], AnyCodableValue(JsonArray { "NOPE" }));
    // Counts the whole board, not the cards that were asked for.
    EXPECT_EQ(*repeated["total_cards"], AnyCodableValue(10));
    EXPECT_EQ((*repeated["results"]->arrayValue())[0]["snippets"]->arrayValue()->size(), 1u);

    // An empty list of IDs means the whole board, of which six cards match.
    const auto all = call("search_in_card", R"({"query":"launch","card_ids":[],"max_snippets_per_card":50})");
    EXPECT_EQ(ids(all).size(), 6u);
    // The link card comes first (every match scores 1, so board order decides) and lists
    // all eight of its chunks, the ones without a match last.
    const auto& linkSnippets = *(*all["results"]->arrayValue())[0]["snippets"]->arrayValue();
    EXPECT_EQ(linkSnippets.size(), 8u);
    EXPECT_EQ(*linkSnippets.front()["label"], AnyCodableValue("Note"));
    EXPECT_EQ(*linkSnippets.back()["score"], AnyCodableValue(0));

    // A negative max_cards is raised to 1, so it neither fails nor lifts the limit.
    EXPECT_EQ(ids(call("search_in_card", R"({"query":"launch","max_cards":-2})")).size(), 1u);
    // "?" is not blank and passes the query check, but it yields no tokens. Unknown IDs are still
    // reported although nothing is searched.
    const auto noTokens = call("search_in_card", R"({"query":"?","card_ids":["x"]})");
    EXPECT_TRUE(noTokens["results"]->arrayValue()->empty());
    EXPECT_EQ(*noTokens["not_found"], AnyCodableValue(JsonArray { "x" }));
}

TEST_F(BoardReadTools, GetCardContentBudgetsAndSelection)
{
    const std::string note = "22222222-2222-4222-8222-222222222222";
    auto text = [&](const std::string& extra) {
        const auto output = call("get_card_content", R"({"card_ids":[")" + note + R"("])" + extra + "}");
        const AnyCodableValue& content = *(*output["results"]->arrayValue())[0]["content"];
        return *content["text"]->stringValue();
    };
    const std::string whole = "Meeting notes\nLaunch is planned for May.\n\nPricing still open: Pro or Team?\nAsk finance.\n\nParty plans after the launch.";
    EXPECT_EQ(text(""), whole);
    // max_chars wins over max_chars_per_card. The ellipsis counts towards the limit, so 20 leaves
    // 19 characters of the note and 5 leaves 4.
    EXPECT_EQ(text(R"(,"max_chars":20,"max_chars_per_card":5)"), whole.substr(0, 19) + "\u2026");
    EXPECT_EQ(text(R"(,"max_chars_per_card":5)"), whole.substr(0, 4) + "\u2026");
    // A max_chars of 0 means no limit; it does not fall back to the 5 given per card.
    EXPECT_EQ(text(R"(,"max_chars":0,"max_chars_per_card":5)"), whole);

    // IDs match in any casing and come back as the board spells them. A max_cards of 0 still
    // returns one card, and the scope is echoed as written while the board is what gets used.
    const auto lower = call("get_card_content", R"({"card_ids":["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa","missing"],"max_cards":0,"scope":"Selection"})");
    EXPECT_EQ(ids(lower), std::vector<std::string> { "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA" });
    EXPECT_EQ(*lower["not_found"], AnyCodableValue(JsonArray { "missing" }));
    EXPECT_EQ(*lower["scope_requested"], AnyCodableValue("Selection"));
    EXPECT_EQ(*lower["scope_used"], AnyCodableValue("board"));
    EXPECT_FALSE((*lower["results"]->arrayValue())[0]["summary"]);
    EXPECT_EQ(ids(call("get_card_content", R"({"max_cards":3})")).size(), 3u);
    EXPECT_EQ(ids(call("get_card_content", R"({})")).size(), 10u);

    const auto empty = boardRegistry({});
    // On an empty board every requested ID is reported as not found, and the call still succeeds.
    const auto nothing = call(*empty, "get_card_content", R"({"card_ids":["a","b"]})");
    EXPECT_EQ(nothing.serialized({ false, true, false }),
        R"({"not_found":["a","b"],"results":[],"scope_label":"Board","scope_requested":"board","scope_used":"board","total_cards":0})");
}

TEST_F(BoardReadTools, ListCardMetadataHealthAndOwnership)
{
    // Returns the status for one mix of cards and load errors. In passing it checks that "BOARD"
    // is reported in lower case, unlike get_card_content, which echoes the scope as given.
    auto health = [](const std::vector<WorkspaceCard>& cards, std::vector<WorkspaceCompileDiagnostic> diagnostics) {
        const auto registry = boardRegistry(cards, std::move(diagnostics));
        const auto output = call(*registry, "list_card_metadata", R"({"scope":"BOARD"})");
        EXPECT_EQ(*output["scope_requested"], AnyCodableValue("board"));
        return *(*output["board_health"])["status"]->stringValue();
    };
    // The status follows from two questions, whether cards loaded and whether errors occurred:
    // neither is "empty", errors alone are "error", cards alone are "ok", and both together are
    // "degraded".
    EXPECT_EQ(health({}, {}), "empty");
    EXPECT_EQ(health({}, { parseFailure() }), "error");
    EXPECT_EQ(health(m_cards, {}), "ok");
    EXPECT_EQ(health(m_cards, { parseFailure(), parseFailure() }), "degraded");

    const auto degraded = boardRegistry(m_cards, { parseFailure() }, std::nullopt);
    const auto output = call(*degraded, "list_card_metadata", R"({"scope":"auto","card_ids":["55555555-5555-4555-8555-555555555555","44444444-4444-4444-8444-444444444444"]})");
    EXPECT_EQ(*output["scope_requested"], AnyCodableValue("auto"));
    EXPECT_EQ(*(*output["board_health"])["load_error_count"], AnyCodableValue(1));
    EXPECT_EQ(*(*output["board_health"])["load_diagnostics"], AnyCodableValue(JsonArray { parseFailure().toJSON() }));
    const auto& results = *output["results"]->arrayValue();
    // Stops here if a card is missing, because the lines below index into the results.
    ASSERT_EQ(results.size(), 2u);
    // Without a project folder the key stays in the output with a null value; it is not left out.
    EXPECT_TRUE(results[0]["deep_link_url"]->isNull());
    // The first card belongs to the runtime and is read-only. The second, the chat card, may be
    // changed through tools only.
    EXPECT_EQ(*results[0]["owner"], AnyCodableValue("runtime"));
    EXPECT_EQ(*results[0]["runtime_managed"], AnyCodableValue(true));
    EXPECT_EQ(*results[0]["edit_policy"], AnyCodableValue("read_only"));
    EXPECT_EQ(*results[1]["edit_policy"], AnyCodableValue("tool_only"));
    EXPECT_EQ(ids(call(*degraded, "list_card_metadata", R"({"max_cards":0})")).size(), 1u);
}

} // namespace
