// The bitmaps set as layer contents ("applied surfaces"): each card's byte cost and access
// stamp, the running total, and the applied-image key and signature of what its layer
// shows. Eviction keeps total + reserved bytes within the budget (a setting): off-screen
// surfaces first, then least recently tracked, one whole surface at a time, never a
// protected card. The ledger decides; the caller's callback drops the layer contents.
#pragma once

#include "Model/Document/CardIdHash.hpp"

#include "Platform/Uuid.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class AppliedSurfaceLedger {
public:
    static constexpr int64_t defaultBudget = int64_t(768) << 20;

    explicit AppliedSurfaceLedger(int64_t budget = defaultBudget) : m_budget(budget) { }

    int64_t budget() const { return m_budget; }
    void setBudget(int64_t budget) { m_budget = budget; }

    // Records the surface now on the card's layer: replaces its cost (the total moves by
    // the difference) and makes it the most recently used. A negative cost counts as 0.
    void track(const Uuid& id, int64_t cost);
    // Forgets the card's surface, its applied key and signature.
    void untrack(const Uuid& id);
    void setApplied(const Uuid& id, int64_t appliedKey, int64_t signature);
    // Forgets only the applied key and signature, so the next ensure applies again.
    void forgetApplied(const Uuid& id) { m_applied.erase(id); }

    std::optional<int64_t> cost(const Uuid& id) const;
    uint64_t stamp(const Uuid& id) const;
    std::optional<int64_t> appliedKey(const Uuid& id) const;
    std::optional<int64_t> appliedSignature(const Uuid& id) const;
    int64_t totalCost() const { return m_totalCost; }
    size_t count() const { return m_costs.size(); }

    // Whether total + reserving is within the budget.
    bool fits(int64_t reserving) const;

    // Evicts until total + reserving fits (or nothing evictable is left): candidates are
    // the tracked cards not in `protectedIds`, off-screen before on-screen, smaller stamp
    // first. For each, `dropSurface` clears the layer, then the card is untracked. Returns
    // the evicted ids in order.
    std::vector<Uuid> evictIfNeeded(int64_t reserving, const CardIdSet& protectedIds,
        const std::function<bool(const Uuid&)>& isOnScreen, const std::function<void(const Uuid&)>& dropSurface);

private:
    struct Applied {
        int64_t key;
        int64_t signature;
    };
    struct Surface {
        int64_t cost;
        uint64_t stamp;
    };

    int64_t m_budget;
    CardIdMap<Surface> m_costs;
    CardIdMap<Applied> m_applied;
    int64_t m_totalCost = 0;
    uint64_t m_counter = 0;
};

} // namespace tolvin::desktop
