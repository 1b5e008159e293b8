// The zoom picker's rows and its trigger's percentage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct ZoomControlMenuItem {
    // "zoom-in", "zoom-out", "zoom-actual-size", "zoom-focus-content".
    std::string id;
    std::string title;
    std::string iconName;
    // A hint only; the picker registers no keys.
    std::optional<std::string> shortcut;

    bool operator==(const ZoomControlMenuItem&) const = default;

    // Zoom In, Zoom Out, Zoom to Actual Size and Focus Content, in that order.
    static const std::vector<ZoomControlMenuItem>& menuItems();
};

// The whole part of zoom × 100 (cut toward zero, never rounded) and "%": 1.5625 reads
// "156%", 0.512 "51%". A level that is not a finite number reads "0%".
std::string zoomPercentageText(double zoomLevel);

} // namespace tolvin::desktop
