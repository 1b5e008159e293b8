// The `tool_details` tool: the full spec of one registered tool, its examples optionally
// narrowed to one card type.
#pragma once

#include "Agent/AgentTool.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class AgentToolRegistry;

// Holds its registry weakly because the registry usually holds this tool: a registry that
// is gone holds no tools.
class ToolDetailsTool final : public AgentTool {
public:
    struct ToolDetailsRequest {
        std::string name {};
        std::optional<std::string> cardType {};

        AnyCodableValue toJSON() const;
        static ToolDetailsRequest fromJSON(const AnyCodableValue& value);
    };

    explicit ToolDetailsTool(const std::shared_ptr<AgentToolRegistry>& registry);

    AgentToolSpec spec() const override { return m_spec; }
    // The named tool's narrowed spec as JSON. Throws the decoder's error for a malformed
    // request and AgentError::toolNotFound for a name the registry does not hold.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // Without a card type (or a blank one) the spec is returned as it is. Otherwise the
    // examples are narrowed to those that concern the lower-cased card type (all are kept
    // when none does) and the notes gain "Filtered examples for card_type=<type>.".
    static AgentToolSpec filterSpec(const AgentToolSpec& spec, std::string_view toolName, const std::optional<std::string>& cardType);
    // The examples that concern `cardType` (already lower case) for the tools that have a
    // card-type notion (create_cards, edit_cards, get_card_content); absent when there
    // is nothing to narrow or nothing passes.
    static std::optional<JsonArray> filterExamples(const std::optional<JsonArray>& examples, std::string_view toolName, std::string_view cardType);

private:
    AgentToolSpec m_spec;
    std::weak_ptr<AgentToolRegistry> m_registry;
};

} // namespace tolvin
