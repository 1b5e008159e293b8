#include "Pipeline/Nodes/HTMLParserNode.hpp"

#include "Pipeline/Nodes/URLInputNode.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin {

const AnyCodableValue& HTMLParserNode::outputSchemaValue()
{
    return URLInputNode::normalizedPayloadSchema();
}

AnyCodableValue HTMLParserNode::toJSON() const
{
    return JsonKeyedWriter().encode("id", id).encode("name", name).encode("inputRefs", inputRefs).finish();
}

HTMLParserNode HTMLParserNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return { reader.decode<Uuid>("id"), reader.decode<std::string>("name"), reader.decode<std::vector<NodeRef>>("inputRefs") };
}

} // namespace tolvin
