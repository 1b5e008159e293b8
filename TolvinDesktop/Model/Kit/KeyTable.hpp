// Keyboard shortcuts on Linux: the keys the application's shortcuts name by their
// virtual key codes (positions on an ANSI US keyboard), the key values (X keysyms, as
// GDK reports them) that stand for each, the modifiers, and the hints shown for them.
// Command becomes Ctrl and Option becomes Alt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolvin::desktop {

enum class KeyCode : uint16_t {
    a = 0,
    d = 2,
    h = 4,
    g = 5,
    x = 7,
    c = 8,
    v = 9,
    b = 11,
    equal = 24,
    minus = 27,
    digit0 = 29,
    i = 34,
    returnKey = 36,
    slash = 44,
    tab = 48,
    space = 49,
    deleteBackward = 51,
    escape = 53,
    keypadEnter = 76,
    forwardDelete = 117,
    leftArrow = 123,
    rightArrow = 124,
    downArrow = 125,
    upArrow = 126,
};

// Modifier flags as the shortcut rules test them (the platform's event flag values).
struct ModifierFlags {
    static constexpr uint32_t shift = 0x20000;
    static constexpr uint32_t control = 0x40000;
    static constexpr uint32_t option = 0x80000;
    static constexpr uint32_t command = 0x100000;

    // From a GDK modifier state: Ctrl is command, Alt is option, Shift is shift and Super
    // stands for the control flag, which no Linux shortcut can otherwise reach.
    static uint32_t fromGdkState(uint32_t state);
    // The GDK modifier mask for `flags`, the other way round.
    static uint32_t toGdkState(uint32_t flags);

    // GDK's modifier bits (GdkModifierType), checked against GDK's headers where the user
    // interface includes them.
    static constexpr uint32_t gdkShiftMask = 1u << 0;
    static constexpr uint32_t gdkControlMask = 1u << 2;
    static constexpr uint32_t gdkAltMask = 1u << 3;
    static constexpr uint32_t gdkSuperMask = 1u << 26;
};

struct KeyTable {
    KeyTable() = delete;

    // The key values that stand for `code`, the usual one first: the letter keys give
    // both cases (Shift changes the value), "=" also "+" and the keypad's "+", the digit
    // and navigation keys their keypad twins, Tab its Shift+Tab value.
    static std::span<const uint32_t> keyvals(KeyCode code);
    // The key code whose key values include `keyval`; absent for keys no shortcut names.
    static std::optional<KeyCode> keyCode(uint32_t keyval);
    static bool matches(KeyCode code, uint32_t keyval);

    // The key code of the key at that place on the keyboard, by its X key code (the
    // kernel's code + 8, as X and Wayland number keys), for the keys whose symbols change
    // with the layout: the letters, digits and punctuation shortcuts name.
    static std::optional<KeyCode> keyCodeAtPosition(uint32_t hardwareKeycode);
    // The key value a shortcut matches a key press by, as GTK's accelerators do: the
    // pressed value when the table knows it or no Command, Option or Control is held;
    // else the first of `groupKeyvals` (what the key types at its first level in each
    // group of the layout, first group first) the table knows; else the usual value of
    // the key at `hardwareKeycode`'s place. Ctrl+A thus selects all on a Cyrillic layout,
    // and Ctrl+0 resets the zoom on AZERTY, where the key types "à".
    static uint32_t shortcutKeyval(uint32_t keyval, uint32_t flags, uint32_t hardwareKeycode, std::span<const uint32_t> groupKeyvals);
    // Whether shortcuts take the press as it is: a key value the table knows, or no
    // Command, Option or Control held (no look-up of the layout is needed then).
    static bool matchesAsPressed(uint32_t keyval, uint32_t flags);

    // A shortcut as the interface shows it, in GTK's order: "Shift+Ctrl+F" for
    // (shift | command, "F").
    static std::string hint(uint32_t flags, std::string_view key);
    // The same from the symbol form used in menus and tool tips: "⇧⌘F" reads
    // "Shift+Ctrl+F", "⌘ +" reads "Ctrl++", "⌥⌘0" reads "Ctrl+Alt+0". Spaces between the
    // symbols and the key are dropped.
    static std::string hintFromSymbols(std::string_view symbols);
};

} // namespace tolvin::desktop
