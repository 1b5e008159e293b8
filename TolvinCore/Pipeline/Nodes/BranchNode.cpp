#include "Pipeline/Nodes/BranchNode.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

namespace tolvin {

bool BranchNode::Branch::operator==(const Branch&) const = default;
bool BranchNode::operator==(const BranchNode&) const = default;

std::optional<AnyCodableValue> BranchNode::outputSchemaValue() const
{
    if (outputMode != OutputMode::typed)
        return std::nullopt;
    return parseJSONIfValid(outputSchema);
}

AnyCodableValue BranchNode::Branch::toJSON() const
{
    return JsonKeyedWriter().encode("id", id).encode("name", name).encode("nodes", nodes).finish();
}

BranchNode::Branch BranchNode::Branch::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return { reader.decode<Uuid>("id"), reader.decode<std::string>("name"), reader.decode<std::vector<PipelineNode>>("nodes") };
}

AnyCodableValue BranchNode::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encode("inputRefs", inputRefs)
        .encode("conditionScript", conditionScript)
        .encode("branches", branches)
        .encode("outputMode", outputMode)
        .encodeIfPresent("lastSelectedBranchIndex", lastSelectedBranchIndex)
        .encodeIfPresent("outputSchema", outputSchema)
        .finish();
}

BranchNode BranchNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("name"),
        reader.decode<std::vector<NodeRef>>("inputRefs"),
        reader.decode<std::string>("conditionScript"),
        reader.decode<std::vector<Branch>>("branches"),
        reader.decode<OutputMode>("outputMode"),
        reader.decodeIfPresent<int64_t>("lastSelectedBranchIndex"),
        reader.decodeIfPresent<std::string>("outputSchema"),
    };
}

} // namespace tolvin
