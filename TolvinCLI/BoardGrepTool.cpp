// The "grep_cards" tool: exact, whole-value, whole-word or regular-expression search over
// the searchable text of the loaded cards. Positions are UTF-16 code units, as agents
// counting in JavaScript strings expect.
#include "TolvinCLI/TolvinCLI.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"
#include "Platform/LocalizedCaseInsensitiveCompare.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinCLI/BoardGrepRecords.hpp"

#include <algorithm>
#include <set>

namespace tolvin {

namespace {

using Range = Regex::Utf16Range;

// Limits outside the range are clamped, not rejected: a top_k of 500 becomes 200, and 0 or a
// negative number becomes 1. The default applies only when the field is absent.
constexpr int64_t defaultTopK = 20;
constexpr int64_t maxTopK = 200;
constexpr int64_t defaultSnippetLimit = 3;
constexpr int64_t maxSnippetLimit = 10;
constexpr size_t snippetContext = 90;
// Cards searched on each thread at least.
constexpr size_t cardsPerThread = 512;
constexpr std::string_view ellipsis = "…";

enum class GrepMode { contains, equals, word, regex };

GrepMode grepMode(const std::optional<std::string>& text)
{
    if (!text)
        return GrepMode::contains;
    // Lowercased first, so "Regex" and "WORD" select their modes too.
    const auto mode = unicode::lowercased(*text);
    if (mode == "equals")
        return GrepMode::equals;
    if (mode == "word")
        return GrepMode::word;
    if (mode == "regex")
        return GrepMode::regex;
    return GrepMode::contains;
}

// Every character that means something in a pattern is quoted with a backslash; ICU reads
// a backslash before any other ASCII punctuation as that character too. Bytes of
// characters beyond ASCII are never quoted.
std::string escapedPattern(std::string_view text)
{
    std::string escaped;
    for (const char byte : text) {
        const auto unit = static_cast<unsigned char>(byte);
        const bool isWordCharacter = (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || unit == '_';
        // Letters, digits and the underscore stay bare because a backslash can give them a meaning
        // of their own, as in "\d" or "\b". So "a+b_1" becomes "a\+b_1"; spaces and the control
        // characters below them pass unchanged.
        if (unit < 0x80 && unit > ' ' && !isWordCharacter)
            escaped += '\\';
        escaped += byte;
    }
    return escaped;
}

// One compiled pattern and one searcher serving every chunk of a call.
class GrepPattern {
public:
    // Compiles at once, so an unusable pattern surfaces here as an invalidPlan error that quotes
    // it. The text is kept for that message and for the ones raised later while matching.
    GrepPattern(std::string_view pattern, bool caseSensitive, bool literal)
        : m_pattern(pattern)
        , m_regex(Regex::compile(pattern, { .caseInsensitive = !caseSensitive, .literal = literal }))
    {
        if (!m_regex)
            throw AgentError::invalidPlan("grep_cards regex is invalid: The value \u201C" + m_pattern + "\u201D is invalid.");
        m_searcher.emplace(*m_regex);
    }

    // Translates the regex engine's time and memory failures into invalidPlan, so callers meet the
    // same kind of error for a malformed pattern and a costly one.
    std::vector<Range> matches(std::u16string_view text, size_t limit)
    {
        try {
            return m_searcher->matches(text, limit);
        } catch (const RegexError& error) {
            const bool timedOut = error.kind() == RegexError::Kind::timedOut;
            throw AgentError::invalidPlan("grep_cards regex is too expensive: The value \u201C" + m_pattern + "\u201D "
                + (timedOut ? "took too long to match." : "needed too much memory to match."));
        }
    }

private:
    std::string m_pattern;
    std::optional<Regex> m_regex;
    std::optional<Regex::Utf16Searcher> m_searcher;
};

std::string utf8(std::u16string_view text, size_t begin, size_t end)
{
    return unicode::fromUTF16(text.substr(begin, end - begin));
}

// Cuts a window of up to 90 UTF-16 units on either side of the match. A match at 100 of length 5
// in a text of 300 gives the window 10 to 195 with an ellipsis at both ends; a match at 90 starts
// the window at 0 and gets none in front.
BoardGrepResultSnippet makeSnippet(const std::string& label, std::u16string_view text, Range range)
{
    const size_t location = range.location;
    const size_t end = location + range.length;
    BoardGrepResultSnippet snippet { .label = label };
    // A range whose edge falls between the two halves of a surrogate pair has no valid text of its
    // own, so match stays empty while text is still filled.
    if (!unicode::splitsSurrogatePair(text, location) && !unicode::splitsSurrogatePair(text, end))
        snippet.match = utf8(text, location, end);

    // The comparison comes first because these are unsigned: subtracting 90 from a smaller
    // location would wrap to a huge number.
    const size_t windowStart = location > snippetContext ? location - snippetContext : 0;
    const size_t windowEnd = std::min(end + snippetContext, text.size());
    std::string window = utf8(text, windowStart, windowEnd);
    std::replace(window.begin(), window.end(), '\n', ' ');
    // Trimmed before the ellipses are added, so they sit directly against the first and last
    // visible character.
    window = unicode::trimmingWhitespace(window);
    if (location > snippetContext)
        window = std::string(ellipsis) + window;
    if (windowEnd < text.size())
        window += ellipsis;
    snippet.text = std::move(window);
    return snippet;
}

// Where a snippet will come from; snippets are made only for the cards that are returned.
struct SnippetPlace {
    size_t chunk = 0;
    Range range;
};

struct CardMatches {
    size_t card = 0;
    int64_t matchCount = 0;
    std::vector<SnippetPlace> snippets {};
};

// Searches cards for one thread. It keeps a lazily compiled pattern between cards, so one object
// must not be used by two threads at once.
class BoardGrep {
public:
    BoardGrep(const BoardGrepRequest& request, std::string query)
        : m_query(std::move(query))
        , m_mode(grepMode(request.mode))
        , m_caseSensitive(request.caseSensitive.value_or(false))
        , m_snippetLimit(size_t(request.maxSnippetsPerCard ? std::clamp<int64_t>(*request.maxSnippetsPerCard, 1, maxSnippetLimit) : defaultSnippetLimit))
    {
    }

    // Adds up the matches of each non-empty chunk but stops recording places once the snippet
    // limit is reached. Outside equals mode the same limit bounds the matches asked of each chunk:
    // with a limit of 3, two chunks holding five matches each give a count of 6 and 3 places, all
    // from the first chunk.
    CardMatches search(const WorkspaceBoardCards& cards, size_t index)
    {
        CardMatches found { .card = index };
        const auto chunks = cards.chunks(index);
        const auto texts = cards.utf16Texts(index);
        for (size_t i = 0; i < chunks.size(); ++i) {
            const auto& chunk = chunks[i];
            if (chunk.text.empty())
                continue;
            const auto ranges = rangesIn(chunk.text, texts[i]);
            found.matchCount += int64_t(ranges.size());
            for (const auto& range : ranges) {
                if (found.snippets.size() >= m_snippetLimit)
                    break;
                found.snippets.push_back({ i, range });
            }
        }
        return found;
    }

    // Fetches the chunks and texts of the card again, so the places must be used with the same
    // cards that produced them.
    static std::vector<BoardGrepResultSnippet> snippets(const WorkspaceBoardCards& cards, const CardMatches& found)
    {
        std::vector<BoardGrepResultSnippet> made;
        if (found.snippets.empty())
            return made;
        const auto chunks = cards.chunks(found.card);
        const auto texts = cards.utf16Texts(found.card);
        for (const auto& place : found.snippets)
            made.push_back(makeSnippet(std::string(chunks[place.chunk].label), texts[place.chunk], place.range));
        return made;
    }

private:
    std::vector<Range> rangesIn(std::string_view chunkText, std::u16string_view text)
    {
        // Equality compares the trimmed chunk with the trimmed query by canonical equivalence, so
        // a precomposed "é" equals "e" plus a combining accent. A hit counts as one match spanning
        // the whole untrimmed chunk, and no regex is involved.
        if (m_mode == GrepMode::equals) {
            const auto normalise = [&](std::string_view value) {
                auto trimmed = unicode::trimmingWhitespace(value);
                return m_caseSensitive ? trimmed : unicode::lowercased(trimmed);
            };
            if (unicode::canonicallyEqual(normalise(chunkText), normalise(m_query)))
                return { Range { 0, text.size() } };
            return {};
        }
        return pattern().matches(text, m_snippetLimit);
    }

    // Compiled at the first chunk with text, so a board without any text never reports
    // an invalid pattern.
    GrepPattern& pattern()
    {
        if (!m_pattern) {
            switch (m_mode) {
            case GrepMode::word:
                // For the query "foo.bar" this is "\bfoo\.bar\b". The boundaries need real regex
                // syntax, so the literal option is off and the query is escaped by hand.
                m_pattern.emplace("\\b" + escapedPattern(m_query) + "\\b", m_caseSensitive, false);
                break;
            case GrepMode::regex:
                m_pattern.emplace(m_query, m_caseSensitive, false);
                break;
            case GrepMode::contains:
            case GrepMode::equals:
                // The query goes in unescaped because the literal option makes its punctuation
                // stand for itself. The equals case only completes the switch: rangesIn has
                // returned before asking for a pattern.
                m_pattern.emplace(m_query, m_caseSensitive, true);
                break;
            }
        }
        return *m_pattern;
    }

    std::string m_query;
    GrepMode m_mode;
    bool m_caseSensitive;
    size_t m_snippetLimit;
    std::optional<GrepPattern> m_pattern;
};

// The property names and types are written by hand and have to agree with the keys in
// BoardGrepRequest and BoardGrepResponse. The schema lists four modes, although the search itself
// accepts any string.
AgentToolSpec boardGrepSpec()
{
    const auto typed = [](std::string_view type) { return AnyCodableValue(JsonObject { { "type", type } }); };
    const auto stringArray = [&] { return AnyCodableValue(JsonObject { { "type", "array" }, { "items", typed("string") } }); };
    AnyCodableValue inputSchema = JsonObject {
        { "type", "object" },
        { "required", JsonArray { "query" } },
        { "properties", JsonObject {
            { "query", typed("string") },
            { "card_ids", stringArray() },
            { "top_k", typed("integer") },
            { "max_snippets_per_card", typed("integer") },
            { "mode", JsonObject { { "type", "string" }, { "enum", JsonArray { "contains", "equals", "word", "regex" } } } },
            { "case_sensitive", typed("boolean") },
        } },
    };
    AnyCodableValue outputSchema = JsonObject {
        { "type", "object" },
        { "properties", JsonObject {
            { "total_cards", typed("integer") },
            { "not_found", stringArray() },
            { "results", JsonObject {
                { "type", "array" },
                { "items", JsonObject {
                    { "type", "object" },
                    { "properties", JsonObject {
                        { "card_id", typed("string") },
                        { "type", typed("string") },
                        { "title", typed("string") },
                        { "match_count", typed("integer") },
                        { "snippets", typed("array") },
                    } },
                } },
            } },
        } },
    };
    return AgentToolSpec {
        .name = "grep_cards",
        .summary = "Exact lexical or regex search across board cards.",
        .inputSchema = std::move(inputSchema),
        .outputSchema = std::move(outputSchema),
        .notes = "Use this for deterministic existence checks and exact-match lookups. Prefer search_cards for semantic/relevance search "
                 "and list_card_metadata for counts/ownership/lightweight fields.",
        .execution = AgentToolExecutionMode::parallel,
    };
}

// Validates the request, picks the cards, searches them in parallel, ranks the hits and only then
// builds snippets for those kept.
AnyCodableValue runBoardGrep(const WorkspaceBoardCards& cards, const AnyCodableValue& input)
{
    const auto request = decode<BoardGrepRequest>(input);
    // Trimming applies in every mode, so leading and trailing spaces of a regex are dropped too.
    auto query = unicode::trimmingWhitespace(request.query);
    if (query.empty())
        throw AgentError::invalidPlan("grep_cards query must be non-empty.");
    const int64_t topK = request.topK ? std::clamp<int64_t>(*request.topK, 1, maxTopK) : defaultTopK;

    BoardGrepResponse response { .totalCards = int64_t(cards.size()) };
    std::vector<size_t> searched;
    // An absent or empty list means the whole board. A list holding only malformed ids does not:
    // requested stays empty and nothing is searched. Malformed ids are skipped without an entry in
    // not_found, which names only well-formed ids the board lacks.
    if (request.cardIds && !request.cardIds->empty()) {
        std::set<Uuid> requested;
        for (const auto& text : *request.cardIds) {
            const auto id = Uuid::fromString(text);
            if (!id)
                continue;
            requested.insert(*id);
            if (!cards.indexOf(*id))
                response.notFound.push_back(id->uppercaseString());
        }
        // Walking the board instead of the request keeps board order and searches a card once
        // however often its id is repeated.
        for (size_t index = 0; index < cards.size(); ++index) {
            if (requested.contains(cards.id(index)))
                searched.push_back(index);
        }
    } else {
        searched.resize(cards.size());
        for (size_t index = 0; index < cards.size(); ++index)
            searched[index] = index;
    }

    // Each thread searches with a pattern of its own; every card's matches land in its
    // place, so the order is the board's whichever thread found them.
    std::vector<CardMatches> found(searched.size());
    // The outer lambda is a factory: each worker it returns holds a BoardGrep of its own. Since
    // found already has its full size and each place is written separately, the threads need no
    // lock.
    parallelBatches(searched.size(), parallelThreadCount(searched.size(), cardsPerThread), 64, [&] {
        return [&, grep = BoardGrep(request, query)](size_t place) mutable { found[place] = grep.search(cards, searched[place]); };
    });
    std::vector<CardMatches> matched;
    for (auto& card : found) {
        if (card.matchCount > 0)
            matched.push_back(std::move(card));
    }
    // Most matches first, then by title (case-insensitive but accent-sensitive, by the
    // Unicode collation rules), then in board order: only the first `topK` are sorted.
    const auto before = [&](const CardMatches& a, const CardMatches& b) {
        if (a.matchCount != b.matchCount)
            return a.matchCount > b.matchCount;
        const auto order = localizedCaseInsensitiveCompare(cards.title(a.card), cards.title(b.card));
        return order != 0 ? order < 0 : a.card < b.card;
    };
    // With topK 20 and 5 matched cards, kept is the end and all 5 are sorted; with 50 matched, the
    // 30 after it are erased. The board index as last tie-breaker makes the order repeatable, as
    // partial_sort is not stable.
    const auto kept = matched.begin() + std::min<std::ptrdiff_t>(topK, std::ptrdiff_t(matched.size()));
    std::partial_sort(matched.begin(), kept, matched.end(), before);
    matched.erase(kept, matched.end());

    for (const auto& found : matched) {
        response.results.push_back(BoardGrepResultItem {
            .cardId = cards.id(found.card).uppercaseString(),
            .type = std::string(rawValue(cards.type(found.card))),
            .title = std::string(cards.title(found.card)),
            .matchCount = found.matchCount,
            .snippets = BoardGrep::snippets(cards, found),
        });
    }
    return fromEncodable(response);
}

} // namespace

// The tool shares ownership of the cards, so they live at least as long as the tool does.
std::shared_ptr<AnyAgentTool> TolvinCLI::makeBoardGrepTool(std::shared_ptr<const WorkspaceBoardCards> cards)
{
    return std::make_shared<AnyAgentTool>(boardGrepSpec(), [cards = std::move(cards)](const AnyCodableValue& input, const AgentToolContext&, std::stop_token) {
        return runBoardGrep(*cards, input);
    });
}

std::shared_ptr<AnyAgentTool> TolvinCLI::makeBoardGrepTool(std::vector<WorkspaceCard> cards)
{
    return makeBoardGrepTool(std::make_shared<const WorkspaceCardList>(std::move(cards)));
}

// Runs a pattern as regex mode does, errors included but without trimming it, and returns location
// and length pairs in UTF-16 units. matches hands back its own vector, so the loop does not depend
// on the temporary pattern staying alive.
std::vector<std::pair<size_t, size_t>> TolvinCLI::boardGrepRegexMatches(std::u16string_view text, std::u16string_view pattern, bool caseSensitive, size_t limit)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const auto& range : GrepPattern(unicode::fromUTF16(pattern), caseSensitive, false).matches(text, limit))
        ranges.emplace_back(range.location, range.length);
    return ranges;
}

} // namespace tolvin
