// Real input through the X server's XTEST extension: the pointer and the keyboard as a
// user drives them. Every call reaches the server before it returns; the application
// reads the events in order whenever it gets to them.
#pragma once

#include "Platform/Geometry.hpp"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

using Display = struct _XDisplay;

namespace tolvin::journeys {

class XInput {
public:
    enum class Button { left = 1, middle = 2, right = 3 };

    // TOLVIN_JOURNEY_PACE (milliseconds) pauses after every action, for watching a journey.
    explicit XInput(Display* display);
    XInput(XInput&& other) noexcept;
    XInput& operator=(XInput&& other) noexcept;
    // Gives back the key codes bound for characters the layout lacks.
    ~XInput();

    // Screen points; fractions are rounded to the nearest pixel.
    void moveTo(Point point);
    void press(Button button = Button::left);
    void release(Button button = Button::left);
    void click(Point point, Button button = Button::left);
    void doubleClick(Point point);
    // Presses at `from`, moves there in `steps` steps (so that drag gestures pass their
    // threshold as they do under a hand) and releases at `to`.
    void drag(Point from, Point to, int steps = 16);
    // Wheel notches at `point`: positive scrolls down (or right), negative up (or left).
    void scroll(Point point, int notches, bool horizontal = false);
    // The name of the cursor the pointer shows now, as the application chose it from the
    // cursor theme: during a drag "dnd-copy" where letting go copies, "dnd-none" where it
    // drops nothing. Empty for a cursor without a name.
    std::string cursorName() const;

    // A chord of key names joined by "+", as GTK writes accelerators in its menus:
    // "ctrl+q", "shift+ctrl+z", "Return", "Escape", "ctrl+plus", "alt+F4". The last name
    // is the key, the others modifiers (ctrl, shift, alt, super). The key is the one that
    // bears that symbol in the first group of the current layout, pressed whatever group
    // is active: on a Cyrillic layout "ctrl+a" presses the key that types "ф".
    void keys(std::string_view chord);
    // Types UTF-8 text key by key, pausing `interval` after each key as a typist does.
    // Characters the layout lacks are typed through spare key codes bound to them until this
    // object goes: the application reads the layout again only when it next looks a key up,
    // which may be after the call, so a binding undone at its end could reach it first.
    void type(std::string_view text, std::chrono::milliseconds interval = std::chrono::milliseconds(0));

private:
    void flush();

    void unbindAll();

    Display* m_display;
    std::chrono::milliseconds m_pace { 0 };
    std::vector<unsigned char> m_boundCodes;
};

} // namespace tolvin::journeys
