// A labelled piece of a card's searchable text, and the limits of cutting a card into
// such pieces.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <cstdint>
#include <string>
#include <tuple>

namespace tolvin {

struct WorkspaceCardSearchChunk {
    // Where the piece comes from: "Title", "Paragraph 2", "Row 7", …
    std::string label {};
    std::string text {};

    auto members() const { return std::tie(label, text); }
    bool operator==(const WorkspaceCardSearchChunk& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardSearchChunk fromJSON(const AnyCodableValue& json);
};

// All five required; the JSON keys are the member names themselves, in mixed case.
struct WorkspaceCardSearchOptions {
    // Never negative, as are the table columns and chat messages.
    int64_t maxTableRows = 0;
    int64_t maxTableColumns = 0;
    // Below 1 takes no paragraph.
    int64_t maxRichTextLines = 0;
    int64_t maxChatMessages = 0;
    // Below 1 means no cut.
    int64_t maxChunkChars = 0;

    // The limits both board search tools use.
    static WorkspaceCardSearchOptions boardSearch() { return { 50, 10, 80, 30, 800 }; }

    bool operator==(const WorkspaceCardSearchOptions&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(std::tie(maxTableRows, maxTableColumns, maxRichTextLines, maxChatMessages, maxChunkChars)); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardSearchOptions fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
