// The `list_slide_templates` tool: the whole built-in slide catalogue (templates, themes,
// default theme, slot card types) with fixed guidance on composing slides.
#pragma once

#include "Agent/AgentTool.hpp"

namespace tolvin {

// Read-only and stateless; takes no arguments and looks at no input.
class ListSlideTemplatesTool final : public AgentTool {
public:
    ListSlideTemplatesTool();

    AgentToolSpec spec() const override { return m_spec; }
    // Status "ok", or "warning" with the catalogue's validation issues after the fixed notes.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
};

} // namespace tolvin
