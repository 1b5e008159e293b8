// The request and answer of the "grep_cards" tool.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Unknown keys are ignored; only "query" is required.
struct BoardGrepRequest {
    std::string query {};
    std::optional<std::vector<std::string>> cardIds {};
    std::optional<int64_t> topK {};
    std::optional<int64_t> maxSnippetsPerCard {};
    // "contains", "equals", "word" or "regex"; anything else searches as "contains".
    std::optional<std::string> mode {};
    std::optional<bool> caseSensitive {};

    bool operator==(const BoardGrepRequest&) const = default;

    AnyCodableValue toJSON() const;
    static BoardGrepRequest fromJSON(const AnyCodableValue& json);
};

struct BoardGrepResultSnippet {
    // The label of the searchable chunk the match is in.
    std::string label {};
    std::string match {};
    // The text around the match, with "…" where it was cut.
    std::string text {};

    bool operator==(const BoardGrepResultSnippet&) const = default;

    AnyCodableValue toJSON() const;
    static BoardGrepResultSnippet fromJSON(const AnyCodableValue& json);
};

struct BoardGrepResultItem {
    // Upper-case UUID.
    std::string cardId {};
    // The card type's JSON name ("richText", …).
    std::string type {};
    std::string title {};
    int64_t matchCount = 0;
    std::vector<BoardGrepResultSnippet> snippets {};

    bool operator==(const BoardGrepResultItem&) const = default;

    AnyCodableValue toJSON() const;
    static BoardGrepResultItem fromJSON(const AnyCodableValue& json);
};

struct BoardGrepResponse {
    // Every card of the board, searched or not.
    int64_t totalCards = 0;
    std::vector<BoardGrepResultItem> results {};
    std::vector<std::string> notFound {};

    bool operator==(const BoardGrepResponse&) const = default;

    AnyCodableValue toJSON() const;
    static BoardGrepResponse fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
