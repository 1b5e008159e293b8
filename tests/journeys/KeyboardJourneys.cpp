// The canvas's shortcuts on keyboards that do not type Latin letters where a US keyboard
// does: the shortcut follows the key, whatever character the layout puts on it.
#include "journeys/support/Journey.hpp"

#include <cmath>

namespace tolvin::journeys {

namespace {

// The display's keyboard switched to `layout` for one story, and back to US after it
// (the display serves every journey of the program).
class KeyboardLayout {
public:
    KeyboardLayout(const JourneyDisplay& display, const std::string& layout)
        : m_display(display)
    {
        if (!m_display.runOnDisplay("setxkbmap", { layout }))
            throw std::runtime_error("setxkbmap could not switch to " + layout);
    }
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;
    ~KeyboardLayout() { m_display.runOnDisplay("setxkbmap", { "us" }); }

private:
    const JourneyDisplay& m_display;
};

} // namespace

class KeyboardJourneys : public Journey { };

// On a Russian layout the A key types "ф": Ctrl on it still selects every card, so that
// Shift+Right then moves all three 10 points (with no selection it moves none). On a French
// layout the 0 key types "à": Ctrl on it still brings the zoom back to 100 %.
TEST_F(KeyboardJourneys, ShortcutsFollowTheKeyOnCyrillicAndAzertyLayouts)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto before = tool().layouts(board);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(app().focusWindow());
    // A click on empty canvas gives the canvas the keyboard.
    const auto empty = view.emptyScreenPoint(before, view.onScreen);
    ASSERT_TRUE(empty);
    input().click(*empty);

    {
        const KeyboardLayout russian(display(), "ru");
        input().keys("ctrl+Cyrillic_ef");
        input().keys("shift+Right");
        EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) {
            for (const CardLayout& card : before) {
                const CardLayout* moved = cardWithId(now, card.id);
                if (!moved || std::abs(moved->frame.origin.x - (card.frame.origin.x + 10)) > 0.5
                    || std::abs(moved->frame.origin.y - card.frame.origin.y) > 0.5)
                    return false;
            }
            return true;
        })) << "Ctrl on the key that types \u0444 did not select every card";
    }

    {
        const KeyboardLayout french(display(), "fr");
        const auto zoomNow = [&] { return tool().viewport(board).value_or(Viewport {}).zoom; };
        input().keys("ctrl+equal");
        ASSERT_TRUE(waitUntil([&] { return zoomNow() > view.camera.zoom * 1.05; })) << "Ctrl+= did not zoom in";
        input().keys("ctrl+agrave");
        EXPECT_TRUE(waitUntil([&] { return std::abs(zoomNow() - 1) < 0.001; })) << "Ctrl on the key that types \u00e0 did not reset the zoom";
    }
}

} // namespace tolvin::journeys
