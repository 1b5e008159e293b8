/*
 * Supplies the zoom picker's fixed rows and the text that shows a zoom level as a percentage.
 */
#include "Model/ViewModels/CanvasScreen/ZoomControlMenu.hpp"

#include "Model/Kit/KeyTable.hpp"

#include "Platform/NumberText.hpp"

namespace tolvin::desktop {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<ZoomControlMenuItem>& ZoomControlMenuItem::menuItems()
{
    // The hints read as this platform's shortcuts do ("Ctrl++"); the minus is U+2212.
    static const std::vector<ZoomControlMenuItem> items {
        { "zoom-in", "Zoom In", "plus.magnifyingglass", KeyTable::hintFromSymbols("\u2318 +") },
        { "zoom-out", "Zoom Out", "minus.magnifyingglass", KeyTable::hintFromSymbols("\u2318 \u2212") },
        { "zoom-actual-size", "Zoom to Actual Size", "1.magnifyingglass", KeyTable::hintFromSymbols("\u2318 0") },
        { "zoom-focus-content", "Focus Content", "viewfinder", std::nullopt },
    };
    return items;
}

std::string zoomPercentageText(double zoomLevel)
{
    const auto percent = NumberText::truncatedInteger(zoomLevel * 100);
    // When no integer comes back, zero stands in, giving "0%".
    return std::to_string(percent.value_or(0)) + "%";
}

} // namespace tolvin::desktop
