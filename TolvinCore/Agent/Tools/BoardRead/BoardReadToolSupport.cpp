/*
 * Picks cards by id, turns a query into tokens and scores card text by how many of those tokens it
 * contains. A caller tokenizes the query once and passes the tokens to lexicalScore or
 * scoredChunks; tokens and text are compared byte by byte, so both must have gone through the same
 * matching form. Cards are handed back as indexes, which mean something only together with the
 * WorkspaceBoardCards they were computed from.
 */
#include "Agent/Tools/BoardRead/BoardReadToolSupport.hpp"

#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <limits>

namespace tolvin {

namespace {

// A character counts as a letter or number by its first code point.
bool isLetterOrNumber(std::string_view character)
{
    // Later code points of the cluster, such as a combining accent, have no say, so an accented
    // letter does not break its run.
    const char32_t first = unicode::codePointAt(character, 0).value;
    return unicode::isAlphabetic(first) || unicode::hasNumericValue(first);
}

} // namespace

BoardReadToolSupport::FilteredCards BoardReadToolSupport::filterCards(const WorkspaceBoardCards& cards,
    const std::optional<std::vector<std::string>>& ids)
{
    FilteredCards filtered;
    // An empty list counts as no filter, so notFound stays empty on this path.
    if (!ids || ids->empty()) {
        filtered.cards.reserve(cards.size());
        for (size_t index = 0; index < cards.size(); ++index)
            filtered.cards.push_back(index);
        return filtered;
    }
    for (const auto& id : *ids) {
        // The lower-cased text equals a card's lower-case id exactly when it reads as that
        // id in canonical form.
        const auto requested = Uuid::fromString(cardtext::lowercased(id));
        // Text that does not parse as an id and a well-formed id that no card has end up in
        // notFound alike.
        if (const auto found = requested ? cards.indexOf(*requested) : std::nullopt)
            filtered.cards.push_back(*found);
        else
            filtered.notFound.push_back(id);
    }
    return filtered;
}

std::vector<std::string> BoardReadToolSupport::tokenize(std::string_view query)
{
    const std::string text = cardtext::matchingForm(query, false);
    std::vector<std::string> tokens;
    std::string run;
    // Counts characters, not bytes, so a lone accented letter of two bytes is still too short to
    // be a token.
    size_t runLength = 0;
    // The run is cleared even when it is too short to keep: "a big-cat" gives "big" and "cat", and
    // the "a" does not leak into the next token.
    auto finishRun = [&] {
        if (runLength >= 2)
            tokens.push_back(run);
        run.clear();
        runLength = 0;
    };
    for (auto character : unicode::graphemeClusters(text)) {
        if (!isLetterOrNumber(character)) {
            finishRun();
            continue;
        }
        run += character;
        ++runLength;
    }
    // Closes a run that reaches the end of the text; without it "pricing page" would lose "page".
    finishRun();
    return tokens;
}

float BoardReadToolSupport::lexicalScore(const std::vector<std::string>& tokens, std::string_view text)
{
    if (text.empty() || tokens.empty())
        return 0;
    // A token counts once however often the text repeats it: tokens "pricing" and "page" against
    // "Pricing table" give 1 / 2 = 0.5.
    const std::string haystack = cardtext::matchingForm(text, false);
    size_t found = 0;
    for (const auto& token : tokens)
        found += haystack.find(token) != std::string::npos ? 1 : 0;
    return static_cast<float>(found) / static_cast<float>(tokens.size());
}

float BoardReadToolSupport::lexicalScore(const std::vector<std::string>& tokens, const WorkspaceBoardCards::Chunk& chunk)
{
    if (chunk.text.empty() || tokens.empty())
        return 0;
    size_t found = 0;
    for (const auto& token : tokens)
        found += chunk.matchingText.find(token) != std::string_view::npos ? 1 : 0;
    return static_cast<float>(found) / static_cast<float>(tokens.size());
}

std::vector<BoardReadToolSupport::ScoredChunk> BoardReadToolSupport::scoredChunks(const WorkspaceBoardCards& cards, size_t index,
    const std::vector<std::string>& tokens)
{
    const auto chunks = cards.chunks(index);
    std::vector<ScoredChunk> scored;
    scored.reserve(chunks.size());
    for (const auto& chunk : chunks)
        scored.push_back({ chunk, lexicalScore(tokens, chunk) });
    // Without tokens every score is 0, and the stable sort then leaves the chunks in their own
    // order.
    std::stable_sort(scored.begin(), scored.end(), [](const ScoredChunk& a, const ScoredChunk& b) { return a.score > b.score; });
    return scored;
}

int64_t BoardReadToolSupport::saturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t BoardReadToolSupport::saturatingMultiply(int64_t a, int64_t b)
{
    int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    // A product with a zero factor cannot overflow, so comparing the two signs is enough to pick
    // the end.
    return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

} // namespace tolvin
