// The live "propose_options" tool: appends a message with option buttons to a chat card of
// the board (one or several to pick, with optional limits) and returns at once with the
// chat's and the message's ids. Limits and options are stored as they come.
#pragma once

#include "Model/Agent/Tools/LiveAgentTool.hpp"

#include "Canvas/ChatGuidance.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class ProposeOptionsTool final : public LiveAgentTool {
public:
    struct OptionInput {
        std::string id;
        std::string label;
        std::optional<std::string> value {};
        std::optional<std::string> description {};

        AnyCodableValue toJSON() const;
        static OptionInput fromJSON(const AnyCodableValue& json);
    };

    struct Request {
        std::optional<std::string> chatId {};
        std::string message;
        std::optional<std::string> prompt {};
        std::optional<std::string> appearance {};
        std::optional<std::string> selectionMode {};
        std::optional<bool> requiresResponse {};
        std::optional<int64_t> minimumSelections {};
        std::optional<int64_t> maximumSelections {};
        std::optional<std::string> submitLabel {};
        std::vector<OptionInput> options;

        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& json);
    };

    explicit ProposeOptionsTool(CanvasViewModel& viewModel);

    const AgentToolSpec& spec() const override { return m_spec; }
    Task<AnyCodableValue> run(AnyCodableValue input, AgentToolContext context) override;
    // The whole run; it never waits.
    AnyCodableValue execute(const AnyCodableValue& input);

    // Trimmed and lower-cased; absent gives choice and single. Throw AgentError::invalidPlan.
    static node::GuidanceAppearance appearance(const std::optional<std::string>& text);
    static node::GuidanceSelectionMode selectionMode(const std::optional<std::string>& text);

private:
    AgentToolSpec m_spec;
    CanvasViewModelReference m_viewModel;
};

} // namespace tolvin::desktop
