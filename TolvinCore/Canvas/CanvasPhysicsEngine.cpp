#include "Canvas/CanvasPhysicsEngine.hpp"

#include "Canvas/PoleCentroid.hpp"
#include "Platform/SerialExecutor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace tolvin {

namespace {

using NodeState = CanvasPhysicsSnapshot::NodeState;

constexpr double minimumCellSize = 96;

// Where a card takes part in one pass.
enum class Placement {
    // In the cells its box covers.
    gridded,
    // Tested against every other card instead: it covers more cells than there are cards
    // (or cells beyond counting), so the grid would cost more than it saves.
    oversized,
    // Non-finite numbers: it takes part in no collision.
    excluded,
};

// A card's share of the grid in one pass: the cells it covers and, for the pair rule in
// projectConstraints, its first column and row.
struct CellSpan {
    int64_t firstColumn = 0;
    int64_t lastColumn = -1;
    int64_t firstRow = 0;
    int64_t lastRow = -1;
};

// One card in one grid cell. Cards of different parents never share a cell, so the
// parent (as a small number per step) is part of the cell's key.
struct CellEntry {
    uint32_t parent;
    int64_t column;
    int64_t row;
    uint32_t node;

    auto key() const { return std::tie(parent, column, row); }
    bool operator<(const CellEntry& other) const { return std::tie(parent, column, row, node) < std::tie(other.parent, other.column, other.row, other.node); }
};

// The cells floor((centre - halfExtent) / cellSize) to floor((centre + halfExtent) / cellSize),
// as doubles. An empty range (a negative extent) covers nothing.
std::pair<double, double> cellRange(double centre, double halfExtent, double cellSize)
{
    return { std::floor((centre - halfExtent) / cellSize), std::floor((centre + halfExtent) / cellSize) };
}

// Signed distance of `point` from the box of half extents `halfExtents` centred on the
// origin: negative inside.
double sdBox(Point point, Point halfExtents)
{
    const Point q { std::abs(point.x) - halfExtents.x, std::abs(point.y) - halfExtents.y };
    // Not std::hypot: this runs for every candidate pair, and overflow only makes the
    // distance infinite, which still reads as apart.
    const double outsideX = std::max(q.x, 0.0);
    const double outsideY = std::max(q.y, 0.0);
    return std::sqrt(outsideX * outsideX + outsideY * outsideY) + std::min(std::max(q.x, q.y), 0.0);
}

// The axis to leave the box along: the one of smaller penetration (y on a tie), pointing
// the way `point` lies from the centre.
Point boxNormal(Point point, Point halfExtents)
{
    const Point q { std::abs(point.x) - halfExtents.x, std::abs(point.y) - halfExtents.y };
    const Point normal = q.x > q.y ? Point { point.x >= 0 ? 1.0 : -1.0, 0 } : Point { 0, point.y >= 0 ? 1.0 : -1.0 };
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
    if (length > 0)
        return { normal.x / length, normal.y / length };
    return normal;
}

std::optional<Point> centroid(const std::optional<std::string>& of, const std::optional<Uuid>& inFolder, const std::vector<Pole>& poles)
{
    if (!of)
        return std::nullopt;
    return poleCentroid(poles, *of, inFolder);
}

void integrate(std::vector<NodeState>& nodes, const CanvasPhysicsSnapshot& snapshot)
{
    for (auto& node : nodes) {
        if (node.dragging || node.isStatic)
            continue;
        Point force {};
        if (node.isPoleAttractionEnabled) {
            if (const auto target = centroid(node.pole, node.parentID, snapshot.poles))
                force = { (target->x - node.x) * snapshot.attract, (target->y - node.y) * snapshot.attract };
        }
        const double x = force.x + (node.x + (node.x - node.px) * snapshot.damping);
        const double y = force.y + (node.y + (node.y - node.py) * snapshot.damping);
        node.px = node.x;
        node.py = node.y;
        node.x = x;
        node.y = y;
    }
}

void projectPair(std::vector<NodeState>& nodes, size_t a, size_t b, double padding, bool allowOverlapWhileDragging)
{
    if (a == b)
        return;
    auto& first = nodes[a];
    auto& second = nodes[b];
    if (first.parentID != second.parentID)
        return;
    if (allowOverlapWhileDragging && (first.dragging || second.dragging))
        return;
    const Point delta { first.x - second.x, first.y - second.y };
    const Point halfExtents {
        (first.size.width * 0.5 + padding) + second.size.width * 0.5 + padding,
        (first.size.height * 0.5 + padding) + second.size.height * 0.5 + padding,
    };
    const double distance = sdBox(delta, halfExtents);
    // Also false for NaN: such a pair is left alone.
    if (!(distance < 0))
        return;
    const Point normal = boxNormal(delta, halfExtents);
    const Point push { normal.x * -distance, normal.y * -distance };
    if (first.dragging && !second.dragging) {
        second.x -= push.x;
        second.y -= push.y;
        return;
    }
    if (second.dragging && !first.dragging) {
        first.x += push.x;
        first.y += push.y;
        return;
    }
    first.x += push.x * 0.5;
    first.y += push.y * 0.5;
    second.x -= push.x * 0.5;
    second.y -= push.y * 0.5;
}

// A small number per distinct parent, so grid keys stay cheap to compare.
std::vector<uint32_t> parentOrdinals(const std::vector<NodeState>& nodes)
{
    std::unordered_map<Uuid, uint32_t> ordinals;
    std::vector<uint32_t> result;
    result.reserve(nodes.size());
    for (const auto& node : nodes) {
        if (!node.parentID) {
            result.push_back(0);
            continue;
        }
        const auto next = static_cast<uint32_t>(ordinals.size() + 1);
        result.push_back(ordinals.try_emplace(*node.parentID, next).first->second);
    }
    return result;
}

class ConstraintSolver {
public:
    ConstraintSolver(std::vector<NodeState>& nodes, const CanvasPhysicsSnapshot& snapshot)
        : m_nodes(nodes)
        , m_snapshot(snapshot)
        , m_parents(parentOrdinals(nodes))
        , m_placements(nodes.size())
        , m_spans(nodes.size())
        , m_largestGriddedCellCount(std::max(double(nodes.size()), 16.0))
    {
        double totalWidth = 0;
        double totalHeight = 0;
        for (const auto& node : nodes) {
            totalWidth += node.size.width;
            totalHeight += node.size.height;
        }
        const double count = static_cast<double>(nodes.size());
        m_cellSize = {
            std::max(minimumCellSize, snapshot.padding + std::max(1.0, totalWidth / count)),
            std::max(minimumCellSize, snapshot.padding + std::max(1.0, totalHeight / count)),
        };
        m_entries.reserve(nodes.size() * 4);
    }

    void run()
    {
        const int passes = std::max(1, m_snapshot.iterations);
        for (int pass = 0; pass < passes; ++pass) {
            buildGrid();
            projectCells();
            projectOversized();
        }
    }

private:
    void buildGrid()
    {
        m_entries.clear();
        m_oversized.clear();
        for (size_t index = 0; index < m_nodes.size(); ++index) {
            m_placements[index] = place(index);
            if (m_placements[index] == Placement::oversized)
                m_oversized.push_back(index);
            if (m_placements[index] != Placement::gridded)
                continue;
            const auto& span = m_spans[index];
            for (int64_t column = span.firstColumn; column <= span.lastColumn; ++column) {
                for (int64_t row = span.firstRow; row <= span.lastRow; ++row)
                    m_entries.push_back({ m_parents[index], column, row, static_cast<uint32_t>(index) });
            }
        }
        sortEntries();
    }

    // Orders the entries by parent, column, row and card, as std::sort would, but in
    // linear time: stable counting sorts by row, then column, then parent, over entries
    // made in card order. Cells spread much wider than the entries fall back to std::sort.
    void sortEntries()
    {
        if (m_entries.empty())
            return;
        int64_t firstColumn = m_entries.front().column, lastColumn = firstColumn;
        int64_t firstRow = m_entries.front().row, lastRow = firstRow;
        uint32_t lastParent = 0;
        for (const auto& entry : m_entries) {
            firstColumn = std::min(firstColumn, entry.column);
            lastColumn = std::max(lastColumn, entry.column);
            firstRow = std::min(firstRow, entry.row);
            lastRow = std::max(lastRow, entry.row);
            lastParent = std::max(lastParent, entry.parent);
        }
        // Spans stay below 2^53 cells, so the differences cannot overflow.
        const auto widest = static_cast<int64_t>(4 * m_entries.size() + 64);
        if (lastColumn - firstColumn >= widest || lastRow - firstRow >= widest) {
            std::sort(m_entries.begin(), m_entries.end());
            return;
        }
        countingSort(size_t(lastRow - firstRow) + 1, [&](const CellEntry& entry) { return size_t(entry.row - firstRow); });
        countingSort(size_t(lastColumn - firstColumn) + 1, [&](const CellEntry& entry) { return size_t(entry.column - firstColumn); });
        if (lastParent > 0)
            countingSort(size_t(lastParent) + 1, [](const CellEntry& entry) { return size_t(entry.parent); });
    }

    template<typename Key>
    void countingSort(size_t range, Key key)
    {
        m_counts.assign(range + 1, 0);
        for (const auto& entry : m_entries)
            ++m_counts[key(entry) + 1];
        for (size_t slot = 1; slot <= range; ++slot)
            m_counts[slot] += m_counts[slot - 1];
        m_sorted.resize(m_entries.size());
        for (const auto& entry : m_entries)
            m_sorted[m_counts[key(entry)]++] = entry;
        m_entries.swap(m_sorted);
    }

    Placement place(size_t index)
    {
        const auto& node = m_nodes[index];
        const auto [firstColumn, lastColumn] = cellRange(node.x, m_snapshot.padding + node.size.width * 0.5, m_cellSize.x);
        const auto [firstRow, lastRow] = cellRange(node.y, m_snapshot.padding + node.size.height * 0.5, m_cellSize.y);
        if (!std::isfinite(firstColumn) || !std::isfinite(lastColumn) || !std::isfinite(firstRow) || !std::isfinite(lastRow))
            return Placement::excluded;
        // Also keeps the conversions below in range.
        constexpr double largestExact = 4503599627370496.0; // 2^52
        for (const double cell : { firstColumn, lastColumn, firstRow, lastRow }) {
            if (std::abs(cell) >= largestExact)
                return Placement::oversized;
        }
        const double cellCount = std::max(0.0, lastColumn - firstColumn + 1) * std::max(0.0, lastRow - firstRow + 1);
        if (cellCount > m_largestGriddedCellCount)
            return Placement::oversized;
        m_spans[index] = { static_cast<int64_t>(firstColumn), static_cast<int64_t>(lastColumn), static_cast<int64_t>(firstRow), static_cast<int64_t>(lastRow) };
        return Placement::gridded;
    }

    // Cells are visited in (column, row) order, so the first cell two cards share is the
    // corner of the overlap of their spans; projecting a pair only there projects it once
    // per pass, as a set of visited pairs would, without the set.
    void projectCells()
    {
        for (auto begin = m_entries.begin(); begin != m_entries.end();) {
            const auto end = std::find_if(begin, m_entries.end(), [&](const CellEntry& entry) { return entry.key() != begin->key(); });
            projectCell(begin, end);
            begin = end;
        }
    }

    void projectCell(std::vector<CellEntry>::const_iterator begin, std::vector<CellEntry>::const_iterator end)
    {
        for (auto i = begin; i != end; ++i) {
            for (auto j = std::next(i); j != end; ++j) {
                if (isFirstSharedCell(i->node, j->node, i->column, i->row))
                    projectUnlessResting(i->node, j->node);
            }
        }
    }

    bool isFirstSharedCell(size_t a, size_t b, int64_t column, int64_t row) const
    {
        return column == std::max(m_spans[a].firstColumn, m_spans[b].firstColumn) && row == std::max(m_spans[a].firstRow, m_spans[b].firstRow);
    }

    // Every pair with an oversized card, once: boxes that overlap would have shared a cell,
    // so testing them all finds the same overlaps.
    void projectOversized()
    {
        for (const size_t big : m_oversized) {
            for (size_t other = 0; other < m_nodes.size(); ++other) {
                const auto placement = m_placements[other];
                if (other == big || placement == Placement::excluded || (placement == Placement::oversized && other < big))
                    continue;
                projectUnlessResting(std::min(big, other), std::max(big, other));
            }
        }
    }

    void projectUnlessResting(size_t a, size_t b)
    {
        if (m_nodes[a].isStatic && m_nodes[b].isStatic)
            return;
        projectPair(m_nodes, a, b, m_snapshot.padding, m_snapshot.allowOverlapWhileDragging);
    }

    std::vector<NodeState>& m_nodes;
    const CanvasPhysicsSnapshot& m_snapshot;
    const std::vector<uint32_t> m_parents;
    std::vector<Placement> m_placements;
    std::vector<CellSpan> m_spans;
    std::vector<CellEntry> m_entries;
    std::vector<CellEntry> m_sorted;
    std::vector<size_t> m_counts;
    std::vector<size_t> m_oversized;
    Point m_cellSize {};
    const double m_largestGriddedCellCount;
};

} // namespace

CanvasPhysicsEngine::CanvasPhysicsEngine()
    : m_ownedExecutor(std::make_unique<SerialExecutor>())
    , m_executor(*m_ownedExecutor)
{
}

CanvasPhysicsEngine::CanvasPhysicsEngine(Executor& executor)
    : m_executor(executor)
{
}

CanvasPhysicsEngine::~CanvasPhysicsEngine() = default;

std::vector<CanvasPhysicsResult> CanvasPhysicsEngine::step(const CanvasPhysicsSnapshot& snapshot)
{
    auto nodes = snapshot.nodes;
    if (nodes.empty())
        return {};
    integrate(nodes, snapshot);
    if (nodes.size() > 1)
        ConstraintSolver(nodes, snapshot).run();
    std::vector<CanvasPhysicsResult> results;
    results.reserve(nodes.size());
    for (const auto& node : nodes)
        results.push_back({ node.id, { node.x, node.y }, { node.px, node.py } });
    return results;
}

void CanvasPhysicsEngine::step(CanvasPhysicsSnapshot snapshot, Completion completion)
{
    m_executor.post([snapshot = std::move(snapshot), completion = std::move(completion)] { completion(step(snapshot)); });
}

} // namespace tolvin
