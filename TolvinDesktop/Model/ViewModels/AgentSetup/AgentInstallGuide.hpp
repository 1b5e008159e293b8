// The fixed install guides the set-up gate offers for a missing agent: a title and three
// numbered steps, each a command for the user to copy and run in a terminal. Nothing here
// runs a command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

enum class AgentInstallGuide { claude, codex };

struct AgentInstallGuideStep {
    int number = 0;
    std::string heading;
    std::string detail;
    std::string command;

    bool operator==(const AgentInstallGuideStep&) const = default;
};

struct AgentInstallGuides {
    AgentInstallGuides() = delete;

    // The settings key that may name another address of Claude Code's install script.
    static constexpr std::string_view claudeInstallScriptKey = "claudeCodeInstallScriptURL";
    static constexpr std::string_view defaultClaudeInstallScriptURL = "https://claude.ai/install.sh";

    // "claude" or "codex".
    static std::string_view rawValue(AgentInstallGuide guide);
    static std::string_view title(AgentInstallGuide guide);
    // The first Claude Code step pipes `claudeInstallScriptURL` into bash.
    static std::vector<AgentInstallGuideStep> steps(AgentInstallGuide guide,
        std::string_view claudeInstallScriptURL = defaultClaudeInstallScriptURL);
    // "2. Start Claude Code".
    static std::string numberedHeading(const AgentInstallGuideStep& step);
};

} // namespace tolvin::desktop
