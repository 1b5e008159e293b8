/*
 * Converts tool specs to JSON and back. Name and summary are required; the other parts are
 * optional and leave no key when absent. Schemas and examples pass through as plain JSON values,
 * with no check of their content here.
 */
#include "Agent/AgentToolSpec.hpp"

namespace tolvin {

AnyCodableValue AgentToolSpec::toJSON() const
{
    // std::hash of a spec hashes this object, so specs that compare equal must produce the same
    // JSON.
    return JsonKeyedWriter()
        .encode("name", name)
        .encode("summary", summary)
        .encodeIfPresent("input_schema", inputSchema)
        .encodeIfPresent("output_schema", outputSchema)
        .encodeIfPresent("media_output_paths", mediaOutputPaths)
        .encodeIfPresent("examples", examples)
        .encodeIfPresent("notes", notes)
        .encodeIfPresent("execution", execution)
        .finish();
}

AgentToolSpec AgentToolSpec::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // A missing execution key stays absent and is not turned into serial; whoever batches calls
    // applies that default.
    return {
        .name = reader.decode<std::string>("name"),
        .summary = reader.decode<std::string>("summary"),
        .inputSchema = reader.decodeIfPresent<AnyCodableValue>("input_schema"),
        .outputSchema = reader.decodeIfPresent<AnyCodableValue>("output_schema"),
        .mediaOutputPaths = reader.decodeIfPresent<std::vector<std::string>>("media_output_paths"),
        .examples = reader.decodeIfPresent<JsonArray>("examples"),
        .notes = reader.decodeIfPresent<std::string>("notes"),
        .execution = reader.decodeIfPresent<AgentToolExecutionMode>("execution"),
    };
}

} // namespace tolvin
