#include "Render/Snapshot/SnapshotRenderQueue.hpp"

#include <algorithm>
#include <vector>

namespace tolvin::desktop {

SnapshotRenderQueue::SnapshotRenderQueue(Executor& executor, int maxRendersPerTick)
    : m_executor(executor)
    , m_maxRendersPerTick(std::max(maxRendersPerTick, 1))
    , m_self(std::make_shared<SnapshotRenderQueue*>(this))
{
}

SnapshotRenderQueue::~SnapshotRenderQueue() = default;

void SnapshotRenderQueue::enqueue(const Uuid& id, Job job)
{
    if (m_pendingIds.contains(id)) {
        const auto waiting = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto& entry) { return entry.first == id; });
        if (waiting != m_pending.end()) {
            waiting->second = std::move(job);
            return;
        }
    }
    m_pendingIds.insert(id);
    m_pending.emplace_back(id, std::move(job));
    schedulePump();
}

void SnapshotRenderQueue::cancelAll()
{
    m_pending.clear();
    m_pendingIds.clear();
    m_scheduled = false;
}

void SnapshotRenderQueue::schedulePump()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    m_executor.post([weak = std::weak_ptr(m_self)] {
        // The lock is released before pumping, so that a job ending the queue expires it.
        SnapshotRenderQueue* queue = nullptr;
        if (const auto self = weak.lock())
            queue = *self;
        if (queue)
            queue->pump();
    });
}

void SnapshotRenderQueue::pump()
{
    m_scheduled = false;
    if (m_pending.empty())
        return;
    // Taken off the line before any runs, so a job may enqueue again (its own card too).
    std::vector<std::pair<Uuid, Job>> jobs;
    while (!m_pending.empty() && jobs.size() < size_t(m_maxRendersPerTick)) {
        jobs.push_back(std::move(m_pending.front()));
        m_pending.pop_front();
    }
    // A job may end the queue's owner, and the queue with it.
    const auto alive = std::weak_ptr(m_self);
    for (auto& [id, job] : jobs) {
        if (alive.expired())
            return;
        m_pendingIds.erase(id);
        job();
    }
    if (!alive.expired() && !m_pending.empty())
        schedulePump();
}

} // namespace tolvin::desktop
