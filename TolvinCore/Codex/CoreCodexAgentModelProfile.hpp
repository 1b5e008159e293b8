// A named model choice for Codex chat turns, offered in the chat's model menu.
#pragma once

#include "Platform/Enum.hpp"

#include <string_view>

namespace tolvin {

// Written to JSON as its raw text; only "codex_spark" reads back.
enum class CoreCodexAgentModelProfile {
    codexSpark,
};

template<>
struct EnumTraits<CoreCodexAgentModelProfile> {
    static constexpr std::string_view name = "CoreCodexAgentModelProfile";
    static constexpr std::array values {
        std::pair { CoreCodexAgentModelProfile::codexSpark, std::string_view("codex_spark") },
    };
};

// The model the profile runs: "gpt-5.5".
constexpr std::string_view modelIdentifier(CoreCodexAgentModelProfile profile)
{
    switch (profile) {
    case CoreCodexAgentModelProfile::codexSpark:
        return "gpt-5.5";
    }
    return {};
}

// The reasoning effort the profile asks for: "low".
constexpr std::string_view reasoningEffort(CoreCodexAgentModelProfile profile)
{
    switch (profile) {
    case CoreCodexAgentModelProfile::codexSpark:
        return "low";
    }
    return {};
}

} // namespace tolvin
