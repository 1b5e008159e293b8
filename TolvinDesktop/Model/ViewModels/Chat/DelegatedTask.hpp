// Delegated tasks: requests handed to a chat from the canvas action composer or a browser
// capture, the agent target a router picks for them, and the agent and model they run with.
#pragma once

#include "Claude/CoreClaudeAgentModelProfile.hpp"
#include "Codex/CoreCodexAgentModelProfile.hpp"
#include "Model/ViewModels/Chat/ChatInputMode.hpp"
#include "Platform/Enum.hpp"

#include <optional>
#include <string_view>

namespace tolvin::desktop {

enum class DelegatedTaskSource { actionInput, browserTask };

enum class DelegatedTaskRouteTarget { codexSpark, sonnet46 };

// The agent a delegated task runs with: a Claude Code selection carries a Claude profile
// only, a Codex selection the Codex profile only.
struct DelegatedTaskExecutionSelection {
    ChatInputMode inputMode = ChatInputMode::codexAgent;
    std::optional<CoreClaudeAgentModelProfile> claudeModelProfile {};
    std::optional<CoreCodexAgentModelProfile> codexModelProfile {};

    bool operator==(const DelegatedTaskExecutionSelection&) const = default;
};

// How the router's request names the source: "action input", "browser task".
constexpr std::string_view routerPhrase(DelegatedTaskSource source)
{
    return source == DelegatedTaskSource::actionInput ? "action input" : "browser task";
}

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::DelegatedTaskSource> {
    static constexpr std::string_view name = "DelegatedTaskSource";
    static constexpr std::array values {
        std::pair { desktop::DelegatedTaskSource::actionInput, std::string_view("action_input") },
        std::pair { desktop::DelegatedTaskSource::browserTask, std::string_view("browser_task") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::DelegatedTaskRouteTarget> {
    static constexpr std::string_view name = "DelegatedTaskRouteTarget";
    static constexpr std::array values {
        std::pair { desktop::DelegatedTaskRouteTarget::codexSpark, std::string_view("codex_spark") },
        std::pair { desktop::DelegatedTaskRouteTarget::sonnet46, std::string_view("sonnet_4_6") },
    };
};
