// The chat panel's look as style classes: bubbles, the trace timeline and its cards, the
// guidance rows, fields and buttons, thumbnails and the jump button. Installed once per
// display; widgets add the class names below.
#pragma once

#include <gtkmm.h>

namespace tolvin::desktop {

struct ChatStyle {
    ChatStyle() = delete;

    // Installs the classes on the widget's display, once.
    static void install();
};

} // namespace tolvin::desktop
