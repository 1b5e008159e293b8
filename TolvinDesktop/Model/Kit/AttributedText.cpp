/*
 * Stores text attributes as runs: a map from each run's start to the index of an interned
 * attribute set, so that equal sets are kept once and compared by number. A run reaches to the
 * next key or to the end of the text, and no length is stored with it. Changes first split runs at
 * the edges of a range and then rewrite what lies between; neighbours left with equal sets are
 * joined only when runs() reads them out.
 */
#include "Model/Kit/AttributedText.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

namespace {

template<typename T>
void addIfPresent(std::optional<T>& target, const std::optional<T>& value)
{
    if (value)
        target = value;
}

void mix(size_t& seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void mix(size_t& seed, double value)
{
    mix(seed, std::hash<double> {}(value));
}

void mix(size_t& seed, const Rgba& color)
{
    for (const double component : { color.red, color.green, color.blue, color.alpha })
        mix(seed, component);
}

void mix(size_t& seed, const TextFont& font)
{
    mix(seed, std::hash<std::string> {}(font.family));
    mix(seed, font.size);
    // Weight and slant share one number without overlap: weight 700 gives 1400 upright and 1401
    // italic.
    mix(seed, static_cast<size_t>(font.weight) * 2 + (font.italic ? 1 : 0));
}

void mix(size_t& seed, const TextParagraphStyle& style)
{
    for (const double value : { style.lineSpacing, style.paragraphSpacing, style.firstLineHeadIndent, style.headIndent,
             style.minimumLineHeight, style.maximumLineHeight })
        mix(seed, value);
    // A missing list and an empty one hash alike, which costs at most a collision, since the map
    // also compares keys for equality.
    if (style.tabStops) {
        for (const TextTabStop& stop : *style.tabStops)
            mix(seed, stop.location);
    }
}

void mix(size_t& seed, const std::string& text)
{
    mix(seed, std::hash<std::string> {}(text));
}

void mix(size_t& seed, int value)
{
    // The cast selects the size_t overload; passing the int on would call this function again
    // without end.
    mix(seed, static_cast<size_t>(value));
}

void mix(size_t& seed, bool value)
{
    mix(seed, static_cast<size_t>(value));
}

// Each attribute's presence, then its value.
template<typename T>
void mix(size_t& seed, const std::optional<T>& value)
{
    // Mixing the presence keeps an absent kern distinct from a kern of 0.
    mix(seed, static_cast<size_t>(value.has_value()));
    if (value)
        mix(seed, *value);
}

} // namespace

size_t AttributedText::AttributesHash::operator()(const TextAttributes& attributes) const
{
    size_t seed = 0;
    mix(seed, attributes.font);
    mix(seed, attributes.foregroundColor);
    mix(seed, attributes.backgroundColor);
    mix(seed, attributes.kern);
    mix(seed, attributes.paragraphStyle);
    mix(seed, attributes.underlineStyle);
    mix(seed, attributes.strikethroughStyle);
    mix(seed, attributes.link);
    mix(seed, attributes.obliqueness);
    mix(seed, attributes.markdownHiddenSource);
    return seed;
}

AttributedText::AttributedText(size_t length, TextAttributes attributes)
    : m_length(length)
{
    const uint32_t set = intern(std::move(attributes));
    // An empty text gets no run, and attributes() relies on that: having a run means the length is
    // at least 1.
    if (length > 0)
        m_runs.emplace(0, set);
}

uint32_t AttributedText::intern(TextAttributes attributes)
{
    if (const auto found = m_setIndices.find(attributes); found != m_setIndices.end())
        return found->second;
    const auto index = static_cast<uint32_t>(m_sets.size());
    m_sets.push_back(attributes);
    m_setIndices.emplace(std::move(attributes), index);
    return index;
}

TextRange AttributedText::clamped(TextRange range) const
{
    const size_t start = std::min(range.location, m_length);
    // Subtracting avoids the overflow that location plus length could cause. In a text of 10, {8,
    // 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    const size_t available = m_length - start;
    return { start, std::min(range.length, available) };
}

AttributedText::Runs::iterator AttributedText::splitAt(size_t index)
{
    if (index >= m_length)
        return m_runs.end();
    // The run covering `index` is the last that starts at or before it. With runs at 0 and 6,
    // splitting at 4 adds a run at 4 with the set of the run at 0, so no character changes its
    // attributes.
    auto run = std::prev(m_runs.upper_bound(index));
    if (run->first == index)
        return run;
    return m_runs.emplace_hint(std::next(run), index, run->second);
}

void AttributedText::setAttributes(TextRange range, const TextAttributes& attributes)
{
    range = clamped(range);
    if (range.isEmpty())
        return;
    const uint32_t set = intern(attributes);
    // Splitting at the end keeps the old set for the text behind the range. For {3, 4} in a single
    // run of 10, runs start at 0, 3 and 7, and only the one at 3 gets the new set.
    splitAt(range.end());
    const auto first = splitAt(range.location);
    auto last = first;
    while (last != m_runs.end() && last->first < range.end())
        ++last;
    m_runs.erase(std::next(first), last);
    first->second = set;
}

void AttributedText::addAttributes(TextRange range, const TextAttributes& attributes)
{
    // Attributes absent from the argument leave the run's own values alone, so this can add or
    // replace but not remove one.
    modify(range, [&](TextAttributes& run) {
        addIfPresent(run.font, attributes.font);
        addIfPresent(run.foregroundColor, attributes.foregroundColor);
        addIfPresent(run.backgroundColor, attributes.backgroundColor);
        addIfPresent(run.kern, attributes.kern);
        addIfPresent(run.paragraphStyle, attributes.paragraphStyle);
        addIfPresent(run.underlineStyle, attributes.underlineStyle);
        addIfPresent(run.strikethroughStyle, attributes.strikethroughStyle);
        addIfPresent(run.link, attributes.link);
        addIfPresent(run.obliqueness, attributes.obliqueness);
        addIfPresent(run.markdownHiddenSource, attributes.markdownHiddenSource);
    });
}

const TextAttributes& AttributedText::attributes(size_t index) const
{
    static const TextAttributes none;
    if (m_runs.empty())
        return none;
    // An index at or past the end answers for the last character.
    return m_sets[std::prev(m_runs.upper_bound(std::min(index, m_length - 1)))->second];
}

std::vector<TextRun> AttributedText::runs() const
{
    std::vector<TextRun> result;
    result.reserve(m_runs.size());
    forEachRun({ 0, m_length }, [&](TextRange piece, uint32_t set) {
        if (!result.empty() && result.back().attributeSet == set)
            result.back().range.length += piece.length;
        else
            result.push_back({ piece, set });
    });
    return result;
}

} // namespace tolvin::desktop
