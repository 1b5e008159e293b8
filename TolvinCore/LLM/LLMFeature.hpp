// The capabilities of a model, by which callers choose one.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <set>
#include <string_view>
#include <utility>

namespace tolvin {

// Raw values equal the case names; in JSON a feature is its raw value.
enum class LLMFeature { reasoning, webSearch, structuredOutput, vision, longContext };

template<>
struct EnumTraits<LLMFeature> {
    static constexpr std::string_view name = "LLMFeature";
    static constexpr std::array values {
        std::pair { LLMFeature::reasoning, std::string_view("reasoning") },
        std::pair { LLMFeature::webSearch, std::string_view("webSearch") },
        std::pair { LLMFeature::structuredOutput, std::string_view("structuredOutput") },
        std::pair { LLMFeature::vision, std::string_view("vision") },
        std::pair { LLMFeature::longContext, std::string_view("longContext") },
    };
};

// Iterates in the order the cases are declared.
using LLMFeatureSet = std::set<LLMFeature>;

} // namespace tolvin
