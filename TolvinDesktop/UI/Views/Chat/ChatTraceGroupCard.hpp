// One phase of a trace as a card: the phase's symbol and label with the state badge, the
// headline with its supporting text, and up to three further rows.
#pragma once

#include "Model/ViewModels/ChatPanel/ChatTraceTimeline.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

class ChatTraceGroupCard final : public Gtk::Box {
public:
    explicit ChatTraceGroupCard(const ChatTraceGroup& group);
};

} // namespace tolvin::desktop
