// Whether the configured LLM providers can serve link previews, which decides whether a
// new link card gets the full preview or the card made from its address alone.
#pragma once

#include "LLM/LLMProviderCatalog.hpp"
#include "Platform/Environment.hpp"

namespace tolvin::desktop {

struct LinkPreviewLLMAccess {
    LinkPreviewLLMAccess() = delete;

    // The catalogue's primary provider serves them when it runs locally, is reached
    // through the trusted hosted proxy, or has a key that is not empty.
    static bool isAvailable(const LLMProviderCatalog& catalog);
    // The same for the catalogue of this moment's environment and configuration files,
    // read afresh on every call.
    static bool isAvailable(const EnvironmentMap& processEnvironment);
};

} // namespace tolvin::desktop
