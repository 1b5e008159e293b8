// Tells its owner that something below a folder may have changed. The application's is
// GioFolderWatch (GIO's file monitor, inotify); tests give a fake that fires on demand
// and can refuse to start as a host out of watches does.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class FolderWatch {
public:
    using Handler = std::function<void(const std::vector<std::filesystem::path>& paths)>;

    virtual ~FolderWatch() = default;
    // Starts watching `folder` and what lies below it; `handler` gets absolute paths on the
    // main loop. False when no watch can be set (folder missing, no inotify, watches used
    // up): the owner polls instead.
    virtual bool start(const std::filesystem::path& folder, Handler handler) = 0;
    // Nothing reaches the handler afterwards.
    virtual void stop() = 0;
};

using FolderWatchFactory = std::function<std::unique_ptr<FolderWatch>()>;

} // namespace tolvin::desktop
