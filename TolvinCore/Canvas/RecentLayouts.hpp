// Where a board's cards stood over the last few ticks of its physics loop, so that the
// loop can tell cards that keep circling through the same few places from cards that are
// still on their way somewhere.
#pragma once

#include "Canvas/Node.hpp"
#include "Platform/Geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tolvin {

// Cards pulled toward one pole can lock into a cycle: each tick the pull and the
// neighbours' pushes move them, and after a few ticks they are back where they were.
// Such a board never comes to rest by itself, though nothing on it gets anywhere.
class RecentLayouts {
public:
    // Ticks remembered, so cycles of up to this many ticks are recognised: two seconds of
    // the loop, less on boards so large that the record would pass `largestRecord` places.
    static constexpr size_t longestDepth = 128;
    static constexpr size_t shortestDepth = 12;
    static constexpr size_t largestRecord = size_t(1) << 18;
    static size_t depth(size_t nodeCount);

    // Readies the record for a tick over `nodeCount` nodes of the board's listing as of
    // `structure` (a number that changes with every structural change); a record of
    // another listing is forgotten.
    void beginTick(uint64_t structure, size_t nodeCount);
    // Whether the node at `index` of the listing stood within `tolerance` of `position`
    // at the end of one of the remembered ticks.
    bool hasHeld(size_t index, Point position, double tolerance) const;
    // Remembers where the listed nodes stand at the end of this tick.
    void endTick(const std::vector<std::shared_ptr<Node>>& nodes);
    void clear();

private:
    // `m_depth` rows of one place per node, the oldest overwritten first.
    std::vector<Point> m_places;
    uint64_t m_structure = 0;
    size_t m_nodeCount = 0;
    size_t m_depth = 0;
    size_t m_rowCount = 0;
    size_t m_nextRow = 0;
};

} // namespace tolvin
