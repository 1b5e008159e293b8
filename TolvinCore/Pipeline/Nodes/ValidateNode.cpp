/*
 * Parses the step's inline schema text and converts its record to and from JSON.
 */
#include "Pipeline/Nodes/ValidateNode.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

namespace tolvin {

std::optional<AnyCodableValue> ValidateNode::outputSchemaValue() const
{
    // Looks only at the inline text, so a node that has a schemaBinding but no schemaJSON declares
    // no schema here.
    return parseJSONIfValid(schemaJSON);
}

AnyCodableValue ValidateNode::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encode("inputRefs", inputRefs)
        .encodeIfPresent("schemaBinding", schemaBinding)
        .encodeIfPresent("schemaJSON", schemaJSON)
        .encode("strict", strict)
        .finish();
}

ValidateNode ValidateNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Both schema members may be missing from the document, but strict is required; its default in
    // the struct does not stand in for it.
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("name"),
        reader.decode<std::vector<NodeRef>>("inputRefs"),
        reader.decodeIfPresent<FieldBinding>("schemaBinding"),
        reader.decodeIfPresent<std::string>("schemaJSON"),
        reader.decode<bool>("strict"),
    };
}

} // namespace tolvin
