/*
 * Keeps measured heights so that a text state is not measured again at the same width while its
 * entry lasts. Entries sit in a list from most to least recently used, and a hash index holds
 * iterators into it. A miss in height() measures, then inserts and evicts from the tail until both
 * limits hold.
 */
#include "Model/Markdown/MeasuredHeightCache.hpp"

#include <bit>
#include <cstdint>
#include <string_view>

namespace tolvin::desktop {

namespace {

size_t combined(size_t seed, size_t value)
{
    // Mixing in the shifted seed makes order count, so exchanging the text and background colours
    // normally changes the hash.
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

size_t bitsOf(double value)
{
    // -0 and 0 measure alike.
    return std::hash<uint64_t>()(value == 0 ? 0 : std::bit_cast<uint64_t>(value));
}

size_t hashOf(const Rgba& color)
{
    size_t seed = bitsOf(color.red);
    for (const double channel : { color.green, color.blue, color.alpha })
        seed = combined(seed, bitsOf(channel));
    return seed;
}

} // namespace

size_t MeasuredHeightCache::hashOf(const MarkdownRenderState& state, double width)
{
    size_t seed = std::hash<std::string_view>()(state.markdown);
    seed = combined(seed, bitsOf(state.fontScale));
    seed = combined(seed, state.baseFontName ? std::hash<std::string>()(*state.baseFontName) : 0);
    seed = combined(seed, tolvin::desktop::hashOf(state.textColor));
    seed = combined(seed, tolvin::desktop::hashOf(state.backgroundColor));
    // Selectability takes bit 0 and the context the bits above it: context 2 with selection on
    // gives 5.
    seed = combined(seed, size_t(state.isSelectable) | size_t(state.renderContext) << 1);
    return combined(seed, bitsOf(width));
}

double MeasuredHeightCache::height(const MarkdownRenderState& state, double width, const std::function<double()>& measure)
{
    const size_t hash = hashOf(state, width);
    if (const auto kept = find(state, width, hash))
        return *kept;
    // Runs without the lock, so a slow measurement does not hold up other threads; if it throws,
    // nothing is stored.
    const double measured = measure();
    insert(state, width, measured, hash);
    return measured;
}

std::optional<double> MeasuredHeightCache::find(const MarkdownRenderState& state, double width, size_t hash)
{
    const std::lock_guard lock(m_mutex);
    const auto [first, last] = m_byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const Entries::iterator entry = it->second;
        if (entry->width == width && entry->state == state) {
            // Splicing relinks the node without copying, so the iterator in the index stays valid.
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return entry->height;
        }
    }
    return std::nullopt;
}

void MeasuredHeightCache::insert(const MarkdownRenderState& state, double width, double height, size_t hash)
{
    const size_t bytes = state.markdown.size();
    // One long text would push out many short ones: with a limit of 1000 bytes, 100 are kept and
    // 101 are not.
    if (bytes > m_limits.textBytes / 10 || m_limits.entries == 0)
        return;
    const std::lock_guard lock(m_mutex);
    // Another thread may have measured the same text meanwhile.
    const auto [first, last] = m_byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (it->second->width == width && it->second->state == state)
            return;
    }
    m_entries.push_front({ state, width, height, hash });
    m_byHash.emplace(hash, m_entries.begin());
    m_textBytes += bytes;
    // The new entry is at the front and fits both limits alone, so eviction stops before reaching
    // it.
    while (m_entries.size() > m_limits.entries || m_textBytes > m_limits.textBytes) {
        const Entries::iterator oldest = std::prev(m_entries.end());
        const auto [from, to] = m_byHash.equal_range(oldest->hash);
        for (auto it = from; it != to; ++it) {
            // Other entries may share the hash, so the row is matched by iterator, and removed
            // before its list node goes.
            if (it->second == oldest) {
                m_byHash.erase(it);
                break;
            }
        }
        m_textBytes -= oldest->state.markdown.size();
        m_entries.erase(oldest);
    }
}

size_t MeasuredHeightCache::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

// Counts markdown bytes only, not font names or the entries themselves.
size_t MeasuredHeightCache::textBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_textBytes;
}

MeasuredHeightCache& MeasuredHeightCache::shared()
{
    static MeasuredHeightCache cache;
    return cache;
}

} // namespace tolvin::desktop
