// Rendered card snapshots kept in memory by (card, content signature, scale key), under a
// byte budget: least recently used entries go first when an insert would exceed it. Every
// variant of a card can be dropped at once. Budgets are settings; `trim` answers memory
// pressure (see MemoryPressureTrimmer).
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include "Platform/Uuid.hpp"

#include <cstdint>
#include <list>
#include <unordered_map>

namespace tolvin::desktop {

struct SnapshotCacheLimits {
    // All entries together.
    int64_t totalCostLimit = int64_t(512) << 20;
    // A bitmap above this is not kept (its caller still shows it).
    int64_t entryCostLimit = int64_t(32) << 20;
};

class SnapshotCache {
public:
    explicit SnapshotCache(SnapshotCacheLimits limits = {});

    // The bitmap under the key, made the most recently used; null when absent.
    SharedSnapshotBitmap get(const Uuid& id, int64_t signature, int64_t scaleKey);
    // Keeps `bitmap` under the key with `cost` bytes (replacing an entry there), then drops
    // least recently used entries until the total fits. A cost above the entry limit, or
    // negative, keeps nothing. Returns whether it was kept.
    bool set(SharedSnapshotBitmap bitmap, const Uuid& id, int64_t signature, int64_t scaleKey, int64_t cost);
    // Drops every variant of the card.
    void removeAllVariants(const Uuid& id);
    // Drops least recently used entries until the total is at most `costLimit`.
    void trim(int64_t costLimit);
    void removeAll();

    // A smaller total limit trims at once.
    void setLimits(SnapshotCacheLimits limits);
    const SnapshotCacheLimits& limits() const { return m_limits; }
    int64_t totalCost() const { return m_totalCost; }
    size_t count() const { return m_entries.size(); }

private:
    struct Key {
        Uuid id;
        int64_t signature;
        int64_t scaleKey;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept;
    };
    struct Entry {
        Key key;
        SharedSnapshotBitmap bitmap;
        int64_t cost;
    };
    using Recency = std::list<Entry>;

    void erase(Recency::iterator entry);

    SnapshotCacheLimits m_limits;
    // Front: most recently used.
    Recency m_recency;
    std::unordered_map<Key, Recency::iterator, KeyHash> m_entries;
    CardIdMap<std::vector<Key>> m_keysById;
    int64_t m_totalCost = 0;
};

} // namespace tolvin::desktop
