// One key event as the canvas's key handlers take it, and where the keyboard was when it
// arrived. Keys match by key value (KeyTable); modifiers are ModifierFlags.
#pragma once

#include <cstdint>
#include <string>

namespace tolvin::desktop {

struct CanvasKeyEvent {
    uint32_t keyval = 0;
    uint32_t flags = 0;
    // The characters the key types (UTF-8); empty for keys that type none.
    std::string text {};
};

// Read fresh for every event from the widget that has the keyboard.
struct CanvasKeyFocus {
    // An editable text field or text view.
    bool isTextFieldFocused = false;
    // The focus widget is a web view or lies inside one.
    bool isInsideWebContent = false;
    // The focus widget takes typed text of any kind (a text field, a text view, an input
    // method client).
    bool isTextInput = false;
    // The focus widget's type name ("ChatNSTextView" for the chat input,
    // "RichNSTextView" and "NonSelectingNSTextField" for the rich-text editor and the
    // application's non-selecting fields); empty without one.
    std::string typeName {};
};

} // namespace tolvin::desktop
