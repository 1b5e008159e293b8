// One selectable model of the model registry: the provider it comes from, what it is
// called, where it is served and what it can do.
#pragma once

#include "LLM/LLMFeature.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <optional>
#include <string>

namespace tolvin {

struct LLMModelDefinition {
    // An absent `modelID` takes `id`.
    LLMModelDefinition(std::string id, std::string name, std::string baseURL, std::string apiType, LLMFeatureSet features,
        std::optional<std::string> modelID = std::nullopt);

    // The key of the provider the model comes from.
    std::string id;
    // The identifier sent to the provider.
    std::string modelID;
    std::string name;
    // The provider's base URL as text.
    std::string baseURL;
    // The raw value of the provider's API type.
    std::string apiType;
    LLMFeatureSet features;

    bool supports(LLMFeature feature) const { return features.contains(feature); }

    // Every key is written; "modelID" may be missing on reading and then equals "id", and
    // an unknown feature fails the read.
    AnyCodableValue toJSON() const;
    static LLMModelDefinition fromJSON(const AnyCodableValue& value);

    bool operator==(const LLMModelDefinition&) const = default;
};

} // namespace tolvin
