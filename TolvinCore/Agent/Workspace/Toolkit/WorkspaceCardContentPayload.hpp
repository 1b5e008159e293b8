// What the content builder returns for one card: the view asked for, and a plain text or
// one structured record for the card's kind (with the HTML source windows and table cell
// matches those records use).
//
// Every member's JSON key is fixed; absent optionals are left out, never written as null;
// reading ignores unknown keys and reads null as absent.
#pragma once

#include "Agent/Workspace/Toolkit/WorkspaceCardContentRequest.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin {

// Every member present only when selected and available on the card.
struct WorkspaceLinkContent {
    // "remote" or "local".
    std::optional<std::string> source {};
    std::optional<std::string> url {};
    std::optional<std::string> note {};
    std::optional<std::string> summary {};
    std::optional<std::string> richText {};
    std::optional<std::string> sanitizedHTML {};
    std::optional<std::vector<WorkspaceRowItem>> rowItems {};
    std::optional<std::vector<WorkspaceRowItem>> availableFields {};
    // The card's hidden rows (`hiddenRowItems`), under "hidden_fields".
    std::optional<std::vector<WorkspaceRowItem>> hiddenFields {};
    std::optional<std::vector<std::string>> images {};
    std::optional<std::string> primaryImage {};
    std::optional<std::vector<std::string>> availableImages {};

    auto members() const
    {
        return std::tie(source, url, note, summary, richText, sanitizedHTML, rowItems, availableFields, hiddenFields, images, primaryImage,
            availableImages);
    }
    bool operator==(const WorkspaceLinkContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceLinkContent fromJSON(const AnyCodableValue& json);
};

struct WorkspaceImageContent {
    std::optional<std::string> url {};
    std::optional<std::string> summary {};
    // "tolvin-resource://resources/…" when the image is a file of the board.
    std::optional<std::string> boardResourceURL {};

    auto members() const { return std::tie(url, summary, boardResourceURL); }
    bool operator==(const WorkspaceImageContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceImageContent fromJSON(const AnyCodableValue& json);
};

struct WorkspaceChatContent {
    std::vector<WorkspaceChatMessage> messages {};
    // The window returned (from 1, both ends included); absent for a chat without messages.
    std::optional<WorkspaceCardRange> messageRange {};

    auto members() const { return std::tie(messages, messageRange); }
    bool operator==(const WorkspaceChatContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceChatContent fromJSON(const AnyCodableValue& json);
};

struct WorkspaceRichTextContent {
    std::string markdown {};
    std::optional<WorkspaceCardRange> lineRange {};

    auto members() const { return std::tie(markdown, lineRange); }
    bool operator==(const WorkspaceRichTextContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceRichTextContent fromJSON(const AnyCodableValue& json);
};

// Where a returned piece lies in its whole source, in UTF-16 code units from 0.
struct WorkspaceHTMLSourceWindow {
    int64_t start = 0;
    // Just past the last returned unit.
    int64_t end = 0;
    int64_t totalLength = 0;
    bool truncated = false;
    // Equals `end`, present exactly when `truncated`.
    std::optional<int64_t> nextStart {};

    bool operator==(const WorkspaceHTMLSourceWindow&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(std::tie(start, end, totalLength, truncated, nextStart)); }

    AnyCodableValue toJSON() const;
    static WorkspaceHTMLSourceWindow fromJSON(const AnyCodableValue& json);
};

// Every member present only when selected; each window is present exactly when its text is.
struct WorkspaceHTMLContent {
    std::optional<std::string> html {};
    std::optional<std::string> css {};
    std::optional<std::string> js {};
    std::optional<bool> allowRemoteAssets {};
    std::optional<std::string> persistedState {};
    std::optional<std::vector<WorkspaceHTMLPublicFunction>> publicFunctions {};
    std::optional<WorkspaceHTMLSourceWindow> htmlWindow {};
    std::optional<WorkspaceHTMLSourceWindow> cssWindow {};
    std::optional<WorkspaceHTMLSourceWindow> jsWindow {};
    std::optional<WorkspaceHTMLSourceWindow> persistedStateWindow {};

    auto members() const
    {
        return std::tie(html, css, js, allowRemoteAssets, persistedState, publicFunctions, htmlWindow, cssWindow, jsWindow, persistedStateWindow);
    }
    bool operator==(const WorkspaceHTMLContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceHTMLContent fromJSON(const AnyCodableValue& json);
};

struct WorkspaceFolderContent {
    std::optional<std::string> layout {};
    std::optional<std::string> nodeRole {};
    std::optional<std::string> summary {};
    std::optional<std::vector<Uuid>> childIDs {};
    std::optional<int64_t> childCount {};

    auto members() const { return std::tie(layout, nodeRole, summary, childIDs, childCount); }
    bool operator==(const WorkspaceFolderContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceFolderContent fromJSON(const AnyCodableValue& json);
};

// One table cell, row and column numbered from 1.
struct WorkspaceTableCellMatch {
    int64_t rowIndex = 0;
    int64_t columnIndex = 0;
    // The header, or "Column N" beyond the header list.
    std::optional<std::string> columnName {};
    // Empty when the row is shorter than the column number.
    std::string value {};

    auto members() const { return std::tie(rowIndex, columnIndex, columnName, value); }
    bool operator==(const WorkspaceTableCellMatch& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceTableCellMatch fromJSON(const AnyCodableValue& json);
};

// A slice of a table card with the answers to its filter, cell and find. The three error
// members carry short codes: "column_not_found", "empty_match", "row_out_of_range".
struct WorkspaceTableContent {
    std::vector<std::string> columns {};
    std::vector<std::vector<std::string>> rows {};
    std::optional<WorkspaceCardRange> rowRange {};
    std::optional<WorkspaceCardRange> columnRange {};
    bool showsRowHeaders = false;
    std::optional<int64_t> totalRows {};
    std::optional<int64_t> totalColumns {};
    std::optional<int64_t> rowCount {};
    std::optional<int64_t> columnCount {};
    std::optional<WorkspaceCardTableRowFilter> rowFilter {};
    std::optional<std::string> filterError {};
    std::optional<std::vector<std::string>> columnNamesRequested {};
    std::optional<std::vector<std::string>> columnNamesMissing {};
    std::optional<WorkspaceTableCellMatch> cell {};
    std::optional<std::string> cellError {};
    std::optional<std::vector<WorkspaceTableCellMatch>> matches {};
    std::optional<std::string> matchError {};

    auto members() const
    {
        return std::tie(columns, rows, rowRange, columnRange, showsRowHeaders, totalRows, totalColumns, rowCount, columnCount, rowFilter,
            filterError, columnNamesRequested, columnNamesMissing, cell, cellError, matches, matchError);
    }
    bool operator==(const WorkspaceTableContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceTableContent fromJSON(const AnyCodableValue& json);
};

// The full and summary views hold `mode` and `text` only; the type-specific view holds
// `mode` and its kind's record, or `text` for browser and video cards. The link record
// travels under "item"; a "link" key is ignored when reading.
struct WorkspaceCardContentPayload {
    WorkspaceCardContentMode mode = WorkspaceCardContentMode::full;
    std::optional<std::string> text {};
    std::optional<WorkspaceLinkContent> link {};
    std::optional<WorkspaceImageContent> image {};
    std::optional<WorkspaceChatContent> chat {};
    std::optional<WorkspaceRichTextContent> richText {};
    std::optional<WorkspaceHTMLContent> html {};
    std::optional<WorkspaceFolderContent> folder {};
    std::optional<WorkspaceTableContent> table {};

    const std::optional<WorkspaceLinkContent>& item() const { return link; }

    auto members() const { return std::tie(mode, text, link, image, chat, richText, html, folder, table); }
    bool operator==(const WorkspaceCardContentPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardContentPayload fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
