// A uniform grid over the plane that finds the ids whose rectangles may meet a query
// rectangle. Each cell holds the ids recorded under it; a reverse table remembers each
// id's cells so it can be taken out without its old rectangle. Queries return
// candidates: callers test the frames themselves.
//
// A rectangle over more than `maxCellsPerId` cells (a card a board file made absurdly
// large) is not spread over its cells: it is kept apart and every query returns it, so a
// hostile size costs one entry rather than billions of cells.
#pragma once

#include "Platform/Geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

template<typename Id, typename IdHash = std::hash<Id>, typename IdEqual = std::equal_to<Id>>
class SpatialHashIndex {
public:
    struct Key {
        int64_t x = 0;
        int64_t y = 0;
        bool operator==(const Key&) const = default;
    };

    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            // Columns and rows stay small in practice; mix so neighbouring cells spread.
            const uint64_t mixed = static_cast<uint64_t>(key.x) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(key.y) + 0x632BE59BD9B4E019ull);
            return static_cast<size_t>(mixed ^ (mixed >> 29));
        }
    };

    using IdSet = std::unordered_set<Id, IdHash, IdEqual>;

    static constexpr double maxCellsPerId = 65536;

    // Cells are squares of `cellSize` points (the canvas uses 800).
    explicit SpatialHashIndex(double cellSize) : m_cellSize(cellSize) { }

    double cellSize() const { return m_cellSize; }

    // Records `id` under every cell `rect` covers. An id recorded before keeps its old
    // cells: to move an id, remove it first.
    void insert(const Id& id, const Rect& rect)
    {
        std::vector<Key> keys;
        if (const auto bounds = keyBounds(rect); bounds && cellCount(*bounds) > maxCellsPerId) {
            m_oversized.insert(id);
        } else {
            forEachKey(rect, [&](Key key) { keys.push_back(key); });
            for (const auto& key : keys)
                m_buckets[key].insert(id);
        }
        m_reverse[id] = std::move(keys);
    }

    // Takes `id` out of the cells it was last recorded under; only for an id the index
    // does not know is `rect` used.
    void remove(const Id& id, const Rect& rect)
    {
        m_oversized.erase(id);
        if (auto entry = m_reverse.find(id); entry != m_reverse.end()) {
            for (const auto& key : entry->second)
                eraseFromBucket(key, id);
            m_reverse.erase(entry);
            return;
        }
        forEachKey(rect, [&](Key key) { eraseFromBucket(key, id); });
    }

    IdSet query(const Rect& rect) const
    {
        IdSet result;
        query(rect, [&](const Id& id) { result.insert(id); });
        return result;
    }

    // Calls `visit` for every id of every covered cell; an id covering several of the
    // cells is visited once per cell.
    template<typename Visitor>
    void query(const Rect& rect, Visitor&& visit) const
    {
        queryCells(rect, [&](const Key*, const Id& id) { visit(id); });
    }

    // As `query`, with the cell each id was found in (null for an id kept apart, which is
    // visited once).
    template<typename Visitor>
    void queryCells(const Rect& rect, Visitor&& visit) const
    {
        const auto bounds = keyBounds(rect);
        if (!bounds)
            return;
        for (const auto& id : m_oversized)
            visit(static_cast<const Key*>(nullptr), id);
        if (m_buckets.empty())
            return;
        // A rectangle over more cells than there are buckets (zoomed far out) walks the
        // buckets instead, so a query never costs more than the index holds.
        if (cellCount(*bounds) > double(m_buckets.size())) {
            for (const auto& [key, ids] : m_buckets) {
                if (key.x < bounds->minX || key.x > bounds->maxX || key.y < bounds->minY || key.y > bounds->maxY)
                    continue;
                for (const auto& id : ids)
                    visit(&key, id);
            }
            return;
        }
        forEachKey(rect, [&](Key key) {
            const auto bucket = m_buckets.find(key);
            if (bucket == m_buckets.end())
                return;
            for (const auto& id : bucket->second)
                visit(&bucket->first, id);
        });
    }

    // The first cell, in both directions, that `a` and `b` share; none when they share none.
    std::optional<Key> firstSharedCell(const Rect& a, const Rect& b) const
    {
        const auto first = keyBounds(a);
        const auto second = keyBounds(b);
        if (!first || !second)
            return std::nullopt;
        const Key cell { std::max(first->minX, second->minX), std::max(first->minY, second->minY) };
        if (cell.x > std::min(first->maxX, second->maxX) || cell.y > std::min(first->maxY, second->maxY))
            return std::nullopt;
        return cell;
    }

    // Whether `id` is filed under a cell or kept apart, so that some query can find it.
    bool isFiled(const Id& id) const
    {
        if (m_oversized.contains(id))
            return true;
        const auto entry = m_reverse.find(id);
        return entry != m_reverse.end() && !entry->second.empty();
    }

    void removeAll()
    {
        m_oversized.clear();
        m_buckets.clear();
        m_reverse.clear();
    }

    // Room for `count` ids without rehashing, for a rebuild that knows how many come.
    void reserve(size_t count) { m_reverse.reserve(count); }

    bool contains(const Id& id) const { return m_reverse.contains(id); }
    size_t size() const { return m_reverse.size(); }

    // The cells of `rect`, column by column (x outer, y inner, both ascending). Null,
    // empty and non-finite rectangles, and those whose cells lie beyond 64-bit cell
    // numbers, cover none.
    std::vector<Key> keysForRect(const Rect& rect) const
    {
        std::vector<Key> keys;
        forEachKey(rect, [&](Key key) { keys.push_back(key); });
        return keys;
    }

private:
    struct KeyBounds {
        int64_t minX, maxX, minY, maxY;
    };

    static double cellCount(const KeyBounds& bounds)
    {
        return (double(bounds.maxX) - double(bounds.minX) + 1) * (double(bounds.maxY) - double(bounds.minY) + 1);
    }

    std::optional<int64_t> cellOf(double coordinate) const
    {
        const double cell = std::floor(coordinate / m_cellSize);
        // 2^63 is exactly representable; anything at or beyond it has no cell number.
        constexpr double limit = 9223372036854775808.0;
        if (!std::isfinite(cell) || cell >= limit || cell < -limit)
            return std::nullopt;
        return static_cast<int64_t>(cell);
    }

    std::optional<KeyBounds> keyBounds(const Rect& rect) const
    {
        if (rect.isNull() || rect.isEmpty() || !(m_cellSize > 0))
            return std::nullopt;
        const Rect standard = rect.standardized();
        const auto minX = cellOf(standard.minX());
        const auto maxX = cellOf(standard.maxX());
        const auto minY = cellOf(standard.minY());
        const auto maxY = cellOf(standard.maxY());
        if (!minX || !maxX || !minY || !maxY || *maxX < *minX || *maxY < *minY)
            return std::nullopt;
        return KeyBounds { *minX, *maxX, *minY, *maxY };
    }

    template<typename Visitor>
    void forEachKey(const Rect& rect, Visitor&& visit) const
    {
        const auto bounds = keyBounds(rect);
        if (!bounds)
            return;
        // Written so that a range ending at INT64_MAX does not overflow the counter.
        for (int64_t x = bounds->minX;; ++x) {
            for (int64_t y = bounds->minY;; ++y) {
                visit(Key { x, y });
                if (y == bounds->maxY)
                    break;
            }
            if (x == bounds->maxX)
                break;
        }
    }

    void eraseFromBucket(const Key& key, const Id& id)
    {
        const auto bucket = m_buckets.find(key);
        if (bucket == m_buckets.end())
            return;
        bucket->second.erase(id);
        if (bucket->second.empty())
            m_buckets.erase(bucket);
    }

    double m_cellSize;
    std::unordered_map<Key, IdSet, KeyHash> m_buckets;
    std::unordered_map<Id, std::vector<Key>, IdHash, IdEqual> m_reverse;
    IdSet m_oversized;
};

} // namespace tolvin::desktop
