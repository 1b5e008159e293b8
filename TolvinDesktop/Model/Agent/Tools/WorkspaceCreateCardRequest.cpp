/*
 * Moves the create_cards records between JSON values and structs, and turns a failed read into one
 * message an agent can act on. Reading starts at decodeRequest, which decodes the whole tree from
 * Request down through the cards to their rows, messages and sizes, then normalises the
 * idempotency key. A DecodingError gathers its path on the way up, each level putting its own key
 * in front, and describeRequestDecodeError prints that path in "$" form. Decoding checks shape and
 * not sense: which fields suit which card type, and what sizes are allowed, is left to the code
 * that builds the cards.
 */
#include "Model/Agent/Tools/WorkspaceCreateCardRequest.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/JsonWriter.hpp"
#include "Platform/Unicode.hpp"

#include <array>
#include <charconv>

namespace tolvin::desktop::createcards {

namespace {

// Indexed by the enum's numeric value, so the entries must stand in the order CardType declares
// them: CardType::folder is 4 and has to be the fifth entry here. An entry out of place would make
// internalName and agentName answer for the wrong type, while decodeCardType, which searches,
// would still work. Each entry holds the internal name first and the agent name second.
constexpr std::array cardTypes {
    std::pair { CardType::link, std::pair { std::string_view("link"), std::string_view("item") } },
    std::pair { CardType::image, std::pair { std::string_view("image"), std::string_view("image") } },
    std::pair { CardType::chat, std::pair { std::string_view("chat"), std::string_view("chat") } },
    std::pair { CardType::richText, std::pair { std::string_view("rich_text"), std::string_view("rich_text") } },
    std::pair { CardType::folder, std::pair { std::string_view("folder"), std::string_view("folder") } },
    std::pair { CardType::table, std::pair { std::string_view("table"), std::string_view("table") } },
    std::pair { CardType::html, std::pair { std::string_view("html"), std::string_view("html") } },
    std::pair { CardType::browser, std::pair { std::string_view("browser"), std::string_view("browser") } },
    std::pair { CardType::video, std::pair { std::string_view("video"), std::string_view("video") } },
};

// The type as agents write it: trimmed and lower-cased, then one of the agent names.
CardType decodeCardType(const AnyCodableValue& value)
{
    // Trimming and lower-casing come before the comparison, so " Item " is read as "item" and
    // gives CardType::link.
    const std::string text = unicode::lowercased(unicode::trimmingWhitespace(fromJSONValue<std::string>(value)));
    for (const auto& [type, names] : cardTypes) {
        // Compared with the agent name alone. That is why "link" falls through to the error below
        // although it is an internal name.
        if (names.second == text)
            return type;
    }
    // Quotes the normalised text, so " Gallery " is reported as 'gallery'.
    throw DecodingError::dataCorrupted("Unsupported card type '" + text + "'.");
}

// A member read by `decode` with its key on the error's path.
template<typename Decode>
auto member(const JsonKeyedReader& reader, std::string_view key, Decode&& decode) -> std::optional<decltype(decode(AnyCodableValue()))>
{
    // Taken raw because the payload structs read this way have no fromJSON of their own; the
    // caller's lambda does the decoding.
    const AnyCodableValue* value = reader.raw(key);
    // A missing key and an explicit null end the same way, as an empty optional, and decode never
    // sees either.
    if (!value || value->isNull())
        return std::nullopt;
    try {
        return decode(*value);
    } catch (const DecodingError& error) {
        // The lambda opens a fresh reader on the nested value, so its error knows nothing of the
        // key that led there. Without this step a bad "value" inside "rating" would be reported as
        // if it sat directly on the row.
        throw error.prefixed(std::string(key));
    }
}

// "Index 3" as the coding path writes an array step; absent for a member key.
std::optional<size_t> indexStep(std::string_view step)
{
    constexpr std::string_view prefix = "Index ";
    // "Index " with nothing behind it counts as a member key.
    if (!step.starts_with(prefix) || step.size() == prefix.size())
        return std::nullopt;
    size_t index = 0;
    const char* begin = step.data() + prefix.size();
    const char* end = step.data() + step.size();
    // from_chars neither throws nor skips spaces, and it stops at the first character that is not
    // a digit. "Index 12" gives 12 with rest at end; "Index 12a" stops at the "a" and is treated
    // as a key, and so is a number too large for size_t.
    const auto [rest, failure] = std::from_chars(begin, end, index);
    if (failure != std::errc() || rest != end)
        return std::nullopt;
    return index;
}

} // namespace

// Looks the entry up by position, without a search, and so depends on the order of cardTypes.
std::string_view internalName(CardType type)
{
    return cardTypes[static_cast<size_t>(type)].second.first;
}

// For the link type this gives "item", the one spelling decodeCardType takes back. Use this name
// for anything an agent will read as a card type and send again.
std::string_view agentName(CardType type)
{
    return cardTypes[static_cast<size_t>(type)].second.second;
}

// MARK: Records

AnyCodableValue Coordinates::toJSON() const
{
    return JsonKeyedWriter().encode("x", x).encode("y", y).finish();
}

Coordinates Coordinates::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Braced initialisers run from left to right, so when both members are bad the error names
    // "x".
    return { .x = reader.decode<double>("x"), .y = reader.decode<double>("y") };
}

AnyCodableValue Placement::toJSON() const
{
    // The "coordinates" key is left out when there are none.
    return JsonKeyedWriter().encode("mode", mode).encodeIfPresent("coordinates", coordinates).finish();
}

Placement Placement::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The two members are read independently. Mode "coordinates" without a coordinates object
    // decodes, as does "auto" with one, so code that uses a placement has to test the optional
    // itself.
    return { .mode = reader.decode<PlacementMode>("mode"), .coordinates = reader.decodeIfPresent<Coordinates>("coordinates") };
}

AnyCodableValue RequestedSize::toJSON() const
{
    return JsonKeyedWriter().encode("width", width).encode("height", height).finish();
}

RequestedSize RequestedSize::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Zero, negative and oversized values pass here; WorkspaceCreateCardTool::resolveRequestedSize
    // is where they are refused.
    return { .width = reader.decode<double>("width"), .height = reader.decode<double>("height") };
}

AnyCodableValue RowItemInput::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("label", label).encode("type", type);
    // Payloads are written by presence and not by the row's type, so a row holding two of them
    // writes both.
    if (keyValue)
        writer.encode("key_value", JsonKeyedWriter().encode("value", keyValue->value).finish());
    if (expandableList)
        writer.encode("expandable_list", JsonKeyedWriter().encode("items", expandableList->items).encode("is_expanded", expandableList->isExpanded).finish());
    if (todo)
        writer.encode("todo", JsonKeyedWriter().encode("is_checked", todo->isChecked).finish());
    if (rating)
        writer.encode("rating", JsonKeyedWriter().encode("value", rating->value).finish());
    return writer.finish();
}

RowItemInput RowItemInput::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Type is kept as free text with no comparison against the payloads that follow, so a row of
    // type "rating" without a rating object still decodes.
    RowItemInput row {
        .label = reader.decode<std::string>("label"),
        .type = reader.decode<std::string>("type"),
    };
    row.keyValue = member(reader, "key_value", [](const AnyCodableValue& value) {
        return KeyValuePayload { JsonKeyedReader(value).decode<std::string>("value") };
    });
    // Both members are required once the object is there: an expandable_list with items but no
    // is_expanded fails the row.
    row.expandableList = member(reader, "expandable_list", [](const AnyCodableValue& value) {
        const JsonKeyedReader payload(value);
        return ExpandableListPayload { payload.decode<std::vector<std::string>>("items"), payload.decode<bool>("is_expanded") };
    });
    row.todo = member(reader, "todo", [](const AnyCodableValue& value) { return TodoPayload { JsonKeyedReader(value).decode<bool>("is_checked") }; });
    // The number is kept as read, with no limit on its range at this point.
    row.rating = member(reader, "rating", [](const AnyCodableValue& value) { return RatingPayload { JsonKeyedReader(value).decode<int64_t>("value") }; });
    // Looks at the row's own keys only. A row with "rating": {"value": 4} is fine, while the same
    // row with a further "value": 4 beside "rating" is refused. The error gets no key of its own,
    // which leaves the row itself as the place reported.
    if (reader.contains("value"))
        throw DecodingError::dataCorrupted(std::string(unsupportedValueDescription));
    return row;
}

AnyCodableValue MessageInput::toJSON() const
{
    return JsonKeyedWriter().encode("role", role).encode("text", text).finish();
}

MessageInput MessageInput::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .role = reader.decode<std::string>("role"), .text = reader.decode<std::string>("text") };
}

AnyCodableValue CardInput::toJSON() const
{
    // Unset fields leave no key behind. A decoded null is unset too, so an input with "title":
    // null is written back without a title.
    JsonKeyedWriter writer;
    // Written under the agent name so that fromJSON can read the output again: a link card goes
    // out as "item", and "link" would be refused on the way back.
    writer.encode("type", std::string(agentName(type)))
        .encodeIfPresent("title", title)
        .encodeIfPresent("summary", summary)
        .encodeIfPresent("url", url)
        .encodeIfPresent("item_source", itemSource)
        .encodeIfPresent("note", note)
        .encodeIfPresent("row_items", rowItems)
        .encodeIfPresent("images", images)
        .encodeIfPresent("markdown", markdown)
        .encodeIfPresent("messages", messages)
        .encodeIfPresent("table_columns", tableColumns)
        .encodeIfPresent("table_rows", tableRows)
        .encodeIfPresent("shows_row_headers", showsRowHeaders)
        .encodeIfPresent("table_font_size", tableFontSize)
        .encodeIfPresent("html", html)
        .encodeIfPresent("css", css)
        .encodeIfPresent("js", js)
        .encodeIfPresent("allow_remote_assets", allowRemoteAssets)
        .encodeIfPresent("persisted_state", persistedState)
        .encodeIfPresent("public_functions", publicFunctions)
        .encodeIfPresent("folder_layout", folderLayout)
        .encodeIfPresent("grid_columns", gridColumnCount)
        .encodeIfPresent("folder_node_role", folderNodeRole)
        .encodeIfPresent("parent_id", parentId)
        .encodeIfPresent("placement", placement)
        .encodeIfPresent("size", size);
    return writer.finish();
}

CardInput CardInput::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Read raw, since the type needs decodeCardType and its trimming in place of a plain enum
    // decode. A null here is a present value and goes on to decodeCardType; only a missing key
    // gives a null pointer.
    const AnyCodableValue* typeValue = reader.raw("type");
    if (!typeValue)
        (void)reader.decode<std::string>("type"); // throws: the key is missing
    // This start value never reaches the result: the call below either replaces it or throws.
    CardType type = CardType::link;
    try {
        // The dereference relies on the throwing decode above having dealt with a missing key.
        type = decodeCardType(*typeValue);
    } catch (const DecodingError& error) {
        // decodeCardType sees only the value, so the key has to be put on the path here.
        throw error.prefixed("type");
    }
    // The type has been settled first, then the fields are read in this order and the first bad
    // one ends the decode: with both a bad title and a bad size, the title is reported. Fields
    // that do not belong to the card type are decoded and kept as well, so a chat card with a
    // malformed "size" fails here before its type is considered.
    return {
        .type = type,
        .title = reader.decodeIfPresent<std::string>("title"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .url = reader.decodeIfPresent<std::string>("url"),
        .itemSource = reader.decodeIfPresent<LinkSource>("item_source"),
        .note = reader.decodeIfPresent<std::string>("note"),
        .rowItems = reader.decodeIfPresent<std::vector<RowItemInput>>("row_items"),
        .images = reader.decodeIfPresent<std::vector<std::string>>("images"),
        .markdown = reader.decodeIfPresent<std::string>("markdown"),
        .messages = reader.decodeIfPresent<std::vector<MessageInput>>("messages"),
        .tableColumns = reader.decodeIfPresent<std::vector<std::string>>("table_columns"),
        .tableRows = reader.decodeIfPresent<std::vector<std::vector<std::string>>>("table_rows"),
        .showsRowHeaders = reader.decodeIfPresent<bool>("shows_row_headers"),
        .tableFontSize = reader.decodeIfPresent<double>("table_font_size"),
        .html = reader.decodeIfPresent<std::string>("html"),
        .css = reader.decodeIfPresent<std::string>("css"),
        .js = reader.decodeIfPresent<std::string>("js"),
        .allowRemoteAssets = reader.decodeIfPresent<bool>("allow_remote_assets"),
        .persistedState = reader.decodeIfPresent<std::string>("persisted_state"),
        .publicFunctions = reader.decodeIfPresent<std::vector<WorkspaceHTMLPublicFunction>>("public_functions"),
        .folderLayout = reader.decodeIfPresent<std::string>("folder_layout"),
        .gridColumnCount = reader.decodeIfPresent<int64_t>("grid_columns"),
        .folderNodeRole = reader.decodeIfPresent<std::string>("folder_node_role"),
        .parentId = reader.decodeIfPresent<std::string>("parent_id"),
        .placement = reader.decodeIfPresent<Placement>("placement"),
        .size = reader.decodeIfPresent<RequestedSize>("size"),
    };
}

AnyCodableValue Request::toJSON() const
{
    // "cards" is written even when the list is empty; the other keys appear only when set.
    return JsonKeyedWriter()
        .encode("cards", cards)
        .encodeIfPresent("auto_group_layout", autoGroupLayout)
        .encodeIfPresent("auto_group_columns", autoGroupColumns)
        .encodeIfPresent("focus", focus)
        .encodeIfPresent("idempotency_key", idempotencyKey)
        .finish();
}

Request Request::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Only "cards" is required, and its length is not tested here. One bad card fails the whole
    // request, as the error leaves through this call and no partial list is kept.
    return {
        .cards = reader.decode<std::vector<CardInput>>("cards"),
        .autoGroupLayout = reader.decodeIfPresent<std::string>("auto_group_layout"),
        .autoGroupColumns = reader.decodeIfPresent<int64_t>("auto_group_columns"),
        .focus = reader.decodeIfPresent<bool>("focus"),
        .idempotencyKey = reader.decodeIfPresent<std::string>("idempotency_key"),
    };
}

AnyCodableValue CreateResult::toJSON() const
{
    // Wraps the struct as an optional JSON value so that encodeIfPresent can drop the key; an
    // unset point must not turn into an object of zeros, which would read as a real position.
    const auto point = [](const std::optional<Point>& value) -> std::optional<AnyCodableValue> {
        if (!value)
            return std::nullopt;
        return JsonKeyedWriter().encode("x", value->x).encode("y", value->y).finish();
    };
    const auto size = [](const std::optional<Size>& value) -> std::optional<AnyCodableValue> {
        if (!value)
            return std::nullopt;
        return JsonKeyedWriter().encode("width", value->width).encode("height", value->height).finish();
    };
    // The link goes through encode and not encodeIfPresent, which is what keeps its key in the
    // output when there is no link.
    return JsonKeyedWriter()
        .encodeIfPresent("request_index", requestIndex)
        .encode("card_id", cardId)
        .encode("deep_link_url", deepLinkURL)
        .encode("status", status)
        .encode("message", message)
        .encodeIfPresent("requested_coordinates", point(requestedCoordinates))
        .encodeIfPresent("applied_coordinates", point(appliedCoordinates))
        .encodeIfPresent("requested_size", size(requestedSize))
        .encodeIfPresent("applied_size", size(appliedSize))
        .encodeIfPresent("in_bounds_after_create", inBoundsAfterCreate)
        .encodeIfPresent("diagnostics", diagnostics)
        .finish();
}

CreateResult CreateResult::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The reading half of toJSON's lambda of the same name. It is handed to member, which deals
    // with absent and null values and puts the key on the error's path.
    const auto point = [](const AnyCodableValue& value) {
        const JsonKeyedReader fields(value);
        return Point { fields.decode<double>("x"), fields.decode<double>("y") };
    };
    const auto size = [](const AnyCodableValue& value) {
        const JsonKeyedReader fields(value);
        return Size { fields.decode<double>("width"), fields.decode<double>("height") };
    };
    // The link is read as optional although toJSON writes its key each time: the null written for
    // a missing link has to come back as an empty optional.
    return {
        .requestIndex = reader.decodeIfPresent<int64_t>("request_index"),
        .cardId = reader.decode<std::string>("card_id"),
        .deepLinkURL = reader.decodeIfPresent<std::string>("deep_link_url"),
        .status = reader.decode<std::string>("status"),
        .message = reader.decode<std::string>("message"),
        .requestedCoordinates = member(reader, "requested_coordinates", point),
        .appliedCoordinates = member(reader, "applied_coordinates", point),
        .requestedSize = member(reader, "requested_size", size),
        .appliedSize = member(reader, "applied_size", size),
        .inBoundsAfterCreate = reader.decodeIfPresent<bool>("in_bounds_after_create"),
        .diagnostics = reader.decodeIfPresent<std::vector<HTMLCardCompileDiagnostic>>("diagnostics"),
    };
}

AnyCodableValue Response::toJSON() const
{
    // Keys here and in fromJSON must be changed together, since reading fails on a required key
    // that was not written.
    return JsonKeyedWriter()
        .encode("created_card_ids", createdCardIDs)
        .encode("side_effect_card_ids", sideEffectCardIDs)
        .encode("results", results)
        .encode("mutation", mutation)
        .encode("mutation_outcome", mutationOutcome)
        .encode("persistence", persistence)
        .encode("project_checkpoint_ref", projectCheckpointRef)
        .encode("idempotency_key", idempotencyKey)
        .encode("replayed", replayed)
        .finish();
}

Response Response::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The idempotency key is the only lenient read, to match the null that toJSON writes when
    // there is none.
    return {
        .createdCardIDs = reader.decode<std::vector<std::string>>("created_card_ids"),
        .sideEffectCardIDs = reader.decode<std::vector<std::string>>("side_effect_card_ids"),
        .results = reader.decode<std::vector<CreateResult>>("results"),
        .mutation = reader.decode<AgentMutationSummary>("mutation"),
        .mutationOutcome = reader.decode<AgentMutationOutcome>("mutation_outcome"),
        .persistence = reader.decode<WorkspaceMutationCheckpointReporter::PersistenceVerification>("persistence"),
        .projectCheckpointRef = reader.decode<WorkspaceProjectMutationCheckpointRefEnvelope>("project_checkpoint_ref"),
        .idempotencyKey = reader.decodeIfPresent<std::string>("idempotency_key"),
        .replayed = reader.decode<bool>("replayed"),
    };
}

// MARK: Decoding

std::string codingPathString(const std::vector<std::string>& codingPath)
{
    // An empty path gives "$" alone, the whole request. The steps "cards", "Index 2", "size",
    // "width" give "$.cards[2].size.width".
    std::string text = "$";
    for (const auto& step : codingPath) {
        if (const auto index = indexStep(step))
            text += "[" + std::to_string(*index) + "]";
        else
            text += "." + step;
    }
    return text;
}

// For a first card of type "link" the detail is "invalid value at $.cards[0].type (Unsupported
// card type 'link'.)", set between the prefix and the suffix. An expected type is named only for a
// mismatch or a missing value.
std::string describeRequestDecodeError(const DecodingError& error)
{
    const std::string path = codingPathString(error.codingPath());
    const std::string& description = error.debugDescription();
    std::string detail;
    switch (error.kind()) {
    case DecodingError::Kind::typeMismatch:
        detail = "type mismatch at " + path + ": expected " + error.expectedType() + " (" + description + ")";
        break;
    case DecodingError::Kind::valueNotFound:
        detail = "missing value at " + path + ": expected " + error.expectedType() + " (" + description + ")";
        break;
    case DecodingError::Kind::keyNotFound:
        detail = "missing required key at " + path + " (" + description + ")";
        break;
    case DecodingError::Kind::dataCorrupted:
        detail = "invalid value at " + path + " (" + description + ")";
        break;
    }
    // The suffix opens with its own full stop, so the details above end without one.
    return std::string(decodeErrorPrefix) + detail + std::string(decodeErrorSuffix);
}

Request normalizedRequest(Request request)
{
    // A request without a key passes through untouched; only a key that was sent can be refused.
    if (request.idempotencyKey) {
        std::string key = unicode::trimmingWhitespace(*request.idempotencyKey);
        // Tested after trimming, so a key of spaces alone is refused like an empty one, while " a1
        // " is kept as "a1".
        if (key.empty())
            throw AgentError::invalidPlan("create_cards idempotency_key cannot be empty.");
        request.idempotencyKey = std::move(key);
    }
    return request;
}

// Decoding and normalising have separate try blocks on purpose: inside the first one, the error
// for a blank key would be caught by the general handler and lose its text.
Request decodeRequest(const AnyCodableValue& input)
{
    Request request;
    try {
        request = decodeJSONValue<Request>(input);
    } catch (const DecodingError& error) {
        // DecodingError has its own handler because it alone carries a path; any other standard
        // exception gets the fixed text below.
        throw AgentError::invalidPlan(describeRequestDecodeError(error));
    } catch (const std::exception&) {
        throw AgentError::invalidPlan(std::string(decodeErrorPrefix) + "Invalid plan: Unable to serialize AnyCodableValue for decode.");
    }
    try {
        return normalizedRequest(std::move(request));
    } catch (const std::exception& error) {
        // Carries the prefix but not the suffix, as the advice on the schema belongs to decoding
        // failures.
        throw AgentError::invalidPlan(std::string(decodeErrorPrefix) + error.what());
    }
}

std::optional<std::string> stableJSONString(const AnyCodableValue& value)
{
    try {
        // Sorted keys make the text independent of member order: {"b":1,"a":2} and {"a":2,"b":1}
        // both give {"a":2,"b":1}. Only an EncodingError becomes an empty result; other exceptions
        // pass to the caller.
        return value.serialized(JsonWriteOptions::canonical());
    } catch (const EncodingError&) {
        return std::nullopt;
    }
}

} // namespace tolvin::desktop::createcards
