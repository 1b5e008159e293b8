/*
 * Converts text to a scope and hands out one shared chat configuration, built from the member
 * defaults on first use.
 */
#include "Model/ViewModels/BlockSelection/BlockSelectionConfiguration.hpp"

namespace tolvin::desktop {

std::optional<BlockSelectionScope> blockSelectionScope(std::string_view rawValue)
{
    return fromRawValue<BlockSelectionScope>(rawValue);
}

const BlockSelectionConfiguration& BlockSelectionConfiguration::chat()
{
    static const BlockSelectionConfiguration configuration {};
    return configuration;
}

} // namespace tolvin::desktop
