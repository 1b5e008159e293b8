#include "Model/Kit/AttributedText.hpp"

namespace tolvin::desktop {

namespace {

template<typename T>
void addIfPresent(std::optional<T>& target, const std::optional<T>& value)
{
    if (value)
        target = value;
}

} // namespace

AttributedText::AttributedText(size_t length, TextAttributes attributes)
    : m_length(length)
{
    if (length > 0)
        m_runs.emplace(0, std::move(attributes));
}

TextRange AttributedText::clamped(TextRange range) const
{
    const size_t start = std::min(range.location, m_length);
    const size_t available = m_length - start;
    return { start, std::min(range.length, available) };
}

AttributedText::Runs::iterator AttributedText::splitAt(size_t index)
{
    if (index >= m_length)
        return m_runs.end();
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
    splitAt(range.end());
    const auto first = splitAt(range.location);
    auto last = first;
    while (last != m_runs.end() && last->first < range.end())
        ++last;
    m_runs.erase(std::next(first), last);
    first->second = attributes;
}

void AttributedText::addAttributes(TextRange range, const TextAttributes& attributes)
{
    forEachRunSplitting(range, [&](TextAttributes& run) {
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
    return std::prev(m_runs.upper_bound(std::min(index, m_length - 1)))->second;
}

std::vector<TextRun> AttributedText::runs() const
{
    std::vector<TextRun> result;
    forEachRun({ 0, m_length }, [&](TextRange piece, const TextAttributes& attributes) {
        if (!result.empty() && result.back().attributes == attributes)
            result.back().range.length += piece.length;
        else
            result.push_back({ piece, attributes });
    });
    return result;
}

} // namespace tolvin::desktop
