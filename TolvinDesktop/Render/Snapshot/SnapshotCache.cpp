/*
 * Keeps a recency list that owns the entries, a map from key to list position, and a list of keys
 * for each card. An insert, a lookup and an eviction all go through these, and `erase` is the one
 * place where a single entry leaves them, along with its cost. Eviction drops only the cache's
 * reference, so a bitmap still held elsewhere lives on.
 */
#include "Render/Snapshot/SnapshotCache.hpp"

#include <algorithm>

namespace tolvin::desktop {

size_t SnapshotCache::KeyHash::operator()(const Key& key) const noexcept
{
    size_t hash = CardIdHash {}(key.id);
    hash ^= static_cast<size_t>(key.signature) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    hash ^= static_cast<size_t>(key.scaleKey) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

SnapshotCache::SnapshotCache(SnapshotCacheLimits limits) : m_limits(limits) { }

SharedSnapshotBitmap SnapshotCache::get(const Uuid& id, int64_t signature, int64_t scaleKey)
{
    const auto found = m_entries.find(Key { id, signature, scaleKey });
    if (found == m_entries.end())
        return nullptr;
    // Splicing relinks the node without moving the entry, so the iterator stored in the map stays
    // valid.
    m_recency.splice(m_recency.begin(), m_recency, found->second);
    return found->second->bitmap;
}

bool SnapshotCache::set(SharedSnapshotBitmap bitmap, const Uuid& id, int64_t signature, int64_t scaleKey, int64_t cost)
{
    if (!bitmap || cost < 0 || cost > m_limits.entryCostLimit)
        return false;
    const Key key { id, signature, scaleKey };
    if (const auto found = m_entries.find(key); found != m_entries.end())
        erase(found->second);
    m_recency.push_front(Entry { key, std::move(bitmap), cost });
    m_entries.emplace(key, m_recency.begin());
    m_keysById[id].push_back(key);
    m_totalCost += cost;
    trim(m_limits.totalCostLimit);
    // The new entry can itself be trimmed when the total limit is below its cost: with a total of
    // 10 MB, a 20 MB bitmap within the entry limit is dropped at once.
    return m_entries.contains(key);
}

void SnapshotCache::removeAllVariants(const Uuid& id)
{
    const auto keys = m_keysById.find(id);
    if (keys == m_keysById.end())
        return;
    // Moved out before the loop, because `erase` edits and removes the card's list while its keys
    // would still be walked.
    const auto list = std::move(keys->second);
    m_keysById.erase(keys);
    for (const auto& key : list) {
        if (const auto found = m_entries.find(key); found != m_entries.end())
            erase(found->second);
    }
}

void SnapshotCache::trim(int64_t costLimit)
{
    while (m_totalCost > costLimit && !m_recency.empty())
        erase(std::prev(m_recency.end()));
}

void SnapshotCache::removeAll()
{
    m_recency.clear();
    m_entries.clear();
    m_keysById.clear();
    m_totalCost = 0;
}

void SnapshotCache::setLimits(SnapshotCacheLimits limits)
{
    m_limits = limits;
    // Only the total is enforced on what is already held; a lower entry limit applies to later
    // `set` calls.
    trim(m_limits.totalCostLimit);
}

void SnapshotCache::erase(Recency::iterator entry)
{
    // Keys follow their entries, so a card's list holds only its live variants and never
    // grows with evictions.
    if (const auto keys = m_keysById.find(entry->key.id); keys != m_keysById.end()) {
        std::erase(keys->second, entry->key);
        if (keys->second.empty())
            m_keysById.erase(keys);
    }
    m_totalCost -= entry->cost;
    m_entries.erase(entry->key);
    // Must come last: the steps above read the key and cost from the entry this destroys.
    m_recency.erase(entry);
}

} // namespace tolvin::desktop
