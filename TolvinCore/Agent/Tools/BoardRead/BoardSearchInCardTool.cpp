/*
 * Searches the cards named by id, or the whole board when no ids are given, and returns scored
 * snippets for each card that matches. A call picks the cards through filterCards, ranks the
 * chunks of each one, drops cards whose best chunk scores 0, and only then sorts the cards and
 * cuts the list to the card limit. Unlike `search_cards`, it ranks the chunks of every picked card
 * one after another, and its limits have a lower bound but no upper one.
 */
#include "Agent/Tools/BoardRead/BoardSearchInCardTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/BoardRead/BoardReadToolSupport.hpp"
#include "Agent/Workspace/Toolkit/AgentInterfaceCardType.hpp"
#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Agent/ContractSchemaText.hpp"

#include <algorithm>

namespace tolvin {

namespace {

using Support = BoardReadToolSupport;

// Only the query is required. Absent and empty card_ids mean the same, because filterCards takes
// both as the whole board.
struct Request {
    std::string query {};
    std::optional<std::string> scope {};
    std::optional<std::vector<std::string>> cardIds {};
    std::optional<int64_t> maxCards {};
    std::optional<int64_t> maxSnippetsPerCard {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("query", query)
            .encodeIfPresent("scope", scope)
            .encodeIfPresent("card_ids", cardIds)
            .encodeIfPresent("max_cards", maxCards)
            .encodeIfPresent("max_snippets_per_card", maxSnippetsPerCard)
            .finish();
    }

    // The designated initializers must follow the order in which the fields are declared.
    static Request fromJSON(const AnyCodableValue& json)
    {
        const JsonKeyedReader reader(json);
        return {
            .query = reader.decode<std::string>("query"),
            .scope = reader.decodeIfPresent<std::string>("scope"),
            .cardIds = reader.decodeIfPresent<std::vector<std::string>>("card_ids"),
            .maxCards = reader.decodeIfPresent<int64_t>("max_cards"),
            .maxSnippetsPerCard = reader.decodeIfPresent<int64_t>("max_snippets_per_card"),
        };
    }
};

// One chunk in the answer. Label, text and score stay separate, so a reader can tell a matching
// snippet from one that merely filled up the limit with score 0.
struct SearchSnippet {
    std::string label;
    std::string text;
    double score = 0;

    AnyCodableValue toJSON() const { return JsonKeyedWriter().encode("label", label).encode("text", text).encode("score", score).finish(); }
};

// One matching card. The id and type keep their native form until toJSON, and run fills the fields
// by position, so their order matters.
struct SearchItem {
    Uuid id;
    WorkspaceCardType type;
    std::string title;
    float bestScore = 0;
    std::vector<SearchSnippet> snippets;

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("card_id", id.uppercaseString())
            .encode("type", AgentInterfaceCardType::name(type))
            .encode("title", title)
            .encode("best_score", static_cast<double>(bestScore))
            .encode("snippets", Support::jsonArray(snippets))
            .finish();
    }
};

AnyCodableValue inputSchema()
{
    return ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "query": { "type": "string" },
            "scope": { "type": "string" },
            "card_ids": { "type": "array", "items": { "type": "string" } },
            "max_cards": { "type": "integer" },
            "max_snippets_per_card": { "type": "integer" }
        },
        "required": ["query"]
    })json");
}

// The results are described only as an array; the shape of an entry is set by the toJSON of
// SearchItem and SearchSnippet.
AnyCodableValue outputSchema()
{
    return ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "scope_requested": { "type": "string" },
            "scope_used": { "type": "string" },
            "scope_label": { "type": "string" },
            "total_cards": { "type": "integer" },
            "results": { "type": "array" },
            "not_found": { "type": "array" }
        },
        "required": ["scope_requested", "scope_used", "scope_label", "total_cards", "results", "not_found"]
    })json");
}

} // namespace

BoardSearchInCardTool::BoardSearchInCardTool(std::vector<WorkspaceCard> cards)
    : BoardSearchInCardTool(std::make_shared<const WorkspaceCardList>(std::move(cards)))
{
}

// Calls share nothing but the spec and the card list, and run changes neither, which is what the
// parallel mode relies on.
BoardSearchInCardTool::BoardSearchInCardTool(std::shared_ptr<const WorkspaceBoardCards> cards)
    : m_spec {
        .name = "search_in_card",
        .summary = "Search for text within cards.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = JsonArray {
            JsonObject { { "query", "release date" }, { "max_cards", 3 }, { "max_snippets_per_card", 2 } },
        },
        .notes = "Returns labeled snippets with scores.",
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_cards(std::move(cards))
{
}

AnyCodableValue BoardSearchInCardTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    const std::string query = cardtext::trimmed(request.query);
    if (query.empty())
        throw AgentError::invalidPlan("search_in_card query must be non-empty.");
    // Repeated ids stay repeated, so a card asked for twice is searched twice and can take two
    // places in the results.
    const auto picked = Support::filterCards(*m_cards, request.cardIds);
    // An absent limit means 3 snippets, while 0 or a negative number is raised to 1.
    const auto snippetLimit = static_cast<uint64_t>(request.maxSnippetsPerCard ? std::max<int64_t>(1, *request.maxSnippetsPerCard) : 3);
    // Without max_cards the limit is the number of picked cards, so nothing is cut; the lower
    // bound of 1 also covers an empty pick.
    const auto cardLimit = static_cast<uint64_t>(std::max<int64_t>(1, request.maxCards.value_or(static_cast<int64_t>(picked.cards.size()))));
    // A query without tokens, such as "?", scores 0 everywhere: the results are empty, but unknown
    // ids are still reported.
    const auto tokens = Support::tokenize(query);

    std::vector<SearchItem> results;
    for (const size_t index : picked.cards) {
        auto chunks = Support::scoredChunks(*m_cards, index, tokens);
        // The chunks come best first, so the front one decides for the whole card. The emptiness
        // check has to come before front().
        if (chunks.empty() || chunks.front().score <= 0)
            continue;
        SearchItem item { m_cards->id(index), m_cards->type(index), std::string(m_cards->title(index)), chunks.front().score, {} };
        // The minimum is taken in 64 bits and never exceeds the chunk count, so it fits size_t
        // even for a huge requested limit.
        const size_t snippetCount = std::min<uint64_t>(chunks.size(), snippetLimit);
        for (size_t i = 0; i < snippetCount; ++i)
            item.snippets.push_back({ std::string(chunks[i].chunk.label), std::string(chunks[i].chunk.text), static_cast<double>(chunks[i].score) });
        results.push_back(std::move(item));
    }
    // Sorting has to come before the cut: with max_cards 1 and scores 0.5 and 1.0 in pick order,
    // cutting first would lose the better card. Ties keep the order of the request, or board order
    // when no ids were given.
    std::stable_sort(results.begin(), results.end(), [](const SearchItem& a, const SearchItem& b) { return a.bestScore > b.bestScore; });
    if (results.size() > cardLimit)
        results.resize(static_cast<size_t>(cardLimit));

    // total_cards counts the whole board even when card_ids narrowed the search.
    return JsonKeyedWriter()
        .encode("scope_requested", request.scope.value_or(std::string(Support::boardScope)))
        .encode("scope_used", std::string(Support::boardScope))
        .encode("scope_label", std::string(Support::boardScopeLabel))
        .encode("total_cards", static_cast<int64_t>(m_cards->size()))
        .encode("results", Support::jsonArray(results))
        .encode("not_found", picked.notFound)
        .finish()
        .roundTripped();
}

} // namespace tolvin
