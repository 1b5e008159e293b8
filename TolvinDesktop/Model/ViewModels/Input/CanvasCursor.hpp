// The pointer shapes the canvas shows. The canvas sets one at a time, never stacks them:
// held Space shows the open hand, a pan the closed hand, and the end of both the default.
#pragma once

namespace tolvin::desktop {

enum class CanvasCursor { standard, grab, grabbing };

} // namespace tolvin::desktop
