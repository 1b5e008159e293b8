// The "grep_cards" tool: exact, whole-value, whole-word or regular-expression search over
// the searchable text of the loaded cards. Positions are UTF-16 code units, as agents
// counting in JavaScript strings expect.
#include "TolvinCLI/TolvinCLI.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinCLI/BoardGrepRecords.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <set>

namespace tolvin {

namespace {

using Range = std::pair<size_t, size_t>;

constexpr int64_t defaultTopK = 20;
constexpr int64_t maxTopK = 200;
constexpr int64_t defaultSnippetLimit = 3;
constexpr int64_t maxSnippetLimit = 10;
constexpr int32_t snippetContext = 90;
constexpr std::string_view ellipsis = "…";

enum class GrepMode { contains, equals, word, regex };

GrepMode grepMode(const std::optional<std::string>& text)
{
    if (!text)
        return GrepMode::contains;
    const auto mode = unicode::lowercased(*text);
    if (mode == "equals")
        return GrepMode::equals;
    if (mode == "word")
        return GrepMode::word;
    if (mode == "regex")
        return GrepMode::regex;
    return GrepMode::contains;
}

icu::UnicodeString icuText(std::u16string_view text)
{
    return icu::UnicodeString(text.data(), int32_t(text.size()));
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

// Every character that means something in a pattern is quoted with a backslash; ICU reads
// a backslash before any other ASCII punctuation as that character too.
std::u16string escapedPattern(std::u16string_view text)
{
    std::u16string escaped;
    for (char16_t unit : text) {
        const bool isWordCharacter = (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || unit == u'_';
        if (unit < 0x80 && unit > u' ' && !isWordCharacter)
            escaped += u'\\';
        escaped += unit;
    }
    return escaped;
}

// One compiled pattern serving every chunk of a call.
class GrepPattern {
public:
    GrepPattern(std::u16string_view pattern, bool caseSensitive, bool literal)
    {
        UParseError parseError {};
        UErrorCode status = U_ZERO_ERROR;
        uint32_t flags = caseSensitive ? 0 : UREGEX_CASE_INSENSITIVE;
        if (literal)
            flags |= UREGEX_LITERAL;
        m_pattern.reset(icu::RegexPattern::compile(icuText(pattern), flags, parseError, status));
        if (U_FAILURE(status) || !m_pattern) {
            throw AgentError::invalidPlan("grep_cards regex is invalid: The value \u201C" + unicode::fromUTF16(pattern) + "\u201D is invalid.");
        }
    }

    std::vector<Range> matches(const icu::UnicodeString& text, size_t limit) const
    {
        std::vector<Range> ranges;
        if (limit == 0)
            return ranges;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(text, status));
        if (U_FAILURE(status))
            return ranges;
        while (ranges.size() < limit && matcher->find(status) && U_SUCCESS(status)) {
            const int32_t start = matcher->start(status);
            const int32_t end = matcher->end(status);
            if (U_FAILURE(status))
                break;
            ranges.emplace_back(size_t(start), size_t(end - start));
        }
        return ranges;
    }

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};

bool splitsSurrogatePair(const icu::UnicodeString& text, int32_t index)
{
    return index > 0 && index < text.length() && U16_IS_LEAD(text.charAt(index - 1)) && U16_IS_TRAIL(text.charAt(index));
}

BoardGrepResultSnippet makeSnippet(const std::string& label, const icu::UnicodeString& text, Range range)
{
    const int32_t location = int32_t(range.first);
    const int32_t length = int32_t(range.second);
    const int32_t end = location + length;
    BoardGrepResultSnippet snippet { .label = label };
    if (!splitsSurrogatePair(text, location) && !splitsSurrogatePair(text, end))
        snippet.match = utf8(text.tempSubStringBetween(location, end));

    const int32_t windowStart = std::max(location - snippetContext, 0);
    const int32_t windowEnd = std::min(end + snippetContext, text.length());
    std::string window = utf8(text.tempSubStringBetween(windowStart, windowEnd));
    std::replace(window.begin(), window.end(), '\n', ' ');
    window = unicode::trimmingWhitespace(window);
    if (location - snippetContext > 0)
        window = std::string(ellipsis) + window;
    if (windowEnd < text.length())
        window += ellipsis;
    snippet.text = std::move(window);
    return snippet;
}

const icu::Collator* titleCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            return std::unique_ptr<icu::Collator> {};
        made->setStrength(icu::Collator::SECONDARY);
        return made;
    }();
    return collator.get();
}

// Case-insensitive but accent-sensitive, by the Unicode collation rules.
bool titleSortsBefore(const std::string& a, const std::string& b)
{
    const auto* collator = titleCollator();
    if (!collator)
        return unicode::lowercased(a) < unicode::lowercased(b);
    UErrorCode status = U_ZERO_ERROR;
    return collator->compareUTF8(a, b, status) == UCOL_LESS;
}

struct CardMatches {
    const WorkspaceCard* card = nullptr;
    int64_t matchCount = 0;
    std::vector<BoardGrepResultSnippet> snippets {};
};

class BoardGrep {
public:
    BoardGrep(const BoardGrepRequest& request, std::string query)
        : m_query(std::move(query))
        , m_query16(unicode::toUTF16(m_query))
        , m_mode(grepMode(request.mode))
        , m_caseSensitive(request.caseSensitive.value_or(false))
        , m_snippetLimit(size_t(request.maxSnippetsPerCard ? std::clamp<int64_t>(*request.maxSnippetsPerCard, 1, maxSnippetLimit) : defaultSnippetLimit))
    {
    }

    CardMatches search(const WorkspaceCard& card)
    {
        CardMatches found { .card = &card };
        for (const auto& chunk : WorkspaceCardToolkit::searchChunks(card, WorkspaceCardSearchOptions::boardSearch())) {
            if (chunk.text.empty())
                continue;
            const icu::UnicodeString text = icu::UnicodeString::fromUTF8(chunk.text);
            const auto ranges = rangesIn(chunk.text, text);
            found.matchCount += int64_t(ranges.size());
            for (const auto& range : ranges) {
                if (found.snippets.size() >= m_snippetLimit)
                    break;
                found.snippets.push_back(makeSnippet(chunk.label, text, range));
            }
        }
        return found;
    }

private:
    std::vector<Range> rangesIn(const std::string& chunkText, const icu::UnicodeString& text)
    {
        if (m_mode == GrepMode::equals) {
            const auto normalise = [&](std::string_view value) {
                auto trimmed = unicode::trimmingWhitespace(value);
                return m_caseSensitive ? trimmed : unicode::lowercased(trimmed);
            };
            if (unicode::canonicallyEqual(normalise(chunkText), normalise(m_query)))
                return { Range { 0, size_t(text.length()) } };
            return {};
        }
        return pattern().matches(text, m_snippetLimit);
    }

    // Compiled at the first chunk with text, so a board without any text never reports
    // an invalid pattern.
    const GrepPattern& pattern()
    {
        if (!m_pattern) {
            switch (m_mode) {
            case GrepMode::word:
                m_pattern.emplace(u"\\b" + escapedPattern(m_query16) + u"\\b", m_caseSensitive, false);
                break;
            case GrepMode::regex:
                m_pattern.emplace(m_query16, m_caseSensitive, false);
                break;
            case GrepMode::contains:
            case GrepMode::equals:
                m_pattern.emplace(m_query16, m_caseSensitive, true);
                break;
            }
        }
        return *m_pattern;
    }

    std::string m_query;
    std::u16string m_query16;
    GrepMode m_mode;
    bool m_caseSensitive;
    size_t m_snippetLimit;
    std::optional<GrepPattern> m_pattern;
};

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

AnyCodableValue runBoardGrep(const std::vector<WorkspaceCard>& cards, const AnyCodableValue& input)
{
    const auto request = decode<BoardGrepRequest>(input);
    auto query = unicode::trimmingWhitespace(request.query);
    if (query.empty())
        throw AgentError::invalidPlan("grep_cards query must be non-empty.");
    const int64_t topK = request.topK ? std::clamp<int64_t>(*request.topK, 1, maxTopK) : defaultTopK;

    BoardGrepResponse response { .totalCards = int64_t(cards.size()) };
    std::vector<const WorkspaceCard*> searched;
    if (request.cardIds && !request.cardIds->empty()) {
        std::set<Uuid> loaded;
        for (const auto& card : cards)
            loaded.insert(card.id);
        std::set<Uuid> requested;
        for (const auto& text : *request.cardIds) {
            const auto id = Uuid::fromString(text);
            if (!id)
                continue;
            requested.insert(*id);
            if (!loaded.contains(*id))
                response.notFound.push_back(id->uppercaseString());
        }
        for (const auto& card : cards) {
            if (requested.contains(card.id))
                searched.push_back(&card);
        }
    } else {
        for (const auto& card : cards)
            searched.push_back(&card);
    }

    BoardGrep grep(request, std::move(query));
    std::vector<CardMatches> matched;
    for (const auto* card : searched) {
        auto found = grep.search(*card);
        if (found.matchCount > 0)
            matched.push_back(std::move(found));
    }
    std::stable_sort(matched.begin(), matched.end(), [](const CardMatches& a, const CardMatches& b) {
        if (a.matchCount != b.matchCount)
            return a.matchCount > b.matchCount;
        return titleSortsBefore(a.card->title, b.card->title);
    });
    if (matched.size() > size_t(topK))
        matched.resize(size_t(topK));

    for (auto& found : matched) {
        response.results.push_back(BoardGrepResultItem {
            .cardId = found.card->id.uppercaseString(),
            .type = std::string(rawValue(found.card->type)),
            .title = found.card->title,
            .matchCount = found.matchCount,
            .snippets = std::move(found.snippets),
        });
    }
    return fromEncodable(response);
}

} // namespace

std::shared_ptr<AnyAgentTool> TolvinCLI::makeBoardGrepTool(std::shared_ptr<const std::vector<WorkspaceCard>> cards)
{
    return std::make_shared<AnyAgentTool>(boardGrepSpec(), [cards = std::move(cards)](const AnyCodableValue& input, const AgentToolContext&, std::stop_token) {
        return runBoardGrep(*cards, input);
    });
}

std::vector<std::pair<size_t, size_t>> TolvinCLI::boardGrepRegexMatches(std::u16string_view text, std::u16string_view pattern, bool caseSensitive, size_t limit)
{
    return GrepPattern(pattern, caseSensitive, false).matches(icuText(text), limit);
}

} // namespace tolvin
