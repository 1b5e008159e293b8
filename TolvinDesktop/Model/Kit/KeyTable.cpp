/*
 * Translates between key values, keyboard positions, modifier bits and the key codes shortcuts
 * use, by searching small constant tables from front to back. A key press is resolved in stages:
 * its own value first, then the values the key has in the layout's other groups, then its place on
 * the keyboard. Hints go the other way, from flags to text, and the symbol form is first parsed
 * into flags so that both forms share one writer. Nothing here changes after the key table is
 * built on first use.
 */
#include "Model/Kit/KeyTable.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvin::desktop {

namespace {

// The first key value is the usual one, which `shortcutKeyval` returns for a key found by its
// place, so no list may be empty.
struct KeyEntry {
    KeyCode code;
    std::vector<uint32_t> keyvals;
};

// X keysym values (GDK_KEY_*).
const std::array<KeyEntry, 24>& table()
{
    // Static, because `keyvals` hands out spans that point into these vectors. No key value stands
    // in two entries, so the order of the entries doesn't affect a lookup; a new entry has to keep
    // that true.
    static const std::array<KeyEntry, 24> entries { {
        { KeyCode::a, { 0x061, 0x041 } },
        { KeyCode::d, { 0x064, 0x044 } },
        { KeyCode::g, { 0x067, 0x047 } },
        { KeyCode::h, { 0x068, 0x048 } },
        { KeyCode::x, { 0x078, 0x058 } },
        { KeyCode::c, { 0x063, 0x043 } },
        { KeyCode::v, { 0x076, 0x056 } },
        { KeyCode::b, { 0x062, 0x042 } },
        { KeyCode::equal, { 0x03d, 0x02b, 0xffab } },      // equal, plus, KP_Add
        { KeyCode::minus, { 0x02d, 0x05f, 0xffad } },      // minus, underscore, KP_Subtract
        { KeyCode::digit0, { 0x030, 0xffb0, 0x029 } },     // 0, KP_0, parenright
        { KeyCode::i, { 0x069, 0x049 } },
        { KeyCode::returnKey, { 0xff0d } },                // Return
        { KeyCode::slash, { 0x02f, 0x03f, 0xffaf } },      // slash, question, KP_Divide
        { KeyCode::tab, { 0xff09, 0xfe20 } },              // Tab, ISO_Left_Tab
        { KeyCode::space, { 0x020 } },
        { KeyCode::deleteBackward, { 0xff08 } },           // BackSpace
        { KeyCode::escape, { 0xff1b } },
        { KeyCode::keypadEnter, { 0xff8d } },              // KP_Enter
        { KeyCode::forwardDelete, { 0xffff, 0xff9f } },    // Delete, KP_Delete
        { KeyCode::leftArrow, { 0xff51, 0xff96 } },        // Left, KP_Left
        { KeyCode::rightArrow, { 0xff53, 0xff98 } },       // Right, KP_Right
        { KeyCode::downArrow, { 0xff54, 0xff99 } },        // Down, KP_Down
        { KeyCode::upArrow, { 0xff52, 0xff97 } },          // Up, KP_Up
    } };
    return entries;
}

struct KeyPosition {
    uint32_t hardwareKeycode;
    KeyCode code;
};

// X key codes of the keys that type different symbols under different layouts.
constexpr std::array<KeyPosition, 13> positions { {
    { 38, KeyCode::a },
    { 40, KeyCode::d },
    { 42, KeyCode::g },
    { 43, KeyCode::h },
    { 53, KeyCode::x },
    { 54, KeyCode::c },
    { 55, KeyCode::v },
    { 56, KeyCode::b },
    { 21, KeyCode::equal },
    { 20, KeyCode::minus },
    { 19, KeyCode::digit0 },
    { 31, KeyCode::i },
    { 61, KeyCode::slash },
} };

struct ModifierSymbol {
    std::string_view symbol;
    uint32_t flag;
};

constexpr std::array<ModifierSymbol, 4> modifierSymbols { {
    { "\u2303", ModifierFlags::control },
    { "\u2325", ModifierFlags::option },
    { "\u21e7", ModifierFlags::shift },
    { "\u2318", ModifierFlags::command },
} };

} // namespace

// Bits other than these four, such as Caps Lock, are dropped. Shift and Ctrl held give state 1 + 4
// = 5, which becomes 0x20000 + 0x100000 = 0x120000.
uint32_t ModifierFlags::fromGdkState(uint32_t state)
{
    uint32_t flags = 0;
    if (state & gdkShiftMask)
        flags |= shift;
    if (state & gdkControlMask)
        flags |= command;
    if (state & gdkAltMask)
        flags |= option;
    if (state & gdkSuperMask)
        flags |= control;
    return flags;
}

uint32_t ModifierFlags::toGdkState(uint32_t flags)
{
    uint32_t state = 0;
    if (flags & shift)
        state |= gdkShiftMask;
    if (flags & command)
        state |= gdkControlMask;
    if (flags & option)
        state |= gdkAltMask;
    if (flags & control)
        state |= gdkSuperMask;
    return state;
}

std::span<const uint32_t> KeyTable::keyvals(KeyCode code)
{
    for (const auto& entry : table()) {
        if (entry.code == code)
            return entry.keyvals;
    }
    // An empty span makes `matches` answer false for a code the table lacks.
    return {};
}

std::optional<KeyCode> KeyTable::keyCode(uint32_t keyval)
{
    for (const auto& entry : table()) {
        if (std::find(entry.keyvals.begin(), entry.keyvals.end(), keyval) != entry.keyvals.end())
            return entry.code;
    }
    return std::nullopt;
}

bool KeyTable::matches(KeyCode code, uint32_t keyval)
{
    const auto values = keyvals(code);
    return std::find(values.begin(), values.end(), keyval) != values.end();
}

std::optional<KeyCode> KeyTable::keyCodeAtPosition(uint32_t hardwareKeycode)
{
    const auto found = std::find_if(positions.begin(), positions.end(),
        [&](const KeyPosition& position) { return position.hardwareKeycode == hardwareKeycode; });
    return found == positions.end() ? std::nullopt : std::optional(found->code);
}

bool KeyTable::matchesAsPressed(uint32_t keyval, uint32_t flags)
{
    // Shift is left out on purpose of the test: a press with Shift alone is ordinary typing and is
    // taken as it is.
    constexpr uint32_t shortcutModifiers = ModifierFlags::command | ModifierFlags::option | ModifierFlags::control;
    return !(flags & shortcutModifiers) || keyCode(keyval).has_value();
}

uint32_t KeyTable::shortcutKeyval(uint32_t keyval, uint32_t flags, uint32_t hardwareKeycode, std::span<const uint32_t> groupKeyvals)
{
    if (matchesAsPressed(keyval, flags))
        return keyval;
    // With Ctrl held on key 38 of a Cyrillic layout, the pressed value 0x6c6 is not in the table.
    // If the groups give 0x6c6 and 0x061, the second is returned.
    for (const uint32_t each : groupKeyvals) {
        if (keyCode(each))
            return each;
    }
    // With no Latin group in the layout, key 38 still leads to `KeyCode::a` and so to 0x061. Each
    // code in `positions` has an entry in the key table, so `front` has a value to return.
    if (const auto code = keyCodeAtPosition(hardwareKeycode))
        return keyvals(*code).front();
    // A key unknown by every route keeps its pressed value.
    return keyval;
}

std::string KeyTable::hint(uint32_t flags, std::string_view key)
{
    // The order of these tests is the order shown, whatever order the modifiers were given in.
    std::string text;
    if (flags & ModifierFlags::shift)
        text += "Shift+";
    if (flags & ModifierFlags::command)
        text += "Ctrl+";
    if (flags & ModifierFlags::option)
        text += "Alt+";
    if (flags & ModifierFlags::control)
        text += "Super+";
    return text.append(key);
}

std::string KeyTable::hintFromSymbols(std::string_view symbols)
{
    uint32_t flags = 0;
    // Each round strips one space or one modifier symbol, and the first thing that is neither
    // begins the key. "⌃ ⌥X" sets control, drops the space, sets option and stops at "X", which
    // gives "Alt+Super+X". Text with nothing after the symbols yields the modifiers alone.
    for (;;) {
        if (symbols.starts_with(' ')) {
            symbols.remove_prefix(1);
            continue;
        }
        const auto found = std::find_if(modifierSymbols.begin(), modifierSymbols.end(),
            [&](const ModifierSymbol& modifier) { return symbols.starts_with(modifier.symbol); });
        if (found == modifierSymbols.end())
            break;
        flags |= found->flag;
        // The size is in bytes, so the whole multi-byte symbol goes, not just its first byte.
        symbols.remove_prefix(found->symbol.size());
    }
    return hint(flags, symbols);
}

} // namespace tolvin::desktop
