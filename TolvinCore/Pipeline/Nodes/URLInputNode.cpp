/*
 * Declares the output shape of the URL step, which depends on how many URLs it holds, and converts
 * the step's record to and from JSON.
 */
#include "Pipeline/Nodes/URLInputNode.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

const AnyCodableValue& URLInputNode::normalizedPayloadSchema()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const AnyCodableValue schema = JsonObject {
        { "url", "" },
        { "canonical", "" },
        { "siteName", "" },
        { "language", "" },
        { "title", "" },
        { "summary", "" },
        { "html", "" },
        { "logoURL", "" },
        { "iconURL", "" },
        { "images", JsonArray { JsonObject { { "url", "" }, { "alt", "" }, { "width", 0.0 }, { "height", 0.0 } } } },
    };
    return schema;
}

std::optional<AnyCodableValue> URLInputNode::outputSchema() const
{
    if (urls.empty())
        return std::nullopt;
    if (urls.size() == 1)
        return normalizedPayloadSchema();
    // One sample stands for all elements: with three URLs the array still has a single entry,
    // while one URL gives the bare object without an array.
    return AnyCodableValue(JsonArray { normalizedPayloadSchema() });
}

AnyCodableValue URLInputNode::toJSON() const
{
    return JsonKeyedWriter().encode("id", id).encode("name", name).encode("inputRefs", inputRefs).encode("urls", urls).finish();
}

URLInputNode URLInputNode::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("name"),
        reader.decode<std::vector<NodeRef>>("inputRefs"),
        reader.decode<std::vector<std::string>>("urls"),
    };
}

} // namespace tolvin
