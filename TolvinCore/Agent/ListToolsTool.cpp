/*
 * Implements a tool that reports the catalogue of the registry it was built with. The constructor
 * builds the spec once and keeps a weak reference; each run decodes the input, asks the registry
 * for its current catalogue and encodes the response. The "tools" key is spelled in the output
 * schema, the writer and the reader, so a change to one must reach all three.
 */
#include "Agent/ListToolsTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/AgentToolRegistry.hpp"

namespace tolvin {

namespace {

AnyCodableValue stringArray(std::initializer_list<const char*> texts)
{
    JsonArray array;
    for (const char* text : texts)
        array.emplace_back(text);
    return array;
}

AnyCodableValue typed(const char* type)
{
    return JsonObject { { "type", type } };
}

AnyCodableValue outputSchema()
{
    JsonObject entryProperties {
        { "name", typed("string") },
        { "summary", typed("string") },
        { "execution", JsonObject { { "type", "string" }, { "enum", stringArray({ "serial", "parallel" }) } } },
        { "notes", typed("string") },
        { "input_schema", typed("object") },
    };
    // Only the name and summary are required, so an entry that lacks execution, notes or an input
    // schema still fits.
    JsonObject entry {
        { "type", "object" },
        { "properties", std::move(entryProperties) },
        { "required", stringArray({ "name", "summary" }) },
    };
    JsonObject tools { { "type", "array" }, { "items", std::move(entry) } };
    return JsonObject {
        { "type", "object" },
        { "properties", JsonObject { { "tools", std::move(tools) } } },
        { "required", stringArray({ "tools" }) },
    };
}

AgentToolSpec listToolsSpec()
{
    // Designated initialisers must follow the order in which AgentToolSpec declares its members;
    // moving a line here can stop the code from compiling.
    return {
        .name = "list_tools",
        .summary = "List available tools and their summaries.",
        .inputSchema = JsonObject { { "type", "object" }, { "properties", JsonObject {} } },
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = JsonArray { JsonObject {} },
        .notes = "Use only when explicitly needed. In standard planner runs the tool catalog is preloaded in prompt context.",
        .execution = AgentToolExecutionMode::serial,
    };
}

} // namespace

AnyCodableValue ListToolsTool::ListToolsResponse::toJSON() const
{
    return JsonKeyedWriter().encode("tools", tools).finish();
}

ListToolsTool::ListToolsResponse ListToolsTool::ListToolsResponse::fromJSON(const AnyCodableValue& value)
{
    return { JsonKeyedReader(value).decode<std::vector<AgentToolCatalogEntry>>("tools") };
}

// Taking the shared pointer by reference and storing it weakly adds no owner, so a registry that
// holds this tool can still be destroyed.
ListToolsTool::ListToolsTool(const std::shared_ptr<AgentToolRegistry>& registry)
    : m_spec(listToolsSpec())
    , m_registry(registry)
{
}

AnyCodableValue ListToolsTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    // Any input will do; only a value without JSON text (a NaN inside) is refused.
    decode<EmptyRequest>(input);
    ListToolsResponse response;
    // The locked pointer keeps the registry alive until its catalogue has been read. If it is
    // gone, the response keeps its empty list and the run still succeeds.
    if (auto registry = m_registry.lock())
        response.tools = registry->catalog();
    return fromEncodable(response);
}

} // namespace tolvin
