// The per-kind metadata of one card (sizes, counts, flags and a few names, never the
// content): what `list_card_metadata` lists under "metadata".
//
// Every member is optional and only those of the card's kind are set. Keys name link
// facts with "item_" and rich-text facts with "richtext_" (one word, unlike the content
// records' "rich_text").
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin {

struct WorkspaceCardMetadataPayload {
    std::optional<std::string> linkUrl {};
    std::optional<std::string> linkSource {};
    // Row items + available fields + hidden rows.
    std::optional<int64_t> linkPropertiesCount {};
    std::optional<std::string> imageUrl {};
    std::optional<int64_t> imagesCount {};
    // Characters (grapheme clusters) of a link card's note.
    std::optional<int64_t> noteLength {};
    std::optional<int64_t> rowItemsCount {};
    std::optional<int64_t> availableFieldsCount {};
    std::optional<int64_t> hiddenFieldsCount {};
    std::optional<int64_t> tableColumns {};
    std::optional<int64_t> tableRows {};
    std::optional<bool> tableShowsRowHeaders {};
    std::optional<std::vector<std::string>> tableColumnHeaders {};
    std::optional<int64_t> chatMessageCount {};
    std::optional<int64_t> richTextLength {};
    std::optional<int64_t> richTextLineCount {};
    std::optional<int64_t> htmlLength {};
    std::optional<int64_t> htmlCSSLength {};
    std::optional<int64_t> htmlJSLength {};
    std::optional<bool> htmlAllowRemoteAssets {};
    // UTF-8 bytes.
    std::optional<int64_t> htmlPersistedStateLength {};
    std::optional<double> richTextCurrentFontSize {};
    std::optional<double> richTextDefaultFontSize {};
    std::optional<double> richTextRecommendedMinFontSize {};
    std::optional<double> richTextRecommendedMaxFontSize {};
    // "title_or_heading" or "body".
    std::optional<std::string> richTextSuggestedRole {};
    std::optional<std::string> folderLayout {};
    std::optional<std::string> folderNodeRole {};
    // Absent when the card was read without a board context.
    std::optional<int64_t> folderChildCount {};

    auto members() const
    {
        return std::tie(linkUrl, linkSource, linkPropertiesCount, imageUrl, imagesCount, noteLength, rowItemsCount, availableFieldsCount,
            hiddenFieldsCount, tableColumns, tableRows, tableShowsRowHeaders, tableColumnHeaders, chatMessageCount, richTextLength,
            richTextLineCount, htmlLength, htmlCSSLength, htmlJSLength, htmlAllowRemoteAssets, htmlPersistedStateLength,
            richTextCurrentFontSize, richTextDefaultFontSize, richTextRecommendedMinFontSize, richTextRecommendedMaxFontSize,
            richTextSuggestedRole, folderLayout, folderNodeRole, folderChildCount);
    }
    bool operator==(const WorkspaceCardMetadataPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardMetadataPayload fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
