/*
 * Converts card payloads, and the cards that carry them, between C++ records and JSON. A payload
 * travels in an envelope whose member name is the card type: reading looks for a known type name,
 * picks the matching variant alternative and hands the member to that record's reader, which in
 * turn reads any nested records. Reading is wider than writing, with defaults, alternative key
 * spellings and the desktop's nested shapes accepted, while writing uses one spelling for each
 * key. Errors inside the envelope member and inside a row's nested content gain the enclosing key
 * on their way out.
 */
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <initializer_list>

namespace tolvin {

namespace {

// The first of `keys` that holds a value; a present key of the wrong type fails rather
// than falling through to the next spelling.
template<typename T>
std::optional<T> decodeFirstPresent(const JsonKeyedReader& reader, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        // The test is for presence, not truth, so a stored false counts as found: with
        // "is_expanded" false and "isExpanded" true, the result is false.
        if (auto value = reader.decodeIfPresent<T>(key))
            return value;
    }
    return std::nullopt;
}

// Both candidates arrive already decoded, so this only chooses between them and cannot hide a
// decoding error in the one that loses.
template<typename T>
std::optional<T> firstOf(std::optional<T> preferred, std::optional<T> fallback)
{
    return preferred ? std::move(preferred) : std::move(fallback);
}

std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, so "a" and "b" joined with ", " give
        // "a, b", one item stands alone and an empty list gives an empty string.
        if (i > 0)
            text += separator;
        text += items[i];
    }
    return text;
}

} // namespace

// MARK: - Row items

AnyCodableValue WorkspaceRowItem::KeyValuePayload::toJSON() const
{
    return JsonKeyedWriter().encode("value", value).finish();
}

WorkspaceRowItem::KeyValuePayload WorkspaceRowItem::KeyValuePayload::fromJSON(const AnyCodableValue& json)
{
    return { JsonKeyedReader(json).decode<std::string>("value") };
}

AnyCodableValue WorkspaceRowItem::ExpandableListPayload::toJSON() const
{
    return JsonKeyedWriter().encode("items", items).encode("is_expanded", isExpanded).finish();
}

WorkspaceRowItem::ExpandableListPayload WorkspaceRowItem::ExpandableListPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    auto items = reader.decode<std::vector<std::string>>("items");
    // The items are required, but a list with neither spelling of the flag reads as collapsed.
    const bool isExpanded = decodeFirstPresent<bool>(reader, { "is_expanded", "isExpanded" }).value_or(false);
    return { std::move(items), isExpanded };
}

AnyCodableValue WorkspaceRowItem::TodoPayload::toJSON() const
{
    return JsonKeyedWriter().encode("is_checked", isChecked).finish();
}

WorkspaceRowItem::TodoPayload WorkspaceRowItem::TodoPayload::fromJSON(const AnyCodableValue& json)
{
    return { decodeFirstPresent<bool>(JsonKeyedReader(json), { "is_checked", "isChecked" }).value_or(false) };
}

AnyCodableValue WorkspaceRowItem::RatingPayload::toJSON() const
{
    return JsonKeyedWriter().encode("value", value).finish();
}

WorkspaceRowItem::RatingPayload WorkspaceRowItem::RatingPayload::fromJSON(const AnyCodableValue& json)
{
    return { JsonKeyedReader(json).decode<int64_t>("value") };
}

// The type is normalised on the way in, but it is not compared with the payloads: a row may carry
// several payloads, or none for its type, and value() copes with both.
WorkspaceRowItem::WorkspaceRowItem(std::string label, std::string_view type, std::optional<KeyValuePayload> keyValue,
    std::optional<ExpandableListPayload> expandableList, std::optional<TodoPayload> todo, std::optional<RatingPayload> rating)
    : label(std::move(label))
    , type(normalizedType(type))
    , keyValue(std::move(keyValue))
    , expandableList(std::move(expandableList))
    , todo(todo)
    , rating(rating)
{
}

WorkspaceRowItem::WorkspaceRowItem(std::string label, std::string value)
    : label(std::move(label))
    , type("key_value")
    , keyValue(KeyValuePayload { std::move(value) })
{
}

std::string WorkspaceRowItem::normalizedType(std::string_view type)
{
    // Brings spellings of a type to one form: " Expandable-List " becomes "expandable_list". Only
    // hyphens are replaced, so a space inside the name stays.
    std::string normalized = unicode::lowercased(unicode::trimmingWhitespace(type));
    for (char& c : normalized) {
        if (c == '-')
            c = '_';
    }
    return normalized;
}

std::string WorkspaceRowItem::value() const
{
    const std::string kind = normalizedType(type);
    if (kind == "expandable_list")
        return expandableList ? joined(expandableList->items, ", ") : std::string();
    if (kind == "todo")
        return todo ? (todo->isChecked ? "completed" : "todo") : std::string();
    if (kind == "rating")
        return rating ? std::to_string(rating->value) + " stars" : std::string();
    return keyValue ? keyValue->value : std::string();
}

AnyCodableValue WorkspaceRowItem::toJSON() const
{
    return JsonKeyedWriter()
        .encode("label", label)
        .encode("type", type)
        .encodeIfPresent("key_value", keyValue)
        .encodeIfPresent("expandable_list", expandableList)
        .encodeIfPresent("todo", todo)
        .encodeIfPresent("rating", rating)
        .encode("value", value())
        .finish();
}

WorkspaceRowItem WorkspaceRowItem::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    auto label = reader.decode<std::string>("label");
    const auto explicitType = reader.decodeIfPresent<std::string>("type");

    // The desktop card model nests one camel-case payload inside "content".
    std::optional<KeyValuePayload> nestedKeyValue;
    std::optional<ExpandableListPayload> nestedList;
    std::optional<TodoPayload> nestedTodo;
    std::optional<RatingPayload> nestedRating;
    // The nested payloads are decoded before the top-level ones are looked at, so a malformed one
    // fails the row even where a top-level payload would have won. A missing or null "content" is
    // skipped.
    if (const AnyCodableValue* content = reader.raw("content"); content && !content->isNull()) {
        try {
            const JsonKeyedReader nested(*content);
            nestedKeyValue = nested.decodeIfPresent<KeyValuePayload>("keyValue");
            nestedList = nested.decodeIfPresent<ExpandableListPayload>("expandableList");
            nestedTodo = nested.decodeIfPresent<TodoPayload>("todo");
            nestedRating = nested.decodeIfPresent<RatingPayload>("rating");
        } catch (const DecodingError& error) {
            // The nested reader knows only its own keys, so the prefix is needed for the error to
            // show that the failure lies under "content".
            throw error.prefixed("content");
        }
    }

    // For each payload kind the top-level snake-case member wins, and the nested one fills in only
    // when it is absent. The kinds are settled separately, so one row can combine both sources.
    auto keyValue = firstOf(reader.decodeIfPresent<KeyValuePayload>("key_value"), std::move(nestedKeyValue));
    auto expandableList = firstOf(reader.decodeIfPresent<ExpandableListPayload>("expandable_list"), std::move(nestedList));
    auto todo = firstOf(reader.decodeIfPresent<TodoPayload>("todo"), nestedTodo);
    auto rating = firstOf(reader.decodeIfPresent<RatingPayload>("rating"), nestedRating);
    // The written display text doubles as the key-value text of rows read back.
    if (auto value = reader.decodeIfPresent<std::string>("value"); value && !keyValue)
        keyValue = KeyValuePayload { std::move(*value) };

    // A written type is kept even if the payloads disagree with it. Otherwise the type is
    // inferred, with key-value last because the display text above may have filled `keyValue` for
    // a row of another kind: a row with a rating of 4 and "value" "4 stars" holds both payloads
    // and must come out as a rating.
    std::string type;
    if (explicitType)
        type = *explicitType;
    else if (expandableList)
        type = "expandable_list";
    else if (todo)
        type = "todo";
    else if (rating)
        type = "rating";
    else
        type = "key_value";
    return WorkspaceRowItem(std::move(label), type, std::move(keyValue), std::move(expandableList), todo, rating);
}

// MARK: - Link, image and video

AnyCodableValue WorkspaceLinkPayload::toJSON() const
{
    return JsonKeyedWriter()
        .encode("source", source)
        .encode("url", url)
        .encode("note", note)
        .encodeIfPresent("summary", summary)
        .encode("richText", richText)
        .encodeIfPresent("sanitizedHTML", sanitizedHTML)
        .encode("rowItems", rowItems)
        .encode("availableFields", availableFields)
        .encode("hiddenRowItems", hiddenRowItems)
        .encode("images", images)
        .encode("currentImageIndex", currentImageIndex)
        .encode("availableImages", availableImages)
        .encode("isTemplate", isTemplate)
        .finish();
}

WorkspaceLinkPayload WorkspaceLinkPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    using Rows = std::vector<WorkspaceRowItem>;
    using Texts = std::vector<std::string>;
    // Only "url" is required: an object with nothing else reads as a remote link that is not a
    // template, with empty texts and lists and image index 0. The index names int64_t explicitly
    // because the literal 0 is a plain int.
    return {
        .source = reader.decode("source", WorkspaceLinkSource::remote),
        .url = reader.decode<std::string>("url"),
        .note = reader.decode("note", std::string()),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .richText = reader.decode("richText", std::string()),
        .sanitizedHTML = reader.decodeIfPresent<std::string>("sanitizedHTML"),
        .rowItems = reader.decode("rowItems", Rows()),
        .availableFields = reader.decode("availableFields", Rows()),
        .hiddenRowItems = reader.decode("hiddenRowItems", Rows()),
        .images = reader.decode("images", Texts()),
        .currentImageIndex = reader.decode<int64_t>("currentImageIndex", 0),
        .availableImages = reader.decode("availableImages", Texts()),
        .isTemplate = reader.decode("isTemplate", false),
    };
}

AnyCodableValue WorkspaceImagePayload::toJSON() const
{
    return JsonKeyedWriter().encode("url", url).encodeIfPresent("summary", summary).finish();
}

WorkspaceImagePayload WorkspaceImagePayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<std::string>("url"), reader.decodeIfPresent<std::string>("summary") };
}

AnyCodableValue WorkspaceVideoPayload::toJSON() const
{
    return JsonKeyedWriter().encode("url", url).encode("sourceType", sourceType).encodeIfPresent("summary", summary).finish();
}

WorkspaceVideoPayload WorkspaceVideoPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // These are matched to members by position, and the first two are both strings, so swapping
    // them would still compile and would exchange the URL and the source type.
    return {
        reader.decode<std::string>("url"),
        reader.decode<std::string>("sourceType"),
        reader.decodeIfPresent<std::string>("summary"),
    };
}

// MARK: - Rich text

AnyCodableValue WorkspaceRichTextPayload::toJSON() const
{
    return JsonKeyedWriter().encodeIfPresent("summary", summary).encode("markdown", markdown).encodeIfPresent("font_size", fontSize).finish();
}

WorkspaceRichTextPayload WorkspaceRichTextPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    auto summary = reader.decodeIfPresent<std::string>("summary");
    auto markdown = reader.decode<std::string>("markdown");
    return { std::move(summary), std::move(markdown), reader.decodeIfPresent<double>("font_size") };
}

// MARK: - Chat

AnyCodableValue WorkspaceChatMessage::toJSON() const
{
    return JsonKeyedWriter().encode("role", role).encode("text", text).finish();
}

WorkspaceChatMessage WorkspaceChatMessage::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    auto role = reader.decode<std::string>("role");
    return { std::move(role), reader.decode<std::string>("text") };
}

namespace {

// The desktop's conversation object under "chat"; only these two members matter here.
struct ChatContainer {
    // Both stay optional so that the chat payload can tell a member that was absent from one that
    // was written as empty or false.
    std::optional<std::vector<WorkspaceChatMessage>> messages;
    std::optional<bool> isInvisible;
};

std::optional<std::vector<WorkspaceChatMessage>> flatMessagesIfReadable(const AnyCodableValue* member)
{
    if (!member || !member->isArray())
        return std::nullopt;
    // The list is read whole or not at all: one message that does not decode discards the rest and
    // sends the caller on to the "chat" object. An empty array does decode, so it counts as a
    // readable list with no messages.
    try {
        return fromJSONValue<std::vector<WorkspaceChatMessage>>(*member);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::optional<ChatContainer> chatContainerIfReadable(const AnyCodableValue* member)
{
    if (!member || member->isNull())
        return std::nullopt;
    // The two members stand or fall together: a flag of the wrong type also discards messages that
    // decoded, and the caller then treats the container as absent.
    try {
        const JsonKeyedReader reader(*member);
        return ChatContainer {
            reader.decodeIfPresent<std::vector<WorkspaceChatMessage>>("messages"),
            reader.decodeIfPresent<bool>("isInvisible"),
        };
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

AnyCodableValue WorkspaceChatPayload::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("messages", messages)
        .encodeIfPresent("isInvisible", isInvisible)
        .finish();
}

WorkspaceChatPayload WorkspaceChatPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    WorkspaceChatPayload payload;
    // These two are read strictly, so a wrong type in either fails the payload, while unreadable
    // "messages" or "chat" members are passed over and leave the message list empty.
    payload.summary = reader.decodeIfPresent<std::string>("summary");
    payload.isInvisible = reader.decodeIfPresent<bool>("isInvisible");
    // A readable flat list settles the result, and "chat" is then not consulted, not even for a
    // missing visibility flag.
    if (auto messages = flatMessagesIfReadable(reader.raw("messages"))) {
        payload.messages = std::move(*messages);
        return payload;
    }
    auto container = chatContainerIfReadable(reader.raw("chat"));
    if (!container)
        return payload;
    payload.messages = container->messages.value_or(std::vector<WorkspaceChatMessage> {});
    // The payload's own flag takes precedence whenever it is present, so an outer false is kept
    // even when the container says true.
    if (!payload.isInvisible)
        payload.isInvisible = container->isInvisible;
    return payload;
}

// MARK: - HTML

AnyCodableValue WorkspaceHTMLPublicFunctionParameter::toJSON() const
{
    return JsonKeyedWriter()
        .encode("name", name)
        .encode("description", description)
        .encode("type", type)
        .encode("required", required)
        .encode("aliases", aliases)
        .encode("value_options", valueOptions)
        .encode("format", format)
        .finish();
}

WorkspaceHTMLPublicFunctionParameter WorkspaceHTMLPublicFunctionParameter::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    using Texts = std::vector<std::string>;
    // The name and type must be given. A parameter that does not say whether it is required is
    // taken as required, so an optional one has to write false.
    return {
        .name = reader.decode<std::string>("name"),
        .description = reader.decode("description", std::string()),
        .type = reader.decode<WorkspaceHTMLPublicFunctionParameterType>("type"),
        .required = reader.decode("required", true),
        .aliases = reader.decode("aliases", Texts()),
        .valueOptions = reader.decode("value_options", Texts()),
        .format = reader.decode("format", WorkspaceHTMLPublicFunctionParameterFormat::plain),
    };
}

AnyCodableValue WorkspaceHTMLPublicFunction::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encode("description", description)
        .encode("js_function", jsFunction)
        .encode("aliases", aliases)
        .encode("parameters", parameters)
        .finish();
}

WorkspaceHTMLPublicFunction WorkspaceHTMLPublicFunction::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The id, name and "js_function" are required; a function without "parameters" reads as one
    // that takes none.
    return {
        .id = reader.decode<std::string>("id"),
        .name = reader.decode<std::string>("name"),
        .description = reader.decode("description", std::string()),
        .jsFunction = reader.decode<std::string>("js_function"),
        .aliases = reader.decode("aliases", std::vector<std::string>()),
        .parameters = reader.decode("parameters", std::vector<WorkspaceHTMLPublicFunctionParameter>()),
    };
}

AnyCodableValue WorkspaceHTMLPayload::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("html", html)
        .encode("css", css)
        .encode("js", js)
        .encode("allow_remote_assets", allowRemoteAssets)
        .encodeIfPresent("persisted_state", persistedState)
        .encode("public_functions", publicFunctions)
        .finish();
}

WorkspaceHTMLPayload WorkspaceHTMLPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Only "html" is required. When the key is absent, remote assets are allowed, so turning them
    // off depends on false being written, which toJSON does by always including the flag.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .html = reader.decode<std::string>("html"),
        .css = reader.decode("css", std::string()),
        .js = reader.decode("js", std::string()),
        .allowRemoteAssets = reader.decode("allow_remote_assets", true),
        .persistedState = reader.decodeIfPresent<std::string>("persisted_state"),
        .publicFunctions = reader.decode("public_functions", std::vector<WorkspaceHTMLPublicFunction>()),
    };
}

// MARK: - Folder, table and browser

AnyCodableValue WorkspaceFolderPayload::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encodeIfPresent("summary", summary)
        .encode("layout", layout)
        .encode("node_role", nodeRole)
        .encodeIfPresent("grid_columns", gridColumns)
        .encode("group_kind", groupKind);
    // The flag is written only when it is true, and the reader takes its absence as false, so both
    // values survive a round trip. This condition is why the writer is a named object here and not
    // one chain.
    if (isDropbox)
        writer.encode("is_dropbox", true);
    return writer.encodeIfPresent("slide_layout_mode", slideLayoutMode)
        .encodeIfPresent("slideTemplateId", slideTemplateId)
        .encodeIfPresent("slideThemeId", slideThemeId)
        .encodeIfPresent("slideVersion", slideVersion)
        .finish();
}

WorkspaceFolderPayload WorkspaceFolderPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    WorkspaceFolderPayload folder;
    folder.summary = reader.decodeIfPresent<std::string>("summary");
    folder.layout = reader.decode<std::string>("layout");
    folder.nodeRole = decodeFirstPresent<std::string>(reader, { "node_role", "nodeRole" }).value_or("folder");
    // The spellings are tried in this order, so "grid_columns" wins over both camel-case names.
    // With none of them the count stays unset, unlike the node role, which falls back to "folder".
    folder.gridColumns = decodeFirstPresent<int64_t>(reader, { "grid_columns", "gridColumns", "gridColumnCount" });
    // Read ahead of the group kind because the default there depends on it. A folder with a
    // template id and no "group_kind" becomes "slide", one with neither becomes "regular", and a
    // written kind overrides both.
    folder.slideTemplateId = reader.decodeIfPresent<std::string>("slideTemplateId");
    // A slide group written without its kind still reads back as a slide.
    folder.groupKind = reader.decode("group_kind", std::string(folder.slideTemplateId ? "slide" : "regular"));
    folder.isDropbox = reader.decode("is_dropbox", false);
    // Filled in for folders of every kind, so one read without this key holds "adaptive" and
    // writes it out the next time.
    folder.slideLayoutMode = reader.decode("slide_layout_mode", std::string("adaptive"));
    folder.slideThemeId = reader.decodeIfPresent<std::string>("slideThemeId");
    folder.slideVersion = reader.decodeIfPresent<int64_t>("slideVersion");
    return folder;
}

AnyCodableValue WorkspaceTablePayload::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("columns", columns)
        .encode("rows", rows)
        .encode("showsRowHeaders", showsRowHeaders)
        .finish();
}

WorkspaceTablePayload WorkspaceTablePayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Everything but the summary is required, including the header flag, which has no default.
    // Rows keep their own lengths; they are neither padded nor cut to the number of columns.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .columns = reader.decode<std::vector<std::string>>("columns"),
        .rows = reader.decode<std::vector<std::vector<std::string>>>("rows"),
        .showsRowHeaders = reader.decode<bool>("showsRowHeaders"),
    };
}

AnyCodableValue WorkspaceBrowserPayload::toJSON() const
{
    return JsonKeyedWriter()
        .encodeIfPresent("summary", summary)
        .encode("current_url", currentURL)
        .encodeIfPresent("page_title", pageTitle)
        .encodeIfPresent("favicon_url", faviconURL)
        .encodeIfPresent("last_error", lastError)
        .finish();
}

WorkspaceBrowserPayload WorkspaceBrowserPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The current URL must be present, though the other members may be missing.
    return {
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .currentURL = reader.decode<std::string>("current_url"),
        .pageTitle = reader.decodeIfPresent<std::string>("page_title"),
        .faviconURL = reader.decodeIfPresent<std::string>("favicon_url"),
        .lastError = reader.decodeIfPresent<std::string>("last_error"),
    };
}

// MARK: - Envelope and card

std::optional<std::string> WorkspaceCardPayload::summary() const
{
    // std::visit needs the same return type from every alternative, so each record added to the
    // variant must have a `summary` of the same optional string type.
    return std::visit([](const auto& record) { return record.summary; }, m_storage);
}

AnyCodableValue WorkspaceCardPayload::toJSON() const
{
    JsonObject envelope;
    // The envelope has exactly one member, named after the payload's type, and that name is all a
    // reader has to go on when choosing the record. Each variant alternative must therefore offer
    // toJSON.
    envelope.set(std::string(rawValue(type())), std::visit([](const auto& record) { return record.toJSON(); }, m_storage));
    return envelope;
}

namespace {

template<size_t Index = 0>
WorkspaceCardPayload decodeEnvelopeCase(WorkspaceCardType type, const AnyCodableValue& member)
{
    // Walks the variant's alternatives by index until it reaches the one equal to the type's
    // numeric value: a type with value 2 passes indexes 0 and 1 and decodes as the third
    // alternative. The enum and the variant must therefore list their cases in the same order. The
    // constexpr test ends the recursion before an index past the last alternative could be
    // instantiated.
    if constexpr (Index < std::variant_size_v<WorkspaceCardPayload::Storage>) {
        if (static_cast<size_t>(type) != Index)
            return decodeEnvelopeCase<Index + 1>(type, member);
        using Record = std::variant_alternative_t<Index, WorkspaceCardPayload::Storage>;
        try {
            return Record::fromJSON(member);
        } catch (const DecodingError& error) {
            throw error.prefixed(std::string(rawValue(type)));
        }
    } else {
        throw DecodingError::dataCorrupted("Unknown payload type.");
    }
}

} // namespace

WorkspaceCardPayload WorkspaceCardPayload::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The types are tried in enum order, not in the order of the JSON members, so an envelope with
    // two known keys yields the earlier type. Other members are ignored, and an object with no
    // known key ends in the error below.
    for (const WorkspaceCardType type : allCases<WorkspaceCardType>()) {
        if (const AnyCodableValue* member = reader.raw(rawValue(type)))
            return decodeEnvelopeCase(type, *member);
    }
    throw DecodingError::dataCorrupted("Unknown payload type.");
}

AnyCodableValue WorkspaceCard::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encodeIfPresent("parentID", parentID)
        .encode("title", title)
        .encode("type", type)
        .encodeIfPresent("summary", summary)
        .encode("isLoading", isLoading)
        .encode("payload", payload)
        .finish();
}

WorkspaceCard WorkspaceCard::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The type and summary are read from the card's own members and are not compared with the
    // payload, whereas the board loader derives both from it. The type and loading flag are
    // required here, so a card file without them does not read as a card.
    return {
        .id = reader.decode<Uuid>("id"),
        .parentID = reader.decodeIfPresent<Uuid>("parentID"),
        .title = reader.decode<std::string>("title"),
        .type = reader.decode<WorkspaceCardType>("type"),
        .summary = reader.decodeIfPresent<std::string>("summary"),
        .isLoading = reader.decode<bool>("isLoading"),
        .payload = reader.decode<WorkspaceCardPayload>("payload"),
    };
}

} // namespace tolvin
