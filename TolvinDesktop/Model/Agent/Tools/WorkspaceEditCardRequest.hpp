// The wire contract of the live "edit_cards" tool: the sparse card patches an agent sends,
// the strict decoder that reads them (exact keys, no conversion between JSON types, the
// first failing value reported by its "$" path, "cards" accepted in place of "edits"), and
// the result records the tool answers with. Every record but the request also writes
// itself back in the same form, optional fields left out when unset.
#pragma once

#include "Model/Agent/Tools/WorkspaceCreateCardRequest.hpp"
#include "Model/Agent/Tools/WorkspaceMutationCheckpointReporter.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileResult.hpp"

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Enum.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop::editcards {

enum class LinkSource { remote, local };

// One operation on one source of an HTML card; positions count UTF-16 code units.
struct SourceEdit {
    enum class Target { html, css, js, persistedState };
    enum class Operation { replaceRange, insert, findReplace };
    enum class InsertPosition { start, end, offset, beforeAnchor, afterAnchor };
    enum class MatchMode { literal, regex };

    Target target = Target::html;
    Operation operation = Operation::insert;
    std::optional<int64_t> start {};
    std::optional<int64_t> end {};
    std::optional<std::string> content {};
    std::optional<InsertPosition> position {};
    std::optional<int64_t> offset {};
    std::optional<std::string> anchor {};
    std::optional<int64_t> occurrence {};
    std::optional<std::string> find {};
    std::optional<std::string> replace {};
    std::optional<MatchMode> matchMode {};
    std::optional<bool> caseSensitive {};
    std::optional<bool> replaceAll {};
    std::optional<int64_t> expectedMatches {};

    bool operator==(const SourceEdit&) const = default;
    AnyCodableValue toJSON() const;
    static SourceEdit fromJSON(const AnyCodableValue& json);
};

// A requested size and the point for the card's centre, read as create_cards reads them.
using Size = createcards::RequestedSize;
using Coordinates = createcards::Coordinates;

struct RichTextStyleEdit {
    struct BackgroundEdit {
        // "set" or "clear", judged when applied.
        std::optional<std::string> mode {};
        std::optional<double> red {};
        std::optional<double> green {};
        std::optional<double> blue {};
        std::optional<double> opacity {};

        bool operator==(const BackgroundEdit&) const = default;
        AnyCodableValue toJSON() const;
        static BackgroundEdit fromJSON(const AnyCodableValue& json);
    };
    struct FontEdit {
        std::optional<std::string> family {};
        std::optional<double> size {};
        std::optional<bool> bold {};
        std::optional<bool> italic {};
        std::optional<bool> underline {};

        bool operator==(const FontEdit&) const = default;
        AnyCodableValue toJSON() const;
        static FontEdit fromJSON(const AnyCodableValue& json);
    };

    std::optional<BackgroundEdit> background {};
    std::optional<FontEdit> font {};

    bool operator==(const RichTextStyleEdit&) const = default;
    AnyCodableValue toJSON() const;
    static RichTextStyleEdit fromJSON(const AnyCodableValue& json);
};

// Both plain strings, judged when applied.
struct GroupStyleEdit {
    std::optional<std::string> color {};
    std::optional<std::string> appearance {};

    bool operator==(const GroupStyleEdit&) const = default;
    AnyCodableValue toJSON() const;
    static GroupStyleEdit fromJSON(const AnyCodableValue& json);
};

enum class RowAction { upsert, append, update, remove };
enum class RowTarget { rowItems, availableFields, hiddenRowItems };
enum class TableRowAction { insert, append, remove, move, update };
enum class TableColumnAction { insert, append, remove, move, update };

// One labelled row of an item card. Every payload field is optional on its own.
struct RowItemEdit {
    struct KeyValuePayload {
        std::optional<std::string> value {};
        bool operator==(const KeyValuePayload&) const = default;
    };
    struct ExpandableListPayload {
        std::optional<std::vector<std::string>> items {};
        std::optional<bool> isExpanded {};
        bool operator==(const ExpandableListPayload&) const = default;
    };
    struct TodoPayload {
        std::optional<bool> isChecked {};
        bool operator==(const TodoPayload&) const = default;
    };
    struct RatingPayload {
        std::optional<int64_t> value {};
        bool operator==(const RatingPayload&) const = default;
    };

    std::string label;
    // "key_value", "expandable_list", "todo" or "rating"; any other text gives a key-value row.
    std::optional<std::string> type {};
    std::optional<KeyValuePayload> keyValue {};
    std::optional<ExpandableListPayload> expandableList {};
    std::optional<TodoPayload> todo {};
    std::optional<RatingPayload> rating {};

    bool operator==(const RowItemEdit&) const = default;
    AnyCodableValue toJSON() const;
    static RowItemEdit fromJSON(const AnyCodableValue& json);
};

// Indexes count from 1.
struct TableCellEdit {
    int64_t rowIndex = 0;
    std::optional<int64_t> columnIndex {};
    std::optional<std::string> columnName {};
    std::string value;

    bool operator==(const TableCellEdit&) const = default;
    AnyCodableValue toJSON() const;
    static TableCellEdit fromJSON(const AnyCodableValue& json);
};

struct TableRowEdit {
    TableRowAction action = TableRowAction::append;
    std::optional<int64_t> rowIndex {};
    std::optional<int64_t> toIndex {};
    std::optional<std::vector<std::string>> values {};

    bool operator==(const TableRowEdit&) const = default;
    AnyCodableValue toJSON() const;
    static TableRowEdit fromJSON(const AnyCodableValue& json);
};

struct TableColumnEdit {
    TableColumnAction action = TableColumnAction::append;
    std::optional<int64_t> columnIndex {};
    std::optional<int64_t> toIndex {};
    std::optional<std::string> name {};
    std::optional<std::vector<std::string>> values {};

    bool operator==(const TableColumnEdit&) const = default;
    AnyCodableValue toJSON() const;
    static TableColumnEdit fromJSON(const AnyCodableValue& json);
};

// One sparse patch of one card; every field but the id is optional.
struct CardEdit {
    // Any text; the executor expects a UUID.
    std::string cardId;
    std::optional<std::string> parentId {};
    std::optional<std::string> title {};
    std::optional<std::string> summary {};
    std::optional<std::string> note {};
    std::optional<std::string> itemUrl {};
    std::optional<LinkSource> itemSource {};
    std::optional<std::vector<std::string>> images {};
    std::optional<std::string> markdown {};
    std::optional<std::string> html {};
    std::optional<std::string> css {};
    std::optional<std::string> js {};
    std::optional<std::vector<SourceEdit>> sourceEdits {};
    std::optional<bool> allowRemoteAssets {};
    std::optional<std::string> persistedState {};
    std::optional<std::vector<WorkspaceHTMLPublicFunction>> publicFunctions {};
    std::optional<Size> size {};
    std::optional<RowAction> rowAction {};
    std::optional<RowTarget> rowTarget {};
    std::optional<RowItemEdit> rowItem {};
    std::optional<TableCellEdit> tableCell {};
    std::optional<TableRowEdit> tableRow {};
    std::optional<TableColumnEdit> tableColumn {};
    std::optional<double> tableFontSize {};
    std::optional<RichTextStyleEdit> richTextStyle {};
    std::optional<GroupStyleEdit> groupStyle {};
    std::optional<Coordinates> moveTo {};

    // Whether any field the executor applies is given (an empty "source_edits" list and
    // the row action and target alone do not count).
    bool hasSupportedField() const;
    // Any of the fields only HTML cards take.
    bool hasHTMLField() const;

    AnyCodableValue toJSON() const;
    static CardEdit fromJSON(const AnyCodableValue& json);
};

// Decoded only, through decodeRequest.
struct Request {
    std::vector<CardEdit> edits;
};

struct EditResult {
    std::optional<int64_t> requestIndex {};
    // As received.
    std::string cardId;
    // "ok" or "error".
    std::string status;
    std::string message;
    bool changed = false;
    std::optional<std::vector<HTMLCardCompileDiagnostic>> diagnostics {};

    bool operator==(const EditResult&) const = default;
    AnyCodableValue toJSON() const;
    static EditResult fromJSON(const AnyCodableValue& json);
};

struct Response {
    std::vector<EditResult> results;
    AgentMutationSummary mutation;
    AgentMutationOutcome mutationOutcome;
    WorkspaceProjectMutationCheckpointRefEnvelope projectCheckpointRef;

    AnyCodableValue toJSON() const;
    static Response fromJSON(const AnyCodableValue& json);
};

inline constexpr std::string_view decodeErrorPrefix = "edit_cards arguments are invalid: ";
inline constexpr std::string_view decodeErrorSuffix =
    ". Use exactly one top-level array: canonical `edits` or alias `cards`. For html incremental updates, `source_edits` must be an "
    "array of operations; for broad rewrites use top-level `html`/`css`/`js`/`persisted_state`/`public_functions`.";
inline constexpr std::string_view bothKeysDescription = "Use either `edits` or `cards`, not both.";
inline constexpr std::string_view missingEditsDescription = "`edits` (or alias `cards`) is required.";

// The request from the tool's arguments: exactly one of "edits" and "cards" (null counts
// as absent), each edit decoded field by field. Throws DecodingError.
Request decodeRequestValue(const AnyCodableValue& input);
// decodeRequestValue with every failure as AgentError::invalidPlan carrying
// describeRequestDecodeError's message.
Request decodeRequest(const AnyCodableValue& input);
// The shape message when there is one; otherwise the prefix, the detail for the error's
// kind and the closing hint.
std::string describeRequestDecodeError(const DecodingError& error, const AnyCodableValue& input);
// For "source_edits" sent as an object keyed by source in some element of "edits": the
// message naming the first such element and its keys, sorted. None otherwise (the alias
// "cards" is not inspected).
std::optional<std::string> sourceEditsShapeErrorMessage(const AnyCodableValue& input);

} // namespace tolvin::desktop::editcards

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::LinkSource> {
    using Type = desktop::editcards::LinkSource;
    static constexpr std::string_view name = "LinkSource";
    static constexpr std::array values {
        std::pair { Type::remote, std::string_view("remote") },
        std::pair { Type::local, std::string_view("local") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::SourceEdit::Target> {
    using Type = desktop::editcards::SourceEdit::Target;
    static constexpr std::string_view name = "Target";
    static constexpr std::array values {
        std::pair { Type::html, std::string_view("html") },
        std::pair { Type::css, std::string_view("css") },
        std::pair { Type::js, std::string_view("js") },
        std::pair { Type::persistedState, std::string_view("persisted_state") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::SourceEdit::Operation> {
    using Type = desktop::editcards::SourceEdit::Operation;
    static constexpr std::string_view name = "Operation";
    static constexpr std::array values {
        std::pair { Type::replaceRange, std::string_view("replace_range") },
        std::pair { Type::insert, std::string_view("insert") },
        std::pair { Type::findReplace, std::string_view("find_replace") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::SourceEdit::InsertPosition> {
    using Type = desktop::editcards::SourceEdit::InsertPosition;
    static constexpr std::string_view name = "InsertPosition";
    static constexpr std::array values {
        std::pair { Type::start, std::string_view("start") },
        std::pair { Type::end, std::string_view("end") },
        std::pair { Type::offset, std::string_view("offset") },
        std::pair { Type::beforeAnchor, std::string_view("before_anchor") },
        std::pair { Type::afterAnchor, std::string_view("after_anchor") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::SourceEdit::MatchMode> {
    using Type = desktop::editcards::SourceEdit::MatchMode;
    static constexpr std::string_view name = "MatchMode";
    static constexpr std::array values {
        std::pair { Type::literal, std::string_view("literal") },
        std::pair { Type::regex, std::string_view("regex") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::RowAction> {
    using Type = desktop::editcards::RowAction;
    static constexpr std::string_view name = "RowAction";
    static constexpr std::array values {
        std::pair { Type::upsert, std::string_view("upsert") },
        std::pair { Type::append, std::string_view("append") },
        std::pair { Type::update, std::string_view("update") },
        std::pair { Type::remove, std::string_view("remove") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::RowTarget> {
    using Type = desktop::editcards::RowTarget;
    static constexpr std::string_view name = "RowTarget";
    static constexpr std::array values {
        std::pair { Type::rowItems, std::string_view("row_items") },
        std::pair { Type::availableFields, std::string_view("available_fields") },
        std::pair { Type::hiddenRowItems, std::string_view("hidden_row_items") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::TableRowAction> {
    using Type = desktop::editcards::TableRowAction;
    static constexpr std::string_view name = "TableRowAction";
    static constexpr std::array values {
        std::pair { Type::insert, std::string_view("insert") },
        std::pair { Type::append, std::string_view("append") },
        std::pair { Type::remove, std::string_view("delete") },
        std::pair { Type::move, std::string_view("move") },
        std::pair { Type::update, std::string_view("update") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::editcards::TableColumnAction> {
    using Type = desktop::editcards::TableColumnAction;
    static constexpr std::string_view name = "TableColumnAction";
    static constexpr std::array values {
        std::pair { Type::insert, std::string_view("insert") },
        std::pair { Type::append, std::string_view("append") },
        std::pair { Type::remove, std::string_view("delete") },
        std::pair { Type::move, std::string_view("move") },
        std::pair { Type::update, std::string_view("update") },
    };
};
