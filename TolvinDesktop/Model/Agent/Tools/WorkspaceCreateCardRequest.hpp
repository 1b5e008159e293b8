// The wire contract of the live "create_cards" tool: the request records an agent sends,
// the strict decoder that reads them (exact keys, no conversion between JSON types, the
// first failing value reported by its "$" path), and the response records the tool
// answers with.
#pragma once

#include "Model/Agent/Tools/WorkspaceMutationCheckpointReporter.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileResult.hpp"

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/CodingError.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

namespace createcards {

// The nine card types. Each has an internal name and the name agents use on the wire;
// only the link type's differ ("link" inside, "item" on the wire, where "link" is refused).
enum class CardType { link, image, chat, richText, folder, table, html, browser, video };

std::string_view internalName(CardType type);
std::string_view agentName(CardType type);

enum class LinkSource { remote, local };
enum class PlacementMode { automatic, coordinates };

struct Coordinates {
    double x = 0;
    double y = 0;

    bool operator==(const Coordinates&) const = default;
    AnyCodableValue toJSON() const;
    static Coordinates fromJSON(const AnyCodableValue& json);
};

struct Placement {
    PlacementMode mode = PlacementMode::automatic;
    std::optional<Coordinates> coordinates {};

    bool operator==(const Placement&) const = default;
    AnyCodableValue toJSON() const;
    static Placement fromJSON(const AnyCodableValue& json);
};

struct RequestedSize {
    double width = 0;
    double height = 0;

    bool operator==(const RequestedSize&) const = default;
    AnyCodableValue toJSON() const;
    static RequestedSize fromJSON(const AnyCodableValue& json);
};

// One typed property of an item card. "type" stays free text here; construction accepts
// the four payload kinds. Every payload field is required when its object is there.
struct RowItemInput {
    struct KeyValuePayload {
        std::string value;
        bool operator==(const KeyValuePayload&) const = default;
    };
    struct ExpandableListPayload {
        std::vector<std::string> items;
        bool isExpanded = false;
        bool operator==(const ExpandableListPayload&) const = default;
    };
    struct TodoPayload {
        bool isChecked = false;
        bool operator==(const TodoPayload&) const = default;
    };
    struct RatingPayload {
        int64_t value = 0;
        bool operator==(const RatingPayload&) const = default;
    };

    std::string label;
    std::string type;
    std::optional<KeyValuePayload> keyValue {};
    std::optional<ExpandableListPayload> expandableList {};
    std::optional<TodoPayload> todo {};
    std::optional<RatingPayload> rating {};

    // The description of the error a row with its own "value" key gets.
    static constexpr std::string_view unsupportedValueDescription =
        "row_items.value is unsupported. Use typed row payloads (key_value/expandable_list/todo/rating).";

    bool operator==(const RowItemInput&) const = default;
    AnyCodableValue toJSON() const;
    // Label, type and payloads first; only then is a "value" key at the row's own level,
    // whatever its value, refused at the row's path.
    static RowItemInput fromJSON(const AnyCodableValue& json);
};

struct MessageInput {
    std::string role;
    std::string text;

    bool operator==(const MessageInput&) const = default;
    AnyCodableValue toJSON() const;
    static MessageInput fromJSON(const AnyCodableValue& json);
};

// One element of "cards". Undeclared keys are ignored; a null optional is absent.
struct CardInput {
    CardType type = CardType::link;
    std::optional<std::string> title {};
    std::optional<std::string> summary {};
    std::optional<std::string> url {};
    std::optional<LinkSource> itemSource {};
    std::optional<std::string> note {};
    std::optional<std::vector<RowItemInput>> rowItems {};
    std::optional<std::vector<std::string>> images {};
    std::optional<std::string> markdown {};
    std::optional<std::vector<MessageInput>> messages {};
    std::optional<std::vector<std::string>> tableColumns {};
    std::optional<std::vector<std::vector<std::string>>> tableRows {};
    std::optional<bool> showsRowHeaders {};
    std::optional<double> tableFontSize {};
    std::optional<std::string> html {};
    std::optional<std::string> css {};
    std::optional<std::string> js {};
    std::optional<bool> allowRemoteAssets {};
    std::optional<std::string> persistedState {};
    std::optional<std::vector<WorkspaceHTMLPublicFunction>> publicFunctions {};
    std::optional<std::string> folderLayout {};
    // Read from "grid_columns".
    std::optional<int64_t> gridColumnCount {};
    std::optional<std::string> folderNodeRole {};
    std::optional<std::string> parentId {};
    std::optional<Placement> placement {};
    std::optional<RequestedSize> size {};

    AnyCodableValue toJSON() const;
    static CardInput fromJSON(const AnyCodableValue& json);
};

struct Request {
    std::vector<CardInput> cards;
    std::optional<std::string> autoGroupLayout {};
    std::optional<int64_t> autoGroupColumns {};
    std::optional<bool> focus {};
    std::optional<std::string> idempotencyKey {};

    AnyCodableValue toJSON() const;
    static Request fromJSON(const AnyCodableValue& json);
};

// The outcome of one card input. JSON: "card_id", "status", "message" and "deep_link_url"
// (null without a link) are always written; every other field only when set.
struct CreateResult {
    struct Point {
        double x = 0;
        double y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };

    std::optional<int64_t> requestIndex {};
    std::string cardId {};
    std::optional<std::string> deepLinkURL {};
    // "ok" or "error".
    std::string status {};
    std::string message {};
    std::optional<Point> requestedCoordinates {};
    std::optional<Point> appliedCoordinates {};
    std::optional<Size> requestedSize {};
    std::optional<Size> appliedSize {};
    std::optional<bool> inBoundsAfterCreate {};
    std::optional<std::vector<HTMLCardCompileDiagnostic>> diagnostics {};

    bool operator==(const CreateResult&) const = default;
    AnyCodableValue toJSON() const;
    static CreateResult fromJSON(const AnyCodableValue& json);
};

// JSON: every key always written, "idempotency_key" as null without a key; reading needs
// every key but "idempotency_key".
struct Response {
    std::vector<std::string> createdCardIDs {};
    std::vector<std::string> sideEffectCardIDs {};
    std::vector<CreateResult> results {};
    AgentMutationSummary mutation {};
    AgentMutationOutcome mutationOutcome {};
    WorkspaceMutationCheckpointReporter::PersistenceVerification persistence {};
    WorkspaceProjectMutationCheckpointRefEnvelope projectCheckpointRef {};
    std::optional<std::string> idempotencyKey {};
    bool replayed = false;

    AnyCodableValue toJSON() const;
    static Response fromJSON(const AnyCodableValue& json);
};

// What every decoding failure's message starts with, and the suffix after a decoder's
// own detail.
inline constexpr std::string_view decodeErrorPrefix = "create_cards arguments are invalid: ";
inline constexpr std::string_view decodeErrorSuffix =
    ". Use `tool-details create_cards` for the exact schema. For item rows, send typed `row_items` with `label`, `type`, and the "
    "matching nested payload (`key_value`, `expandable_list`, `todo`, or `rating`).";

// The normalised request. Throws AgentError::invalidPlan with the message of
// describeRequestDecodeError (decoding) or the prefix and the failure's description.
Request decodeRequest(const AnyCodableValue& input);
// The idempotency key trimmed; a key with nothing left throws AgentError::invalidPlan
// ("create_cards idempotency_key cannot be empty."). Nothing else changes.
Request normalizedRequest(Request request);
// The prefix, the detail for the error's kind (type mismatch, missing value, missing key,
// invalid value) and the suffix.
std::string describeRequestDecodeError(const DecodingError& error);
// "$", then ".key" per member and "[n]" per element.
std::string codingPathString(const std::vector<std::string>& codingPath);
// Compact, with the members of every object sorted by key; absent for a value JSON
// cannot hold (a NaN or an infinity).
std::optional<std::string> stableJSONString(const AnyCodableValue& value);

} // namespace createcards

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::createcards::LinkSource> {
    using Type = desktop::createcards::LinkSource;
    static constexpr std::string_view name = "LinkSource";
    static constexpr std::array values {
        std::pair { Type::remote, std::string_view("remote") },
        std::pair { Type::local, std::string_view("local") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::createcards::PlacementMode> {
    using Type = desktop::createcards::PlacementMode;
    static constexpr std::string_view name = "Mode";
    static constexpr std::array values {
        std::pair { Type::automatic, std::string_view("auto") },
        std::pair { Type::coordinates, std::string_view("coordinates") },
    };
};
