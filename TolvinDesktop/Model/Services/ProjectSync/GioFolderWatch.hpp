// FolderWatch over GIO's directory monitors (inotify on Linux): one monitor for the folder,
// one for ".tolvin" and one for each folder below that a snapshot walks, set when the watch
// starts and for each such folder created or moved in later.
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
    // Whether a snapshot walks `folder` (hidden folders and most resource folders it skips).
    bool isWalked(const std::filesystem::path& folder) const;
    static void changed(GFileMonitor* monitor, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self);

    std::filesystem::path m_root;
    Handler m_handler;
    std::vector<GFileMonitor*> m_monitors;
};

} // namespace tolvin::desktop
