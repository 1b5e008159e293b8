// Spreads snapshot renders over turns of the main loop: at most `maxRendersPerTick` jobs
// a turn, at most one waiting job per card. A newer job for a waiting card replaces the
// older one in its place in line; the older one never runs.
#pragma once

#include "Model/Document/CardIdHash.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Uuid.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace tolvin::desktop {

class SnapshotRenderQueue {
public:
    using Job = std::function<void()>;

    // Turns are posted to `executor`, which must outlive the queue; a turn posted before
    // the queue ends does nothing.
    SnapshotRenderQueue(Executor& executor, int maxRendersPerTick = 1);
    ~SnapshotRenderQueue();
    SnapshotRenderQueue(const SnapshotRenderQueue&) = delete;
    SnapshotRenderQueue& operator=(const SnapshotRenderQueue&) = delete;

    void enqueue(const Uuid& id, Job job);
    // Drops every waiting job; a turn already posted finds nothing (or what came later).
    void cancelAll();

    size_t pendingCount() const { return m_pending.size(); }
    bool isPending(const Uuid& id) const { return m_pendingIds.contains(id); }

private:
    void schedulePump();
    void pump();

    Executor& m_executor;
    int m_maxRendersPerTick;
    std::deque<std::pair<Uuid, Job>> m_pending;
    CardIdSet m_pendingIds;
    bool m_scheduled = false;
    // Posted turns hold this weakly.
    std::shared_ptr<SnapshotRenderQueue*> m_self;
};

} // namespace tolvin::desktop
