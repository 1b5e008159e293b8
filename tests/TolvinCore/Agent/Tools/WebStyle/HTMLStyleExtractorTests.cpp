// The style extractor: where CSS comes from, how it is cut into declarations and
// counted (with the ICU patterns' own quirks), and how the tallies become a capsule.
#include "Agent/Tools/WebStyle/HTMLStyleExtractor.hpp"

#include "Platform/Unicode.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using Strings = std::vector<std::string>;
using Role = WebStyleComputedSnapshot::SemanticRole;

// The page lies in a folder, so "s0.css" resolves to /dir/s0.css while "/alt.css" resolves from
// the root.
const Url base = *Url::parse("https://site.test/dir/page.html");

// Joins the two steps under test: the CSS is cut into declarations, and each is recorded with a
// weight of 1.
StyleTokenTallies tallied(std::string_view css)
{
    StyleTokenTallies tallies;
    for (const auto& declaration : HTMLStyleExtractor::parseDeclarations(css))
        tallies.recordDeclaration(declaration.property, declaration.value, 1);
    return tallies;
}

// Drops the counts and keeps the order, for tests that are about ranking alone.
std::vector<std::string> values(const std::vector<StyleValueFrequency>& list)
{
    std::vector<std::string> result;
    for (const auto& item : list)
        result.push_back(item.value);
    return result;
}

// Fixes the base address and passes no fetched stylesheets, so the tokens of these tests come from
// the HTML and the optional sample.
ExtractedStyleCapsule extracted(std::string_view html, const std::optional<WebStyleComputedSnapshot>& sample = std::nullopt, int64_t maxItems = 8,
    int64_t maxSnippetChars = 2000)
{
    return HTMLStyleExtractor::extract(html, base, maxItems, maxSnippetChars, {}, sample);
}

TEST(HTMLStyleExtractor, CutsCSSIntoDeclarationsWithThePatternsQuirks)
{
    struct Case {
        std::string css;
        std::vector<CSSDeclaration> expected;
    };
    // The expected pairs are already normalised: lower case, single spaces, none around a comma. A
    // pair with a blank name or value is dropped. A name may start with "_" or "-" but not with a
    // digit, and "9x: 1px" is not rescued as "x: 1px" either.
    const std::vector<Case> cases {
        { "color: #FFF ; background:#fff", { { "color", "#fff" }, { "background", "#fff" } } },
        // Rule heads are not told apart from declarations.
        { "a:hover { color: #fff }", { { "a", "hover" }, { "color", "#fff" } } },
        // A value runs to the next ";", "{" or "}", across lines.
        { "color: red\nbackground: blue", { { "color", "red background: blue" } } },
        // An escaped line break separates like white space.
        { "color:red;\\nbackground:blue", { { "color", "red" }, { "background", "blue" } } },
        { "p{COLOR : Red ;--Brand-X: #0A84FF}", { { "color", "red" }, { "--brand-x", "#0a84ff" } } },
        { "  ;  :  ; 9x: 1px; _a: b", { { "_a", "b" } } },
        { "font-family: 'A' ,  \"B\"", { { "font-family", "'a',\"b\"" } } },
    };
    for (const auto& [css, expected] : cases)
        EXPECT_EQ(HTMLStyleExtractor::parseDeclarations(css), expected) << css;
}

TEST(HTMLStyleExtractor, FindsTokensAsTheICUPatternsDo)
{
    // Each row carries a pointer to the extractor it is about, so one loop can serve them all.
    struct Case {
        std::string_view label;
        Strings (*extract)(std::string_view);
        std::string value;
        Strings expected;
    };
    // Hex colours are listed before functional ones, whatever their order in the text: "RGBA(0, 0,
    // 0, 0.5) #ABC" gives #abc first. Colours and lengths drop repeats within one value, so "8px
    // 16PX 8px" gives two lengths. Font families keep repeats, lose their quotes and empty names,
    // and stop after four: the fifth, serif, is missing from the expected list.
    const std::vector<Case> cases {
        { "colors", HTMLStyleExtractor::extractColors, "RGBA(0, 0, 0, 0.5) #ABC", { "#abc", "rgba(0,0,0,0.5)" } },
        { "colors", HTMLStyleExtractor::extractColors, "var(--x, #fff) #fff", { "#fff" } },
        // Ordered alternation with a word boundary: 4 and 8 digits match, 5 do not.
        { "colors", HTMLStyleExtractor::extractColors, "#ffff #fffff #FFFFFF80", { "#ffff", "#ffffff80" } },
        { "colors", HTMLStyleExtractor::extractColors, "red white", {} },
        // The functional form ends at the first closing parenthesis.
        { "colors", HTMLStyleExtractor::extractColors, "rgb(var(--x)) oklch(70% 0.1 200)", { "rgb(var(--x)", "oklch(70% 0.1 200)" } },
        { "lengths", HTMLStyleExtractor::extractLengths, "8px 16PX 8px", { "8px", "16px" } },
        { "lengths", HTMLStyleExtractor::extractLengths, "0 auto", { "0" } },
        // "0" is tried before the unit form and a boundary follows it, so "0.5rem" splits.
        { "lengths", HTMLStyleExtractor::extractLengths, "0.5rem", { "0", ".5rem" } },
        // No word boundary after "%" unless a word character follows.
        { "lengths", HTMLStyleExtractor::extractLengths, "10px 50%", { "10px" } },
        { "lengths", HTMLStyleExtractor::extractLengths, "16px/1.5 0px", { "16px", "0px" } },
        { "durations", HTMLStyleExtractor::extractDurations, "opacity 200ms linear 1.5s", { "200ms", "1.5s" } },
        // No boundary before a leading ".", so ".3s" reads as "3s".
        { "durations", HTMLStyleExtractor::extractDurations, ".3s 0.3s", { "3s", "0.3s" } },
        // "ease" is tried first and a boundary follows it at "-".
        { "easings", HTMLStyleExtractor::extractEasings, "ease-in-out", { "ease" } },
        { "easings", HTMLStyleExtractor::extractEasings, "step-end linear", { "step-end", "linear" } },
        { "easings", HTMLStyleExtractor::extractEasings, "spin 1s cubic-bezier(0.4, 0, 0.2, 1) steps(4, end)",
            { "cubic-bezier(0.4,0,0.2,1)", "steps(4,end)" } },
        { "line heights", HTMLStyleExtractor::extractLineHeightValues, "normal", { "normal" } },
        { "line heights", HTMLStyleExtractor::extractLineHeightValues, "1.5", { "1.5" } },
        { "line heights", HTMLStyleExtractor::extractLineHeightValues, "24px", { "24px" } },
        { "line heights", HTMLStyleExtractor::extractLineHeightValues, "inherit", {} },
        { "families", HTMLStyleExtractor::extractFontFamilies, "'Inter', \"Helvetica Neue\", Arial, sans-serif, serif",
            { "inter", "helvetica neue", "arial", "sans-serif" } },
        { "families", HTMLStyleExtractor::extractFontFamilies, "a, a, '', b", { "a", "a", "b" } },
    };
    for (const auto& [label, extract, value, expected] : cases)
        EXPECT_EQ(extract(value), expected) << label << ": " << value;
}

TEST(HTMLStyleExtractor, NormalisesAndClassifies)
{
    // White space runs, line breaks included, shrink to one space and vanish around commas. The
    // next check normalises twice, because a value may pass through here more than once and must
    // not change again.
    EXPECT_EQ(HTMLStyleExtractor::normalizeValue("  Foo   BAR ,\n Baz  "), "foo bar,baz");
    EXPECT_EQ(HTMLStyleExtractor::normalizeValue(HTMLStyleExtractor::normalizeValue(" A ,B ")), "a,b");
    EXPECT_EQ(HTMLStyleExtractor::normalizeValue(" \n "), "");

    // Besides the keyword, only the rgba form with a plain number for its alpha is recognised, and
    // 0.0 and -0 count as zero.
    for (std::string_view color : { "transparent", "rgba(0,0,0,0)", "RGBA(10, 20, 30, 0.0)", "rgba(1,2,3,-0)" })
        EXPECT_TRUE(HTMLStyleExtractor::isTransparentColor(color)) << color;
    // An empty text is not transparent. Neither is a zero alpha written as a percentage, in hsla
    // or as eight hex digits, so such colours stay in the tallies. "rgba(0,0,0)" has no fourth
    // part to judge.
    for (std::string_view color : { "", "hsla(0,0%,0%,0)", "#00000000", "rgba(0,0,0,0.5)", "rgba(0,0,0)", "rgba(0,0,0,0%)" })
        EXPECT_FALSE(HTMLStyleExtractor::isTransparentColor(color)) << color;

    // A property is judged by its whole name: letter-spacing is no spacing property in spite of
    // its ending.
    EXPECT_TRUE(HTMLStyleExtractor::isSpacingProperty("inset-inline"));
    EXPECT_TRUE(HTMLStyleExtractor::isSpacingProperty("left"));
    EXPECT_FALSE(HTMLStyleExtractor::isSpacingProperty("letter-spacing"));
    EXPECT_TRUE(HTMLStyleExtractor::isBackgroundProperty("fill"));
    // The groups overlap. One custom property can be accent and text at once, and its colours are
    // then counted in both tallies.
    EXPECT_TRUE(HTMLStyleExtractor::isAccentProperty("--brand-text"));
    EXPECT_TRUE(HTMLStyleExtractor::isTextProperty("--brand-text"));
}

TEST(HTMLStyleExtractor, RecordsDeclarationsIntoEveryTallyTheyReach)
{
    {
        // Both values normalise to #fff, so the general tally reaches 2 while each role's tally
        // has 1.
        const auto tallies = tallied("color: #FFF ; background:#fff");
        EXPECT_EQ(tallies.allColors.at("#fff"), 2);
        EXPECT_EQ(tallies.textColors.at("#fff"), 1);
        EXPECT_EQ(tallies.backgroundColors.at("#fff"), 1);
        EXPECT_EQ(tallies.declarationCount, 2);
    }
    {
        // A fully transparent colour enters no tally, not even the general one; the half
        // transparent one is kept.
        const auto tallies = tallied("color: RGBA(0, 0, 0, 0.5); background: rgba(0, 0, 0, 0); background: rgba(10,20,30,0.0)");
        EXPECT_EQ(tallies.allColors, (StyleTokenTallies::Tally { { "rgba(0,0,0,0.5)", 1 } }));
        EXPECT_TRUE(tallies.backgroundColors.empty());
    }
    {
        // A colour counts once per declaration, however often it occurs in it. The shadow names
        // #ccc twice and adds 1, the border adds 1, which makes 2. The shadow itself is stored as
        // one whole value and not split at its comma.
        const auto tallies = tallied("border: 1px solid #ccc; box-shadow: 0 0 0 1px #ccc, 0 1px #ccc");
        EXPECT_EQ(tallies.borderColors.at("#ccc"), 1);
        EXPECT_EQ(tallies.allColors.at("#ccc"), 2);
        EXPECT_EQ(tallies.shadows, (StyleTokenTallies::Tally { { "0 0 0 1px #ccc,0 1px #ccc", 1 } }));
    }
    {
        // A custom property is stored under its name and value joined by the byte 1F, which
        // topVariables takes apart again. The word brand in its name also makes its colour an
        // accent. A text-shadow feeds the text colours as well as the shadows, and a font weight
        // keeps its "!important".
        const auto tallies = tallied("--brand-primary: #0a84ff; text-shadow: 0 1px 2px #333; font-weight: 700 !important");
        EXPECT_EQ(tallies.variables, (StyleTokenTallies::Tally { { "--brand-primary\x1F#0a84ff", 1 } }));
        EXPECT_EQ(tallies.accentColors.at("#0a84ff"), 1);
        EXPECT_EQ(tallies.textColors.at("#333"), 1);
        EXPECT_EQ(tallies.shadows.at("0 1px 2px #333"), 1);
        EXPECT_EQ(tallies.fontWeights, (StyleTokenTallies::Tally { { "700 !important", 1 } }));
    }
    {
        // "auto" is no length, and the repeated 8px in the second margin counts once, so each of
        // the three lengths ends at 1. The name --border-radius reaches two groups: its length
        // goes to the radii and its colour to the borders.
        const auto tallies = tallied("margin: 0 auto; margin: 8px 16px 8px; --radius-md: 8px; --border-radius: 4px #abc");
        EXPECT_EQ(tallies.spacing, (StyleTokenTallies::Tally { { "0", 1 }, { "8px", 1 }, { "16px", 1 } }));
        EXPECT_EQ(tallies.radii, (StyleTokenTallies::Tally { { "8px", 1 }, { "4px", 1 } }));
        EXPECT_EQ(tallies.borderColors.at("#abc"), 1);
    }
    {
        // A transition and an animation are searched for times and easings alike; names such as
        // opacity, spin and infinite are passed over.
        const auto tallies = tallied("transition: opacity 200ms linear; animation: spin 1s cubic-bezier(0.4, 0, 0.2, 1) infinite");
        EXPECT_EQ(tallies.durations, (StyleTokenTallies::Tally { { "200ms", 1 }, { "1s", 1 } }));
        EXPECT_EQ(tallies.easings, (StyleTokenTallies::Tally { { "linear", 1 }, { "cubic-bezier(0.4,0,0.2,1)", 1 } }));
    }
    {
        // All three are counted as declarations though none yields a token. The font shorthand is
        // not broken up into size and family, and inherit is no line height.
        const auto tallies = tallied("letter-spacing: 0.02em; font: 16px/1.5 Inter; line-height: inherit");
        EXPECT_EQ(tallies.declarationCount, 3);
        EXPECT_TRUE(tallies.fontSizes.empty() && tallies.fontFamilies.empty() && tallies.spacing.empty() && tallies.lineHeights.empty());
    }
    // Sample observations weigh their count, at least 1; huge counts stop at the top.
    StyleTokenTallies tallies;
    // Recording itself adds nothing for 0, for -4 or for a blank value, so of the first four calls
    // only the 37 counts. A sample's 0 is raised to 1 before it gets here, as
    // CountsTheSampleAfterTheCSS shows.
    tallies.recordDeclaration("color", "#111", 0);
    // The property name is trimmed and lowered before it is matched, so this lands in the same
    // text tally as "color".
    tallies.recordDeclaration(" COLOR ", "#111", 37);
    tallies.recordDeclaration("color", "#111", -4);
    tallies.recordDeclaration("color", "   ", 5);
    EXPECT_EQ(tallies.declarationCount, 37);
    tallies.recordDeclaration("color", "#111", 1);
    EXPECT_EQ(tallies.textColors.at("#111"), 38);
    // The tally stands at 38, so a plain addition would overflow, which is undefined for signed
    // integers.
    tallies.recordDeclaration("color", "#111", INT64_MAX);
    EXPECT_EQ(tallies.allColors.at("#111"), INT64_MAX);
}

TEST(HTMLStyleExtractor, ReadsStyleElementsInlineStylesAndLinkedStylesheets)
{
    std::string links;
    for (int index = 0; index < 30; ++index)
        links += "<link rel=\"stylesheet\" href=\"s" + std::to_string(index) + ".css\">";
    // The rel attribute is split at white space and compared without regard to case: "Alternate
    // StyleSheet" counts, while "stylesheets" and "icon" do not. The empty href is skipped, and
    // /alt.css is linked twice to show that repeats are dropped.
    const auto document = HtmlDocument::parse("<html><head><style>\n a{color:red}\n</style><style>  </style>"
                                              "<link rel=\"icon\" href=\"i.css\"><link rel=\"Alternate  StyleSheet\" href=\"/alt.css\">"
                                              "<link rel=\"stylesheets\" href=\"no.css\"><link rel=\"stylesheet\" href=\"\">"
                                              "<link rel=\"stylesheet\" href=\"/alt.css\">"
        + links + "</head><body style=' margin:0 '><p style=''>x</p><svg><style>b{c:d}</style></svg></body></html>");
    // Texts are trimmed, and blank style elements or attributes are left out. A style element
    // inside an svg is found too.
    EXPECT_EQ(HTMLStyleExtractor::extractStyleTagContents(document), (Strings { "a{color:red}", "b{c:d}" }));
    EXPECT_EQ(HTMLStyleExtractor::extractInlineStyleAttributes(document), (Strings { "margin:0" }));
    const auto urls = HTMLStyleExtractor::extractExternalStylesheetURLs(document, base);
    // The list stops at 24 addresses in document order: alt.css and then s0 to s22. The links s23
    // to s29 fall away.
    ASSERT_EQ(urls.size(), 24u);
    EXPECT_EQ(urls[0], "https://site.test/alt.css");
    EXPECT_EQ(urls[1], "https://site.test/dir/s0.css");
    EXPECT_EQ(urls[23], "https://site.test/dir/s22.css");
}

TEST(HTMLStyleExtractor, RanksBoundsAndCountsTheCapsule)
{
    // White and black occur twice each, the other two colours once, so the ranking has two ties to
    // break.
    const std::string page = "<style>a{color:#ffffff;background:#000000} b{color:#000000;background:#ffffff} "
                             "c{color:#123456} d{color:#234567}</style>";
    // A max_items of 0 is raised to 1 and does not empty the list.
    EXPECT_EQ(values(extracted(page, std::nullopt, 0).paletteAll), (Strings { "#000000" }));
    // Ties are listed in ascending text order.
    EXPECT_EQ(values(extracted(page).paletteAll), (Strings { "#000000", "#ffffff", "#123456", "#234567" }));

    std::string many = "<style>";
    for (int index = 0; index < 30; ++index)
        many += "x{margin:" + std::to_string(index + 1) + "px}";
    // At the other end 100 is lowered to 24. The limit shortens only the lists: the declaration
    // count still says 30.
    const auto capsule = extracted(many + "</style>", std::nullopt, 100, 10000);
    EXPECT_EQ(capsule.spacingValues.size(), 24u);
    EXPECT_EQ(capsule.declarationCount, 30);
    EXPECT_EQ(capsule.styleTagCount, 1);

    // 19 declarations are "limited", 20 are not.
    const auto declarations = [](int count) {
        // z-index yields no token, so the capsules differ in nothing but the number of
        // declarations.
        std::string css = "<style>";
        for (int index = 0; index < count; ++index)
            css += "x{z-index:1}";
        return css + "</style>";
    };
    const std::string limited = "Limited style declarations were available; page styling may be runtime/CSSOM-driven.";
    // Looks for one sentence wherever it stands, so these checks do not depend on which other
    // limitations apply.
    const auto has = [](const ExtractedStyleCapsule& capsule, const std::string& sentence) {
        return std::find(capsule.limitations.begin(), capsule.limitations.end(), sentence) != capsule.limitations.end();
    };
    EXPECT_TRUE(has(extracted(declarations(19)), limited));
    EXPECT_FALSE(has(extracted(declarations(20)), limited));
    const std::string fewNodes = "Computed style sample covered few visible nodes; token confidence is limited.";
    // The bound is 12 sampled nodes, which is itself enough.
    EXPECT_TRUE(has(extracted("<p>", WebStyleComputedSnapshot { .sampledNodeCount = 11 }), fewNodes));
    EXPECT_FALSE(has(extracted("<p>", WebStyleComputedSnapshot { .sampledNodeCount = 12 }), fewNodes));
    // Checks the whole list, and thus the order in which the limitations are reported for a page
    // without CSS or sample.
    EXPECT_EQ(extracted("<p>").limitations, (Strings { "No inline styles or <style> blocks were found in capture.", limited,
                                                "Computed style sampling was unavailable for this capture." }));
}

TEST(HTMLStyleExtractor, CountsTheSampleAfterTheCSS)
{
    // One ordinary entry, one with an empty value and one with a count of 0, because recording and
    // the sums below treat the last two differently.
    const WebStyleComputedSnapshot sample {
        .declarations = { { "color", "#111", 37 }, { "color", "", 4 }, { "margin", "8px", 0 } },
        .cssVariables = { { "--gap", "4px", 2 } },
        .sampledNodeCount = 40,
        .viewportWidth = 1366,
        .viewportHeight = 900,
    };
    const auto capsule = extracted("<style>x{color:#111}</style>", sample);
    // One use in the style element plus 37 in the sample: both sources go into the same tallies.
    EXPECT_EQ(capsule.paletteText, (std::vector<StyleValueFrequency> { { "#111", 38 } }));
    // 41 in all: 1 from the CSS, 37 for the colour, 1 for the margin whose 0 was raised, and 2 for
    // the variable. The empty colour adds nothing here, yet its 4 is part of the sum of 42 checked
    // next.
    EXPECT_EQ(capsule.declarationCount, 1 + 37 + 1 + 2);
    // The sums include entries that recording ignores.
    EXPECT_EQ(capsule.computedStyleDeclarationCount, 37 + 4 + 1);
    EXPECT_EQ(capsule.computedStyleVariableCount, 2);
    EXPECT_EQ(capsule.cssVariables, (std::vector<StyleVariableFrequency> { { "--gap", "4px", 2 } }));
    EXPECT_EQ(capsule.computedViewportWidth, 1366);
    EXPECT_EQ(capsule.computedStyleSampledNodeCount, 40);
}

TEST(HTMLStyleExtractor, PutsTheSemanticRootFirst)
{
    // Thirty sampled nodes keep the limitation about few nodes out of the lists compared below.
    const auto withRoles = [](std::vector<Role> roles, std::optional<std::string> visual = std::nullopt) {
        return WebStyleComputedSnapshot { .semanticRoles = std::move(roles), .visualCanvasBackground = std::move(visual), .sampledNodeCount = 30 };
    };
    // The tallies rank #f5f5f5 with 2 before #ffffff with 1. The cases below check when the root's
    // colour overrides that order.
    const std::string pooled = "<style>a{background:#f5f5f5;color:#222}b{background:#f5f5f5}c{background:#ffffff}</style>";

    // An unused root background goes first with count 0; a listed one keeps its count.
    auto capsule = extracted(pooled, withRoles({ { .selector = "body", .backgroundColor = "#FAFAFA", .textColor = "#222", .fontFamily = " Inter ,Arial" } }));
    EXPECT_EQ(capsule.paletteBackground, (std::vector<StyleValueFrequency> { { "#fafafa", 0 }, { "#f5f5f5", 2 }, { "#ffffff", 1 } }));
    EXPECT_EQ(capsule.paletteText.front(), (StyleValueFrequency { "#222", 1 }));
    // The root's family list goes in front as a single normalised entry and is not split into
    // names.
    EXPECT_EQ(capsule.fontFamilies.front(), (StyleValueFrequency { "inter,arial", 0 }));
    EXPECT_EQ(capsule.semanticRootSelector, "body");
    EXPECT_EQ(capsule.semanticRootFontFamily, "inter,arial");
    // The root's #fafafa is not the most frequent background, yet this is no conflict: being
    // unequal to the top colour is not enough to raise the flag.
    EXPECT_FALSE(capsule.semanticBackgroundConflictsWithHistogram);

    capsule = extracted(pooled, withRoles({ { .selector = "body", .backgroundColor = "#ffffff" } }));
    // The colour moves to the front and is not listed a second time.
    EXPECT_EQ(values(capsule.paletteBackground), (Strings { "#ffffff", "#f5f5f5" }));
    EXPECT_EQ(capsule.semanticRootBackground, "#ffffff");
    EXPECT_FALSE(capsule.semanticBackgroundConflictsWithHistogram);

    // The body wins over a transparent html; an opaque html over a transparent body.
    EXPECT_EQ(extracted(pooled, withRoles({ { .selector = "html", .backgroundColor = "rgba(0, 0, 0, 0)" }, { .selector = "body", .backgroundColor = "white" } }))
                  .semanticRootSelector,
        "body");
    EXPECT_EQ(extracted(pooled, withRoles({ { .selector = "html", .backgroundColor = "white" }, { .selector = "body", .backgroundColor = "transparent" } }))
                  .semanticRootSelector,
        "html");

    // A transparent main alone is chosen but gives no root background.
    capsule = extracted(pooled, withRoles({ { .selector = "main", .backgroundColor = "transparent" } }));
    EXPECT_FALSE(capsule.semanticRootSelector);
    EXPECT_EQ(capsule.semanticRootBackground, "#f5f5f5");
    EXPECT_EQ(capsule.limitations.back(), "Semantic root background is transparent; summary falls back to pooled background histogram.");

    // Without roles the viewport probe stands in, and may disagree with the histogram.
    capsule = extracted("<style>a{background:#ffffff}</style>", withRoles({}, " #101010 "));
    EXPECT_EQ(capsule.semanticRootBackground, "#101010");
    EXPECT_TRUE(capsule.semanticBackgroundConflictsWithHistogram);
    EXPECT_EQ(capsule.limitations, (Strings { "Limited style declarations were available; page styling may be runtime/CSSOM-driven.",
                                       "Semantic root background differs from pooled background histogram; summary prefers semantic root.",
                                       "Semantic root background unavailable; summary uses viewport visual canvas probe." }));

    // Without a sample the top background stands in, unconflicted.
    capsule = extracted(pooled);
    EXPECT_EQ(capsule.semanticRootBackground, "#f5f5f5");
    EXPECT_FALSE(capsule.semanticRootSelector || capsule.semanticRootTextColor || capsule.semanticRootFontFamily);
    EXPECT_FALSE(capsule.semanticBackgroundConflictsWithHistogram);

    // The preferred value is normalised first, so "B" finds "b" and brings its count of 2 to the
    // front. The limit applies after the move: c drops out, not the preferred entry. A blank
    // preference leaves the list as it was.
    EXPECT_EQ(HTMLStyleExtractor::withPreferredToken("B", { { "a", 3 }, { "b", 2 }, { "c", 1 } }, 2),
        (std::vector<StyleValueFrequency> { { "b", 2 }, { "a", 3 } }));
    EXPECT_EQ(HTMLStyleExtractor::withPreferredToken("  ", { { "a", 3 } }, 1), (std::vector<StyleValueFrequency> { { "a", 3 } }));
}

TEST(HTMLStyleExtractor, InfersAccentsFromColoursNoRoleClaims)
{
    // The values are mere labels here: the ranking and the sets are compared as text.
    const std::vector<StyleValueFrequency> all { { "#1", 9 }, { "#2", 8 }, { "#3", 7 }, { "#4", 6 } };
    // #1 is taken by the backgrounds and #2 by the text colours, which leaves #3 and #4. When
    // every colour is taken, as in the next two checks, the result is what follows the two leading
    // ones: again #3 and #4 out of four, and nothing out of two.
    EXPECT_EQ(values(HTMLStyleExtractor::inferAccentPalette(all, { { "#1", 9 } }, { { "#2", 8 } }, 8)), (Strings { "#3", "#4" }));
    EXPECT_EQ(values(HTMLStyleExtractor::inferAccentPalette(all, { { "#1", 9 }, { "#2", 8 } }, { { "#3", 7 }, { "#4", 6 } }, 8)), (Strings { "#3", "#4" }));
    EXPECT_EQ(values(HTMLStyleExtractor::inferAccentPalette({ { "#1", 1 }, { "#2", 1 } }, { { "#1", 1 } }, { { "#2", 1 } }, 8)), Strings {});

    // No accent property is declared, so the accents are inferred. A border does not claim its
    // colour, and #f00 is the only one used neither as background nor as text.
    const auto capsule = extracted("<style>a{background:#fff;color:#000}b{background:#eee;color:#111}c{border-color:#f00}</style>");
    EXPECT_EQ(values(capsule.paletteAccent), (Strings { "#f00" }));
}

TEST(HTMLStyleExtractor, WritesTheSnippet)
{
    using Tokens = HTMLStyleExtractor::SnippetTokens;
    // Only what has a token is written: the body rule names the background alone, and the accent
    // and surface rules are missing. With no tokens at all not even an empty :root appears.
    EXPECT_EQ(HTMLStyleExtractor::buildSnippet(Tokens { .paletteBackground = { { "#fff", 1 } } }, 2000),
        ":root {\n  --cv-bg: #fff;\n}\nbody { background: var(--cv-bg); }");
    EXPECT_EQ(HTMLStyleExtractor::buildSnippet(Tokens {}, 2000), "");

    // The page's own variables follow the generated ones. --cv-bg is skipped because that name is
    // already written, and the second --brand because the first, more frequent one stands. --b,
    // the fifth entry, is left out.
    const Tokens full {
        .paletteBackground = { { "#ffffff", 1 } },
        .paletteText = { { "#1c1c1e", 1 } },
        .paletteAccent = { { "#0a84ff", 1 } },
        .paletteBorder = { { "#e5e5e5", 1 } },
        .fontFamilies = { { "inter", 1 } },
        .radii = { { "8px", 1 } },
        .shadows = { { "0 1px 2px rgba(0,0,0,0.1)", 1 } },
        .cssVariables = { { "--brand", "#0a84ff", 3 }, { "--cv-bg", "#000", 2 }, { "--brand", "#111", 1 }, { "--a", "1", 1 }, { "--b", "2", 1 } },
    };
    EXPECT_EQ(HTMLStyleExtractor::buildSnippet(full, 2000),
        ":root {\n  --cv-bg: #ffffff;\n  --cv-text: #1c1c1e;\n  --cv-accent: #0a84ff;\n  --cv-border: #e5e5e5;\n  --cv-font: \"inter\";\n"
        "  --cv-radius: 8px;\n  --cv-shadow: 0 1px 2px rgba(0,0,0,0.1);\n  --brand: #0a84ff;\n  --a: 1;\n}\n"
        "body { background: var(--cv-bg); color: var(--cv-text); font-family: var(--cv-font), sans-serif; }\n"
        "a, .accent { color: var(--cv-accent); }\n"
        ".surface { border: 1px solid var(--cv-border); border-radius: var(--cv-radius); box-shadow: var(--cv-shadow); }");
    // Without a background colour a page's own --cv-bg is written.
    EXPECT_EQ(HTMLStyleExtractor::buildSnippet(Tokens { .cssVariables = { { "--cv-bg", "#000", 1 } } }, 2000), ":root {\n  --cv-bg: #000;\n}");

    // Longer than the limit of 200 on its own, so the cut falls inside the shadow's value. The
    // ellipsis is part of the 200: 199 characters are kept before it.
    const std::string longShadow(240, 'x');
    const auto cut = HTMLStyleExtractor::buildSnippet(Tokens { .shadows = { { longShadow, 1 } } }, 200);
    EXPECT_EQ(unicode::graphemeCount(cut), 200u);
    EXPECT_TRUE(cut.ends_with("x\u2026"));
    // The extractor raises a limit of 50 to 200. size() counts bytes, so the 199 single-byte
    // characters are followed by 3 for the ellipsis.
    EXPECT_EQ(extracted("<style>a{box-shadow:" + longShadow + "}</style>", std::nullopt, 8, 50).cssSnippet.size(), 199 + 3u);
    // At the upper end the limit of 10000 is lowered to 4000.
    EXPECT_LE(unicode::graphemeCount(extracted("<style>a{box-shadow:" + std::string(5000, 'y') + "}</style>", std::nullopt, 8, 10000).cssSnippet), 4000u);
}

TEST(HTMLStyleExtractor, RanksCustomProperties)
{
    // The literals are split after \x1F because a hex escape takes in every hex digit that
    // follows, so "\x1F2" would be read as one escape. The last three keys lack the separator, the
    // name and the value; their count of 9 would put them first if they were not skipped.
    const StyleTokenTallies::Tally variables {
        { "--b\x1F" "2", 1 }, { "--a\x1F" "2", 1 }, { "--a\x1F" "1", 1 }, { "--z\x1F" "9", 5 }, { "--bad", 9 }, { "\x1Fx", 9 }, { "--y\x1F", 9 },
    };
    // The higher count comes first, then the name, then the value, both ascending. --b ties with
    // the two --a entries at 1 and is cut off by the limit of 3.
    EXPECT_EQ(HTMLStyleExtractor::topVariables(variables, 3),
        (std::vector<StyleVariableFrequency> { { "--z", "9", 5 }, { "--a", "1", 1 }, { "--a", "2", 1 } }));
}

} // namespace
} // namespace tolvin
