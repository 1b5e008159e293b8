// Rules shared by the board read tools: the card filter, the scope frame of every
// answer, and the lexical scoring of search chunks.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardSearchChunk.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct BoardReadToolSupport {
    BoardReadToolSupport() = delete;

    static constexpr std::string_view boardScope = "board";
    static constexpr std::string_view boardScopeLabel = "Board";

    struct FilteredCards {
        // Places in the cards given to filterCards.
        std::vector<size_t> cards;
        std::vector<std::string> notFound;
    };

    // No ids or none at all: every card in board order. Otherwise the requested ids in
    // request order, matched against the upper-case id ignoring case (repeats kept); ids
    // that match nothing come back as sent. With repeated ids on a board the first card
    // of an id answers for it.
    static FilteredCards filterCards(const WorkspaceBoardCards& cards, const std::optional<std::vector<std::string>>& ids);

    // Lower-cased runs of letters and numbers at least two characters long, in query
    // order, repeats included.
    static std::vector<std::string> tokenize(std::string_view query);
    // The share of `tokens` that the lower-cased text contains as substrings, computed in
    // 32-bit floating point; 0 for an empty text.
    static float lexicalScore(const std::vector<std::string>& tokens, std::string_view text);

    // lexicalScore of the chunk's text, from its matching form.
    static float lexicalScore(const std::vector<std::string>& tokens, const WorkspaceBoardCards::Chunk& chunk);

    struct ScoredChunk {
        WorkspaceBoardCards::Chunk chunk;
        float score = 0;
    };
    // The card's search chunks with the board search limits, best score first; equal
    // scores keep chunk order.
    static std::vector<ScoredChunk> scoredChunks(const WorkspaceBoardCards& cards, size_t index, const std::vector<std::string>& tokens);

    // The items' own JSON objects, for answer records that are only ever written.
    template<typename Item>
    static AnyCodableValue jsonArray(const std::vector<Item>& items)
    {
        JsonArray array;
        array.reserve(items.size());
        for (const auto& item : items)
            array.push_back(item.toJSON());
        return array;
    }

    // Limits taken from agents are summed without overflowing.
    static int64_t saturatingAdd(int64_t a, int64_t b);
    static int64_t saturatingMultiply(int64_t a, int64_t b);
};

} // namespace tolvin
