/*
 * Builds a model definition and converts it to and from keyed JSON. Reading goes through the
 * constructor, so a missing "modelID" gets the same fallback as in code: an id of "main" alone
 * gives the model ID "main".
 */
#include "Pipeline/LLMModelDefinition.hpp"

#include "Platform/JsonCoding.hpp"

#include <vector>

namespace tolvin {

// `modelID` falls back to this->id because the parameter `id` has been moved from by then. This
// needs `id` to be declared before `modelID` in the header, as members are initialized in
// declaration order.
LLMModelDefinition::LLMModelDefinition(std::string id, std::string name, std::string baseURL, std::string apiType,
    LLMFeatureSet features, std::optional<std::string> modelID)
    : id(std::move(id))
    , modelID(modelID ? std::move(*modelID) : this->id)
    , name(std::move(name))
    , baseURL(std::move(baseURL))
    , apiType(std::move(apiType))
    , features(std::move(features))
{
}

AnyCodableValue LLMModelDefinition::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("modelID", modelID)
        .encode("name", name)
        .encode("baseURL", baseURL)
        .encode("apiType", apiType)
        .encode("features", std::vector<LLMFeature>(features.begin(), features.end()))
        .finish();
}

LLMModelDefinition LLMModelDefinition::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    auto id = reader.decode<std::string>("id");
    auto modelID = reader.decodeIfPresent<std::string>("modelID");
    auto name = reader.decode<std::string>("name");
    auto baseURL = reader.decode<std::string>("baseURL");
    auto apiType = reader.decode<std::string>("apiType");
    const auto features = reader.decode<std::vector<LLMFeature>>("features");
    // The constructor takes `modelID` last, unlike the key order. The first four arguments are all
    // strings, so a swap would compile unnoticed.
    return LLMModelDefinition(std::move(id), std::move(name), std::move(baseURL), std::move(apiType),
        LLMFeatureSet(features.begin(), features.end()), std::move(modelID));
}

} // namespace tolvin
