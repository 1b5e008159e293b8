#include "Model/Services/ProjectSync/GioFolderWatch.hpp"

#include "Model/Services/ProjectSync/ProjectPackageMonitor.hpp"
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
    m_handler = std::move(handler);
    std::vector<fs::path> folders { folder, folder / ".tolvin" };
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
        !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_directory(error) || it->is_symlink(error))
            continue;
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        if (ProjectPackageMonitor::isHiddenRelativePath(relative) || ProjectPackageMonitor::shouldSkipDescendants(relative)) {
            it.disable_recursion_pending();
            continue;
        }
        folders.push_back(it->path());
    }
    for (const auto& each : folders) {
        if (!fs::is_directory(each, error))
            continue;
        // GLib hides a watch the kernel refused; without it a board would never be told.
        if (!InotifyProbe::watchAvailable(each) || !watch(each)) {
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

void GioFolderWatch::changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent, gpointer self)
{
    auto& watch = *static_cast<GioFolderWatch*>(self);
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
