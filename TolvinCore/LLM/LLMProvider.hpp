// Whether a model is served by a remote service or by a server on the user's machine.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace tolvin {

enum class LLMProvider {
    // A hosted LLM service reached over the network, directly or through the hosted proxy.
    remote,
    // An OpenAI-compatible LLM server on the user's machine.
    local,
};

template<>
struct EnumTraits<LLMProvider> {
    static constexpr std::string_view name = "LLMProvider";
    static constexpr std::array values {
        std::pair { LLMProvider::remote, std::string_view("remote") },
        std::pair { LLMProvider::local, std::string_view("local") },
    };
};

} // namespace tolvin
