// The core library's own view of a board's cards: the nine content records, the
// payload envelope that holds one of them, and the agent-facing card value.
//
// Every record reads and writes its own JSON object; key spellings differ per record
// (lower camel case for most, snake_case for row items, HTML, browser and most folder
// keys) and are matched exactly.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace tolvin {

// The nine card kinds, in the order in which the envelope tries their names.
enum class WorkspaceCardType { link, image, chat, richText, html, browser, folder, table, video };

template<>
struct EnumTraits<WorkspaceCardType> {
    static constexpr std::string_view name = "WorkspaceCardType";
    static constexpr std::array values {
        std::pair { WorkspaceCardType::link, std::string_view("link") },
        std::pair { WorkspaceCardType::image, std::string_view("image") },
        std::pair { WorkspaceCardType::chat, std::string_view("chat") },
        std::pair { WorkspaceCardType::richText, std::string_view("richText") },
        std::pair { WorkspaceCardType::html, std::string_view("html") },
        std::pair { WorkspaceCardType::browser, std::string_view("browser") },
        std::pair { WorkspaceCardType::folder, std::string_view("folder") },
        std::pair { WorkspaceCardType::table, std::string_view("table") },
        std::pair { WorkspaceCardType::video, std::string_view("video") },
    };
};

// One labelled property line of a link card: key-value text, expandable list, to-do or
// star rating. Reads the flat form it writes, the desktop's nested "content" form and a
// bare "value" text; the type decides only which payload gives the display text.
struct WorkspaceRowItem {
    struct KeyValuePayload {
        std::string value {};

        bool operator==(const KeyValuePayload& other) const { return valuesEqual(value, other.value); }
        void hash(Hasher& hasher) const { hasher.combine(value); }
        AnyCodableValue toJSON() const;
        static KeyValuePayload fromJSON(const AnyCodableValue& json);
    };

    struct ExpandableListPayload {
        std::vector<std::string> items {};
        bool isExpanded = false;

        auto members() const { return std::tie(items, isExpanded); }
        bool operator==(const ExpandableListPayload& other) const { return valuesEqual(members(), other.members()); }
        void hash(Hasher& hasher) const { hasher.combine(members()); }
        AnyCodableValue toJSON() const;
        // "is_expanded", else "isExpanded", else false.
        static ExpandableListPayload fromJSON(const AnyCodableValue& json);
    };

    struct TodoPayload {
        bool isChecked = false;

        bool operator==(const TodoPayload&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(isChecked); }
        AnyCodableValue toJSON() const;
        // "is_checked", else "isChecked", else false.
        static TodoPayload fromJSON(const AnyCodableValue& json);
    };

    struct RatingPayload {
        int64_t value = 0;

        bool operator==(const RatingPayload&) const = default;
        void hash(Hasher& hasher) const { hasher.combine(value); }
        AnyCodableValue toJSON() const;
        static RatingPayload fromJSON(const AnyCodableValue& json);
    };

    // Stores `type` normalised; neither infers a type nor checks its payload is present.
    WorkspaceRowItem(std::string label, std::string_view type, std::optional<KeyValuePayload> keyValue,
        std::optional<ExpandableListPayload> expandableList, std::optional<TodoPayload> todo,
        std::optional<RatingPayload> rating);
    // A "key_value" row holding `value`.
    WorkspaceRowItem(std::string label, std::string value);

    std::string label;
    std::string type;
    std::optional<KeyValuePayload> keyValue;
    std::optional<ExpandableListPayload> expandableList;
    std::optional<TodoPayload> todo;
    std::optional<RatingPayload> rating;

    // The display text, taken from the payload the type names ("3 stars", "completed",
    // list items joined by ", ", else the key-value text); empty when that payload is absent.
    std::string value() const;

    // Trimmed, lower-cased, every "-" replaced by "_".
    static std::string normalizedType(std::string_view type);

    auto members() const { return std::tie(label, type, keyValue, expandableList, todo, rating); }
    bool operator==(const WorkspaceRowItem& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceRowItem fromJSON(const AnyCodableValue& json);
};

enum class WorkspaceLinkSource { remote, local };

template<>
struct EnumTraits<WorkspaceLinkSource> {
    static constexpr std::string_view name = "WorkspaceLinkSource";
    static constexpr std::array values {
        std::pair { WorkspaceLinkSource::remote, std::string_view("remote") },
        std::pair { WorkspaceLinkSource::local, std::string_view("local") },
    };
};

// A web link or local file card. Reading fills defaults for every member but "url";
// `currentImageIndex` is carried as given, never clamped.
struct WorkspaceLinkPayload {
    WorkspaceLinkSource source = WorkspaceLinkSource::remote;
    std::string url {};
    std::string note {};
    std::optional<std::string> summary {};
    std::string richText {};
    std::optional<std::string> sanitizedHTML {};
    std::vector<WorkspaceRowItem> rowItems {};
    std::vector<WorkspaceRowItem> availableFields {};
    std::vector<WorkspaceRowItem> hiddenRowItems {};
    std::vector<std::string> images {};
    int64_t currentImageIndex = 0;
    std::vector<std::string> availableImages {};
    bool isTemplate = false;

    auto members() const
    {
        return std::tie(source, url, note, summary, richText, sanitizedHTML, rowItems, availableFields, hiddenRowItems, images,
            currentImageIndex, availableImages, isTemplate);
    }
    bool operator==(const WorkspaceLinkPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceLinkPayload fromJSON(const AnyCodableValue& json);
};

struct WorkspaceImagePayload {
    std::string url {};
    std::optional<std::string> summary {};

    auto members() const { return std::tie(url, summary); }
    bool operator==(const WorkspaceImagePayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceImagePayload fromJSON(const AnyCodableValue& json);
};

struct WorkspaceVideoPayload {
    std::string url {};
    // Free text: the desktop writes "local", "remoteFile" and "instagramEmbed".
    std::string sourceType {};
    std::optional<std::string> summary {};

    auto members() const { return std::tie(url, sourceType, summary); }
    bool operator==(const WorkspaceVideoPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceVideoPayload fromJSON(const AnyCodableValue& json);
};

// A markdown note. The size is read from "font_size" only.
struct WorkspaceRichTextPayload {
    std::optional<std::string> summary {};
    std::string markdown {};
    std::optional<double> fontSize {};

    auto members() const { return std::tie(summary, markdown, fontSize); }
    bool operator==(const WorkspaceRichTextPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceRichTextPayload fromJSON(const AnyCodableValue& json);
};

struct WorkspaceChatMessage {
    std::string role {};
    std::string text {};

    auto members() const { return std::tie(role, text); }
    bool operator==(const WorkspaceChatMessage& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceChatMessage fromJSON(const AnyCodableValue& json);
};

// A chat card reduced to roles and texts. Reads its own flat "messages" list or the
// desktop's conversation under "chat"; messages that do not read are dropped as a whole
// list rather than failing the card, so only "summary" and "isInvisible" can fail it.
struct WorkspaceChatPayload {
    std::optional<std::string> summary {};
    std::vector<WorkspaceChatMessage> messages {};
    std::optional<bool> isInvisible {};

    auto members() const { return std::tie(summary, messages, isInvisible); }
    bool operator==(const WorkspaceChatPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceChatPayload fromJSON(const AnyCodableValue& json);
};

enum class WorkspaceHTMLPublicFunctionParameterType { string, number, integer, boolean };

template<>
struct EnumTraits<WorkspaceHTMLPublicFunctionParameterType> {
    static constexpr std::string_view name = "WorkspaceHTMLPublicFunctionParameterType";
    static constexpr std::array values {
        std::pair { WorkspaceHTMLPublicFunctionParameterType::string, std::string_view("string") },
        std::pair { WorkspaceHTMLPublicFunctionParameterType::number, std::string_view("number") },
        std::pair { WorkspaceHTMLPublicFunctionParameterType::integer, std::string_view("integer") },
        std::pair { WorkspaceHTMLPublicFunctionParameterType::boolean, std::string_view("boolean") },
    };
};

enum class WorkspaceHTMLPublicFunctionParameterFormat { plain, multiplier, percentage, ordinalIndex };

template<>
struct EnumTraits<WorkspaceHTMLPublicFunctionParameterFormat> {
    static constexpr std::string_view name = "WorkspaceHTMLPublicFunctionParameterFormat";
    static constexpr std::array values {
        std::pair { WorkspaceHTMLPublicFunctionParameterFormat::plain, std::string_view("plain") },
        std::pair { WorkspaceHTMLPublicFunctionParameterFormat::multiplier, std::string_view("multiplier") },
        std::pair { WorkspaceHTMLPublicFunctionParameterFormat::percentage, std::string_view("percentage") },
        std::pair { WorkspaceHTMLPublicFunctionParameterFormat::ordinalIndex, std::string_view("ordinal_index") },
    };
};

// One argument of an HTML card's public function. Written with all seven keys.
struct WorkspaceHTMLPublicFunctionParameter {
    std::string name {};
    std::string description {};
    WorkspaceHTMLPublicFunctionParameterType type = WorkspaceHTMLPublicFunctionParameterType::string;
    bool required = true;
    std::vector<std::string> aliases {};
    std::vector<std::string> valueOptions {};
    WorkspaceHTMLPublicFunctionParameterFormat format = WorkspaceHTMLPublicFunctionParameterFormat::plain;

    auto members() const { return std::tie(name, description, type, required, aliases, valueOptions, format); }
    bool operator==(const WorkspaceHTMLPublicFunctionParameter& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceHTMLPublicFunctionParameter fromJSON(const AnyCodableValue& json);
};

// An operation an HTML card's page offers, called as
// window.TolvinPublicFunctions[jsFunction]. Written with all six keys.
struct WorkspaceHTMLPublicFunction {
    std::string id {};
    std::string name {};
    std::string description {};
    std::string jsFunction {};
    std::vector<std::string> aliases {};
    std::vector<WorkspaceHTMLPublicFunctionParameter> parameters {};

    auto members() const { return std::tie(id, name, description, jsFunction, aliases, parameters); }
    bool operator==(const WorkspaceHTMLPublicFunction& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceHTMLPublicFunction fromJSON(const AnyCodableValue& json);
};

// An interactive HTML card: its three sources, saved state and public functions.
struct WorkspaceHTMLPayload {
    std::optional<std::string> summary {};
    std::string html {};
    std::string css {};
    std::string js {};
    bool allowRemoteAssets = true;
    std::optional<std::string> persistedState {};
    std::vector<WorkspaceHTMLPublicFunction> publicFunctions {};

    auto members() const { return std::tie(summary, html, css, js, allowRemoteAssets, persistedState, publicFunctions); }
    bool operator==(const WorkspaceHTMLPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceHTMLPayload fromJSON(const AnyCodableValue& json);
};

// A folder or group card. Reads "node_role"/"nodeRole" and
// "grid_columns"/"gridColumns"/"gridColumnCount" (first present wins); writes one key each.
struct WorkspaceFolderPayload {
    std::optional<std::string> summary {};
    std::string layout {};
    std::string nodeRole {};
    std::optional<int64_t> gridColumns {};
    std::string groupKind {};
    bool isDropbox = false;
    std::optional<std::string> slideLayoutMode {};
    std::optional<std::string> slideTemplateId {};
    std::optional<std::string> slideThemeId {};
    std::optional<int64_t> slideVersion {};

    auto members() const
    {
        return std::tie(summary, layout, nodeRole, gridColumns, groupKind, isDropbox, slideLayoutMode, slideTemplateId, slideThemeId,
            slideVersion);
    }
    bool operator==(const WorkspaceFolderPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceFolderPayload fromJSON(const AnyCodableValue& json);
};

// Rows may be longer or shorter than the column list; nothing pads or cuts them.
struct WorkspaceTablePayload {
    std::optional<std::string> summary {};
    std::vector<std::string> columns {};
    std::vector<std::vector<std::string>> rows {};
    bool showsRowHeaders = false;

    auto members() const { return std::tie(summary, columns, rows, showsRowHeaders); }
    bool operator==(const WorkspaceTablePayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceTablePayload fromJSON(const AnyCodableValue& json);
};

// A web page shown inside the board; addresses are kept exactly as received.
struct WorkspaceBrowserPayload {
    std::optional<std::string> summary {};
    std::string currentURL {};
    std::optional<std::string> pageTitle {};
    std::optional<std::string> faviconURL {};
    std::optional<std::string> lastError {};

    auto members() const { return std::tie(summary, currentURL, pageTitle, faviconURL, lastError); }
    bool operator==(const WorkspaceBrowserPayload& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceBrowserPayload fromJSON(const AnyCodableValue& json);
};

// A card's typed content: one content record per card kind. Its JSON form is the
// envelope, an object with one member named after the kind.
class WorkspaceCardPayload {
public:
    // Cases in the order of WorkspaceCardType.
    using Storage = std::variant<WorkspaceLinkPayload, WorkspaceImagePayload, WorkspaceChatPayload, WorkspaceRichTextPayload,
        WorkspaceHTMLPayload, WorkspaceBrowserPayload, WorkspaceFolderPayload, WorkspaceTablePayload, WorkspaceVideoPayload>;

    template<typename Record>
        requires std::constructible_from<Storage, Record&&>
    WorkspaceCardPayload(Record&& record) : m_storage(std::forward<Record>(record))
    {
    }

    const Storage& storage() const { return m_storage; }
    template<typename Record>
    const Record* as() const { return std::get_if<Record>(&m_storage); }

    WorkspaceCardType type() const { return static_cast<WorkspaceCardType>(m_storage.index()); }
    // The content record's own summary.
    std::optional<std::string> summary() const;

    bool operator==(const WorkspaceCardPayload&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(m_storage); }

    AnyCodableValue toJSON() const;
    // The first kind name present, in WorkspaceCardType order, decides the case, even when
    // its value then fails to read; none present fails with "Unknown payload type.".
    static WorkspaceCardPayload fromJSON(const AnyCodableValue& json);

private:
    Storage m_storage;
};

// A card as the core library's tools see it. `type` is stored beside the payload and
// not tied to it; the loaders set it from the payload.
struct WorkspaceCard {
    Uuid id {};
    std::optional<Uuid> parentID {};
    std::string title {};
    WorkspaceCardType type = WorkspaceCardType::link;
    std::optional<std::string> summary {};
    bool isLoading = false;
    WorkspaceCardPayload payload;

    auto members() const { return std::tie(id, parentID, title, type, summary, isLoading, payload); }
    bool operator==(const WorkspaceCard& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static WorkspaceCard fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
