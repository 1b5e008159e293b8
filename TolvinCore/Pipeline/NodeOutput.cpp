#include "Pipeline/NodeOutput.hpp"

#include "Pipeline/Nodes/PipelineCoding.hpp"

namespace tolvin {

std::optional<std::string> NodeOutput::asString() const
{
    if (auto* text = stringValue())
        return *text;
    if (auto* value = jsonValue())
        return value->jsonString();
    return std::nullopt;
}

std::optional<AnyCodableValue> NodeOutput::asJSON() const
{
    if (auto* text = stringValue())
        return AnyCodableValue(*text);
    if (auto* value = jsonValue())
        return *value;
    auto* outputs = arrayValue();
    if (!outputs)
        return std::nullopt;
    JsonArray elements;
    for (const auto& output : *outputs) {
        if (auto element = output.asJSON())
            elements.push_back(std::move(*element));
    }
    return AnyCodableValue(std::move(elements));
}

std::optional<NodeOutput> NodeOutput::operator[](std::string_view key) const
{
    auto* value = jsonValue();
    if (!value)
        return std::nullopt;
    auto* member = (*value)[key];
    if (!member)
        return std::nullopt;
    return json(*member);
}

AnyCodableValue NodeOutput::toJSON() const
{
    if (auto* text = stringValue())
        return encodeSingleKeyCase("string", JsonObject { { "_0", *text } });
    if (auto* value = jsonValue())
        return encodeSingleKeyCase("json", JsonObject { { "_0", *value } });
    if (auto* outputs = arrayValue())
        return encodeSingleKeyCase("array", JsonObject { { "_0", toJSONValue(*outputs) } });
    return encodeSingleKeyCase("empty");
}

NodeOutput NodeOutput::fromJSON(const AnyCodableValue& value)
{
    JsonCase jsonCase = decodeSingleKeyCase(value, { "string", "json", "array", "empty" });
    if (jsonCase.name == "string")
        return string(decodeCaseMember<std::string>(jsonCase, "_0"));
    if (jsonCase.name == "json")
        return json(decodeCaseMember<AnyCodableValue>(jsonCase, "_0"));
    if (jsonCase.name == "array")
        return array(decodeCaseMember<std::vector<NodeOutput>>(jsonCase, "_0"));
    try {
        // The payload of the empty case is an object whose members are ignored.
        [[maybe_unused]] JsonKeyedReader payload(jsonCase.payload);
    } catch (const DecodingError& error) {
        throw error.prefixed(jsonCase.name);
    }
    return empty();
}

} // namespace tolvin
