#include "Model/Services/ProjectSync/GioFolderWatch.hpp"

#include "Model/Services/ProjectSync/ProjectPackageMonitor.hpp"
#include "Platform/FolderWalk.hpp"
#include "Platform/InotifyProbe.hpp"

#include <cstring>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

GioFolderWatch::~GioFolderWatch()
{
    stop();
}

bool GioFolderWatch::start(const fs::path& folder, Handler handler)
{
    stop();
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return false;
    m_root = folder;
    m_handler = std::move(handler);
    std::vector<fs::path> folders { folder, folder / ".tolvin" };
    // Read by the entries' own types: a board's files, most of its entries, cost only their
    // names. Whether a folder is walked is decided by its path alone, and no folder below one
    // that is not walked is walked either.
    FolderWalk::forEachFolderBelow(folder, [&](const fs::path& below) {
        if (isWalked(below))
            folders.push_back(below);
    });
    const InotifyProbe probe;
    for (const auto& each : folders) {
        if (!fs::is_directory(each, error))
            continue;
        // GLib hides a watch the kernel refused; without it a board would never be told.
        if (!probe.watchAvailable(each) || !watch(each)) {
            stop();
            return false;
        }
    }
    return true;
}

bool GioFolderWatch::watch(const fs::path& folder)
{
    GFile* file = g_file_new_for_path(folder.c_str());
    GError* error = nullptr;
    GFileMonitor* monitor = g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
    g_object_unref(file);
    if (!monitor) {
        g_clear_error(&error);
        return false;
    }
    // GLib falls back to a polling monitor of its own when inotify is unavailable; ours
    // polls the whole folder instead.
    if (std::strcmp(G_OBJECT_TYPE_NAME(monitor), "GPollFileMonitor") == 0) {
        g_object_unref(monitor);
        return false;
    }
    g_signal_connect(monitor, "changed", G_CALLBACK(&GioFolderWatch::changed), this);
    m_monitors.push_back(monitor);
    return true;
}

bool GioFolderWatch::isWalked(const fs::path& folder) const
{
    const std::string relative = folder.lexically_relative(m_root).generic_string();
    return !relative.empty() && !relative.starts_with("..") && !ProjectPackageMonitor::isHiddenRelativePath(relative)
        && !ProjectPackageMonitor::shouldSkipDescendants(relative);
}

void GioFolderWatch::changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self)
{
    auto& watch = *static_cast<GioFolderWatch*>(self);
    // A folder made (or moved in) later is watched from now on; a watch that cannot be
    // set leaves its changes to the parent's events.
    GFile* arrived = event == G_FILE_MONITOR_EVENT_CREATED ? file : event == G_FILE_MONITOR_EVENT_MOVED_IN ? other : nullptr;
    if (arrived && g_file_query_file_type(arrived, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr) == G_FILE_TYPE_DIRECTORY) {
        if (char* path = g_file_get_path(arrived)) {
            if (watch.isWalked(path))
                watch.watch(path);
            g_free(path);
        }
    }
    std::vector<fs::path> paths;
    for (GFile* each : { file, other }) {
        if (!each)
            continue;
        if (char* path = g_file_get_path(each)) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    if (watch.m_handler)
        watch.m_handler(paths);
}

void GioFolderWatch::stop()
{
    for (GFileMonitor* monitor : m_monitors) {
        g_signal_handlers_disconnect_by_data(monitor, this);
        g_file_monitor_cancel(monitor);
        g_object_unref(monitor);
    }
    m_monitors.clear();
    m_handler = nullptr;
}

} // namespace tolvin::desktop
