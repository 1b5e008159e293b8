// The limits and planner settings of an in-process agent runner.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin {

// A plain value with no JSON form. Construction applies the lower bounds noted below;
// assigning a field afterwards applies none.
struct AgentRunnerConfiguration {
    // Every setting, in field order. The members have no defaults on purpose: a caller
    // that leaves one out gets a missing-initialiser warning rather than a silent zero.
    struct Parameters {
        int64_t maxSteps;
        int64_t maxToolCalls;
        int64_t maxPlannerRetries;
        int64_t maxToolErrorRetries;
        int64_t maxObservationChars;
        int64_t maxObservationArtifactChars;
        int64_t maxObservationArtifacts;
        int64_t maxExpansionLevel;
        std::set<std::string> expansionToolNames;
        double plannerTemperature;
        int64_t plannerMaxTokens;
        bool plannerVisionEnabled;
        int64_t maxPlannerImageAttachments;
        std::optional<std::filesystem::path> plannerImageProjectURL;
        int64_t plannerObservationWindow;
        int64_t plannerHistoryWindow;
        int64_t plannerHistorySummaryEntries;
        int64_t maxConsecutiveNoProgressSteps;
        std::vector<std::string> plannerPreloadedCoreToolNames;
    };

    explicit AgentRunnerConfiguration(Parameters parameters);

    // The core tools whose full specs a planner gets from its first step on; the usual
    // value of plannerPreloadedCoreToolNames.
    static const std::vector<std::string>& defaultPreloadedCoreToolNames();

    // Steps are planned while the step index is below this.
    int64_t maxSteps;
    // Tool calls executed in the whole run; skipped repeats do not count.
    int64_t maxToolCalls;
    // Planner attempts per step are this + 1; a negative value counts as 0.
    int64_t maxPlannerRetries;
    // Consecutive steps with a failed call that a run tolerates.
    int64_t maxToolErrorRetries;
    // Observation outputs whose JSON text is longer are parked as artifacts.
    int64_t maxObservationChars;
    // At least 4000.
    int64_t maxObservationArtifactChars;
    // At least 8.
    int64_t maxObservationArtifacts;
    int64_t maxExpansionLevel;
    // Carried for embedders; the runner reads none of it.
    std::set<std::string> expansionToolNames;
    double plannerTemperature;
    int64_t plannerMaxTokens;
    bool plannerVisionEnabled;
    int64_t maxPlannerImageAttachments;
    // Lexically normalised. Resolves planner images; when present, runs also offer the
    // project checkpoint read tool.
    std::optional<std::filesystem::path> plannerImageProjectURL;
    // At least 1.
    int64_t plannerObservationWindow;
    // At least 1.
    int64_t plannerHistoryWindow;
    // At least 0.
    int64_t plannerHistorySummaryEntries;
    // At least 1.
    int64_t maxConsecutiveNoProgressSteps;
    std::vector<std::string> plannerPreloadedCoreToolNames;
};

} // namespace tolvin
