/*
 * Answers a relevance query over the whole board with a short ranked list of cards. A call decodes
 * the input, rejects a blank query, works out its limits in Settings, lets rankCards choose and
 * order the cards, and then turns each ranked entry into a SearchItem for the JSON answer. Ranking
 * works on card indexes and chunks; the card itself is fetched only for the few entries that are
 * returned. The requested scope is echoed back but does not narrow the search.
 */
#include "Agent/Tools/BoardRead/BoardSearchCardsTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/BoardRead/BoardReadToolSupport.hpp"
#include "Agent/Workspace/Toolkit/AgentInterfaceCardType.hpp"
#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "Platform/ParallelBatches.hpp"

#include <algorithm>

namespace tolvin {

namespace {

using Support = BoardReadToolSupport;

// The call's input as sent. Only the query is required; the numbers stay signed and unchecked
// here, since Settings::of replaces missing values and bounds the rest.
struct Request {
    std::string query {};
    std::optional<std::string> scope {};
    std::optional<int64_t> topK {};
    std::optional<int64_t> maxSnippetsPerCard {};
    std::optional<bool> includeFullContext {};
    std::optional<int64_t> maxCharsPerCard {};
    std::optional<int64_t> expansionLevel {};

    // Uses the same keys as fromJSON and leaves absent values out, so a request can be written and
    // read back unchanged. A new field has to be added in both places.
    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("query", query)
            .encodeIfPresent("scope", scope)
            .encodeIfPresent("top_k", topK)
            .encodeIfPresent("max_snippets_per_card", maxSnippetsPerCard)
            .encodeIfPresent("include_full_context", includeFullContext)
            .encodeIfPresent("max_chars_per_card", maxCharsPerCard)
            .encodeIfPresent("expansion_level", expansionLevel)
            .finish();
    }

    static Request fromJSON(const AnyCodableValue& json)
    {
        const JsonKeyedReader reader(json);
        return {
            .query = reader.decode<std::string>("query"),
            .scope = reader.decodeIfPresent<std::string>("scope"),
            .topK = reader.decodeIfPresent<int64_t>("top_k"),
            .maxSnippetsPerCard = reader.decodeIfPresent<int64_t>("max_snippets_per_card"),
            .includeFullContext = reader.decodeIfPresent<bool>("include_full_context"),
            .maxCharsPerCard = reader.decodeIfPresent<int64_t>("max_chars_per_card"),
            .expansionLevel = reader.decodeIfPresent<int64_t>("expansion_level"),
        };
    }
};

// The effective limits of one call; defaults replace absent values before the expansion
// is added, and the sums saturate before they are bounded.
struct Settings {
    // Settings::of sets every field from its own copies of these defaults, so changing a number
    // here alone does not change a call.
    int64_t topK = 6;
    int64_t snippetsPerCard = 3;
    int64_t charsPerCard = 1600;
    bool fullContext = false;

    // Each expansion level adds 4 cards, 1 snippet and 800 characters. Level 1 with nothing else
    // set gives 10 cards, 4 snippets and 2400 characters; top_k 20 at level 2 makes 28 and is cut
    // to 25. From level 2 on the full text is included even if include_full_context is false.
    static Settings of(const Request& request)
    {
        // A negative level counts as 0, so expansion can raise the limits but not lower them.
        const int64_t expansion = std::max<int64_t>(0, request.expansionLevel.value_or(0));
        return {
            .topK = std::clamp<int64_t>(Support::saturatingAdd(request.topK.value_or(6), Support::saturatingMultiply(4, expansion)), 1, 25),
            .snippetsPerCard = std::clamp<int64_t>(Support::saturatingAdd(request.maxSnippetsPerCard.value_or(3), expansion), 1, 6),
            .charsPerCard = std::clamp<int64_t>(
                Support::saturatingAdd(request.maxCharsPerCard.value_or(1600), Support::saturatingMultiply(800, expansion)), 400, 4000),
            .fullContext = request.includeFullContext.value_or(false) || expansion >= 2,
        };
    }
};

// One result in its answer form. It holds its own strings, with each snippet already joined to its
// label.
struct SearchItem {
    std::string cardId;
    std::string type;
    std::string title;
    double score = 0;
    std::optional<std::string> summary;
    std::vector<std::string> snippets;
    std::optional<std::string> fullContext;

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter()
            .encode("card_id", cardId)
            .encode("type", type)
            .encode("title", title)
            .encode("score", score)
            .encodeIfPresent("summary", summary)
            .encode("snippets", snippets)
            .encodeIfPresent("full_context", fullContext)
            .finish();
    }
};

// The property names must match the keys Request reads. The numeric bounds are not stated here,
// because out-of-range numbers are clamped rather than refused.
AnyCodableValue inputSchema()
{
    return ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "query": { "type": "string" },
            "scope": { "type": "string" },
            "top_k": { "type": "integer" },
            "max_snippets_per_card": { "type": "integer" },
            "include_full_context": { "type": "boolean" },
            "max_chars_per_card": { "type": "integer" },
            "expansion_level": { "type": "integer" }
        },
        "required": ["query"]
    })json");
}

AnyCodableValue outputSchema()
{
    return ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "scope_requested": { "type": "string" },
            "scope_used": { "type": "string" },
            "scope_label": { "type": "string" },
            "total_cards": { "type": "integer" },
            "results": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "card_id": { "type": "string" },
                        "type": { "type": "string" },
                        "title": { "type": "string" },
                        "score": { "type": "number" },
                        "summary": { "type": ["string", "null"] },
                        "snippets": { "type": "array" },
                        "full_context": { "type": ["string", "null"] }
                    },
                    "required": ["card_id", "type", "title", "score", "summary", "snippets", "full_context"]
                }
            }
        },
        "required": ["scope_requested", "scope_used", "scope_label", "total_cards", "results"]
    })json");
}

} // namespace

BoardSearchCardsTool::BoardSearchCardsTool(std::vector<WorkspaceCard> cards)
    : BoardSearchCardsTool(std::make_shared<const WorkspaceCardList>(std::move(cards)))
{
}

// The context is built from m_cards, not from the parameter, which has been moved from by then.
// This relies on m_cards being declared before m_context in the class, as members are initialized
// in declaration order.
BoardSearchCardsTool::BoardSearchCardsTool(std::shared_ptr<const WorkspaceBoardCards> cards)
    : m_spec {
        .name = "search_cards",
        .summary = "Search the current board and return relevant card snippets.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = JsonArray {
            JsonObject { { "query", "pricing page" }, { "scope", "board" }, { "top_k", 5 }, { "max_snippets_per_card", 2 } },
        },
        .notes = "Use this for semantic/relevance search when you know the concept but not the exact wording. "
                 "Prefer grep_cards for exact literals/IDs/regex and list_card_metadata for counts/ownership/lightweight fields.",
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_cards(std::move(cards))
    , m_context(WorkspaceCardContext::sharing(m_cards, std::nullopt))
{
}

std::vector<BoardSearchCardsTool::RankedCard> BoardSearchCardsTool::rankCards(const WorkspaceBoardCards& cards, const std::vector<std::string>& tokens,
    size_t limit)
{
    std::vector<RankedCard> ranked;
    // A query such as "?" is not blank but has no tokens; it gives an empty result list instead of
    // an error.
    if (tokens.empty())
        return ranked;
    // Each card's score is its best chunk's, scored on several threads on a large board;
    // most cards match nothing.
    constexpr size_t cardsPerThread = 2048;
    std::vector<float> scores(cards.size());
    // Each index writes only its own slot of scores, so the threads need no lock and the outcome
    // does not depend on which of them finishes first.
    parallelBatches(cards.size(), parallelThreadCount(cards.size(), cardsPerThread), 256, [&] {
        return [&](size_t index) {
            float best = 0;
            for (const auto& chunk : cards.chunks(index))
                best = std::max(best, Support::lexicalScore(tokens, chunk));
            scores[index] = best;
        };
    });
    // Collecting on one thread, in index order, drops the cards that match nothing before any
    // sorting is done.
    for (size_t index = 0; index < scores.size(); ++index) {
        if (scores[index] > 0)
            ranked.push_back({ index, scores[index], {} });
    }
    // Best first, equal scores in board order; only the cards kept get their chunks ranked.
    const auto better = [](const RankedCard& a, const RankedCard& b) { return a.score > b.score || (a.score == b.score && a.card < b.card); };
    // partial_sort is not stable, so the comparison by card index is what keeps ties in board
    // order. With 40 matching cards and a limit of 6, only the first six places are put in order
    // and the resize drops the other 34. The default limit keeps and sorts them all.
    const size_t kept = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(kept), ranked.end(), better);
    ranked.resize(kept);
    // The tokens and the scoring are the same as in the first pass, so the first chunk of each
    // entry is the one that earned its score.
    for (auto& entry : ranked) {
        const auto scored = Support::scoredChunks(cards, entry.card, tokens);
        entry.snippets.reserve(scored.size());
        for (const auto& chunk : scored)
            entry.snippets.push_back(chunk.chunk);
    }
    return ranked;
}

AnyCodableValue BoardSearchCardsTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    // The trimmed text serves both the blank check and the tokens, so a query of spaces is refused
    // before any card is scored.
    const std::string query = cardtext::trimmed(request.query);
    if (query.empty())
        throw AgentError::invalidPlan("search_cards query must be non-empty.");
    const Settings settings = Settings::of(request);

    // Settings has already bounded topK to 1 to 25, so the conversion to an unsigned type cannot
    // wrap.
    const auto ranked = rankCards(*m_cards, Support::tokenize(query), static_cast<size_t>(std::max<int64_t>(0, settings.topK)));

    std::vector<SearchItem> results;
    results.reserve(ranked.size());
    for (const auto& entry : ranked) {
        const WorkspaceCard& card = m_cards->card(entry.card);
        SearchItem item {
            .cardId = card.id.uppercaseString(),
            .type = AgentInterfaceCardType::name(card.type),
            .title = card.title,
            .score = static_cast<double>(entry.score),
            .summary = card.summary,
            .snippets = {},
            .fullContext = std::nullopt,
        };
        // Chunks scoring 0 are not filtered out: a card with three chunks of which one matches
        // still returns three snippets at the default limit, the matching one first.
        const size_t snippetCount = std::min(entry.snippets.size(), static_cast<size_t>(settings.snippetsPerCard));
        for (size_t i = 0; i < snippetCount; ++i)
            item.snippets.push_back(std::string(entry.snippets[i].label) + ": " + std::string(entry.snippets[i].text));
        // This is the only use of charsPerCard, so max_chars_per_card has no effect on snippets or
        // on a call without full context.
        if (settings.fullContext) {
            const WorkspaceCardContentRequest fullRequest { WorkspaceCardContentMode::full, settings.charsPerCard, std::nullopt };
            item.fullContext = WorkspaceCardToolkit::content(card, fullRequest, &m_context).text;
        }
        results.push_back(std::move(item));
    }

    // total_cards is the size of the board, not the number of results, so a caller can tell how
    // much was searched.
    return JsonKeyedWriter()
        .encode("scope_requested", request.scope.value_or(std::string(Support::boardScope)))
        .encode("scope_used", std::string(Support::boardScope))
        .encode("scope_label", std::string(Support::boardScopeLabel))
        .encode("total_cards", static_cast<int64_t>(m_cards->size()))
        .encode("results", Support::jsonArray(results))
        .finish()
        .roundTripped();
}

} // namespace tolvin
