// What the HTML card toolbar shows for the element selected in the page: which controls,
// in which order, with which shown value, options and mark, and the texts each choice
// sends. The toolbar widget draws this list; it keeps no state of its own.
#pragma once

#include "Model/Services/HTMLCard/HTMLInlineTextEdit.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct HTMLToolbarControl {
    enum class Kind { dropdown, colorPalette, alignmentPicker, divider };

    Kind kind = Kind::divider;
    std::string label;
    // dropdown: the shown value; colorPalette: the colour text; alignmentPicker: the value.
    std::string displayValue;
    // dropdown: (value, label) in menu order.
    std::vector<std::pair<std::string, std::string>> options;
    // The option marked (equal values only).
    std::string selectedValue;
    // The style property a choice sets ("fontSize", …); empty for a divider.
    std::string property;

    bool operator==(const HTMLToolbarControl&) const = default;
};

struct HTMLCardToolbarValues {
    HTMLCardToolbarValues() = delete;

    // The alignment picker's values and their symbols, in order.
    static const std::vector<std::pair<std::string, std::string>>& alignmentOptions();

    // `text` as a whole as a decimal number in the C locale (no leading space, no unit):
    // "16", "1.5" and "inf" read, "16px" and " 16" do not.
    static std::optional<double> number(std::string_view text);
    // A whole number as an integer ("16"), any other as "%.1f"; unreadable text as it is.
    static std::string cleanNumericDisplay(std::string_view text);
    // cleanNumericDisplay with "px", or "Full" for 9999.
    static std::string radiusDisplayValue(std::string_view text);
    // The opacity as a whole percentage ("0.125" is "13"); "100" when absent or unreadable.
    static std::string opacityPercent(const std::optional<std::string>& opacity);
    // The base sizes with the current one (truncated; 16 when unreadable), ascending.
    static std::vector<std::string> fontSizeOptions(std::string_view current);
    // The base radii with the current one (0 when unreadable), 9999 as "Full".
    static std::vector<std::string> borderRadiusOptions(std::string_view current);
    static std::string weightDisplayName(std::string_view weight);
    static std::string fitDisplayName(std::string_view fit);
    // What choosing an opacity percentage sends: the fraction, always with a point
    // ("50" sends "0.5", "100" sends "1.0").
    static std::string opacityValue(std::string_view percentOption);

    // The controls after the Edit and Reload buttons: empty without a tag and styles;
    // else the image, text or container section, led by a divider.
    static std::vector<HTMLToolbarControl> sectionControls(
        const std::optional<std::string>& selectedElementTag, const std::optional<HTMLElementStyles>& elementStyles);
    // The value a choice sends for `property` ("fontSize" gets "px", "opacity" becomes a
    // fraction, …).
    static std::string valueToSend(std::string_view property, std::string_view optionValue);
};

// What the HTML card's toolbar shows and calls: the runtime's values for the card and
// the choices' way out.
struct HTMLCardToolbarContent {
    Uuid cardId;
    bool isTextEditEnabled = false;
    std::optional<std::string> selectedElementTag;
    std::optional<HTMLElementStyles> elementStyles;
    std::optional<std::string> inlineEditErrorMessage;
    std::function<void()> onToggleTextEdit;
    std::function<void()> onReload;
    // A style property of the selected element ("fontSize", …) and its CSS value ("18px").
    std::function<void(const std::string& property, const std::string& value)> onStyleChange;
};

} // namespace tolvin::desktop
