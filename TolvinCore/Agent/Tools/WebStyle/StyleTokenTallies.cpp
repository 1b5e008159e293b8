#include "Agent/Tools/WebStyle/StyleTokenTallies.hpp"

#include "Agent/Tools/WebStyle/HTMLStyleExtractor.hpp"
#include "Platform/Unicode.hpp"

#include <limits>

namespace tolvin {

namespace {

// Counts come from page scripts too, so a sum must not overflow.
int64_t saturatingSum(int64_t a, int64_t b)
{
    int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<int64_t>::max() : sum;
}

void add(StyleTokenTallies::Tally& tally, std::string_view token, int64_t weight)
{
    auto found = tally.find(token);
    if (found == tally.end())
        found = tally.emplace(std::string(token), 0).first;
    found->second = saturatingSum(found->second, weight);
}

void addAll(StyleTokenTallies::Tally& tally, const std::vector<std::string>& tokens, int64_t weight)
{
    for (const auto& token : tokens)
        add(tally, token, weight);
}

bool isMotionShorthand(std::string_view property)
{
    return property == "transition" || property == "animation";
}

} // namespace

void StyleTokenTallies::recordDeclaration(std::string_view propertyText, std::string_view valueText, int64_t weight)
{
    using Extractor = HTMLStyleExtractor;
    if (weight < 1)
        return;
    const std::string property = unicode::lowercased(unicode::trimmingWhitespace(propertyText));
    const std::string value = Extractor::normalizeValue(valueText);
    if (property.empty() || value.empty())
        return;

    declarationCount = saturatingSum(declarationCount, weight);
    if (property.starts_with("--"))
        add(variables, property + std::string(variableKeySeparator) + value, weight);

    for (const auto& color : Extractor::extractColors(value)) {
        if (Extractor::isTransparentColor(color))
            continue;
        add(allColors, color, weight);
        if (Extractor::isBackgroundProperty(property))
            add(backgroundColors, color, weight);
        if (Extractor::isTextProperty(property))
            add(textColors, color, weight);
        if (Extractor::isBorderProperty(property))
            add(borderColors, color, weight);
        if (Extractor::isAccentProperty(property))
            add(accentColors, color, weight);
    }

    if (property == "font-family")
        addAll(fontFamilies, Extractor::extractFontFamilies(value), weight);
    if (property == "font-size")
        addAll(fontSizes, Extractor::extractLengths(value), weight);
    if (property == "font-weight")
        add(fontWeights, value, weight);
    if (property == "line-height")
        addAll(lineHeights, Extractor::extractLineHeightValues(value), weight);
    if (Extractor::isSpacingProperty(property))
        addAll(spacing, Extractor::extractLengths(value), weight);
    if (property.find("radius") != std::string::npos)
        addAll(radii, Extractor::extractLengths(value), weight);
    if (property == "box-shadow" || property == "text-shadow")
        add(shadows, value, weight);
    if (property.find("duration") != std::string::npos || isMotionShorthand(property))
        addAll(durations, Extractor::extractDurations(value), weight);
    if (property.find("timing-function") != std::string::npos || isMotionShorthand(property))
        addAll(easings, Extractor::extractEasings(value), weight);
}

} // namespace tolvin
