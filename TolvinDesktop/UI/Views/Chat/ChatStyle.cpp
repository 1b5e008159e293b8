/*
 * Holds the style sheet for the chat widgets as one string and hands it to the shared style
 * installer. Widgets opt in by adding a class name, so a name changed here must change in the view
 * code as well. The panel view calls `install` in its constructor, before it adds its own classes.
 */
#include "UI/Views/Chat/ChatStyle.hpp"

#include "UI/Kit/DisplayStyle.hpp"

namespace tolvin::desktop {

namespace {

// The raw string has its own delimiter, so quotes and parentheses in the rules need no escaping.
// State classes such as `steer`, `live` or `failed` work only beside their base class. Order
// matters where selectors weigh the same: `.chat-option.selected` follows `:hover`, so a selected
// option keeps its colour under the pointer, and `.chat-primary:disabled` follows `:hover` for the
// same reason. A text view paints its background in its inner `text` node, which is why that node
// has a rule of its own. The jump button's radius of 18 is half its 36 minimum, which makes it
// round.
constexpr const char* css = R"css(
.chat-panel { background: transparent; }
.chat-separator { background-color: rgba(0,0,0,0.07); min-height: 1px; }
.chat-user-bubble { background-color: rgb(246,246,244); border-radius: 5px; padding: 12px; }
.chat-user-bubble.steer { background-color: rgb(238,243,255); }
.chat-assistant-bubble { background-color: white; border-radius: 5px; padding: 24px 0; }
.chat-save-button { background: none; border: none; box-shadow: none; min-width: 0; min-height: 0; padding: 2px 4px; }
.chat-trace { background-color: rgba(0,0,0,0.025); border-radius: 8px; padding: 10px; }
.chat-trace.live { background-color: rgba(0,0,0,0.035); }
.chat-trace-header { background: none; border: none; box-shadow: none; padding: 0; min-height: 0; }
.chat-trace-card { background-color: rgba(255,255,255,0.56); border: 1px solid rgba(0,0,0,0.05); border-radius: 7px; padding: 10px; }
.chat-badge { border-radius: 999px; padding: 2px 6px; }
.chat-badge.queued { background-color: rgba(0,0,0,0.038); }
.chat-badge.running { background-color: rgba(0,0,0,0.055); }
.chat-badge.completed { background-color: rgba(46,125,79,0.1); }
.chat-badge.failed { background-color: rgba(163,47,47,0.1); }
.chat-badge.info { background-color: rgba(0,0,0,0.045); }
.chat-bullet { background-color: rgba(0,0,0,0.18); border-radius: 2px; min-width: 4px; min-height: 4px; }
.chat-live-slot { padding: 8px; }
.chat-option { background-color: rgb(246,246,244); border: 0.75px solid rgba(0,0,0,0.07); border-radius: 8px;
  padding: 0 12px; min-height: 40px; box-shadow: none; }
.chat-option:hover { background-color: rgb(241,241,238); }
.chat-option.selected { background-color: rgba(0,0,0,0.06); border: 1.25px solid rgba(0,0,0,0.18); }

.chat-field { font: 13.5px system-ui; background-color: rgb(246,246,244); border: 0.75px solid rgba(0,0,0,0.07); border-radius: 8px;
  padding: 9px 10px; box-shadow: none; outline: none; }
.chat-field.focused { border: 1.25px solid rgba(0,0,0,0.18); }
textview.chat-field text { background-color: rgb(246,246,244); }
.chat-primary { background-color: rgba(0,0,0,0.85); color: white; border: none; border-radius: 8px; min-height: 40px;
  padding: 0 14px; box-shadow: none; }
.chat-primary:hover { background-color: rgba(0,0,0,0.92); }
.chat-primary:disabled { background-color: rgba(0,0,0,0.06); color: rgba(0,0,0,0.3); }
.chat-summary { background-color: rgb(246,246,244); border-radius: 8px; padding: 9px 10px; }
.chat-thumbnail { border-radius: 8px; border: 0.5px solid rgba(0,0,0,0.08); }
.chat-thumbnail-placeholder { background-color: rgba(0,0,0,0.06); }
.chat-jump { background-color: white; border-radius: 18px; min-width: 36px; min-height: 36px; padding: 0; border: none;
  box-shadow: 0 4px 12px rgba(0,0,0,0.14), 0 1px 3px rgba(0,0,0,0.05); }
)css";

} // namespace

void ChatStyle::install()
{
    DisplayStyle::install(css);
}

} // namespace tolvin::desktop
