// The extraction's entry point and what it makes of the tallies: ranking, the semantic
// root, inferred accents, custom properties, the snippet and the limitations.
#include "Agent/Tools/WebStyle/HTMLStyleExtractor.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

namespace tolvin {

namespace {

using SemanticRole = WebStyleComputedSnapshot::SemanticRole;

// These texts go word for word into the capsule's limitations; extract tests one condition for
// each, near its end.
constexpr std::string_view externalStylesheetsMessage = "External stylesheets are linked, but linked CSS files are not inlined in captured HTML.";
constexpr std::string_view noInlineStylesMessage = "No inline styles or <style> blocks were found in capture.";
constexpr std::string_view limitedDeclarationsMessage = "Limited style declarations were available; page styling may be runtime/CSSOM-driven.";
constexpr std::string_view fewVisibleNodesMessage = "Computed style sample covered few visible nodes; token confidence is limited.";
constexpr std::string_view noSampleMessage = "Computed style sampling was unavailable for this capture.";
constexpr std::string_view conflictMessage
    = "Semantic root background differs from pooled background histogram; summary prefers semantic root.";
constexpr std::string_view transparentRootMessage
    = "Semantic root background is transparent; summary falls back to pooled background histogram.";
constexpr std::string_view visualProbeMessage = "Semantic root background unavailable; summary uses viewport visual canvas probe.";

// Returns the largest int64_t when the sum overflows. That suits counts that only grow; two
// negative numbers would also give the largest value, so callers pass weights of at least 1.
int64_t saturatingSum(int64_t a, int64_t b)
{
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<int64_t>::max() : sum;
}

// Clamps while the value is still signed, so a negative request becomes the lowest bound and
// doesn't wrap to a huge size_t. With bounds 1 and 10, -5 gives 1 and 50 gives 10.
size_t clampedSize(int64_t value, size_t lowest, size_t highest)
{
    return size_t(std::clamp<int64_t>(value, int64_t(lowest), int64_t(highest)));
}

// The normalised value when it is an opaque colour.
std::optional<std::string> opaqueColor(const std::optional<std::string>& color)
{
    if (!color)
        return std::nullopt;
    // The empty check is separate because isTransparentColor answers false for empty text, which
    // would otherwise pass as an opaque colour.
    auto normalized = HTMLStyleExtractor::normalizeValue(*color);
    if (normalized.empty() || HTMLStyleExtractor::isTransparentColor(normalized))
        return std::nullopt;
    return normalized;
}

// A present but blank value comes back as a present empty string, not as absent. The helper
// preferring treats both as having no token.
std::optional<std::string> normalizedIfPresent(const std::optional<std::string>& value)
{
    return value ? std::optional(HTMLStyleExtractor::normalizeValue(*value)) : std::nullopt;
}

std::optional<std::string> firstValue(const std::vector<StyleValueFrequency>& items)
{
    return items.empty() ? std::nullopt : std::optional(items.front().value);
}

// Without a token the list is returned as it came and the limit is not applied, so callers pass
// lists already cut by topFrequencies.
std::vector<StyleValueFrequency> preferring(const std::optional<std::string>& token, std::vector<StyleValueFrequency> items, size_t limit)
{
    if (!token || token->empty())
        return items;
    return HTMLStyleExtractor::withPreferredToken(*token, items, limit);
}

// Counts graphemes rather than bytes, and the ellipsis takes one place of the budget: with
// maxChars 10, a text of 12 keeps 9 and adds "…". maxChars must be at least 1, since the
// subtraction is unsigned.
std::string cutToCharacters(const std::string& text, size_t maxChars)
{
    if (unicode::graphemeCount(text) <= maxChars)
        return text;
    return unicode::prefixGraphemes(text, maxChars - 1) + "\u2026";
}

void appendLine(std::string& snippet, std::string_view line)
{
    // The break goes before each line but the first, so the finished snippet has no trailing
    // newline to spend its budget on.
    if (!snippet.empty())
        snippet += '\n';
    snippet += line;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// The sample's tokens and counts, recorded after every CSS text.
struct SampleCounts {
    // Both fields sum weights, not entries: two observations with counts 3 and 0 add 4, because a
    // count below 1 is raised to 1.
    int64_t declarations = 0;
    int64_t variables = 0;
};

SampleCounts recordSample(const WebStyleComputedSnapshot& sample, StyleTokenTallies& tallies)
{
    SampleCounts counts;
    for (const auto& observation : sample.declarations) {
        const int64_t weight = std::max<int64_t>(1, observation.count);
        tallies.recordDeclaration(observation.property, observation.value, weight);
        counts.declarations = saturatingSum(counts.declarations, weight);
    }
    // Custom properties go through the same recordDeclaration as ordinary ones, but their weights
    // are summed apart so that coverage can report them separately.
    for (const auto& variable : sample.cssVariables) {
        const int64_t weight = std::max<int64_t>(1, variable.count);
        tallies.recordDeclaration(variable.name, variable.value, weight);
        counts.variables = saturatingSum(counts.variables, weight);
    }
    return counts;
}

} // namespace

// Works in four stages: tally every CSS text and the sample, rank the tallies into capsule lists,
// build the snippet from those lists, then fill in the semantic root, coverage and limitations.
// Later stages read capsule fields set by earlier ones, so the order matters. Without a sample
// there is no role, the root fields other than the background stay absent, and the background
// falls back to the ranked list.
ExtractedStyleCapsule HTMLStyleExtractor::extract(std::string_view html, const Url& baseURL, int64_t maxItems, int64_t maxSnippetChars,
    const std::vector<std::string>& supplementalCSS, const std::optional<WebStyleComputedSnapshot>& sample)
{
    const size_t limit = clampedSize(maxItems, 1, maximumItemLimit);
    const size_t snippetBudget = clampedSize(maxSnippetChars, minimumSnippetBudget, maximumSnippetBudget);
    // The HTML parser repairs any markup, so there is no unparsable page to report.
    const HtmlDocument document = HtmlDocument::parse(html);

    // Both lists are kept after the tally because their sizes become the coverage counts, and
    // their both being empty adds a limitation. Supplemental CSS feeds the tallies but neither of
    // those.
    const auto styleTexts = extractStyleTagContents(document);
    const auto inlineValues = extractInlineStyleAttributes(document);
    StyleTokenTallies tallies;
    // Each written declaration weighs 1 here, while a sampled one weighs as often as it was seen,
    // so a style observed on 40 nodes outranks one written once.
    for (const auto* texts : { &styleTexts, &inlineValues, &supplementalCSS }) {
        for (const auto& css : *texts) {
            for (const auto& declaration : parseDeclarations(css))
                tallies.recordDeclaration(declaration.property, declaration.value, 1);
        }
    }
    const SampleCounts sampleCounts = sample ? recordSample(*sample, tallies) : SampleCounts {};

    ExtractedStyleCapsule capsule;
    const auto role = preferredSemanticRole(sample ? sample->semanticRoles : std::vector<SemanticRole> {});
    // Only opaque colours may lead a palette; a transparent root background leaves rootBackground
    // absent, which selects the fallbacks further down.
    const auto rootBackground = role ? opaqueColor(role->backgroundColor) : std::nullopt;
    const auto rootText = role ? opaqueColor(role->textColor) : std::nullopt;
    capsule.semanticRootFontFamily = role ? normalizedIfPresent(role->fontFamily) : std::nullopt;
    capsule.semanticRootFontSize = role ? normalizedIfPresent(role->fontSize) : std::nullopt;
    capsule.semanticRootLineHeight = role ? normalizedIfPresent(role->lineHeight) : std::nullopt;

    capsule.paletteAll = topFrequencies(tallies.allColors, limit);
    capsule.paletteBackground = preferring(rootBackground, topFrequencies(tallies.backgroundColors, limit), limit);
    capsule.paletteText = preferring(rootText, topFrequencies(tallies.textColors, limit), limit);
    capsule.paletteBorder = topFrequencies(tallies.borderColors, limit);
    capsule.paletteAccent = topFrequencies(tallies.accentColors, limit);
    // Inference needs the background and text palettes finished, with the root's colours in front,
    // because it excludes their leading entries. It also has to run before buildSnippet, which
    // writes the accent from this list.
    if (capsule.paletteAccent.empty())
        capsule.paletteAccent = inferAccentPalette(capsule.paletteAll, capsule.paletteBackground, capsule.paletteText, limit);

    capsule.fontFamilies = preferring(capsule.semanticRootFontFamily, topFrequencies(tallies.fontFamilies, limit), limit);
    capsule.fontSizes = preferring(capsule.semanticRootFontSize, topFrequencies(tallies.fontSizes, limit), limit);
    capsule.fontWeights = topFrequencies(tallies.fontWeights, limit);
    capsule.lineHeights = preferring(capsule.semanticRootLineHeight, topFrequencies(tallies.lineHeights, limit), limit);
    capsule.spacingValues = topFrequencies(tallies.spacing, limit);
    capsule.radii = topFrequencies(tallies.radii, limit);
    capsule.shadows = topFrequencies(tallies.shadows, limit);
    capsule.durations = topFrequencies(tallies.durations, limit);
    capsule.easings = topFrequencies(tallies.easings, limit);
    capsule.cssVariables = topVariables(tallies.variables, limit);

    capsule.cssSnippet = buildSnippet(
        SnippetTokens {
            .paletteBackground = capsule.paletteBackground,
            .paletteText = capsule.paletteText,
            .paletteAccent = capsule.paletteAccent,
            .paletteBorder = capsule.paletteBorder,
            .fontFamilies = capsule.fontFamilies,
            .radii = capsule.radii,
            .shadows = capsule.shadows,
            .cssVariables = capsule.cssVariables,
        },
        snippetBudget);

    // A missing sample, a missing probe and a blank probe all end up as the empty string, so a
    // single test covers them below.
    const std::string visualBackground = sample && sample->visualCanvasBackground ? normalizeValue(*sample->visualCanvasBackground) : std::string();
    // Order of trust: the root's own opaque background, then the probed canvas colour, then the
    // most frequent background. The result stays absent when all three are missing.
    if (rootBackground)
        capsule.semanticRootBackground = rootBackground;
    else if (!visualBackground.empty())
        capsule.semanticRootBackground = visualBackground;
    else
        capsule.semanticRootBackground = firstValue(capsule.paletteBackground);
    capsule.semanticRootTextColor = rootText;
    // A background exists only when a role does, so role can be dereferenced here. The selector is
    // left out when the background came from the probe or the list, since it would name the wrong
    // source.
    capsule.semanticRootSelector = rootBackground ? std::optional(role->selector) : std::nullopt;
    // In practice only the probe can raise this flag: an opaque root background has already been
    // put first in paletteBackground, and the last fallback is that list's own first entry.
    capsule.semanticBackgroundConflictsWithHistogram
        = semanticBackgroundConflicts(capsule.semanticRootBackground, firstValue(capsule.paletteBackground));

    capsule.styleTagCount = int64_t(styleTexts.size());
    capsule.inlineStyleNodeCount = int64_t(inlineValues.size());
    capsule.externalStylesheetURLs = extractExternalStylesheetURLs(document, baseURL);
    capsule.declarationCount = tallies.declarationCount;
    if (sample) {
        capsule.computedStyleSampledNodeCount = sample->sampledNodeCount;
        capsule.computedStyleDeclarationCount = sampleCounts.declarations;
        capsule.computedStyleVariableCount = sampleCounts.variables;
        capsule.computedViewportWidth = sample->viewportWidth;
        capsule.computedViewportHeight = sample->viewportHeight;
    }

    // The texts are appended in the order of these tests, and several can apply to one page.
    auto& limitations = capsule.limitations;
    if (!capsule.externalStylesheetURLs.empty())
        limitations.emplace_back(externalStylesheetsMessage);
    if (styleTexts.empty() && inlineValues.empty())
        limitations.emplace_back(noInlineStylesMessage);
    // The bound is inclusive: 19 weighted declarations still add the text and 20 don't. Sampled
    // weights count too, so a page with little CSS of its own can pass through its sample.
    if (capsule.declarationCount <= 19)
        limitations.emplace_back(limitedDeclarationsMessage);
    if (sample && sample->sampledNodeCount <= 11)
        limitations.emplace_back(fewVisibleNodesMessage);
    if (!sample)
        limitations.emplace_back(noSampleMessage);
    if (capsule.semanticBackgroundConflictsWithHistogram)
        limitations.emplace_back(conflictMessage);
    // Tells a background reported as transparent from one not reported at all; the latter adds
    // nothing here. The role's raw value has to be read again because opaqueColor returns absent
    // for both.
    if (!rootBackground && role && role->backgroundColor && isTransparentColor(normalizeValue(*role->backgroundColor)))
        limitations.emplace_back(transparentRootMessage);
    if (!rootBackground && !visualBackground.empty())
        limitations.emplace_back(visualProbeMessage);
    return capsule;
}

// The cut comes after ranking, so the limit drops the rarest tokens. With counts #000: 2, #111: 5,
// #222: 2 and a limit of 2, the result is #111, #000.
std::vector<StyleValueFrequency> HTMLStyleExtractor::topFrequencies(const StyleTokenTallies::Tally& tally, size_t limit)
{
    std::vector<StyleValueFrequency> ranked;
    ranked.reserve(tally.size());
    for (const auto& [token, count] : tally)
        ranked.push_back({ token, count });
    // The tally is ordered by token already; a stable sort by count keeps ties in that order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.count > b.count; });
    if (ranked.size() > limit)
        ranked.resize(limit);
    return ranked;
}

std::vector<StyleVariableFrequency> HTMLStyleExtractor::topVariables(const StyleTokenTallies::Tally& variables, size_t limit)
{
    std::vector<StyleVariableFrequency> ranked;
    for (const auto& [key, count] : variables) {
        // A key holds name, separator and value. Splitting at the first separator leaves later
        // ones inside the value, and keys lacking a name or a value are skipped.
        const size_t separator = key.find(StyleTokenTallies::variableKeySeparator);
        if (separator == std::string::npos || separator == 0 || separator + 1 == key.size())
            continue;
        ranked.push_back({ key.substr(0, separator), key.substr(separator + 1), count });
    }
    // Name and value break ties, so the order is fully determined even though std::sort isn't
    // stable. One name with two values gives two entries, the more frequent first.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.name != b.name)
            return a.name < b.name;
        return a.value < b.value;
    });
    if (ranked.size() > limit)
        ranked.resize(limit);
    return ranked;
}

// The first pass takes an opaque background in the order body, html, main; the second takes
// whichever of them is present. With a transparent body and a "#fff" html the answer is html; if
// both are transparent it is body. A page with none of the three falls back to its first role.
std::optional<WebStyleComputedSnapshot::SemanticRole> HTMLStyleExtractor::preferredSemanticRole(const std::vector<SemanticRole>& roles)
{
    static constexpr std::array<std::string_view, 3> preferredSelectors { "body", "html", "main" };
    const auto firstWithSelector = [&](std::string_view selector) {
        return std::find_if(roles.begin(), roles.end(), [&](const SemanticRole& role) { return role.selector == selector; });
    };
    for (std::string_view selector : preferredSelectors) {
        const auto role = firstWithSelector(selector);
        if (role != roles.end() && opaqueColor(role->backgroundColor))
            return *role;
    }
    for (std::string_view selector : preferredSelectors) {
        if (const auto role = firstWithSelector(selector); role != roles.end())
            return *role;
    }
    if (roles.empty())
        return std::nullopt;
    return roles.front();
}

// Moves the token to the front with its real count, or adds it with count 0 when it was never
// tallied, so the result isn't strictly ordered by count. For "#fff", the items #000 (9), #fff
// (4), #eee (2) and a limit of 2, it gives #fff (4), #000 (9).
std::vector<StyleValueFrequency> HTMLStyleExtractor::withPreferredToken(std::string_view token, const std::vector<StyleValueFrequency>& items, size_t limit)
{
    const std::string preferred = normalizeValue(token);
    if (preferred.empty())
        return items;
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return normalizeValue(item.value) == preferred; });
    std::vector<StyleValueFrequency> result { found != items.end() ? *found : StyleValueFrequency { preferred, 0 } };
    // Starting with the preferred token keeps it from being added again at its old place, and
    // items that normalise to the same text are dropped as well.
    std::set<std::string> placed { preferred };
    for (const auto& item : items) {
        if (result.size() >= limit)
            break;
        if (placed.insert(normalizeValue(item.value)).second)
            result.push_back(item);
    }
    // Matters only for a limit of 0, because the preferred token was placed before any limit was
    // checked.
    if (result.size() > limit)
        result.resize(limit);
    return result;
}

// Takes as accents the colours that aren't among the first three backgrounds or the first three
// text colours, keeping the order of the full palette. Values are compared as they stand, so all
// three lists must already be normalised.
std::vector<StyleValueFrequency> HTMLStyleExtractor::inferAccentPalette(const std::vector<StyleValueFrequency>& all,
    const std::vector<StyleValueFrequency>& backgrounds, const std::vector<StyleValueFrequency>& text, size_t limit)
{
    std::set<std::string> excluded;
    for (const auto* list : { &backgrounds, &text }) {
        for (size_t index = 0; index < std::min<size_t>(3, list->size()); ++index)
            excluded.insert((*list)[index].value);
    }
    std::vector<StyleValueFrequency> candidates;
    for (const auto& item : all) {
        if (!excluded.contains(item.value))
            candidates.push_back(item);
    }
    // When every colour is excluded, the two most frequent are skipped and the rest serve. For
    // #fff, #000, #eee, #111, all used as backgrounds or text, the result is #eee, #111; a page
    // with one or two colours gets no accents.
    if (candidates.empty() && all.size() > 2)
        candidates.assign(all.begin() + 2, all.end());
    if (candidates.size() > limit)
        candidates.resize(limit);
    return candidates;
}

// Writes a :root block from the first entry of each list, then rules that use those properties.
// Each rule part tests the same list as its property, so no var(--cv-…) is written without its
// definition; a new property needs the same pairing.
std::string HTMLStyleExtractor::buildSnippet(const SnippetTokens& tokens, size_t maxChars)
{
    std::vector<std::string> rootLines;
    const auto addRootLine = [&](std::string_view name, const std::vector<StyleValueFrequency>& list, bool quoted = false) {
        if (list.empty())
            return;
        const std::string& value = list.front().value;
        rootLines.push_back(std::string(name) + ": " + (quoted ? "\"" + value + "\"" : value) + ";");
    };
    addRootLine("--cv-bg", tokens.paletteBackground);
    addRootLine("--cv-text", tokens.paletteText);
    addRootLine("--cv-accent", tokens.paletteAccent);
    addRootLine("--cv-border", tokens.paletteBorder);
    addRootLine("--cv-font", tokens.fontFamilies, true);
    addRootLine("--cv-radius", tokens.radii);
    addRootLine("--cv-shadow", tokens.shadows);
    // Looks at the four most frequent custom properties only. One whose name is already defined is
    // skipped but still uses up its place, so a repeated name keeps its most frequent value.
    for (size_t index = 0; index < std::min<size_t>(4, tokens.cssVariables.size()); ++index) {
        const auto& variable = tokens.cssVariables[index];
        // The colon makes the comparison cover the whole name; without it "--cv" would count as
        // present because of "--cv-bg: …".
        const std::string prefix = variable.name + ":";
        const bool isPresent = std::any_of(rootLines.begin(), rootLines.end(), [&](const auto& line) { return line.starts_with(prefix); });
        if (!isPresent)
            rootLines.push_back(variable.name + ": " + variable.value + ";");
    }

    std::string snippet;
    if (!rootLines.empty()) {
        appendLine(snippet, ":root {");
        for (const auto& line : rootLines)
            appendLine(snippet, "  " + line);
        appendLine(snippet, "}");
    }
    std::vector<std::string> body;
    if (!tokens.paletteBackground.empty())
        body.emplace_back("background: var(--cv-bg)");
    if (!tokens.paletteText.empty())
        body.emplace_back("color: var(--cv-text)");
    if (!tokens.fontFamilies.empty())
        body.emplace_back("font-family: var(--cv-font), sans-serif");
    if (!body.empty())
        appendLine(snippet, "body { " + joined(body, "; ") + "; }");
    if (!tokens.paletteAccent.empty())
        appendLine(snippet, "a, .accent { color: var(--cv-accent); }");
    std::vector<std::string> surface;
    if (!tokens.paletteBorder.empty())
        surface.emplace_back("border: 1px solid var(--cv-border)");
    if (!tokens.radii.empty())
        surface.emplace_back("border-radius: var(--cv-radius)");
    if (!tokens.shadows.empty())
        surface.emplace_back("box-shadow: var(--cv-shadow)");
    if (!surface.empty())
        appendLine(snippet, ".surface { " + joined(surface, "; ") + "; }");
    // Cutting the finished text sheds the end first, so the :root definitions outlast the rules
    // written after them.
    return cutToCharacters(snippet, maxChars);
}

// A conflict needs both values: when either is missing or blank the answer is false. Normalising
// both sides keeps a difference in case or spacing, such as "#FFF" against "#fff", from counting.
bool HTMLStyleExtractor::semanticBackgroundConflicts(const std::optional<std::string>& semanticBackground,
    const std::optional<std::string>& histogramBackground)
{
    const std::string semantic = normalizeValue(semanticBackground.value_or(""));
    const std::string histogram = normalizeValue(histogramBackground.value_or(""));
    return !semantic.empty() && !histogram.empty() && semantic != histogram;
}

} // namespace tolvin
