/*
 * Converts a node reference to and from JSON and hashes it so that it can key unordered
 * containers.
 */
#include "Pipeline/Nodes/NodeRef.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue NodeRef::toJSON() const
{
    return JsonKeyedWriter().encode("nodeID", nodeID).encodeIfPresent("outputKey", outputKey).finish();
}

NodeRef NodeRef::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return { reader.decode<Uuid>("nodeID"), reader.decodeIfPresent<std::string>("outputKey") };
}

} // namespace tolvin

size_t std::hash<tolvin::NodeRef>::operator()(const tolvin::NodeRef& ref) const noexcept
{
    size_t seed = std::hash<tolvin::Uuid> {}(ref.nodeID);
    // A whole-output reference mixes in a fixed constant, so the hash reads exactly the two fields
    // that operator== compares.
    size_t key = ref.outputKey ? std::hash<std::string> {}(*ref.outputKey) : 0x9e3779b9;
    return seed ^ (key + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
