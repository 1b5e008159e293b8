/*
 * Writes and reads the save step's record as a JSON object.
 */
#include "Pipeline/Nodes/SaveFileNode.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue SaveFileNode::toJSON() const
{
    return JsonKeyedWriter().encode("id", id).encode("name", name).encode("inputRefs", inputRefs).encode("fileName", fileName).finish();
}

SaveFileNode SaveFileNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // The aggregate is filled by position, so these lines must follow the declaration order of the
    // fields.
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("name"),
        reader.decode<std::vector<NodeRef>>("inputRefs"),
        reader.decode<std::string>("fileName"),
    };
}

} // namespace tolvin
