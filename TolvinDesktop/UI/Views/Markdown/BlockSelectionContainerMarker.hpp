// Which widgets host selectable markdown blocks: a window's press monitor keeps a block
// selection when the press lands inside one of them.
#pragma once

#include <gtkmm.h>

namespace tolvin::desktop {

struct BlockSelectionContainerMarker {
    BlockSelectionContainerMarker() = delete;

    static void mark(Gtk::Widget& container);
    // The widget or one of its ancestors hosts blocks.
    static bool isInsideContainer(const Gtk::Widget* widget);
};

} // namespace tolvin::desktop
