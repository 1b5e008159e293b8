/*
 * Converts one group stack to and from JSON under the same four keys in both directions; no key
 * has a default on reading, so a record lacking any of them is not filled in with made-up values.
 */
#include "Model/Models/GroupStack.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

AnyCodableValue GroupStack::toJSON() const
{
    return JsonKeyedWriter()
        .encode("axis", axis)
        .encode("anchorId", anchorId)
        .encode("orderedIds", orderedIds)
        .encode("crossOffset", crossOffset)
        .finish();
}

GroupStack GroupStack::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .axis = reader.decode<GroupStackAxis>("axis"),
        .anchorId = reader.decode<Uuid>("anchorId"),
        .orderedIds = reader.decode<std::vector<Uuid>>("orderedIds"),
        .crossOffset = reader.decode<double>("crossOffset"),
    };
}

} // namespace tolvin::desktop
