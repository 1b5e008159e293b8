// The previous / counter / next control of a group shown as a slider: 104 × 28 points in
// the group's top-right corner (24 in from its right edge, 8 down from its top), a counter
// such as "2/5" between two chevrons, each chevron enabled only while there is a card that
// way and an action to take. The canvas's control and the strip of the group export read
// their places, texts and states here.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <cstdint>
#include <string>

namespace tolvin::desktop {

struct GroupSliderControlsLayout {
    static constexpr Size size { 104, 28 };
    static constexpr double rightInset = 24;
    static constexpr double topInset = 8;
    static constexpr double cornerRadius = 14;
    static constexpr Rgba background { 1, 1, 1, 0.9 };
    static constexpr Rgba enabledTint { 0, 0, 0, 0.72 };
    static constexpr Rgba disabledTint { 0, 0, 0, 0.28 };
    static constexpr Rgba counterColor { 0, 0, 0, 0.55 };
    static constexpr double counterFontSize = 11;
    // Inside the control.
    static constexpr Rect previousButton { 6, 4, 20, 20 };
    static constexpr Rect nextButton { size.width - 26, 4, 20, 20 };
    static constexpr Rect counter { 28, 4, size.width - 56, 20 };
    // The camera's padding around the group after a switch of display mode.
    static constexpr double cameraFitPadding = 96;

    // The control's frame on the canvas for a group drawn at `groupFrame`.
    static Rect frame(const Rect& groupFrame)
    {
        return Rect(groupFrame.maxX() - rightInset - size.width, groupFrame.minY() + topInset, size.width, size.height);
    }
    // min(index + 1, count) "/" count: the third of seven reads "3/7", an empty group "0/0".
    static std::string counterText(int64_t currentIndex, int64_t totalCount);
    static bool canGoPrevious(int64_t currentIndex) { return currentIndex >= 1; }
    static bool canGoNext(int64_t currentIndex, int64_t totalCount) { return currentIndex + 1 < totalCount; }
    static const Rgba& tint(bool enabled) { return enabled ? enabledTint : disabledTint; }

    // What the control shows for a child index of a count, with or without its actions:
    // a chevron is enabled only when it has one.
    struct State {
        std::string counter;
        bool previousEnabled = false;
        bool nextEnabled = false;
        bool operator==(const State&) const = default;
    };
    static State state(int64_t currentIndex, int64_t totalCount, bool hasPrevious, bool hasNext)
    {
        return { counterText(currentIndex, totalCount), hasPrevious && canGoPrevious(currentIndex),
            hasNext && canGoNext(currentIndex, totalCount) };
    }
};

} // namespace tolvin::desktop
