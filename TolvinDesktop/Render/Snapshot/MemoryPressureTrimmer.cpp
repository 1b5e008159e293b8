/*
 * Ties the low-memory signal to the cache for as long as the trimmer lives. The static callback
 * gets the object back as a raw pointer and passes its cache and the level on to the stateless
 * `respond`.
 */
#include "Render/Snapshot/MemoryPressureTrimmer.hpp"

namespace tolvin::desktop {

MemoryPressureTrimmer::MemoryPressureTrimmer(SnapshotCache& cache) : m_cache(cache)
{
    m_monitor = g_memory_monitor_dup_default();
    if (m_monitor)
        m_handler = g_signal_connect(m_monitor, "low-memory-warning", G_CALLBACK(&MemoryPressureTrimmer::onWarning), this);
}

MemoryPressureTrimmer::~MemoryPressureTrimmer()
{
    if (!m_monitor)
        return;
    // Comes before the unref: the default monitor is shared and can outlive this object, whose raw
    // pointer the handler holds.
    if (m_handler)
        g_signal_handler_disconnect(m_monitor, m_handler);
    g_object_unref(m_monitor);
}

void MemoryPressureTrimmer::respond(SnapshotCache& cache, GMemoryMonitorWarningLevel level)
{
    if (level >= G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL) {
        cache.removeAll();
        return;
    }
    // Half of what is held now, not of the limit: 300 MB in use is trimmed to 150 MB.
    cache.trim(cache.totalCost() / 2);
}

void MemoryPressureTrimmer::onWarning(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self)
{
    respond(static_cast<MemoryPressureTrimmer*>(self)->m_cache, level);
}

} // namespace tolvin::desktop
