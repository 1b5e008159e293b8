// A layer of the canvas screen that is all but invisible and takes every click that
// lands on it, to close what is open above the canvas (the pop-overs, the chat
// input-mode menu, the search panel); the canvas below never sees those clicks.
#pragma once

#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

class CanvasClickCatcher final : public Gtk::Box {
public:
    // `tint` is black at 0.001 (clear but targetable) or the search panel's 0.3 dimmer.
    enum class Tint { clear, dimmed };

    CanvasClickCatcher(Tint tint, std::function<void()> onClick);
};

} // namespace tolvin::desktop
