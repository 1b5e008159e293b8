// Gives the checked LLM configuration of the primary or the agent role, from a freshly
// loaded provider catalogue.
#pragma once

#include "LLM/LLMConfiguration.hpp"
#include "LLM/LLMProviderCatalog.hpp"

namespace tolvin {

// Throws LLMConfigurationError when the catalogue has no provider for the role, when a
// remote provider addressed directly has no API key, or when one behind the hosted proxy
// has no route key. Holds no state; callable from any thread.
struct LLMConfigurationLoader {
    LLMConfigurationLoader() = delete;

    // The primary provider's configuration, routing profile "primary".
    static LLMConfiguration load();
    static LLMConfiguration load(const LLMProviderCatalog& catalog);

    // The agent provider's configuration (the primary provider's when no agent role is
    // set), routing profile "agent".
    static LLMConfiguration loadAgent();
    static LLMConfiguration loadAgent(const LLMProviderCatalog& catalog);
};

} // namespace tolvin
