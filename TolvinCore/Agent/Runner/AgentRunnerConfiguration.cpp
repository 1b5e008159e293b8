/*
 * Turns raw settings into a configuration whose lower bounds hold from the start, so that the
 * runner can rely on them. The constructor raises values that are too small and tidies the project
 * path through standardized, and a separate function supplies the usual list of preloaded tools.
 */
#include "Agent/Runner/AgentRunnerConfiguration.hpp"

#include <algorithm>

namespace tolvin {

namespace {

// Works on the text alone: the disk isn't read, links aren't resolved and a relative path stays
// relative. For example, "/a/./b/../c/" first becomes "/a/c/" and then "/a/c", while "/" has no
// relative part and is kept.
std::filesystem::path standardized(const std::filesystem::path& path)
{
    auto normal = path.lexically_normal();
    // "/a/b/" and "/a/b" name the same folder.
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

} // namespace

// Values below a bound are raised without an error: 1000 artifact characters become 4000, and a
// no-progress limit of 0 becomes 1. Fields without a bound are taken as given, negative numbers
// included.
AgentRunnerConfiguration::AgentRunnerConfiguration(Parameters parameters)
    : maxSteps(parameters.maxSteps)
    , maxToolCalls(parameters.maxToolCalls)
    , maxPlannerRetries(parameters.maxPlannerRetries)
    , maxToolErrorRetries(parameters.maxToolErrorRetries)
    , maxObservationChars(parameters.maxObservationChars)
    , maxObservationArtifactChars(std::max<int64_t>(parameters.maxObservationArtifactChars, 4000))
    , maxObservationArtifacts(std::max<int64_t>(parameters.maxObservationArtifacts, 8))
    , maxExpansionLevel(parameters.maxExpansionLevel)
    , expansionToolNames(std::move(parameters.expansionToolNames))
    , plannerTemperature(parameters.plannerTemperature)
    , plannerMaxTokens(parameters.plannerMaxTokens)
    , plannerVisionEnabled(parameters.plannerVisionEnabled)
    , maxPlannerImageAttachments(parameters.maxPlannerImageAttachments)
    , plannerImageProjectURL(parameters.plannerImageProjectURL ? std::optional(standardized(*parameters.plannerImageProjectURL)) : std::nullopt)
    , plannerObservationWindow(std::max<int64_t>(parameters.plannerObservationWindow, 1))
    , plannerHistoryWindow(std::max<int64_t>(parameters.plannerHistoryWindow, 1))
    , plannerHistorySummaryEntries(std::max<int64_t>(parameters.plannerHistorySummaryEntries, 0))
    , maxConsecutiveNoProgressSteps(std::max<int64_t>(parameters.maxConsecutiveNoProgressSteps, 1))
    , plannerPreloadedCoreToolNames(std::move(parameters.plannerPreloadedCoreToolNames))
{
}

const std::vector<std::string>& AgentRunnerConfiguration::defaultPreloadedCoreToolNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names {
        "search_cards",
        "get_card_content",
        "create_cards",
        "edit_cards",
        "delete_cards",
        "resize_cards",
        "generate_image",
        "compile_html",
        "parse_pdf",
        "screenshot",
        "read_conversation_state",
        "read_task_state",
        "read_conversation_memory",
        "read_project_checkpoint_state",
        "read_observation_artifact",
    };
    return names;
}

} // namespace tolvin
