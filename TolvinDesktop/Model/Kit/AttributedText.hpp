// Attributes over a text of a fixed length, kept as runs: each run starts where the one
// before ends and refers to one attribute set. Sets are kept once each (a styled card
// holds thousands of runs and a few dozen sets), so splitting a run copies a number.
// Ranges count in the caller's units (UTF-16 code units for styled text); parts of a range
// past the end are ignored. The model's stand-in for a text storage: styling sets and
// reads attributes here, and a renderer reads the finished runs and their sets.
#pragma once

#include "Model/Kit/TextAttributes.hpp"
#include "Model/Kit/TextRange.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct TextRun {
    TextRange range;
    // The index of the run's attributes among the text's attribute sets.
    uint32_t attributeSet = 0;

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
        modify(range, [&](TextAttributes& attributes) { attributes.*attribute = value; });
    }

    // Applies `change` (a function of `TextAttributes&`) to the attributes of every run in
    // the range; each distinct attribute set is changed once, however many runs hold it.
    template<typename Change>
    void modify(TextRange range, Change&& change)
    {
        range = clamped(range);
        if (range.isEmpty())
            return;
        splitAt(range.end());
        std::vector<std::pair<uint32_t, uint32_t>> changedSets;
        for (auto run = splitAt(range.location); run != m_runs.end() && run->first < range.end(); ++run) {
            auto found = std::find_if(changedSets.begin(), changedSets.end(), [&](const auto& pair) { return pair.first == run->second; });
            if (found == changedSets.end()) {
                TextAttributes attributes = m_sets[run->second];
                change(attributes);
                changedSets.emplace_back(run->second, intern(std::move(attributes)));
                found = std::prev(changedSets.end());
            }
            run->second = found->second;
        }
    }

    // The runs of one attribute in the range: the longest stretches over which it has one
    // value (absent included), in order.
    template<typename T>
    std::vector<std::pair<TextRange, std::optional<T>>> runs(std::optional<T> TextAttributes::*attribute, TextRange range) const
    {
        std::vector<std::pair<TextRange, std::optional<T>>> result;
        forEachRun(range, [&](TextRange piece, uint32_t set) {
            const std::optional<T>& value = m_sets[set].*attribute;
            if (!result.empty() && result.back().second == value)
                result.back().first.length += piece.length;
            else
                result.emplace_back(piece, value);
        });
        return result;
    }

    // The attributes at an index (the last character's past the end; none in an empty text).
    const TextAttributes& attributes(size_t index) const;

    // Every run, neighbours with the same set joined, in order; none for an empty text.
    std::vector<TextRun> runs() const;
    // The sets runs refer to (some perhaps no longer used).
    const std::vector<TextAttributes>& attributeSets() const { return m_sets; }

private:
    struct AttributesHash {
        size_t operator()(const TextAttributes& attributes) const;
    };
    using Runs = std::map<size_t, uint32_t>;

    TextRange clamped(TextRange range) const;
    // Makes a run start at `index` (inside the text) and returns it.
    Runs::iterator splitAt(size_t index);
    uint32_t intern(TextAttributes attributes);

    template<typename Visit>
    void forEachRun(TextRange range, Visit&& visit) const
    {
        range = clamped(range);
        if (range.isEmpty())
            return;
        auto run = std::prev(m_runs.upper_bound(range.location));
        for (; run != m_runs.end() && run->first < range.end(); ++run) {
            const auto next = std::next(run);
            const size_t runEnd = next == m_runs.end() ? m_length : next->first;
            visit(TextRange::between(run->first, runEnd).intersection(range), run->second);
        }
    }

    size_t m_length = 0;
    // Run starts and their sets; the first run starts at 0. Empty for an empty text.
    Runs m_runs;
    std::vector<TextAttributes> m_sets;
    std::unordered_map<TextAttributes, uint32_t, AttributesHash> m_setIndices;
};

} // namespace tolvin::desktop
