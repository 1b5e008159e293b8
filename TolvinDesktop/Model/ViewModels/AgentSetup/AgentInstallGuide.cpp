/*
 * Holds the fixed wording of the two install guides and builds the heading of a step; of all the
 * text, only the address of the Claude Code install script can vary.
 */
#include "Model/ViewModels/AgentSetup/AgentInstallGuide.hpp"

namespace tolvin::desktop {

std::string_view AgentInstallGuides::rawValue(AgentInstallGuide guide)
{
    // Any value other than claude takes the Codex branch, here and in title() and steps(), so a
    // new guide needs its own case in all three; the compiler gives no warning.
    return guide == AgentInstallGuide::claude ? "claude" : "codex";
}

std::string_view AgentInstallGuides::title(AgentInstallGuide guide)
{
    return guide == AgentInstallGuide::claude ? "Install Claude Code" : "Sign in with ChatGPT subscription";
}

std::vector<AgentInstallGuideStep> AgentInstallGuides::steps(AgentInstallGuide guide, std::string_view claudeInstallScriptURL)
{
    if (guide == AgentInstallGuide::claude) {
        return {
            { 1, "Install Claude Code (if needed)", "Visit the Claude Code docs for more installation options.",
                "curl -fsSL " + std::string(claudeInstallScriptURL) + " | bash" },
            { 2, "Start Claude Code", "Launch Claude Code in your terminal.", "claude" },
            { 3, "Sign in", "Sign in with your Anthropic account when prompted, or run:", "claude /login" },
        };
    }
    return {
        { 1, "Install Codex (if needed)", "Visit the Codex repository for more information and ways to install Codex.",
            "npm install -g @openai/codex" },
        { 2, "Start Codex", "Sign in with your ChatGPT subscription.", "codex" },
        { 3, "Sign in", "After signing in, Tolvin will automatically detect your ChatGPT connection.", "codex auth login" },
    };
}

std::string AgentInstallGuides::numberedHeading(const AgentInstallGuideStep& step)
{
    // Uses the number stored in the step, not its place in the list, so adding or moving a step
    // means renumbering the ones after it.
    return std::to_string(step.number) + ". " + step.heading;
}

} // namespace tolvin::desktop
