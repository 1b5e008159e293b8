// The names the application's own text inputs carry (`Gtk::Widget::set_name`), which the
// canvas's key handling reads from the focused widget: the note and title editor, the
// chat input and the in-place title fields.
#pragma once

#include <string_view>

namespace tolvin::desktop {

struct WidgetNames {
    WidgetNames() = delete;

    static constexpr std::string_view richTextView = "RichNSTextView";
    static constexpr std::string_view chatTextView = "ChatNSTextView";
    static constexpr std::string_view nonSelectingTextField = "NonSelectingNSTextField";
};

} // namespace tolvin::desktop
