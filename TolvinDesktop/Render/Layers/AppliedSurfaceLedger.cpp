/*
 * Keeps a running byte total beside a per-card table, so the budget check never sums the entries.
 * Tracking a surface adjusts the total and stamps the card from a rising counter; eviction sorts
 * by those stamps and untracks cards until the check passes. Applied keys live in a separate table
 * that tracking leaves alone.
 */
#include "Render/Layers/AppliedSurfaceLedger.hpp"

#include <algorithm>
#include <limits>

namespace tolvin::desktop {

namespace {

// Signed overflow is undefined, so the sum clamps instead; only a positive `rhs` can overflow
// upwards, hence its sign picks the limit.
int64_t saturatingAdd(int64_t lhs, int64_t rhs)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(lhs, rhs, &sum))
        return rhs > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

} // namespace

void AppliedSurfaceLedger::track(const Uuid& id, int64_t cost)
{
    cost = std::max<int64_t>(cost, 0);
    auto& surface = m_costs[id];
    // The old cost comes off first: with a total of 100, going from 30 to 50 gives 120.
    m_totalCost = std::max<int64_t>(saturatingAdd(m_totalCost - surface.cost, cost), 0);
    surface.cost = cost;
    surface.stamp = ++m_counter;
}

void AppliedSurfaceLedger::untrack(const Uuid& id)
{
    if (const auto found = m_costs.find(id); found != m_costs.end()) {
        // A total that once saturated may be less than the sum of the costs, so subtraction stops
        // at 0.
        m_totalCost = std::max<int64_t>(m_totalCost - found->second.cost, 0);
        m_costs.erase(found);
    }
    // Outside the branch because setApplied accepts a card that was never tracked.
    m_applied.erase(id);
}

void AppliedSurfaceLedger::setApplied(const Uuid& id, int64_t appliedKey, int64_t signature)
{
    m_applied[id] = Applied { appliedKey, signature };
}

std::optional<int64_t> AppliedSurfaceLedger::cost(const Uuid& id) const
{
    const auto found = m_costs.find(id);
    return found == m_costs.end() ? std::nullopt : std::optional(found->second.cost);
}

uint64_t AppliedSurfaceLedger::stamp(const Uuid& id) const
{
    const auto found = m_costs.find(id);
    // 0 means untracked, since the first stamp given is 1.
    return found == m_costs.end() ? 0 : found->second.stamp;
}

std::optional<int64_t> AppliedSurfaceLedger::appliedKey(const Uuid& id) const
{
    const auto found = m_applied.find(id);
    return found == m_applied.end() ? std::nullopt : std::optional(found->second.key);
}

std::optional<int64_t> AppliedSurfaceLedger::appliedSignature(const Uuid& id) const
{
    const auto found = m_applied.find(id);
    return found == m_applied.end() ? std::nullopt : std::optional(found->second.signature);
}

bool AppliedSurfaceLedger::fits(int64_t reserving) const
{
    return saturatingAdd(m_totalCost, std::max<int64_t>(reserving, 0)) <= m_budget;
}

std::vector<Uuid> AppliedSurfaceLedger::evictIfNeeded(int64_t reserving, const CardIdSet& protectedIds,
    const std::function<bool(const Uuid&)>& isOnScreen, const std::function<void(const Uuid&)>& dropSurface)
{
    std::vector<Uuid> evicted;
    if (fits(reserving))
        return evicted;

    // Copies, because untrack erases from `m_costs` during eviction.
    struct Candidate {
        Uuid id;
        bool onScreen;
        uint64_t stamp;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(m_costs.size());
    for (const auto& [id, surface] : m_costs) {
        if (!protectedIds.contains(id))
            candidates.push_back({ id, isOnScreen(id), surface.stamp });
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& lhs, const Candidate& rhs) {
        if (lhs.onScreen != rhs.onScreen)
            return !lhs.onScreen;
        return lhs.stamp < rhs.stamp;
    });
    for (const auto& candidate : candidates) {
        // Rechecked before each drop: budget 100, total 120, reserving 10 evicts a 25 (105), then
        // a 10 (95), and stops.
        if (fits(reserving))
            break;
        dropSurface(candidate.id);
        untrack(candidate.id);
        evicted.push_back(candidate.id);
    }
    return evicted;
}

} // namespace tolvin::desktop
