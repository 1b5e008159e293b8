/*
 * Maps a key press to an action through ordered tests where the first match wins, and works out
 * the composer's text height and scrolling. Nothing is stored here: the caller supplies the state
 * and carries out the action.
 */
#include "Model/ViewModels/ChatPanel/ChatComposerKeyMap.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

bool isReturn(ChatComposerKey key)
{
    return key == ChatComposerKey::returnKey || key == ChatComposerKey::keypadEnter;
}

} // namespace

ChatComposerKeyAction chatComposerKeyAction(ChatComposerKey key, ChatComposerModifiers modifiers, const ChatComposerKeyState& state)
{
    using Action = ChatComposerKeyAction;
    // Space is decided before the composing test, so a press or repeat is reported during input
    // method composition too.
    if (key == ChatComposerKey::space)
        return state.isSpaceKeyDown ? Action::spaceRepeat : Action::spacePress;
    if (state.isComposing)
        return Action::standard;
    if ((key == ChatComposerKey::tab || key == ChatComposerKey::rightArrow) && state.hasActiveGhostCompletion)
        return Action::acceptGhostCompletion;
    if (key == ChatComposerKey::escape && state.hasEscapeHandler)
        return Action::escape;
    if (!isReturn(key))
        return Action::standard;
    // Control or Shift breaks the line even with Alt held or no send handler.
    if (modifiers.control || modifiers.shift)
        return Action::insertLineBreak;
    if (!modifiers.alt && !modifiers.super && state.hasSendHandler)
        return Action::send;
    return Action::standard;
}

double ChatComposerLayoutMetrics::visibleTextHeight(double measuredHeight, double maximumAllowedTextHeight)
{
    // NaN compares false with everything, so std::max below would return it unchanged.
    if (std::isnan(measuredHeight))
        measuredHeight = minimumTextHeight;
    return std::min(std::max(measuredHeight, minimumTextHeight), maximumAllowedTextHeight);
}

bool ChatComposerLayoutMetrics::usesInternalScrolling(double measuredHeight, double visibleTextHeight)
{
    // With 160 visible, 160.4 does not scroll but 161 does.
    return measuredHeight > std::max(visibleTextHeight, minimumTextHeight) + 0.5;
}

} // namespace tolvin::desktop
