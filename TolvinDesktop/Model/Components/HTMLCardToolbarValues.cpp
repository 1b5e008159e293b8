/*
 * Builds the toolbar controls for a selected HTML element and converts between style text and the
 * values the controls show. The element's tag and styles select one of three sets of controls;
 * each control's helper fills in a default for a missing style and pairs option values with
 * labels. Numeric styles are cleaned first so that the current value can equal an option's value.
 * On the way back, valueToSend takes the chosen option's value and restores the unit or the
 * opacity fraction, which is why option values carry no unit themselves.
 */
#include "Model/Components/HTMLCardToolbarValues.hpp"

#include "Platform/NumberText.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <span>

namespace tolvin::desktop {

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;
using Control = HTMLToolbarControl;

// Each row is a value and then its label; labelOf searches the first and returns the second.
const Options& weights()
{
    static const Options rows { { "100", "Thin" }, { "200", "ExtraLight" }, { "300", "Light" }, { "400", "Regular" }, { "500", "Medium" },
        { "600", "SemiBold" }, { "700", "Bold" }, { "800", "ExtraBold" }, { "900", "Black" } };
    return rows;
}

const Options& fitOptions()
{
    static const Options rows { { "cover", "Cover" }, { "contain", "Contain" }, { "fill", "Fill" }, { "none", "None" },
        { "scale-down", "Scale Down" } };
    return rows;
}

// These rows are fixed: unlike font sizes and radii, a current value outside them is not added. An
// opacity of 0.85 displays "85%" beside the same eleven rows.
constexpr std::array<std::string_view, 11> opacityPercentages { "100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0" };
constexpr std::array<std::string_view, 8> borderWidths { "0", "1", "2", "3", "4", "5", "6", "8" };
constexpr std::array<int64_t, 21> baseFontSizes { 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 96, 128 };
constexpr std::array<int64_t, 13> baseRadii { 0, 2, 4, 6, 8, 10, 12, 16, 20, 24, 32, 48, 9999 };
// The radius shown as "Full"; it must stay equal to the last entry of baseRadii and to the "9999"
// texts used below.
constexpr int64_t fullRadius = 9999;

// A whole double as an int64, clamped to the type's range; absent for a NaN.
std::optional<int64_t> clampedInteger(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    // Casting a double outside the int64 range is undefined, so the bounds stop just short of
    // 2^63, about 9.223e18. Infinities end here too.
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

std::string labelOf(const Options& rows, std::string_view value, std::string_view fallback)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == value; });
    return std::string(found == rows.end() ? fallback : std::string_view(found->second));
}

std::vector<std::string> optionsAround(std::span<const int64_t> base, std::string_view current, int64_t fallback)
{
    const auto read = HTMLCardToolbarValues::number(current);
    // The set both sorts and removes duplicates: a current size of 15 lands between 14 and 16,
    // while 16 adds nothing.
    std::set<int64_t> values(base.begin(), base.end());
    // Fractions are cut off, so 12.7 adds 12. Text that is not a number adds the fallback, which
    // both callers choose from their base list, leaving the list unchanged.
    values.insert(read ? clampedInteger(std::trunc(*read)).value_or(fallback) : fallback);
    std::vector<std::string> result;
    for (const int64_t value : values)
        result.push_back(std::to_string(value));
    return result;
}

std::string styleOr(const std::optional<std::string>& value, std::string_view fallback)
{
    return value ? *value : std::string(fallback);
}

Control divider()
{
    // A default-initialised control serves as the divider, so the defaults of HTMLToolbarControl
    // matter here.
    return {};
}

Control dropdown(std::string label, std::string display, Options options, std::string selected, std::string property)
{
    // The values are matched to fields by position, so this order must follow the declaration of
    // HTMLToolbarControl; several neighbours are strings and a swap would still compile.
    return { Control::Kind::dropdown, std::move(label), std::move(display), std::move(options), std::move(selected), std::move(property) };
}

Control palette(std::string label, std::string color, std::string property)
{
    return { Control::Kind::colorPalette, std::move(label), std::move(color), {}, {}, std::move(property) };
}

Control opacityControl(const HTMLElementStyles& styles)
{
    Options options;
    for (const std::string_view percent : opacityPercentages)
        options.emplace_back(percent, std::string(percent) + "%");
    const std::string current = HTMLCardToolbarValues::opacityPercent(styles.opacity);
    return dropdown("Opacity", current + "%", std::move(options), current, "opacity");
}

Control borderControl(const HTMLElementStyles& styles)
{
    Options options;
    for (const std::string_view width : borderWidths)
        options.emplace_back(width, std::string(width) + "px");
    // Cleaning turns "2.0" into "2", which can then equal an option's value; the raw text would
    // match no row.
    const std::string current = HTMLCardToolbarValues::cleanNumericDisplay(styleOr(styles.borderWidth, "0"));
    return dropdown("Border", current + "px", std::move(options), current, "borderWidth");
}

Control radiusControl(const HTMLElementStyles& styles)
{
    const std::string radius = styleOr(styles.borderRadius, "0");
    Options options;
    // "Full" is a label only. Its value goes back to "9999", so that it equals the cleaned current
    // radius and valueToSend can append the unit to it.
    for (const std::string& entry : HTMLCardToolbarValues::borderRadiusOptions(radius)) {
        if (entry == "Full")
            options.emplace_back("9999", "Full");
        else
            options.emplace_back(entry, entry + "px");
    }
    return dropdown("Radius", HTMLCardToolbarValues::radiusDisplayValue(radius), std::move(options),
        HTMLCardToolbarValues::cleanNumericDisplay(radius), "borderRadius");
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& HTMLCardToolbarValues::alignmentOptions()
{
    // The second text of each pair is a symbol name here, not a label as in the other option
    // lists.
    static const Options rows { { "left", "text.alignleft" }, { "center", "text.aligncenter" }, { "right", "text.alignright" },
        { "justify", "text.justify" } };
    return rows;
}

std::optional<double> HTMLCardToolbarValues::number(std::string_view text)
{
    // The empty test must come first, since front() needs a character. The cast is needed because
    // isspace is undefined for negative char values.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    return NumberText::parseDouble(text);
}

std::string HTMLCardToolbarValues::cleanNumericDisplay(std::string_view text)
{
    const auto value = number(text);
    // Infinities and NaNs show as they were written.
    if (!value || !std::isfinite(*value))
        return std::string(text);
    // Whole values lose their decimals, so "12.0" becomes "12". The size limit protects the cast;
    // larger whole values go on to the formatter below.
    if (*value == std::round(*value) && std::abs(*value) < 9.2e18)
        return std::to_string(static_cast<int64_t>(*value));
    return NumberText::integerOrFixed(*value, 1);
}

std::string HTMLCardToolbarValues::radiusDisplayValue(std::string_view text)
{
    const std::string clean = cleanNumericDisplay(text);
    return clean == "9999" ? "Full" : clean + "px";
}

std::string HTMLCardToolbarValues::opacityPercent(const std::optional<std::string>& opacity)
{
    const auto value = opacity ? number(*opacity) : std::nullopt;
    // Rounding absorbs floating-point error: 0.29 × 100 comes out just under 29 and would be cut
    // to 28. An absent, unreadable or NaN opacity ends as "100".
    const auto percent = value ? clampedInteger(std::round(*value * 100)) : std::nullopt;
    return percent ? std::to_string(*percent) : "100";
}

std::vector<std::string> HTMLCardToolbarValues::fontSizeOptions(std::string_view current)
{
    return optionsAround(baseFontSizes, current, 16);
}

std::vector<std::string> HTMLCardToolbarValues::borderRadiusOptions(std::string_view current)
{
    std::vector<std::string> options = optionsAround(baseRadii, current, 0);
    // The options arrive in ascending order, so "Full" comes last unless the current radius is
    // above 9999.
    for (std::string& option : options) {
        if (option == std::to_string(fullRadius))
            option = "Full";
    }
    return options;
}

std::string HTMLCardToolbarValues::weightDisplayName(std::string_view weight)
{
    return labelOf(weights(), weight, "Regular");
}

std::string HTMLCardToolbarValues::fitDisplayName(std::string_view fit)
{
    return labelOf(fitOptions(), fit, "Cover");
}

std::string HTMLCardToolbarValues::opacityValue(std::string_view percentOption)
{
    const auto read = number(percentOption);
    // NaN is ruled out before the clamp, which would pass it through. Unreadable text counts as
    // 100, so "40" gives 0.4 and a bad option full opacity.
    const double percent = read && !std::isnan(*read) ? std::clamp(*read, 0.0, 100.0) : 100.0;
    return NumberText::swiftDescription(percent / 100);
}

std::vector<HTMLToolbarControl> HTMLCardToolbarValues::sectionControls(
    const std::optional<std::string>& selectedElementTag, const std::optional<HTMLElementStyles>& elementStyles)
{
    // Both are needed: the tag alone cannot fill the controls, and styles without a tag mean no
    // controls either.
    if (!selectedElementTag || !elementStyles)
        return {};
    const HTMLElementStyles& styles = *elementStyles;
    // Tested before the text case, so an image gets the fit control even if its styles report text
    // content.
    if (*selectedElementTag == "img") {
        const std::string fit = styleOr(styles.objectFit, "cover");
        return { divider(), opacityControl(styles), divider(), borderControl(styles), radiusControl(styles), divider(),
            dropdown("Fit", fitDisplayName(fit), fitOptions(), fit, "objectFit") };
    }
    if (styles.hasTextContent) {
        // The default "16" matches the fallback in fontSizeOptions, so a missing size displays as
        // "16px" and selects an existing row.
        const std::string size = styleOr(styles.fontSize, "16");
        Options sizes;
        for (const std::string& option : fontSizeOptions(size))
            sizes.emplace_back(option, option + "px");
        const std::string weight = styleOr(styles.fontWeight, "400");
        return { divider(), dropdown("Size", cleanNumericDisplay(size) + "px", std::move(sizes), cleanNumericDisplay(size), "fontSize"),
            dropdown("Weight", weightDisplayName(weight), weights(), weight, "fontWeight"),
            Control { Control::Kind::alignmentPicker, {}, styleOr(styles.textAlign, "left"), {}, {}, "textAlign" }, divider(),
            palette("Text", styleOr(styles.color, "#000000"), "color"),
            palette("Bg", styleOr(styles.backgroundColor, "transparent"), "backgroundColor"), divider(), borderControl(styles),
            radiusControl(styles) };
    }
    // Any other element gets neither text nor fit controls, but keeps background, opacity, border
    // and radius.
    return { divider(), palette("Bg", styleOr(styles.backgroundColor, "transparent"), "backgroundColor"), opacityControl(styles),
        divider(), borderControl(styles), radiusControl(styles) };
}

std::string HTMLCardToolbarValues::valueToSend(std::string_view property, std::string_view optionValue)
{
    // These names must match the property names given to the controls above; a new length property
    // needs adding here or its value goes out without "px". A radius of "9999" goes out as
    // "9999px".
    if (property == "fontSize" || property == "borderWidth" || property == "borderRadius")
        return std::string(optionValue) + "px";
    if (property == "opacity")
        return opacityValue(optionValue);
    // Weights, fits, alignments and colours go out exactly as the option holds them, such as
    // "700".
    return std::string(optionValue);
}

} // namespace tolvin::desktop
