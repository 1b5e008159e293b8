// The planner's rule book: one resource text with four places filled for each call (the
// multimodal mode line, two multimodal blocks and the current date).
#pragma once

#include "Platform/Error.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// The resource is missing, unreadable or lacks one of its places.
class PlannerSystemPromptError : public Error {
public:
    using Error::Error;
};

struct PlannerSystemPrompt {
    PlannerSystemPrompt() = delete;

    using ResourceLookup = std::function<std::optional<std::filesystem::path>(std::string_view bundleRelativePath)>;

    // Inside the core resources (Resources/Bundle).
    static constexpr std::string_view resourcePath = "AgentPlanner/planner-system-prompt.txt";
    // Lines of the resource that stand for run-time text, each exactly once.
    static constexpr std::string_view modeLineSlot = "{{planner_multimodal_mode_line}}";
    static constexpr std::string_view blockASlot = "{{planner_multimodal_block_a}}";
    static constexpr std::string_view blockBSlot = "{{planner_multimodal_block_b}}";
    // Inside the last line: "Current date: {{current_date}}.".
    static constexpr std::string_view dateSlot = "{{current_date}}";

    // The prompt for one planner call; throws PlannerSystemPromptError.
    static std::string build(bool multimodalEnabled, std::string_view currentDate);

    // The bundled resource text, read on first use and kept; a failed read is not kept.
    static std::string bundledTemplate();
    // The resource text as `lookup` finds it, without the file's final line feed.
    static std::string loadTemplate(const ResourceLookup& lookup);
    // `templateText` with its places filled.
    static std::string render(std::string_view templateText, bool multimodalEnabled, std::string_view currentDate);

    static std::string modeLine(bool multimodalEnabled);
    static const std::vector<std::string>& blockA(bool multimodalEnabled);
    static const std::vector<std::string>& blockB(bool multimodalEnabled);
};

} // namespace tolvin
