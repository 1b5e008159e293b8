// A named model choice for Claude chat turns, offered in the chat's model menu.
#pragma once

#include "Platform/Enum.hpp"

#include <string_view>

namespace tolvin {

// Written to JSON as its raw text; a model identifier ("claude-sonnet-4-6") is no profile.
enum class CoreClaudeAgentModelProfile {
    haiku45,
    sonnet46,
};

template<>
struct EnumTraits<CoreClaudeAgentModelProfile> {
    static constexpr std::string_view name = "CoreClaudeAgentModelProfile";
    static constexpr std::array values {
        std::pair { CoreClaudeAgentModelProfile::haiku45, std::string_view("haiku_4_5") },
        std::pair { CoreClaudeAgentModelProfile::sonnet46, std::string_view("sonnet_4_6") },
    };
};

// The model the profile runs.
constexpr std::string_view modelIdentifier(CoreClaudeAgentModelProfile profile)
{
    switch (profile) {
    case CoreClaudeAgentModelProfile::haiku45:
        return "claude-haiku-4-5";
    case CoreClaudeAgentModelProfile::sonnet46:
        return "claude-sonnet-4-6";
    }
    return {};
}

} // namespace tolvin
