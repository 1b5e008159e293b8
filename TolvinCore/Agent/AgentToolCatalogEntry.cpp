/*
 * Builds the short listing form of a tool spec and converts it to JSON and back. The output
 * schema, media paths and examples of the spec are left behind.
 */
#include "Agent/AgentToolCatalogEntry.hpp"

#include <utility>

namespace tolvin {

AgentToolCatalogEntry AgentToolCatalogEntry::of(AgentToolSpec spec)
{
    // Positional, in the entry's declaration order, where execution and notes come before the
    // schema, unlike in the spec. The spec was passed by value, so moving its parts out leaves a
    // caller's copy intact.
    return { std::move(spec.name), std::move(spec.summary), spec.execution, std::move(spec.notes), std::move(spec.inputSchema) };
}

AnyCodableValue AgentToolCatalogEntry::toJSON() const
{
    return JsonKeyedWriter()
        .encode("name", name)
        .encode("summary", summary)
        .encodeIfPresent("execution", execution)
        .encodeIfPresent("notes", notes)
        .encodeIfPresent("input_schema", inputSchema)
        .finish();
}

AgentToolCatalogEntry AgentToolCatalogEntry::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .name = reader.decode<std::string>("name"),
        .summary = reader.decode<std::string>("summary"),
        .execution = reader.decodeIfPresent<AgentToolExecutionMode>("execution"),
        .notes = reader.decodeIfPresent<std::string>("notes"),
        .inputSchema = reader.decodeIfPresent<AnyCodableValue>("input_schema"),
    };
}

} // namespace tolvin
