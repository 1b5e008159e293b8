// What a key handler answers: `handled` consumes the key press, `ignored` lets it go on
// to the next handler (a parent widget, the canvas).
#pragma once

namespace tolvin::desktop {

enum class TolvinKeyPressResult {
    handled,
    ignored,
};

} // namespace tolvin::desktop
