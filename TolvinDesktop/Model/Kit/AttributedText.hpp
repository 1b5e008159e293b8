// Attributes over a text of a fixed length, kept as runs: each run starts where the one
// before ends and holds one attribute set. Ranges count in the caller's units (UTF-16
// code units for the styled text); parts of a range past the end are ignored. The model's
// stand-in for a text storage: styling sets and reads attributes here, and a renderer reads
// the finished runs.
#pragma once

#include "Model/Kit/TextAttributes.hpp"
#include "Model/Kit/TextRange.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct TextRun {
    TextRange range;
    TextAttributes attributes;

    bool operator==(const TextRun&) const = default;
};

class AttributedText {
public:
    explicit AttributedText(size_t length, TextAttributes attributes = {});

    size_t length() const { return m_length; }

    // Replaces every attribute in the range.
    void setAttributes(TextRange range, const TextAttributes& attributes);
    // Sets each attribute present in `attributes`, keeping the others.
    void addAttributes(TextRange range, const TextAttributes& attributes);

    // Sets (or, with an absent value, removes) one attribute in the range.
    template<typename T>
    void set(std::optional<T> TextAttributes::*attribute, TextRange range, const std::optional<T>& value)
    {
        forEachRunSplitting(range, [&](TextAttributes& attributes) { attributes.*attribute = value; });
    }

    // The runs of one attribute in the range: the longest stretches over which it has one
    // value (absent included), in order.
    template<typename T>
    std::vector<std::pair<TextRange, std::optional<T>>> runs(std::optional<T> TextAttributes::*attribute, TextRange range) const
    {
        std::vector<std::pair<TextRange, std::optional<T>>> result;
        forEachRun(range, [&](TextRange piece, const TextAttributes& attributes) {
            if (!result.empty() && result.back().second == attributes.*attribute && result.back().first.end() == piece.location)
                result.back().first.length += piece.length;
            else
                result.emplace_back(piece, attributes.*attribute);
        });
        return result;
    }

    // The attributes at an index (the last character's past the end; none in an empty text).
    const TextAttributes& attributes(size_t index) const;

    // Every run, with neighbours of equal attributes joined; none for an empty text.
    std::vector<TextRun> runs() const;

private:
    using Runs = std::map<size_t, TextAttributes>;

    TextRange clamped(TextRange range) const;
    // Makes a run start at `index` (inside the text) and returns it.
    Runs::iterator splitAt(size_t index);

    template<typename Change>
    void forEachRunSplitting(TextRange range, Change&& change)
    {
        range = clamped(range);
        if (range.isEmpty())
            return;
        splitAt(range.end());
        for (auto run = splitAt(range.location); run != m_runs.end() && run->first < range.end(); ++run)
            change(run->second);
    }

    template<typename Visit>
    void forEachRun(TextRange range, Visit&& visit) const
    {
        range = clamped(range);
        if (range.isEmpty())
            return;
        auto run = std::prev(m_runs.upper_bound(range.location));
        for (; run != m_runs.end() && run->first < range.end(); ++run) {
            const size_t runEnd = std::next(run) == m_runs.end() ? m_length : std::next(run)->first;
            visit(TextRange::between(run->first, runEnd).intersection(range), run->second);
        }
    }

    size_t m_length = 0;
    // Run starts; the first run starts at 0. Empty for an empty text.
    Runs m_runs;
};

} // namespace tolvin::desktop
