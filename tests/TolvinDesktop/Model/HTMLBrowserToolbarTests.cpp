// The HTML card toolbar's values: reading and showing numbers, the option lists and what
// each section holds for the selected element.
#include "Model/Components/HTMLCardToolbarValues.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tolvin::desktop;
using Values = HTMLCardToolbarValues;
using Kind = HTMLToolbarControl::Kind;

TEST(HTMLBrowserToolbar, NumbersAreShownAsTheyRead)
{
    // Text that does not read as a finite number comes back untouched, including the one with a
    // unit, the one with a leading space and the empty one. Numbers lose a zero fraction, keep at
    // most one decimal, and drop the sign of zero. 1e30 is written out in full, as the exact value
    // of the nearest double.
    const std::pair<std::string_view, std::string_view> clean[] = {
        { "16", "16" }, { "16.0", "16" }, { "-2", "-2" }, { "16.5", "16.5" }, { "12.34", "12.3" }, { "-0", "0" },
        { "16px", "16px" }, { " 16", " 16" }, { "", "" }, { "inf", "inf" }, { "1e30", "1000000000000000019884624838656" },
    };
    for (const auto& [text, shown] : clean)
        EXPECT_EQ(Values::cleanNumericDisplay(text), shown) << text;
    EXPECT_EQ(Values::radiusDisplayValue("9999"), "Full");
    // The full radius is recognised by its number, not its spelling.
    EXPECT_EQ(Values::radiusDisplayValue("9999.0"), "Full");
    // 4.25 lies exactly between two tenths and comes out as 4.2, while the percentages below take
    // 12.5 up to 13.
    EXPECT_EQ(Values::radiusDisplayValue("4.25"), "4.2px");
    EXPECT_EQ(Values::radiusDisplayValue("4em"), "4empx");

    // Absent or unreadable opacity counts as fully opaque. A huge value stops at the largest
    // signed 64-bit integer instead of overflowing.
    const std::pair<std::optional<std::string>, std::string_view> percents[] = {
        { std::nullopt, "100" }, { "0.5", "50" }, { "0.125", "13" }, { "1", "100" }, { "abc", "100" }, { "nan", "100" },
        { "1e300", "9223372036854775807" },
    };
    for (const auto& [opacity, percent] : percents)
        EXPECT_EQ(Values::opacityPercent(opacity), percent) << opacity.value_or("absent");

    // The way back, from percent to the value sent. Results are held between 0 and 1, so 150 gives
    // 1.0 and -5 gives 0.0, and whole results keep their decimal.
    const std::pair<std::string_view, std::string_view> sent[] = {
        { "100", "1.0" }, { "90", "0.9" }, { "70", "0.7" }, { "50", "0.5" }, { "10", "0.1" }, { "0", "0.0" }, { "150", "1.0" },
        { "-5", "0.0" }, { "x", "1.0" }, { "nan", "1.0" },
    };
    for (const auto& [option, value] : sent)
        EXPECT_EQ(Values::opacityValue(option), value) << option;
    // The property decides the form: sizes and radii get px, opacity is divided by 100, and a
    // weight goes out as it is.
    EXPECT_EQ(Values::valueToSend("fontSize", "18"), "18px");
    EXPECT_EQ(Values::valueToSend("borderRadius", "9999"), "9999px");
    EXPECT_EQ(Values::valueToSend("opacity", "0"), "0.0");
    EXPECT_EQ(Values::valueToSend("fontWeight", "700"), "700");
}

TEST(HTMLBrowserToolbar, OptionListsTakeTheCurrentValueIn)
{
    // 17 is not in the standard list and is inserted in numeric order, between 16 and 18.
    const auto sizes = Values::fontSizeOptions("17");
    EXPECT_THAT(std::vector(sizes.begin() + 6, sizes.begin() + 10), ::testing::ElementsAre("14", "16", "17", "18"));
    EXPECT_EQ(Values::fontSizeOptions("16.9").size(), 21u) << "16.9 adds 16, which is there";
    // Unreadable text adds nothing, which leaves the standard 21 entries.
    EXPECT_EQ(Values::fontSizeOptions("big").size(), 21u);
    const auto radii = Values::borderRadiusOptions("10000");
    // Sorting goes by number, so 10000 follows 9999, which is listed under its label Full.
    EXPECT_THAT(std::vector(radii.end() - 2, radii.end()), ::testing::ElementsAre("Full", "10000"));
    // A weight or fit that is not in the list falls back to the default's name.
    EXPECT_EQ(Values::weightDisplayName("650"), "Regular");
    EXPECT_EQ(Values::weightDisplayName("700"), "Bold");
    EXPECT_EQ(Values::fitDisplayName("scale-down"), "Scale Down");
    EXPECT_EQ(Values::fitDisplayName("stretch"), "Cover");
}

TEST(HTMLBrowserToolbar, TheSectionFollowsTheSelectedElement)
{
    // Reduces a section to its labels, with dividers kept as bars. They count in the indexes used
    // further down, so index 0 is a divider and the first real control is at 1.
    const auto kinds = [](const std::vector<HTMLToolbarControl>& controls) {
        std::vector<std::string> labels;
        for (const auto& control : controls)
            labels.push_back(control.kind == Kind::divider ? "|" : control.kind == Kind::alignmentPicker ? "align" : control.label);
        return labels;
    };
    HTMLElementStyles text;
    text.hasTextContent = true;
    EXPECT_TRUE(Values::sectionControls(std::nullopt, text).empty());
    EXPECT_TRUE(Values::sectionControls("p", std::nullopt).empty()) << "a tag without styles shows no section";
    EXPECT_THAT(kinds(Values::sectionControls("img", text)), ::testing::ElementsAre("|", "Opacity", "|", "Border", "Radius", "|", "Fit"))
        << "an image wins over its text";
    // The tag is compared with its case: IMG is not taken for an image, and its text decides the
    // section.
    EXPECT_THAT(kinds(Values::sectionControls("IMG", text)),
        ::testing::ElementsAre("|", "Size", "Weight", "align", "|", "Text", "Bg", "|", "Border", "Radius"));
    EXPECT_THAT(kinds(Values::sectionControls("div", HTMLElementStyles {})), ::testing::ElementsAre("|", "Bg", "Opacity", "|", "Border", "Radius"));

    // The defaults, and the marks: a fractional size is shown but marks nothing.
    const auto defaults = Values::sectionControls("p", text);
    EXPECT_EQ(defaults[1].displayValue, "16px");
    // The selected value has no unit, since it is matched against the option's value and not its
    // label.
    EXPECT_EQ(defaults[1].selectedValue, "16");
    EXPECT_EQ(defaults[2].displayValue, "Regular");
    EXPECT_EQ(defaults[3].displayValue, "left");
    EXPECT_EQ(defaults[5].displayValue, "#000000");
    EXPECT_EQ(defaults[6].displayValue, "transparent");
    EXPECT_EQ(defaults[8].displayValue, "0px");
    EXPECT_EQ(defaults[9].displayValue, "0px");
    text.fontSize = "16.5";
    text.borderRadius = "9999";
    text.textAlign = "start";
    const auto fractional = Values::sectionControls("p", text);
    EXPECT_EQ(fractional[1].displayValue, "16.5px");
    // Each option is a pair of value and label. 16.5 is not added, so no entry matches it.
    EXPECT_THAT(fractional[1].options, ::testing::Not(::testing::Contains(::testing::Field(&std::pair<std::string, std::string>::first, "16.5"))));
    EXPECT_EQ(fractional[3].displayValue, "start") << "no alignment button is active";
    EXPECT_EQ(fractional[9].displayValue, "Full");
    EXPECT_EQ(fractional[9].options.back(), std::make_pair(std::string("9999"), std::string("Full")));
    // Only opacity is set, so the fit further down shows its default.
    const auto image = Values::sectionControls("img", HTMLElementStyles { .opacity = "0.5" });
    EXPECT_EQ(image[1].displayValue, "50%");
    EXPECT_EQ(image[1].options.front(), std::make_pair(std::string("100"), std::string("100%")));
    EXPECT_EQ(image[6].displayValue, "Cover");
    EXPECT_EQ(image[6].selectedValue, "cover");
}
