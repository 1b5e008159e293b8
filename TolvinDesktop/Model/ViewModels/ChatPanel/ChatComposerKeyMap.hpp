// How the chat composer answers a key press: which keys send, which break the line, which
// accept the inline completion, and when a held space bar is a hold rather than typing.
// One pure function over the key, its modifiers and the composer's state, so the rules
// are checked without a display.
#pragma once

namespace tolvin::desktop {

enum class ChatComposerKey { space, tab, rightArrow, escape, returnKey, keypadEnter, other };

struct ChatComposerModifiers {
    bool control = false;
    bool shift = false;
    bool alt = false;
    // The Super (logo) key.
    bool super = false;

    bool operator==(const ChatComposerModifiers&) const = default;
};

struct ChatComposerKeyState {
    // Our space-down flag: set by a space press, cleared by its release, by focus loss and
    // by the hold's fallback. A space press while it is set is the key repeating.
    bool isSpaceKeyDown = false;
    // An input method holds a non-empty preedit.
    bool isComposing = false;
    // A ghost completion shows: a non-empty suffix, no selection, the caret at the end.
    bool hasActiveGhostCompletion = false;
    bool hasEscapeHandler = false;
    bool hasSendHandler = false;
};

enum class ChatComposerKeyAction {
    // The text view's own handling.
    standard,
    // The first press of the space bar: typed as usual, and the key is now down.
    spacePress,
    // The space bar repeating: swallowed; the hold starts (once) and its fallback re-arms.
    spaceRepeat,
    acceptGhostCompletion,
    escape,
    insertLineBreak,
    send,
};

ChatComposerKeyAction chatComposerKeyAction(ChatComposerKey key, ChatComposerModifiers modifiers, const ChatComposerKeyState& state);

// The composer's two height rules.
struct ChatComposerLayoutMetrics {
    static constexpr double minimumTextHeight = 24;
    static constexpr double maximumVisibleTextHeight = 160;

    // The measured height raised to 24, then lowered to the maximum.
    static double visibleTextHeight(double measuredHeight, double maximumAllowedTextHeight = maximumVisibleTextHeight);
    // The text is taller than what shows by more than half a point: the composer scrolls.
    static bool usesInternalScrolling(double measuredHeight, double visibleTextHeight);
};

} // namespace tolvin::desktop
