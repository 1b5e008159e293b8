#include "Pipeline/Nodes/JSONInputNode.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

namespace tolvin {

std::optional<AnyCodableValue> JSONInputNode::outputSchema() const
{
    return parseJSONIfValid(std::string_view(json));
}

AnyCodableValue JSONInputNode::toJSON() const
{
    return JsonKeyedWriter().encode("id", id).encode("name", name).encode("inputRefs", inputRefs).encode("json", json).finish();
}

JSONInputNode JSONInputNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("name"),
        reader.decode<std::vector<NodeRef>>("inputRefs"),
        reader.decode<std::string>("json"),
    };
}

} // namespace tolvin
