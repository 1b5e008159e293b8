// What one stack of selectable blocks allows, and the scopes whose selections a click
// elsewhere in the window clears together.
#pragma once

#include "Platform/Enum.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

enum class BlockSelectionScope {
    chat,
    debug,
    canvas,
};

// Beside the enumerations' own raw values, which this overload would otherwise hide.
using tolvin::rawValue;
std::string_view rawValue(BlockSelectionScope scope);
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
