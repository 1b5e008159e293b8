// Limitations, summary and confidence of a final capsule, and the encoded length.
#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using Strings = std::vector<std::string>;

// Used both as input and as expected output, and compared as a whole string, so it has to match
// the tool's wording to the letter.
const std::string externalMessage = "External stylesheets are linked, but linked CSS files are not inlined in captured HTML.";

std::vector<StyleValueFrequency> tokens(std::initializer_list<std::string> values)
{
    std::vector<StyleValueFrequency> list;
    for (const auto& value : values)
        list.push_back({ value, 1 });
    return list;
}

// A capsule with the given families present (palette, typography, spacing, motion in order).
ExtractedStyleCapsule capsuleWith(int64_t declarations, int families, int64_t sampledNodes, bool semanticRoot)
{
    ExtractedStyleCapsule capsule;
    capsule.declarationCount = declarations;
    capsule.computedStyleSampledNodeCount = sampledNodes;
    if (families > 0)
        capsule.paletteText = tokens({ "#111" });
    if (families > 1)
        capsule.fontWeights = tokens({ "700" });
    if (families > 2)
        capsule.shadows = tokens({ "0 1px #000" });
    if (families > 3)
        capsule.easings = tokens({ "linear" });
    if (semanticRoot) {
        // The three root fields are set together, so a capsule has either a full semantic root or
        // none.
        capsule.semanticRootSelector = "body";
        capsule.semanticRootBackground = "#fff";
        capsule.semanticRootTextColor = "#111";
    }
    return capsule;
}

// Each row gives a capsule, the number of stylesheets fetched and the limitations, then the score,
// level and reasons they must lead to.
TEST(WebStyleConfidence, ScoresTheCapsuleInOrderAndRoundsToHundredths)
{
    struct Case {
        std::string label;
        ExtractedStyleCapsule capsule;
        int64_t hydrated;
        Strings limitations;
        double score;
        std::string level;
        Strings reasons;
    };
    // Has the same coverage as the "well covered" row but no semantic root, and its background
    // conflicts. Together these cost 0.13, from 0.92 to 0.79, which lowers the level from high to
    // medium.
    auto conflicting = capsuleWith(350, 3, 30, false);
    conflicting.semanticBackgroundConflictsWithHistogram = true;
    // Some rows also fix when a reason is given. Two token families go unmentioned while three are
    // named, and 5 sampled nodes are passed over while 30 are reported. The "floored" row has
    // three limitations but quotes only the first two. Its capsule is as empty as the first row's,
    // so the limitations alone take the score from 0.12 down to the floor of 0.05.
    const std::vector<Case> cases {
        { "empty", {}, 0, {}, 0.12, "low", { "Limited style signals were available in capture." } },
        { "thin page", capsuleWith(150, 2, 30, false), 0, { externalMessage }, 0.48, "low",
            { "Captured 150 declarations.", "Computed styles sampled across 30 visible nodes.", "Limitations: " + externalMessage } },
        { "well covered", capsuleWith(350, 3, 30, true), 2, {}, 0.92, "high",
            { "Captured 350 declarations.", "Style signals span 3 token families.", "Hydrated 2 external stylesheet(s).",
                "Computed styles sampled across 30 visible nodes." } },
        { "conflicting", conflicting, 2, {}, 0.79, "medium",
            { "Captured 350 declarations.", "Style signals span 3 token families.", "Hydrated 2 external stylesheet(s).",
                "Computed styles sampled across 30 visible nodes." } },
        { "capped", capsuleWith(900, 4, 100, true), 3, {}, 0.99, "high",
            { "Captured 900 declarations.", "Style signals span 4 token families.", "Hydrated 3 external stylesheet(s).",
                "Computed styles sampled across 100 visible nodes." } },
        { "floored", {}, 0,
            { "Linked CSS NOT INLINED here.", "Limited style declarations were available.", "Computed style sample covered few visible nodes." }, 0.05,
            "low",
            { "Limited style signals were available in capture.", "Limitations: Linked CSS NOT INLINED here. Limited style declarations were available." } },
        { "small sample", capsuleWith(10, 0, 5, false), 0, {}, 0.24, "low", { "Captured 10 declarations." } },
    };
    for (const auto& [label, capsule, hydrated, limitations, score, level, reasons] : cases) {
        const auto confidence = ExtractWebStyleTool::styleConfidence(capsule, hydrated, limitations);
        // The comparison has no tolerance, so the score must be rounded to the very double that
        // the literal stands for.
        EXPECT_EQ(confidence.score, score) << label;
        EXPECT_EQ(confidence.level, level) << label;
        EXPECT_EQ(confidence.reasons, reasons) << label;
    }
}

// Nothing was fetched and there are no limitations or semantic root, so the scores come from
// declarations, families and sampled nodes alone.
TEST(WebStyleConfidence, LevelsStartAtTheirThresholds)
{
    // 0.40 + 0.24 + 0.18 = 0.82 exactly; 0.32 + 0.24 = 0.56.
    EXPECT_EQ(ExtractWebStyleTool::styleConfidence(capsuleWith(300, 4, 80, false), 0, {}).level, "high");
    EXPECT_EQ(ExtractWebStyleTool::styleConfidence(capsuleWith(120, 4, 0, false), 0, {}).level, "medium");
}

TEST(WebStyleLimitations, ReportLinkedStylesheetsByWhatWasFetched)
{
    ExtractedStyleCapsule capsule;
    // The capsule already carries the message about linked stylesheets. The merge drops it and
    // decides anew from the link count and the fetched count, so with no links it disappears.
    capsule.limitations = { externalMessage, "Other." };
    EXPECT_EQ(ExtractWebStyleTool::mergedLimitations(capsule, 0), Strings { "Other." });
    capsule.externalStylesheetURLs = { "a", "b", "c" };
    // The message moves from first to last place, which shows that it is added again after the
    // others.
    EXPECT_EQ(ExtractWebStyleTool::mergedLimitations(capsule, 0), (Strings { "Other.", externalMessage }));
    EXPECT_EQ(ExtractWebStyleTool::mergedLimitations(capsule, 2), (Strings { "Other.", "Fetched 2/3 linked stylesheet(s); remaining styles may be missing." }));
    // Once all three links are fetched there is nothing left to report.
    EXPECT_EQ(ExtractWebStyleTool::mergedLimitations(capsule, 3), Strings { "Other." });
}

TEST(WebStyleSummary, NamesTheLookInSentences)
{
    ExtractedStyleCapsule capsule;
    capsule.declarationCount = 7;
    // With no tokens the missing values read "n/a" or "unknown", while the motion and semantic
    // root sentences are left out completely.
    EXPECT_EQ(ExtractWebStyleTool::buildSummary(capsule),
        "Primary look: bg n/a, text n/a, accent n/a. Typography: unknown Geometry: radius n/a, shadow n/a. Coverage: style tags 0, inline "
        "styles 0, declarations 7, external stylesheets 0, computed sample nodes 0.");

    // This value must lose: the semantic root's background on the next line takes precedence, so
    // the summary says #fff and not #eee. No root text color is set, so the text color comes from
    // the palette.
    capsule.paletteBackground = tokens({ "#eee" });
    capsule.semanticRootBackground = "#fff";
    capsule.paletteText = tokens({ "#111" });
    capsule.paletteAccent = tokens({ "#07f" });
    capsule.fontFamilies = tokens({ "inter" });
    // Four sizes go in, but only the first three are printed.
    capsule.fontSizes = tokens({ "16px", "14px", "12px", "10px" });
    capsule.fontWeights = tokens({ "400" });
    capsule.radii = tokens({ "8px" });
    // One easing is enough to bring in the motion sentence, with the durations shown as n/a.
    capsule.easings = tokens({ "linear" });
    capsule.semanticRootSelector = "body";
    EXPECT_EQ(ExtractWebStyleTool::buildSummary(capsule),
        "Primary look: bg #fff, text #111, accent #07f. Typography: inter sizes 16px, 14px, 12px weights 400 Geometry: radius 8px, shadow n/a. "
        "Motion: durations [n/a], easings [linear]. Coverage: style tags 0, inline styles 0, declarations 7, external stylesheets 0, computed "
        "sample nodes 0. Semantic root source: body.");
}

TEST(WebStyleSummary, CutsTextsToWholeCharacters)
{
    EXPECT_EQ(ExtractWebStyleTool::trim("abcdef", 6), "abcdef");
    // The ellipsis counts toward the limit: five letters and the mark make six.
    EXPECT_EQ(ExtractWebStyleTool::trim("abcdefg", 6), "abcde\u2026");
    // Each accented letter here is two code points but one character. A limit of 2 therefore keeps
    // one whole letter plus the ellipsis and never parts an accent from its letter.
    EXPECT_EQ(ExtractWebStyleTool::trim("e\u0301e\u0301e\u0301", 2), "e\u0301\u2026");

    // Characters, not bytes; slashes count escaped.
    ExtractWebStyleTool::Response response;
    // Measured first so that the check below sees only what the URL adds, whatever else the
    // encoded response holds.
    const auto base = ExtractWebStyleTool::encodedLength(response);
    response.url = "\u00e9/";
    // The accented letter counts as one although it is two bytes, and the slash counts as two
    // because it is written with a backslash: 1 + 2 = 3.
    EXPECT_EQ(ExtractWebStyleTool::encodedLength(response), base + 3);
}

} // namespace
} // namespace tolvin
