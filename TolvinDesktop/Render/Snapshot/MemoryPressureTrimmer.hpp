// Trims the snapshot cache when the system reports memory pressure (GLib's memory
// monitor): a low warning halves the cache's budget in use, a critical one empties it.
#pragma once

#include "Render/Snapshot/SnapshotCache.hpp"

#include <gio/gio.h>

namespace tolvin::desktop {

class MemoryPressureTrimmer {
public:
    // Listens to the default monitor of the thread-default main context; `cache` must
    // outlive the trimmer.
    explicit MemoryPressureTrimmer(SnapshotCache& cache);
    ~MemoryPressureTrimmer();
    MemoryPressureTrimmer(const MemoryPressureTrimmer&) = delete;
    MemoryPressureTrimmer& operator=(const MemoryPressureTrimmer&) = delete;

    // What a warning of `level` does to the cache.
    static void respond(SnapshotCache& cache, GMemoryMonitorWarningLevel level);

private:
    static void onWarning(GMemoryMonitor* monitor, GMemoryMonitorWarningLevel level, gpointer self);

    SnapshotCache& m_cache;
    GMemoryMonitor* m_monitor = nullptr;
    gulong m_handler = 0;
};

} // namespace tolvin::desktop
