// FolderWatch over GIO's directory monitors (inotify on Linux): one monitor for the folder,
// one for ".tolvin" and one for each folder below that a snapshot walks, set when the watch
// starts. A folder made later is seen through its parent's event; its own contents show
// up at the next snapshot the parent's event causes.
#pragma once

#include "Model/Services/ProjectSync/FolderWatch.hpp"

#include <gio/gio.h>

#include <vector>

namespace tolvin::desktop {

class GioFolderWatch final : public FolderWatch {
public:
    GioFolderWatch() = default;
    ~GioFolderWatch() override;
    GioFolderWatch(const GioFolderWatch&) = delete;
    GioFolderWatch& operator=(const GioFolderWatch&) = delete;

    bool start(const std::filesystem::path& folder, Handler handler) override;
    void stop() override;

private:
    bool watch(const std::filesystem::path& folder);
    static void changed(GFileMonitor* monitor, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self);

    Handler m_handler;
    std::vector<GFileMonitor*> m_monitors;
};

} // namespace tolvin::desktop
