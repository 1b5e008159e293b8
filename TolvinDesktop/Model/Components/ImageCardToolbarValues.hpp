// What the image card toolbar shows, in order, for the card's and the board's state: the
// turn and flip buttons, crop, drawing and the filters button, with the controls that come
// and go with the crop and pencil modes. The toolbar widget draws this list; the slider
// rows of the adjustment panel are listed here too.
#pragma once

#include "Model/Models/ImageCardContent.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct ImageToolbarItem {
    enum class Kind { button, toggle, divider, colorPalette, filters };
    enum class Action { rotateLeft, rotateRight, flipHorizontal, flipVertical, toggleCrop, resetCrop, toggleDraw, pencilColor, clearDrawings, filters, none };

    Kind kind = Kind::divider;
    Action action = Action::none;
    std::string_view icon;
    std::string_view title;
    bool isActive = false;

    bool operator==(const ImageToolbarItem&) const = default;
};

struct ImageAdjustmentRow {
    std::string_view title;
    std::string_view key;
    double minimum;
    double maximum;
};

// What the host hands the toolbar: the card's and the board's values and one callback a
// control.
struct ImageCardToolbarContent {
    int64_t rotation = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool isPencilMode = false;
    std::string pencilColor = "#000000";
    bool isCropMode = false;
    ImageCardContent::Adjustments adjustments;
    std::function<void()> onRotateLeft;
    std::function<void()> onRotateRight;
    std::function<void()> onFlipHorizontal;
    std::function<void()> onFlipVertical;
    std::function<void()> onTogglePencilMode;
    std::function<void(const std::string&)> onSetPencilColor;
    std::function<void()> onClearDrawings;
    std::function<void()> onToggleCropMode;
    std::function<void()> onResetCrop;
    std::function<void(const std::string& key, double value)> onSetAdjustment;
    std::function<void()> onResetAdjustments;
};

struct ImageCardToolbarValues {
    ImageCardToolbarValues() = delete;

    static std::vector<ImageToolbarItem> items(bool isCropMode, bool isPencilMode, const ImageCardContent::Adjustments& adjustments);
    // Contrast, Saturation, Exposure (−1 … 1) and Blur (0 … 1).
    static const std::vector<ImageAdjustmentRow>& adjustmentRows();
    static double value(const ImageCardContent::Adjustments& adjustments, std::string_view key);
    // "%.2f", as the panel shows a value ("-0.25", "0.00").
    static std::string formattedValue(double value);
    // Every magnitude below 0.001.
    static bool isDefault(const ImageCardContent::Adjustments& adjustments);
};

} // namespace tolvin::desktop
