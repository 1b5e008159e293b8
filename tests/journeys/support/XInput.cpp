/*
 * Turns pointer and keyboard actions into XTEST events. Pointer calls send button and motion
 * events directly, while keys() and type() first take a KeyboardMap, a snapshot of the server's
 * layout, to turn symbols into key codes. Characters missing from the layout get a spare code,
 * recorded in m_boundCodes and given back by unbindAll() when the object is destroyed or assigned
 * over. Actions end in flush(), which syncs with the server and applies the optional pace. The
 * display must stay open as long as an object still holds bound codes.
 */
#include "journeys/support/XInput.hpp"

#include "Platform/Environment.hpp"
#include "Platform/Unicode.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace tolvin::journeys {

namespace {

// Where a key symbol is on the keyboard: its key code and whether Shift reaches it.
struct KeyPlace {
    KeyCode code = 0;
    bool needsShift = false;
};

// The first group of the layout as the server maps it now.
class KeyboardMap {
public:
    explicit KeyboardMap(Display* display)
        : m_display(display)
    {
        XDisplayKeycodes(display, &m_minimum, &m_maximum);
        // The symbols come as one flat array with m_perCode entries for each key code, starting at
        // m_minimum. They are copied so that Xlib's array can be freed at once.
        KeySym* symbols = XGetKeyboardMapping(display, static_cast<KeyCode>(m_minimum), m_maximum - m_minimum + 1, &m_perCode);
        m_symbols.assign(symbols, symbols + (m_maximum - m_minimum + 1) * m_perCode);
        XFree(symbols);
    }

    std::optional<KeyPlace> find(KeySym symbol) const
    {
        for (int code = m_minimum; code <= m_maximum; ++code) {
            // Only levels 0 (plain) and 1 (Shift) are searched, as KeyPlace can express no other
            // modifier. If several keys bear the symbol, the lowest code wins.
            for (int level = 0; level < std::min(m_perCode, 2); ++level) {
                if (at(code, level) == symbol)
                    return KeyPlace { static_cast<KeyCode>(code), level == 1 };
            }
        }
        return std::nullopt;
    }

    // A key code that types nothing, for binding a symbol the layout lacks.
    std::optional<KeyCode> spareCode(const std::vector<KeyCode>& taken) const
    {
        // A code counts as spare only if it is empty at every level, not just the two that find()
        // reads. `taken` is needed because bind() changes the server's layout but not this
        // snapshot, in which a code bound a moment ago still looks empty.
        for (int code = m_maximum; code >= m_minimum; --code) {
            bool empty = true;
            for (int level = 0; level < m_perCode; ++level)
                empty = empty && at(code, level) == NoSymbol;
            if (empty && std::find(taken.begin(), taken.end(), code) == taken.end())
                return static_cast<KeyCode>(code);
        }
        return std::nullopt;
    }

    void bind(KeyCode code, KeySym symbol) const
    {
        std::vector<KeySym> symbols(static_cast<size_t>(m_perCode), NoSymbol);
        symbols[0] = symbol;
        // The symbol goes on both levels. With the second left empty, X would treat a letter as a
        // lower and upper case pair, and a capital typed without Shift would come out small.
        if (m_perCode > 1)
            symbols[1] = symbol;
        XChangeKeyboardMapping(m_display, code, m_perCode, symbols.data(), 1);
        // The server must have the new mapping before a key event uses the code.
        XSync(m_display, False);
    }

    void unbind(KeyCode code) const
    {
        // A row of NoSymbol empties the code at every level, which makes it spare again for a
        // later snapshot.
        std::vector<KeySym> symbols(static_cast<size_t>(m_perCode), NoSymbol);
        XChangeKeyboardMapping(m_display, code, m_perCode, symbols.data(), 1);
        XSync(m_display, False);
    }

private:
    // With m_minimum 8 and 7 symbols per code, code 10 at level 1 is entry (10 - 8) * 7 + 1 = 15.
    KeySym at(int code, int level) const { return m_symbols[static_cast<size_t>((code - m_minimum) * m_perCode + level)]; }

    Display* m_display;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_perCode = 0;
    std::vector<KeySym> m_symbols;
};

KeySym symbolNamed(const std::string& name)
{
    static const std::map<std::string, std::string, std::less<>> aliases {
        { "ctrl", "Control_L" }, { "control", "Control_L" }, { "shift", "Shift_L" }, { "alt", "Alt_L" }, { "super", "Super_L" },
        { "enter", "Return" }, { "esc", "Escape" }, { "del", "Delete" }, { "+", "plus" }, { "-", "minus" }, { "=", "equal" },
        { "0", "0" }, { "space", "space" },
    };
    // Aliases match in lower case only; other names go to Xlib as they are, so "Return" and "F4"
    // need their exact X spelling.
    const auto alias = aliases.find(name);
    const KeySym symbol = XStringToKeysym((alias != aliases.end() ? alias->second : name).c_str());
    if (symbol == NoSymbol)
        throw std::invalid_argument("no key named " + name);
    return symbol;
}

// The symbol X gives a character: Latin-1 as itself, the rest as 0x01000000 + its code.
KeySym symbolOf(char32_t character)
{
    // Line feed and tab are typed as the Return and Tab keys, whose symbols lie outside the
    // character ranges below.
    if (character == U'\n')
        return XK_Return;
    if (character == U'\t')
        return XK_Tab;
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return character;
    // For example "ф", U+0444, becomes 0x01000444.
    return 0x01000000 + character;
}

} // namespace

XInput::XInput(Display* display)
    : m_display(display)
{
    // Text that is not a number gives 0, and flush() pauses only for a positive pace.
    if (const auto pace = ProcessEnvironment::value("TOLVIN_JOURNEY_PACE"))
        m_pace = std::chrono::milliseconds(std::atoi(pace->c_str()));
}

// The source's list is emptied, so its destructor does not unbind codes that the new object now
// owns.
XInput::XInput(XInput&& other) noexcept
    : m_display(other.m_display)
    , m_pace(other.m_pace)
    , m_boundCodes(std::exchange(other.m_boundCodes, {}))
{
}

XInput& XInput::operator=(XInput&& other) noexcept
{
    // Codes this object bound are given back through its old display before that pointer is
    // replaced. Without the self check, an assignment to itself would drop its own bindings.
    if (this != &other) {
        unbindAll();
        m_display = other.m_display;
        m_pace = other.m_pace;
        m_boundCodes = std::exchange(other.m_boundCodes, {});
    }
    return *this;
}

XInput::~XInput()
{
    unbindAll();
}

void XInput::unbindAll()
{
    if (!m_display || m_boundCodes.empty())
        return;
    // The map is built only to learn how many symbols a key code has, which unbind() needs for its
    // row.
    const KeyboardMap map(m_display);
    for (const KeyCode code : m_boundCodes)
        map.unbind(code);
    m_boundCodes.clear();
}

void XInput::flush()
{
    // XSync returns once the server has processed the requests; the application may not have read
    // the events yet.
    XSync(m_display, False);
    if (m_pace.count() > 0)
        std::this_thread::sleep_for(m_pace);
}

void XInput::moveTo(Point point)
{
    // Screen -1 means the one the pointer is on. The last argument of the XTEST calls is a delay
    // in milliseconds, and CurrentTime is 0, so events are sent at once.
    XTestFakeMotionEvent(m_display, -1, static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)), CurrentTime);
    flush();
}

void XInput::press(Button button)
{
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    flush();
}

void XInput::release(Button button)
{
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    flush();
}

void XInput::click(Point point, Button button)
{
    moveTo(point);
    press(button);
    release(button);
}

// The pace counts between the two presses three times, after press, release and move: 100 ms puts
// them at least 300 ms apart, which the application's double-click time must allow.
void XInput::doubleClick(Point point)
{
    click(point);
    click(point);
}

void XInput::drag(Point from, Point to, int steps)
{
    moveTo(from);
    press();
    for (int step = 1; step <= steps; ++step) {
        // t runs from 1/steps to exactly 1, so the last move lands on `to`. From x 0 to 160 in 16
        // steps, the pointer moves 10 at a time. With no steps it is released where it was
        // pressed.
        const double t = static_cast<double>(step) / steps;
        moveTo({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    release();
}

void XInput::scroll(Point point, int notches, bool horizontal)
{
    moveTo(point);
    // X reports the wheel as buttons: 4 up, 5 down, 6 left, 7 right. So -3 vertical notches press
    // and release button 4 three times, and 0 only moves the pointer.
    const unsigned button = horizontal ? (notches > 0 ? 7 : 6) : (notches > 0 ? 5 : 4);
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    }
    flush();
}

std::string XInput::cursorName() const
{
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_display);
    if (!cursor)
        return {};
    // The name is copied before the cursor image that holds it is freed.
    std::string name = cursor->name ? cursor->name : "";
    XFree(cursor);
    return name;
}

void XInput::keys(std::string_view chord)
{
    std::vector<std::string> names;
    std::string current;
    // "ctrl++" gives "ctrl" and "+": the first plus ends a name, the second finds `current` empty
    // and starts one.
    for (size_t i = 0; i < chord.size(); ++i) {
        // A "+" right after another (or alone) is the plus key.
        if (chord[i] == '+' && !current.empty()) {
            names.push_back(current);
            current.clear();
            continue;
        }
        current += chord[i];
    }
    names.push_back(current);

    const KeyboardMap map(m_display);
    std::vector<KeyCode> pressed;
    bool keyNeedsShift = false;
    // All names are resolved before any key goes down, so an unknown name throws without leaving a
    // modifier held.
    for (size_t i = 0; i < names.size(); ++i) {
        const auto place = map.find(symbolNamed(names[i]));
        if (!place)
            throw std::invalid_argument("the layout has no key " + names[i]);
        if (i + 1 == names.size())
            keyNeedsShift = place->needsShift;
        pressed.push_back(place->code);
    }
    // A key on the Shift level needs Shift even if the chord does not name it. Where plus shares a
    // key with equal, "ctrl+plus" presses ctrl, Shift, then that key; "shift+ctrl+plus" already
    // has Shift and gets no second one.
    const auto shift = map.find(XK_Shift_L);
    const bool addShift = keyNeedsShift && shift
        && std::find(pressed.begin(), pressed.end() - 1, shift->code) == pressed.end() - 1;
    if (addShift)
        pressed.insert(pressed.end() - 1, shift->code);
    for (const KeyCode code : pressed)
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    // Keys are released in reverse, so the modifiers are still held when the main key goes up.
    for (auto code = pressed.rbegin(); code != pressed.rend(); ++code)
        XTestFakeKeyEvent(m_display, *code, False, CurrentTime);
    flush();
}

void XInput::type(std::string_view text, std::chrono::milliseconds interval)
{
    const KeyboardMap map(m_display);
    const auto shift = map.find(XK_Shift_L);
    // Remembers this call's bindings, which the snapshot in `map` does not show, so a repeated
    // character reuses its code. A later call takes a new snapshot and finds them there.
    std::map<KeySym, KeyCode> boundFor;
    for (const unicode::CodePoint& point : unicode::CodePoints(text)) {
        const char32_t character = point.value;
        const KeySym symbol = symbolOf(character);
        KeyPlace place;
        if (const auto found = map.find(symbol)) {
            place = *found;
        } else if (const auto known = boundFor.find(symbol); known != boundFor.end()) {
            place = { known->second, false };
        } else {
            const std::vector<KeyCode> taken(m_boundCodes.begin(), m_boundCodes.end());
            const auto spare = map.spareCode(taken);
            // Characters before this one have already been typed when this throws, and codes bound
            // so far stay recorded for unbindAll().
            if (!spare)
                throw std::runtime_error("no spare key code to type a character the layout lacks");
            map.bind(*spare, symbol);
            m_boundCodes.push_back(*spare);
            boundFor[symbol] = *spare;
            place = { *spare, false };
        }
        // Shift is held for this one character only: "A" is Shift down, key down, key up, Shift
        // up.
        if (place.needsShift && shift)
            XTestFakeKeyEvent(m_display, shift->code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, place.code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, place.code, False, CurrentTime);
        if (place.needsShift && shift)
            XTestFakeKeyEvent(m_display, shift->code, False, CurrentTime);
        flush();
        // The interval comes on top of the pace that flush() has already waited.
        if (interval.count() > 0)
            std::this_thread::sleep_for(interval);
    }
}

} // namespace tolvin::journeys
