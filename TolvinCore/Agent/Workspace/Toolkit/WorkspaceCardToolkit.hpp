// The card content toolkit the board read tools stand on: a card as context text, as a
// one-line summary, as labelled search chunks, as metadata, and as slices of its content
// (table rows and columns by number, name, filter or find; line and message ranges;
// windows on HTML sources).
//
// Everything is static and pure: no file is touched and nothing throws. Character counts
// are grapheme clusters; HTML source windows count UTF-16 code units; persisted-state
// sizes count UTF-8 bytes.
#pragma once

#include "Agent/Workspace/Toolkit/WorkspaceCardContentPayload.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardContentRequest.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardContext.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardMetadataPayload.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardSearchChunk.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct WorkspaceCardToolkit {
    WorkspaceCardToolkit() = delete;

    using MatchMode = WorkspaceCardTableRowFilter::MatchMode;

    // MARK: Views of a card

    // The full view (context text) or the summary view, cut to the request's budget; or
    // the type-specific record of the card's kind, shaped by the request's type options.
    // `context` may be null: no resource URLs and no folder children then.
    static WorkspaceCardContentPayload content(const WorkspaceCard& card, const WorkspaceCardContentRequest& request,
        const WorkspaceCardContext* context);

    // Unchanged when `maxChars` is absent or below 1 or not exceeded; otherwise the first
    // maxChars - 1 characters and "…", exactly maxChars characters in all.
    static std::string truncate(std::string_view text, std::optional<int64_t> maxChars);
    // The same, as `text` itself when it stands unchanged, else as the cut text kept in
    // `storage`.
    static std::string_view truncated(std::string_view text, std::optional<int64_t> maxChars, std::string& storage);
    // One plain-text description of the whole card.
    static std::string contextText(const WorkspaceCard& card, const WorkspaceCardContext* context);
    // The card's own summary when not empty, else a short line by kind.
    static std::string summaryText(const WorkspaceCard& card);

    // MARK: Search chunks

    static std::vector<WorkspaceCardSearchChunk> searchChunks(const WorkspaceCard& card, const WorkspaceCardSearchOptions& options);
    // The same chunks handed to `sink` one by one, in order, as a label and a text that
    // stay valid only during the call.
    using ChunkSink = std::function<void(std::string_view label, std::string_view text)>;
    static void forEachSearchChunk(const WorkspaceCard& card, const WorkspaceCardSearchOptions& options, const ChunkSink& sink);
    // "Header: cell" pieces joined by "; ", over the longer of row and headers, at most
    // `maxColumns` cells.
    static std::string renderRow(const std::vector<std::string>& row, const std::vector<std::string>& columns, int64_t maxColumns);

    // MARK: Metadata and resource URLs

    static WorkspaceCardMetadataPayload metadata(const WorkspaceCard& card, const WorkspaceCardContext* context);
    // Non-empty lines after trimming, split at any line break; absent for a blank text.
    static std::optional<int64_t> lineCount(std::string_view text);
    // "tolvin-resource://resources/" + the segment-encoded path, for an absolute path, a
    // "~" path or a file URL that leads inside the project's "resources" folder; absent
    // otherwise and whenever the context has no project folder.
    static std::optional<std::string> boardResourceURL(std::string_view value, const WorkspaceCardContext* context);

    // MARK: Slicing

    struct MessageSlice {
        std::vector<WorkspaceChatMessage> messages;
        std::optional<WorkspaceCardRange> range;
    };
    struct LineSlice {
        std::string text;
        std::optional<WorkspaceCardRange> range;
    };
    struct SourceSlice {
        std::string text;
        WorkspaceHTMLSourceWindow window;
    };

    // A range of positions 1…total with both ends present: missing ends completed, ends
    // raised to 1, swapped when reversed, lowered to `total`, then shortened to `maxCount`
    // positions when that is at least 1. Absent when `total` is below 1.
    static std::optional<WorkspaceCardRange> clampRange(int64_t total, const std::optional<WorkspaceCardRange>& range,
        std::optional<int64_t> maxCount);
    // The 0-based indices of a range made by clampRange; absent for a missing or open range.
    static std::optional<std::vector<int64_t>> indices(const std::optional<WorkspaceCardRange>& range);
    // The options' `maxChars` is not applied here.
    static MessageSlice sliceMessages(const std::vector<WorkspaceChatMessage>& messages, const std::optional<WorkspaceCardChatOptions>& options);
    static LineSlice sliceLines(std::string_view text, const std::optional<WorkspaceCardRichTextOptions>& options);
    // A window counted in UTF-16 code units from 0, end excluded.
    static SourceSlice sliceHTMLSource(std::string_view source, const std::optional<WorkspaceCardRange>& sourceRange,
        std::optional<int64_t> maxChars);

    // MARK: Table columns and queries (positions 0-based)

    // Trimmed, white-space runs as one space, lower-cased.
    static std::string normalizeColumnName(std::string_view name);
    // A 1-based column number within `totalColumns`, else a header by exact, then partial,
    // then alias name.
    static std::optional<int64_t> resolveColumnIndex(std::string_view reference, const std::vector<std::string>& columns,
        int64_t totalColumns);
    // Key columns of a wide table (id, title, status, priority, severity), in that order.
    static std::vector<int64_t> autoSelectColumnIndices(const std::vector<std::string>& columns);
    // The header, or "Column N" beyond the header list.
    static std::string columnTitle(int64_t index, const std::vector<std::string>& columns);
    // A blank match matches nothing; the value is never trimmed.
    static bool matchesQuery(std::string_view value, std::string_view match, MatchMode mode, bool caseSensitive);
    // `equals` and case-insensitive unless the filter says otherwise.
    static bool matchesFilter(std::string_view value, const WorkspaceCardTableRowFilter& filter);

    // The table record of the type-specific view.
    static WorkspaceTableContent tableContent(const WorkspaceTablePayload& table, const std::optional<WorkspaceCardTableOptions>& options);
};

} // namespace tolvin
