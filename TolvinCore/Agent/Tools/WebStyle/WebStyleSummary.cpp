// What the final capsule tells a reader: its limitations, a one-paragraph summary, a
// confidence rating, and the encoded length of the response that carries them.
#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"

#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin {

namespace {

constexpr std::string_view externalStylesheetsMessage = "External stylesheets are linked, but linked CSS files are not inlined in captured HTML.";

std::optional<std::string> firstValue(const std::vector<StyleValueFrequency>& list)
{
    return list.empty() ? std::nullopt : std::optional(list.front().value);
}

// The first `count` values joined with ", ".
std::string leadingValues(const std::vector<StyleValueFrequency>& list, size_t count)
{
    std::string text;
    for (size_t index = 0; index < std::min(count, list.size()); ++index)
        text += (index == 0 ? "" : ", ") + list[index].value;
    return text;
}

std::string orNotAvailable(std::string text)
{
    return text.empty() ? "n/a" : text;
}

bool anyContains(const std::vector<std::string>& entries, std::string_view phrase)
{
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return unicode::lowercased(entry).find(phrase) != std::string::npos; });
}

} // namespace

std::vector<std::string> ExtractWebStyleTool::mergedLimitations(const ExtractedStyleCapsule& capsule, int64_t fetchedExternalStylesheetCount)
{
    std::vector<std::string> limitations;
    for (const auto& entry : capsule.limitations) {
        if (entry != externalStylesheetsMessage)
            limitations.push_back(entry);
    }
    const auto linked = int64_t(capsule.externalStylesheetURLs.size());
    if (linked == 0)
        return limitations;
    if (fetchedExternalStylesheetCount == 0) {
        limitations.emplace_back(externalStylesheetsMessage);
        return limitations;
    }
    if (fetchedExternalStylesheetCount >= linked)
        return limitations;
    limitations.push_back("Fetched " + std::to_string(fetchedExternalStylesheetCount) + "/" + std::to_string(linked)
        + " linked stylesheet(s); remaining styles may be missing.");
    return limitations;
}

std::string ExtractWebStyleTool::buildSummary(const ExtractedStyleCapsule& capsule)
{
    const std::string background = capsule.semanticRootBackground.value_or(firstValue(capsule.paletteBackground).value_or("n/a"));
    const std::string text = capsule.semanticRootTextColor.value_or(firstValue(capsule.paletteText).value_or("n/a"));
    const std::string accent = firstValue(capsule.paletteAccent).value_or("n/a");
    const std::string font = capsule.semanticRootFontFamily.value_or(firstValue(capsule.fontFamilies).value_or("unknown"));
    const std::string radius = firstValue(capsule.radii).value_or("n/a");
    const std::string shadow = firstValue(capsule.shadows).value_or("n/a");

    std::vector<std::string> sentences;
    sentences.push_back("Primary look: bg " + background + ", text " + text + ", accent " + accent + ".");
    sentences.push_back("Typography: " + font);
    if (!capsule.fontSizes.empty())
        sentences.push_back("sizes " + leadingValues(capsule.fontSizes, 3));
    if (!capsule.fontWeights.empty())
        sentences.push_back("weights " + leadingValues(capsule.fontWeights, 3));
    sentences.push_back("Geometry: radius " + radius + ", shadow " + shadow + ".");
    if (!capsule.durations.empty() || !capsule.easings.empty())
        sentences.push_back("Motion: durations [" + orNotAvailable(leadingValues(capsule.durations, 2)) + "], easings ["
            + orNotAvailable(leadingValues(capsule.easings, 2)) + "].");
    sentences.push_back("Coverage: style tags " + std::to_string(capsule.styleTagCount) + ", inline styles " + std::to_string(capsule.inlineStyleNodeCount)
        + ", declarations " + std::to_string(capsule.declarationCount) + ", external stylesheets " + std::to_string(capsule.externalStylesheetURLs.size())
        + ", computed sample nodes " + std::to_string(capsule.computedStyleSampledNodeCount) + ".");
    if (capsule.semanticRootSelector)
        sentences.push_back("Semantic root source: " + *capsule.semanticRootSelector + ".");

    std::string summary;
    for (const auto& sentence : sentences)
        summary += (summary.empty() ? "" : " ") + sentence;
    return summary;
}

ExtractWebStyleTool::Confidence ExtractWebStyleTool::styleConfidence(const ExtractedStyleCapsule& capsule, int64_t fetchedExternalStylesheetCount,
    const std::vector<std::string>& limitations)
{
    // Terms are added in this order, in double precision, so that scores land where the
    // rating's table expects them.
    std::vector<std::string> reasons;
    double raw = 0.12;
    const int64_t declarations = capsule.declarationCount;
    if (declarations >= 800)
        raw = 0.46;
    else if (declarations >= 300)
        raw = 0.40;
    else if (declarations >= 120)
        raw = 0.32;
    else if (declarations >= 40)
        raw = 0.24;
    else if (declarations >= 1)
        raw = 0.18;
    if (declarations >= 1)
        reasons.push_back("Captured " + std::to_string(declarations) + " declarations.");

    const int families = tokenFamilyCount(capsule);
    raw += std::min(families * 0.06, 0.24);
    if (families >= 3)
        reasons.push_back("Style signals span " + std::to_string(families) + " token families.");

    if (fetchedExternalStylesheetCount >= 1) {
        raw += 0.14;
        reasons.push_back("Hydrated " + std::to_string(fetchedExternalStylesheetCount) + " external stylesheet(s).");
    }

    const int64_t sampled = capsule.computedStyleSampledNodeCount;
    const std::string sampleReason = "Computed styles sampled across " + std::to_string(sampled) + " visible nodes.";
    if (sampled >= 80) {
        raw += 0.18;
        reasons.push_back(sampleReason);
    } else if (sampled >= 24) {
        raw += 0.12;
        reasons.push_back(sampleReason);
    } else if (sampled >= 1) {
        raw += 0.06;
    }

    if (capsule.semanticRootSelector && capsule.semanticRootBackground && capsule.semanticRootTextColor) {
        raw += 0.08;
        reasons.push_back("Semantic root styles captured from " + *capsule.semanticRootSelector + ".");
    }
    if (capsule.semanticBackgroundConflictsWithHistogram)
        raw -= 0.05;
    if (anyContains(limitations, "not inlined"))
        raw -= 0.08;
    if (anyContains(limitations, "limited style declarations"))
        raw -= 0.12;
    if (anyContains(limitations, "few visible nodes"))
        raw -= 0.08;

    // std::round takes halves away from zero.
    const double score = std::round(raw < 0.99 ? std::max(raw, 0.05) * 100 : 99.0) / 100;
    const std::string level = score >= 0.82 ? "high" : score >= 0.56 ? "medium" : "low";
    if (reasons.empty())
        reasons.emplace_back("Limited style signals were available in capture.");
    if (!limitations.empty())
        reasons.push_back("Limitations: " + (limitations.size() == 1 ? limitations[0] : limitations[0] + " " + limitations[1]));
    if (reasons.size() >= 5)
        reasons.resize(4);
    return { .score = score, .level = level, .reasons = std::move(reasons) };
}

int64_t ExtractWebStyleTool::encodedLength(const Response& response)
{
    try {
        return int64_t(unicode::graphemeCount(response.toJSON().serialized(JsonWriteOptions::canonical())));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace tolvin
