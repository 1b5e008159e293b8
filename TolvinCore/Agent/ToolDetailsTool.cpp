/*
 * Answers a request for one tool's details: the request is decoded, the tool's spec is looked up
 * in the registry, its examples are narrowed to a card type if one was given, and the result goes
 * back as JSON. The narrowing picks a test by tool name and keeps the examples that pass it. Each
 * test looks in a different part of an example: the created cards, the keys of the edits, or the
 * type options. The tool's own spec, with its input and output schemas, is built here too.
 */
#include "Agent/ToolDetailsTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/AgentToolRegistry.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <functional>

namespace tolvin {

namespace {

AnyCodableValue stringArray(std::initializer_list<const char*> texts)
{
    JsonArray array;
    for (const char* text : texts)
        array.emplace_back(text);
    return array;
}

AnyCodableValue typed(AnyCodableValue type)
{
    return JsonObject { { "type", std::move(type) } };
}

AnyCodableValue described(const char* type, const char* description)
{
    return JsonObject { { "type", type }, { "description", description } };
}

// Only the name is required, in step with ToolDetailsRequest::fromJSON, which reads card_type as
// optional.
AnyCodableValue inputSchema()
{
    return JsonObject {
        { "type", "object" },
        { "properties", JsonObject {
                            { "name", described("string", "Tool name to fetch details for.") },
                            { "card_type", described("string", "Optional card type to focus examples (e.g., item, table, image, chat, rich_text, html, folder).") },
                        } },
        { "required", stringArray({ "name" }) },
    };
}

AnyCodableValue outputSchema()
{
    // The media output paths may be an array or null because a spec can go without them, as this
    // tool's own does.
    JsonObject properties {
        { "name", typed("string") },
        { "summary", typed("string") },
        { "input_schema", typed("object") },
        { "output_schema", typed("object") },
        { "media_output_paths", JsonObject { { "type", stringArray({ "array", "null" }) }, { "items", typed("string") } } },
        { "examples", typed("array") },
        { "notes", typed("string") },
        { "execution", JsonObject { { "type", "string" }, { "enum", stringArray({ "serial", "parallel" }) } } },
    };
    return JsonObject {
        { "type", "object" },
        { "properties", std::move(properties) },
        { "required", stringArray({ "name", "summary" }) },
    };
}

AgentToolSpec toolDetailsSpec()
{
    return {
        .name = "tool_details",
        .summary = "Return full JSON schema and metadata for a tool.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = JsonArray { JsonObject { { "name", "create_cards" }, { "card_type", "table" } } },
        .notes = "Use this tool to fetch schemas before calling other tools.",
        .execution = AgentToolExecutionMode::serial,
    };
}

// Whether `value[key]` is an array with an element that passes `test`.
bool anyElement(const AnyCodableValue& value, std::string_view key, const std::function<bool(const AnyCodableValue&)>& test)
{
    // A missing key, a value that is not an array and an empty array all give false, so an example
    // of another shape simply does not match.
    const AnyCodableValue* member = value[key];
    const JsonArray* elements = member ? member->arrayValue() : nullptr;
    return elements && std::any_of(elements->begin(), elements->end(), test);
}

// The card's type is lower-cased before comparing, while cardType must already be lower case: an
// example with a card of type "Table" matches "table". One matching card is enough, whatever the
// others are.
bool createsCardOfType(const AnyCodableValue& example, std::string_view cardType)
{
    return anyElement(example, "cards", [&](const AnyCodableValue& card) {
        const AnyCodableValue* type = card["type"];
        const std::string* text = type ? type->stringValue() : nullptr;
        return text && unicode::canonicallyEqual(unicode::lowercased(*text), cardType);
    });
}

// The edit keys that concern each card type; chat and unknown types have none.
std::vector<std::string_view> editKeys(std::string_view cardType)
{
    // The views point at string literals, so they stay valid after the vector is returned.
    if (cardType == "table")
        return { "table_cell", "table_row", "table_column" };
    if (cardType == "item")
        return { "row_action", "row_item", "item_url", "item_source", "note" };
    if (cardType == "image")
        return { "images" };
    if (cardType == "rich_text")
        return { "markdown" };
    if (cardType == "html")
        return { "html", "css", "js", "source_edits", "allow_remote_assets" };
    if (cardType == "folder")
        return { "group_style" };
    return {};
}

bool editsCardOfType(const AnyCodableValue& example, std::string_view cardType)
{
    // For "chat" the list is empty, so no edit can match, no example passes, and filterSpec ends
    // up keeping them all.
    const auto keys = editKeys(cardType);
    return anyElement(example, "edits", [&](const AnyCodableValue& edit) {
        const JsonObject* object = edit.objectValue();
        // Only the presence of a key counts, not its value: an edit with "table_row" concerns
        // tables even if that value is null.
        return object && std::any_of(keys.begin(), keys.end(), [&](std::string_view key) { return object->contains(key); });
    });
}

bool hasTypeOption(const AnyCodableValue& example, std::string_view cardType)
{
    const AnyCodableValue* options = example["type_options"];
    const JsonObject* object = options ? options->objectValue() : nullptr;
    // Here the card type is a key of the type_options object rather than a value inside it.
    return object && std::any_of(object->begin(), object->end(), [&](const JsonObject::Member& member) {
        return unicode::canonicallyEqual(member.first, cardType);
    });
}

using ExampleTest = bool (*)(const AnyCodableValue& example, std::string_view cardType);

// Only these tools have examples that say which card type they concern.
ExampleTest exampleTest(std::string_view toolName)
{
    if (toolName == "create_cards")
        return createsCardOfType;
    if (toolName == "edit_cards")
        return editsCardOfType;
    if (toolName == "get_card_content")
        return hasTypeOption;
    // Null tells filterExamples that this tool's examples cannot be sorted by card type.
    return nullptr;
}

} // namespace

AnyCodableValue ToolDetailsTool::ToolDetailsRequest::toJSON() const
{
    return JsonKeyedWriter().encode("name", name).encodeIfPresent("card_type", cardType).finish();
}

ToolDetailsTool::ToolDetailsRequest ToolDetailsTool::ToolDetailsRequest::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return { reader.decode<std::string>("name"), reader.decodeIfPresent<std::string>("card_type") };
}

// The spec is built once, and spec() hands out copies of it. Keeping the registry as a weak
// pointer avoids an ownership cycle that would keep both alive.
ToolDetailsTool::ToolDetailsTool(const std::shared_ptr<AgentToolRegistry>& registry)
    : m_spec(toolDetailsSpec())
    , m_registry(registry)
{
}

AnyCodableValue ToolDetailsTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    // Decoding comes first, so a malformed request fails before the registry is touched.
    const auto request = decode<ToolDetailsRequest>(input);
    // The locked pointer keeps the registry alive until this call returns. If it is already gone,
    // the lookup yields nothing and the caller gets the same error as for an unknown name.
    auto registry = m_registry.lock();
    auto spec = registry ? registry->spec(request.name) : std::nullopt;
    if (!spec)
        throw AgentError::toolNotFound(request.name);
    return fromEncodable(filterSpec(*spec, request.name, request.cardType));
}

AgentToolSpec ToolDetailsTool::filterSpec(const AgentToolSpec& spec, std::string_view toolName, const std::optional<std::string>& cardType)
{
    if (!cardType || unicode::trimmingWhitespace(*cardType).empty())
        return spec;
    // Lower-cased once here because the example tests expect it that way; the note shows this form
    // too, so "Table" is reported as card_type=table.
    const std::string type = unicode::lowercased(*cardType);
    const std::string filterNote = "Filtered examples for card_type=" + type + ".";

    // Work on a copy: the caller's spec stays as it was, and the fields not narrowed below carry
    // over.
    AgentToolSpec filtered = spec;
    // An absent result leaves the copied examples in place, so the reader still sees some usage
    // when nothing matches.
    if (auto examples = filterExamples(spec.examples, toolName, type))
        filtered.examples = std::move(examples);
    // The note is appended after a space, so "Use ids." becomes "Use ids. Filtered examples for
    // card_type=table."; missing or empty notes become the note alone.
    filtered.notes = spec.notes && !spec.notes->empty() ? *spec.notes + " " + filterNote : filterNote;
    return filtered;
}

std::optional<JsonArray> ToolDetailsTool::filterExamples(const std::optional<JsonArray>& examples, std::string_view toolName, std::string_view cardType)
{
    if (!examples || examples->empty())
        return std::nullopt;
    const auto passes = exampleTest(toolName);
    if (!passes)
        return std::nullopt;

    JsonArray kept;
    // Passing examples are copied in their original order.
    std::copy_if(examples->begin(), examples->end(), std::back_inserter(kept), [&](const AnyCodableValue& example) { return passes(example, cardType); });
    // An empty result is reported as absent, since an empty array would make filterSpec replace
    // the examples with nothing.
    if (kept.empty())
        return std::nullopt;
    return kept;
}

} // namespace tolvin
