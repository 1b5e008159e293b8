// The actions the board action input offers on empty canvas ("board:create-link",
// "-chat", "-folder", "-document", "-table"): each makes its card at the point where the
// input was opened, selects it and, except for a chat (which opens in the sidebar),
// edits it. Keys match exactly; any other key does nothing.
#pragma once

#include "Platform/Geometry.hpp"

#include <string_view>

namespace tolvin::desktop {

class CanvasViewModel;
class NotificationCenter;

namespace CanvasBoardActions {

void execute(std::string_view semanticKey, Point point, CanvasViewModel& model, NotificationCenter& notifications);

} // namespace CanvasBoardActions

} // namespace tolvin::desktop
