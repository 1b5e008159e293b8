// The model catalogues of the two outside agents, as the chat model asks them.
#pragma once

#include "Model/Services/AgentModelCatalog/DiscoveredAgentModel.hpp"

#include <vector>

namespace tolvin::desktop {

// A catalogue answers from its cache while that is younger than its lifetime, unless
// forced; otherwise it loads the list again (which may block on files or the network),
// caches it and returns it. It never fails: what cannot be read falls back to a smaller
// list. Safe to call from any thread.
class CodexAgentModelCataloging {
public:
    virtual ~CodexAgentModelCataloging() = default;
    virtual std::vector<DiscoveredAgentModel> availableModels(bool force) = 0;
};

class ClaudeAgentModelCataloging {
public:
    virtual ~ClaudeAgentModelCataloging() = default;
    virtual std::vector<DiscoveredAgentModel> availableModels(bool force) = 0;
};

} // namespace tolvin::desktop
