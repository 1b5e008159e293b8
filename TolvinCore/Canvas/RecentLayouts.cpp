/*
 * Keeps a ring of past card positions in one flat array, row after row. Each tick calls beginTick
 * first, may then ask hasHeld, and finishes with endTick, which adds a row.
 */
#include "Canvas/RecentLayouts.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin {

size_t RecentLayouts::depth(size_t nodeCount)
{
    // The record holds 262144 places: 1000 nodes would allow 262 rows, cut to 128; 5000 get 52;
    // 100000 would get 2, raised to 12.
    return std::clamp(largestRecord / std::max<size_t>(nodeCount, 1), shortestDepth, longestDepth);
}

void RecentLayouts::beginTick(uint64_t structure, size_t nodeCount)
{
    if (structure == m_structure && nodeCount == m_nodeCount)
        return;
    // Must come before the assignments, since clearing zeroes the node count.
    clear();
    m_structure = structure;
    m_nodeCount = nodeCount;
    m_depth = depth(nodeCount);
}

bool RecentLayouts::hasHeld(size_t index, Point position, double tolerance) const
{
    if (index >= m_nodeCount)
        return false;
    for (size_t row = 0; row < m_rowCount; ++row) {
        const auto& place = m_places[row * m_nodeCount + index];
        const double dx = place.x - position.x;
        const double dy = place.y - position.y;
        if (dx * dx + dy * dy < tolerance * tolerance)
            return true;
    }
    return false;
}

void RecentLayouts::endTick(const std::vector<std::shared_ptr<Node>>& nodes)
{
    // Rows are addressed by node count, so a listing of another size cannot be stored.
    if (nodes.empty() || nodes.size() != m_nodeCount)
        return;
    m_places.resize(m_depth * m_nodeCount);
    auto place = m_places.begin() + static_cast<ptrdiff_t>(m_nextRow * m_nodeCount);
    for (const auto& node : nodes)
        *place++ = { node->x, node->y };
    // Wraps to the oldest row once all are filled.
    m_nextRow = (m_nextRow + 1) % m_depth;
    m_rowCount = std::min(m_rowCount + 1, m_depth);
}

void RecentLayouts::clear()
{
    m_places.clear();
    m_rowCount = 0;
    m_nextRow = 0;
    m_nodeCount = 0;
}

} // namespace tolvin
