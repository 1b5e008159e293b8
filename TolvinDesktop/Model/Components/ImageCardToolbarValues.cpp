/*
 * Builds the toolbar's item list from the crop and pencil modes and the adjustments, and supplies
 * the rows, values and texts of the adjustment panel. The row keys tie the panel together: value
 * looks up by the same keys that adjustmentRows lists. No state is kept between calls, so the list
 * has to be built again when a mode or an adjustment changes.
 */
#include "Model/Components/ImageCardToolbarValues.hpp"

#include <cmath>
#include <cstdio>

namespace tolvin::desktop {

std::vector<ImageToolbarItem> ImageCardToolbarValues::items(bool isCropMode, bool isPencilMode, const ImageCardContent::Adjustments& adjustments)
{
    using Kind = ImageToolbarItem::Kind;
    using Action = ImageToolbarItem::Action;
    // A default item is already a divider with no action.
    const ImageToolbarItem divider {};
    std::vector<ImageToolbarItem> items {
        { Kind::button, Action::rotateLeft, "rotate.left", "Rotate Left" },
        { Kind::button, Action::rotateRight, "rotate.right", "Rotate Right" },
        divider,
        { Kind::button, Action::flipHorizontal, "arrow.left.and.right.righttriangle.left.righttriangle.right", "Flip H" },
        { Kind::button, Action::flipVertical, "arrow.up.and.down.righttriangle.up.righttriangle.down", "Flip V" },
        divider,
        { Kind::toggle, Action::toggleCrop, "crop", "Crop", isCropMode },
    };
    // The extra controls come right after their toggle. With both modes off there are 11 items,
    // dividers included; crop mode adds one and pencil mode two.
    if (isCropMode)
        items.push_back({ Kind::button, Action::resetCrop, "arrow.uturn.backward", "Reset Crop" });
    items.push_back(divider);
    items.push_back({ Kind::toggle, Action::toggleDraw, "pencil.tip", "Draw", isPencilMode });
    if (isPencilMode) {
        items.push_back({ Kind::colorPalette, Action::pencilColor, "", "Pen" });
        items.push_back({ Kind::button, Action::clearDrawings, "trash", "Clear" });
    }
    items.push_back(divider);
    items.push_back({ Kind::filters, Action::filters, "slider.horizontal.3", "Filters", !isDefault(adjustments) });
    return items;
}

const std::vector<ImageAdjustmentRow>& ImageCardToolbarValues::adjustmentRows()
{
    // Built once and kept, so the returned reference stays valid.
    static const std::vector<ImageAdjustmentRow> rows {
        { "Contrast", "contrast", -1, 1 },
        { "Saturation", "saturation", -1, 1 },
        { "Exposure", "exposure", -1, 1 },
        { "Blur", "blur", 0, 1 },
    };
    return rows;
}

double ImageCardToolbarValues::value(const ImageCardContent::Adjustments& adjustments, std::string_view key)
{
    if (key == "contrast")
        return adjustments.contrast;
    if (key == "saturation")
        return adjustments.saturation;
    if (key == "exposure")
        return adjustments.exposure;
    if (key == "blur")
        return adjustments.blur;
    // An unknown key reads as 0, so a new row also needs its own branch here.
    return 0;
}

std::string ImageCardToolbarValues::formattedValue(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool ImageCardToolbarValues::isDefault(const ImageCardContent::Adjustments& adjustments)
{
    // The limit is finer than the two decimals shown: 0.004 reads "0.00" but still marks the
    // filters button active.
    return std::abs(adjustments.contrast) < 0.001 && std::abs(adjustments.saturation) < 0.001 && std::abs(adjustments.exposure) < 0.001
        && std::abs(adjustments.blur) < 0.001;
}

} // namespace tolvin::desktop
