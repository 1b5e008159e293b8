// What an agent asks of one card's content: the view wanted, a character budget and
// per-kind options (table windows, filters, cell and find; chat and line ranges; HTML
// source windows; field selections).
//
// The records carry no defaults of their own: an absent member means nothing was asked,
// and the content builder (WorkspaceCardToolkit) decides what that means. JSON keys are
// snake_case and read exactly; unknown keys are ignored, absent and null read alike.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin {

enum class WorkspaceCardContentMode { full, summary, typeSpecific };

template<>
struct EnumTraits<WorkspaceCardContentMode> {
    static constexpr std::string_view name = "WorkspaceCardContentMode";
    static constexpr std::array values {
        std::pair { WorkspaceCardContentMode::full, std::string_view("full") },
        std::pair { WorkspaceCardContentMode::summary, std::string_view("summary") },
        std::pair { WorkspaceCardContentMode::typeSpecific, std::string_view("type_specific") },
    };
};

// Two optional ends. Over rows, columns, lines and messages: positions from 1, both ends
// included. Over an HTML card's sources: UTF-16 offsets from 0, end excluded.
struct WorkspaceCardRange {
    std::optional<int64_t> start {};
    std::optional<int64_t> end {};

    bool operator==(const WorkspaceCardRange&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(std::tie(start, end)); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardRange fromJSON(const AnyCodableValue& json);
};

// Link ("item") cards.
struct WorkspaceCardLinkOptions {
    std::optional<std::vector<std::string>> fields {};
    std::optional<int64_t> maxItems {};
    std::optional<int64_t> maxChars {};

    auto members() const { return std::tie(fields, maxItems, maxChars); }
    bool operator==(const WorkspaceCardLinkOptions& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardLinkOptions fromJSON(const AnyCodableValue& json);
};

// Keeps the rows whose cell in one column matches; echoed back in the table content.
struct WorkspaceCardTableRowFilter {
    enum class MatchMode { equals, contains, startsWith, endsWith };

    // A header name or a 1-based column number.
    std::string column {};
    std::string match {};
    std::optional<MatchMode> mode {};
    std::optional<bool> caseSensitive {};

    auto members() const { return std::tie(column, match, mode, caseSensitive); }
    bool operator==(const WorkspaceCardTableRowFilter& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardTableRowFilter fromJSON(const AnyCodableValue& json);
};

template<>
struct EnumTraits<WorkspaceCardTableRowFilter::MatchMode> {
    static constexpr std::string_view name = "MatchMode";
    static constexpr std::array values {
        std::pair { WorkspaceCardTableRowFilter::MatchMode::equals, std::string_view("equals") },
        std::pair { WorkspaceCardTableRowFilter::MatchMode::contains, std::string_view("contains") },
        std::pair { WorkspaceCardTableRowFilter::MatchMode::startsWith, std::string_view("starts_with") },
        std::pair { WorkspaceCardTableRowFilter::MatchMode::endsWith, std::string_view("ends_with") },
    };
};

// One cell: a 1-based data row and a column by number or, failing that, by name.
struct WorkspaceCardTableCell {
    int64_t rowIndex = 0;
    std::optional<int64_t> columnIndex {};
    std::optional<std::string> columnName {};

    auto members() const { return std::tie(rowIndex, columnIndex, columnName); }
    bool operator==(const WorkspaceCardTableCell& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardTableCell fromJSON(const AnyCodableValue& json);
};

// A search over the table's cells.
struct WorkspaceCardTableFind {
    std::string match {};
    std::optional<WorkspaceCardTableRowFilter::MatchMode> mode {};
    std::optional<bool> caseSensitive {};
    std::optional<std::string> column {};
    std::optional<WorkspaceCardRange> rowRange {};
    std::optional<WorkspaceCardRange> columnRange {};
    std::optional<int64_t> maxMatches {};

    auto members() const { return std::tie(match, mode, caseSensitive, column, rowRange, columnRange, maxMatches); }
    bool operator==(const WorkspaceCardTableFind& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardTableFind fromJSON(const AnyCodableValue& json);
};

struct WorkspaceCardTableOptions {
    std::optional<WorkspaceCardRange> rowRange {};
    std::optional<WorkspaceCardRange> columnRange {};
    std::optional<std::vector<std::string>> columnNames {};
    std::optional<WorkspaceCardTableRowFilter> rowFilter {};
    std::optional<WorkspaceCardTableCell> cell {};
    std::optional<WorkspaceCardTableFind> find {};
    std::optional<int64_t> maxRows {};
    std::optional<int64_t> maxColumns {};
    std::optional<bool> includeHeaders {};

    auto members() const { return std::tie(rowRange, columnRange, columnNames, rowFilter, cell, find, maxRows, maxColumns, includeHeaders); }
    bool operator==(const WorkspaceCardTableOptions& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardTableOptions fromJSON(const AnyCodableValue& json);
};

struct WorkspaceCardRichTextOptions {
    std::optional<WorkspaceCardRange> lineRange {};
    std::optional<int64_t> maxLines {};
    std::optional<int64_t> maxChars {};

    bool operator==(const WorkspaceCardRichTextOptions&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(std::tie(lineRange, maxLines, maxChars)); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardRichTextOptions fromJSON(const AnyCodableValue& json);
};

// A positive `lastN` takes precedence over `messageRange`.
struct WorkspaceCardChatOptions {
    std::optional<WorkspaceCardRange> messageRange {};
    std::optional<int64_t> lastN {};
    std::optional<int64_t> maxChars {};

    bool operator==(const WorkspaceCardChatOptions&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(std::tie(messageRange, lastN, maxChars)); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardChatOptions fromJSON(const AnyCodableValue& json);
};

// Field selections only; image and folder options share this shape.
struct WorkspaceCardFieldOptions {
    std::optional<std::vector<std::string>> fields {};

    bool operator==(const WorkspaceCardFieldOptions& other) const { return valuesEqual(fields, other.fields); }
    void hash(Hasher& hasher) const { hasher.combine(fields); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardFieldOptions fromJSON(const AnyCodableValue& json);
};

using WorkspaceCardImageOptions = WorkspaceCardFieldOptions;
using WorkspaceCardFolderOptions = WorkspaceCardFieldOptions;

struct WorkspaceCardHTMLOptions {
    std::optional<std::vector<std::string>> fields {};
    // The longest window, in UTF-16 code units.
    std::optional<int64_t> maxChars {};
    // Applied to each selected source.
    std::optional<WorkspaceCardRange> sourceRange {};

    auto members() const { return std::tie(fields, maxChars, sourceRange); }
    bool operator==(const WorkspaceCardHTMLOptions& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardHTMLOptions fromJSON(const AnyCodableValue& json);
};

// One options record per kind. Link cards are "item" cards to agents: `link` travels
// under "item", and a "link" key is refused outright when reading.
struct WorkspaceCardTypeOptions {
    std::optional<WorkspaceCardLinkOptions> link {};
    std::optional<WorkspaceCardTableOptions> table {};
    std::optional<WorkspaceCardRichTextOptions> richText {};
    std::optional<WorkspaceCardChatOptions> chat {};
    std::optional<WorkspaceCardImageOptions> image {};
    std::optional<WorkspaceCardHTMLOptions> html {};
    std::optional<WorkspaceCardFolderOptions> folder {};

    const std::optional<WorkspaceCardLinkOptions>& item() const { return link; }

    auto members() const { return std::tie(link, table, richText, chat, image, html, folder); }
    bool operator==(const WorkspaceCardTypeOptions& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    static constexpr std::string_view linkKeyRefusal = "Use `type_options.item` for UI/link cards; `type_options.link` is not part of the tool schema.";

    AnyCodableValue toJSON() const;
    // A "link" key, whatever its value, fails with a data-corrupted error at that key.
    static WorkspaceCardTypeOptions fromJSON(const AnyCodableValue& json);
};

struct WorkspaceCardContentRequest {
    WorkspaceCardContentMode mode = WorkspaceCardContentMode::full;
    // Budget of the full and summary texts; the type-specific view falls back to it
    // where a kind's options give none.
    std::optional<int64_t> maxChars {};
    std::optional<WorkspaceCardTypeOptions> typeOptions {};

    bool operator==(const WorkspaceCardContentRequest&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(std::tie(mode, maxChars, typeOptions)); }

    AnyCodableValue toJSON() const;
    static WorkspaceCardContentRequest fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
