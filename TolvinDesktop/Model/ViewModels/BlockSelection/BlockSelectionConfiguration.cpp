#include "Model/ViewModels/BlockSelection/BlockSelectionConfiguration.hpp"

namespace tolvin::desktop {

std::string_view rawValue(BlockSelectionScope scope)
{
    switch (scope) {
    case BlockSelectionScope::chat: return "chat";
    case BlockSelectionScope::debug: return "debug";
    case BlockSelectionScope::canvas: return "canvas";
    }
    return "chat";
}

std::optional<BlockSelectionScope> blockSelectionScope(std::string_view rawValue)
{
    for (const BlockSelectionScope scope : { BlockSelectionScope::chat, BlockSelectionScope::debug, BlockSelectionScope::canvas }) {
        if (desktop::rawValue(scope) == rawValue)
            return scope;
    }
    return std::nullopt;
}

const BlockSelectionConfiguration& BlockSelectionConfiguration::chat()
{
    static const BlockSelectionConfiguration configuration {};
    return configuration;
}

} // namespace tolvin::desktop
