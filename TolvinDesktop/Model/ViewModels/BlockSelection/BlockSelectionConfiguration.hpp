// What one stack of selectable blocks allows, and the scopes whose selections a click
// elsewhere in the window clears together.
#pragma once

#include "Platform/Enum.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvin::desktop {

enum class BlockSelectionScope {
    chat,
    debug,
    canvas,
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::BlockSelectionScope> {
    using Scope = tolvin::desktop::BlockSelectionScope;
    static constexpr std::string_view name = "BlockSelectionScope";
    static constexpr std::array values {
        std::pair { Scope::chat, std::string_view("chat") },
        std::pair { Scope::debug, std::string_view("debug") },
        std::pair { Scope::canvas, std::string_view("canvas") },
    };
};

namespace tolvin::desktop {

// Nothing for any other text.
std::optional<BlockSelectionScope> blockSelectionScope(std::string_view rawValue);

struct BlockSelectionConfiguration {
    BlockSelectionScope scope = BlockSelectionScope::chat;
    bool allowsMultipleSelection = true;
    bool allowsRangeSelection = true;
    // Mouse, scrolling, menus and hit tests go to the hosted text views as in a plain
    // text view.
    bool allowsTextFallback = false;
    // Not consulted by the engine.
    bool allowsDragReorder = false;
    bool allowsDragToExternal = true;
    // Pointer travel, in points, before dragging selected blocks out starts.
    double dragThreshold = 6.0;
    bool debugSelectionEnabled = false;

    // The configuration of chat messages, the only one the application builds.
    static const BlockSelectionConfiguration& chat();

    bool operator==(const BlockSelectionConfiguration&) const = default;
};

} // namespace tolvin::desktop
