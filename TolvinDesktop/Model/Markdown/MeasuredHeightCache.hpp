// The heights markdown was laid out to, by everything the height depends on: the text
// and its look (a `MarkdownRenderState`) and the width. A measure styles and lays out the
// whole text, hundreds of microseconds for a long note; a text card that did not change is
// measured once. The least recently used heights go first beyond the entry or text-byte
// limit; a text longer than a tenth of the byte limit is not kept. Safe on any thread: the
// measure itself runs outside the lock.
#pragma once

#include "Model/Markdown/MarkdownRenderState.hpp"

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tolvin::desktop {

struct MeasuredHeightCacheLimits {
    size_t entries = 1024;
    size_t textBytes = size_t(8) << 20;
};

class MeasuredHeightCache {
public:
    using Limits = MeasuredHeightCacheLimits;

    explicit MeasuredHeightCache(Limits limits = {}) : m_limits(limits) { }

    // The height kept for the text at the width, else `measure()`'s, kept.
    double height(const MarkdownRenderState& state, double width, const std::function<double()>& measure);

    size_t size() const;
    size_t textBytes() const;

    // The one the text-card measurer uses.
    static MeasuredHeightCache& shared();

private:
    struct Entry {
        MarkdownRenderState state;
        double width;
        double height;
        size_t hash;
    };
    using Entries = std::list<Entry>;

    static size_t hashOf(const MarkdownRenderState& state, double width);
    std::optional<double> find(const MarkdownRenderState& state, double width, size_t hash);
    void insert(const MarkdownRenderState& state, double width, double height, size_t hash);

    Limits m_limits;
    mutable std::mutex m_mutex;
    // Most recently used first.
    Entries m_entries;
    std::unordered_multimap<size_t, Entries::iterator> m_byHash;
    size_t m_textBytes = 0;
};

} // namespace tolvin::desktop
