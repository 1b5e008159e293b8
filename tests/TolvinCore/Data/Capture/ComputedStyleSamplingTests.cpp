/*
 * Checks both ends of style sampling: the script text built to collect computed styles, and the
 * parsing of the JSON answer into a snapshot. The smaller parsers for counts, variables, roles and
 * integers are tested directly, then together through the snapshot. Bad entries are dropped one by
 * one from the counts and roles, while an answer with no usable content gives no snapshot at all.
 */
#include "Data/Capture/ComputedStyleSampling.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using Sampling = ComputedStyleSampling;

AnyCodableValue parse(std::string_view json)
{
    return AnyCodableValue::parse(json);
}

TEST(ComputedStyleSampling, ClampsTheNodeLimitIntoTheScript)
{
    // The limit is held between 40 and 800: 10 and -3 become 40, 5000 becomes 800, and 220 passes
    // unchanged. The script is a function called on the spot, so the clamped number has to appear
    // as its argument at the very end.
    for (const auto& [wanted, used] : std::initializer_list<std::pair<int64_t, int64_t>> { { 10, 40 }, { 220, 220 }, { 5000, 800 }, { -3, 40 } }) {
        EXPECT_EQ(Sampling::clampedNodeLimit(wanted), used) << wanted;
        const auto script = Sampling::computedStyleCollectionScript(wanted);
        EXPECT_TRUE(script.starts_with("(function (maxNodes) {")) << wanted;
        EXPECT_TRUE(script.ends_with("})(" + std::to_string(used) + ");")) << wanted;
    }
}

TEST(ComputedStyleSampling, CleansSortsAndCapsObservations)
{
    // Keys hold a name and a value joined by the unit separator U+001F. An entry is lost if the
    // separator, the name or the value is missing, or if its count is not a positive integer. The
    // number 2.9 is cut to 2, yet the string "3.5" is refused.
    const auto counts = parse(R"JSON({
        "margin\u001f0px": 5,
        "color\u001f#fff": 5,
        "color\u001f#000": 5,
        "padding\u001f1px": "3",
        "  Font-Family \u001f  Serif\u001fExtra ": 2,
        "gap": 9,
        "zero\u001fa": 0,
        "negative\u001fa": -1,
        "fraction\u001fa": "3.5",
        "word\u001fa": "three",
        "spaced\u001fa": " 3",
        "empty\u001f  ": 4,
        "\u001fvalue": 4,
        "truncated\u001fa": 2.9
    })JSON");
    const auto observations = Sampling::sortedStyleObservations(*counts.objectValue(), 100);
    // Higher counts come first, then names and values in alphabetical order, so the three entries
    // with 5 run color #000, color #fff, margin. A key is split at its first separator, which
    // leaves the second inside the value. That literal is written in two pieces because "\x1fe"
    // would read the e as one more hex digit.
    const std::vector<WebStyleObservation> expected {
        { "color", "#000", 5 },
        { "color", "#fff", 5 },
        { "margin", "0px", 5 },
        { "padding", "1px", 3 },
        { "font-family", "serif\x1f" "extra", 2 },
        { "truncated", "a", 2 },
    };
    EXPECT_EQ(observations, expected);
    EXPECT_EQ(Sampling::sortedStyleObservations(*counts.objectValue(), 2).size(), 2u);
    // A limit of 0 is raised to 1, so the result still holds the top entry.
    EXPECT_EQ(Sampling::sortedStyleObservations(*counts.objectValue(), 0).size(), 1u);
}

TEST(ComputedStyleSampling, VariableNamesAreLowerCasedWithTheirValues)
{
    const auto counts = parse(R"JSON({"--Brand-Color\u001f  #FFF  ": 2, "--accent\u001fred": 1})JSON");
    // The count decides before the name: --brand-color with 2 precedes --accent with 1, although
    // the alphabet would reverse them.
    EXPECT_EQ(Sampling::sortedVariableObservations(*counts.objectValue(), 360),
        (std::vector<WebStyleVariableObservation> { { "--brand-color", "#fff", 2 }, { "--accent", "red", 1 } }));
}

TEST(ComputedStyleSampling, ParsesSemanticRolesInOrder)
{
    const auto roles = parse(R"JSON([
        {"selector": " MAIN ", "background_color": " RGB(0,0,0) ", "text_color": null, "font_family": "", "font_size": 16, "line_height": "Normal"},
        {"selector": ""},
        {"background_color": "red"},
        {"selector": "body", "text_color": "rgb(1,2,3)"}
    ])JSON");
    // Null, an empty string and the number 16 leave their fields unset without losing the role. A
    // role with an empty or missing selector is dropped whole, and the rest keep the order of the
    // answer.
    const std::vector<WebStyleComputedSnapshot::SemanticRole> expected {
        { .selector = "main", .backgroundColor = "rgb(0,0,0)", .lineHeight = "normal" },
        { .selector = "body", .textColor = "rgb(1,2,3)" },
    };
    EXPECT_EQ(Sampling::parsedSemanticRoles(*roles.arrayValue()), expected);
}

TEST(ComputedStyleSampling, BuildsASnapshotFromTheSamplersAnswer)
{
    const auto snapshot = Sampling::computedStyleSnapshot(parse(R"JSON({
        "declaration_counts": {"color\u001frgb(0,0,0)": 4},
        "variable_counts": {"--gap\u001f8px": 2},
        "semantic_roles": [{"selector": "html", "background_color": "rgb(255,255,255)"}],
        "sampled_node_count": 4,
        "visual_canvas_background": "  RGB(255,255,255) ",
        "viewport_width": 1366,
        "viewport_height": 900.7
    })JSON"));
    ASSERT_TRUE(snapshot);
    // Text is trimmed and lower cased here too, and the height 900.7 is cut to 900, not rounded to
    // 901.
    const WebStyleComputedSnapshot expected {
        .declarations = { { "color", "rgb(0,0,0)", 4 } },
        .cssVariables = { { "--gap", "8px", 2 } },
        .semanticRoles = { { .selector = "html", .backgroundColor = "rgb(255,255,255)" } },
        .visualCanvasBackground = "rgb(255,255,255)",
        .sampledNodeCount = 4,
        .viewportWidth = 1366,
        .viewportHeight = 900,
    };
    EXPECT_EQ(*snapshot, expected);
    EXPECT_EQ(WebStyleComputedSnapshot::fromJSON(snapshot->toJSON()), expected);
}

TEST(ComputedStyleSampling, AnswersWithoutContentGiveNoSnapshot)
{
    // Values that are not objects, an empty object and fields of the wrong type give nothing. The
    // last answer shows that a canvas background is not enough to make a snapshot.
    for (const std::string_view answer : {
             "null",
             "[]",
             "\"text\"",
             R"JSON({})JSON",
             R"JSON({"declaration_counts": [], "semantic_roles": {}, "sampled_node_count": "none"})JSON",
             R"JSON({"semantic_roles": [{"selector": "html"}, 3], "visual_canvas_background": "red"})JSON",
         })
        EXPECT_FALSE(Sampling::computedStyleSnapshot(parse(answer))) << answer;

    // A document without a body still has its html role.
    const auto htmlOnly = Sampling::computedStyleSnapshot(parse(R"JSON({"semantic_roles": [{"selector": "html"}], "sampled_node_count": 0,
        "visual_canvas_background": "", "viewport_width": "wide"})JSON"));
    ASSERT_TRUE(htmlOnly);
    // Zero sampled nodes is a valid count and stays 0, whereas the empty background and the width
    // "wide" become absent without spoiling the snapshot.
    EXPECT_EQ(htmlOnly->sampledNodeCount, 0);
    EXPECT_FALSE(htmlOnly->visualCanvasBackground);
    EXPECT_FALSE(htmlOnly->viewportWidth);
}

TEST(ComputedStyleSampling, ReadsIntegersStrictly)
{
    // Numbers are cut toward zero, so -3.9 gives -3. Strings must be whole decimal integers with
    // at most one sign and no spaces. The 20 digit string and 1e300 exceed 64 bits and give no
    // value instead of wrapping, and true does not count as 1.
    const struct {
        const char* json;
        std::optional<int64_t> value;
    } cases[] = {
        { "3", 3 },
        { "-3.9", -3 },
        { "3.9", 3 },
        { "\"+3\"", 3 },
        { "\"-12\"", -12 },
        { "\"\"", std::nullopt },
        { "\" 3\"", std::nullopt },
        { "\"3.5\"", std::nullopt },
        { "\"+-3\"", std::nullopt },
        { "\"-\"", std::nullopt },
        { "\"99999999999999999999\"", std::nullopt },
        { "1e300", std::nullopt },
        { "true", std::nullopt },
        { "null", std::nullopt },
        { "[1]", std::nullopt },
    };
    for (const auto& testCase : cases) {
        const auto value = parse(testCase.json);
        EXPECT_EQ(Sampling::intValue(&value), testCase.value) << testCase.json;
    }
    // A null pointer is accepted and gives no value, so the result of a failed lookup can be
    // passed on unchecked.
    EXPECT_EQ(Sampling::intValue(nullptr), std::nullopt);
}

} // namespace
} // namespace tolvin
