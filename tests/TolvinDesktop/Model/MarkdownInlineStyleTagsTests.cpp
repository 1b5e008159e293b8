// The span tags text cards store formatting in, read leniently.
#include "Model/Markdown/MarkdownMarkerScanning.hpp"
#include "Model/Utilities/MarkdownInlineStyleTags.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

using Tags = MarkdownInlineStyleTags;

TEST(MarkdownStylingSpanTags, ReadsClampsAndDropsAttributes)
{
    struct Case {
        const char* tag;
        InlineSpanStyle expected;
    };
    // Scales are clamped to the range 0.25 to 8, so 20 becomes 8 and 0.1 becomes 0.25, but a
    // negative one is dropped instead of clamped. Values as close to 1 as 0.99 and 1.01 count as
    // no scale. The first of two equal attributes wins, and entities are decoded once, so
    // "&amp;lt;" ends as "&lt;".
    const Case cases[] = {
        { R"(<span data-tq-font-scale="1.5" data-tq-font-family="Georgia" data-tq-text-color="ff8800">)", { 1.5, "Georgia", "#FF8800" } },
        { R"(<span data-tq-font-scale="20">)", { 8.0, {}, {} } },
        { R"(<span data-tq-font-scale="0.1">)", { 0.25, {}, {} } },
        { R"(<span data-tq-font-scale="1.01">)", {} },
        { R"(<span data-tq-font-scale="0.99">)", {} },
        { R"(<span data-tq-font-scale="-2">)", {} },
        { R"(<span data-tq-font-scale=".5">)", { 0.5, {}, {} } },
        { R"(<span DATA-TQ-FONT-SCALE = "2" data-tq-font-family="Noto SERIF">)", { 2.0, "Noto SERIF", {} } },
        { R"(<span data-tq-font-family="A &quot;B&quot; &amp;lt;">)", { {}, "A \"B\" &lt;", {} } },
        { R"(<span data-tq-font-family="   ">)", {} },
        { R"(<span data-tq-font-scale="2" data-tq-font-scale="3">)", { 2.0, {}, {} } },
        { "<span class=\"x\">", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tags::parseInlineSpanStyle(c.tag), c.expected) << c.tag;
    EXPECT_TRUE(Tags::parseInlineSpanStyle("<span>").isEmpty());
}

TEST(MarkdownStylingSpanTags, NormalisesColourTokens)
{
    // A token needs six or eight hex digits after at most one "#". Outer spaces are trimmed and
    // the result is in upper case with its "#".
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        { "#abc", std::nullopt },
        { "#11223344", "#11223344" },
        { " 00ff00 ", "#00FF00" },
        { "##123456", std::nullopt },
        { "12345g", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& [token, expected] : cases)
        EXPECT_EQ(Tags::normalizedHexColorToken(token), expected) << token;

    // Each pair of digits is divided by 255, and six digits mean full opacity.
    EXPECT_EQ(MarkdownMarkerScanning::color("#12ab34"), (Rgba { 0x12 / 255.0, 0xab / 255.0, 0x34 / 255.0, 1 }));
    // With eight digits the last pair is the alpha.
    EXPECT_EQ(MarkdownMarkerScanning::color("#12ab34cc")->alpha, 0xcc / 255.0);
    // Five and seven digits fit neither form, so no colour is returned.
    EXPECT_EQ(MarkdownMarkerScanning::color("12345"), std::nullopt);
    EXPECT_EQ(MarkdownMarkerScanning::color("1234567"), std::nullopt);
}

} // namespace
} // namespace tolvin::desktop
