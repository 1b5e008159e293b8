/*
 * Keeps the centre and zoom of the view for each folder and decides which centre applies when
 * several are known. Both maps use the key from folderKey, so the root level has an entry like any
 * folder. The save methods ignore tiny changes and otherwise update the map and schedule a project
 * save. The lookups return nothing for a folder without an entry.
 */
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

std::string CanvasViewModel::folderKey(const std::optional<Uuid>& folderId)
{
    return folderId ? folderId->uppercaseString() : std::string(rootFolderKey);
}

Point CanvasViewModel::currentViewportCenter() const
{
    // A live centre equal to the default point counts as not set. The saved centre comes next,
    // then the folder's stored one, then the middle of the canvas.
    if (liveViewportCenter != Point {})
        return liveViewportCenter;
    if (savedViewportCenter)
        return *savedViewportCenter;
    if (const auto stored = viewportCenterForCurrentFolder())
        return *stored;
    return canvasCenter;
}

void CanvasViewModel::saveViewportPosition(Point center)
{
    const Point previous = savedViewportCenter.value_or(center);
    if (std::hypot(center.x - previous.x, center.y - previous.y) <= 0.5)
        return;
    savedViewportCenter = center;
    viewportCentersByFolder[folderKey(currentFolderId.get())] = center;
    scheduleSaveProject();
}

double CanvasViewModel::clampedZoom(double zoom)
{
    // Must come first: comparisons with NaN are false, so it would pass through both limits below.
    if (std::isnan(zoom))
        return defaultZoom;
    return zoom <= minZoom ? minZoom : std::min(zoom, maxZoom);
}

void CanvasViewModel::setZoom(double zoom)
{
    // A zoom that is no number is neither shown nor stored.
    if (std::isnan(zoom))
        return;
    const double clamped = clampedZoom(zoom);
    // Skips assignments that make no visible difference. Saving is still called and applies its
    // own, coarser threshold of 0.001.
    if (std::abs(clamped - zoomLevel.get()) > 0.0001)
        zoomLevel = clamped;
    saveZoomLevel(clamped);
}

void CanvasViewModel::saveZoomLevel(double zoom)
{
    const double clamped = clampedZoom(zoom);
    const std::string key = folderKey(currentFolderId.get());
    const auto found = zoomLevelsByFolder.find(key);
    const double previous = found == zoomLevelsByFolder.end() ? clamped : found->second;
    if (std::abs(previous - clamped) <= 0.001)
        return;
    zoomLevelsByFolder[key] = clamped;
    scheduleSaveProject();
}

void CanvasViewModel::savePositionForFolder(const std::optional<Uuid>& folderId, Point center)
{
    // Writes the map only; unlike saveViewportPosition, no project save is scheduled here.
    viewportCentersByFolder[folderKey(folderId)] = center;
}

std::optional<Point> CanvasViewModel::viewportCenterForCurrentFolder() const
{
    const auto found = viewportCentersByFolder.find(folderKey(currentFolderId.get()));
    return found == viewportCentersByFolder.end() ? std::nullopt : std::optional(found->second);
}

std::optional<double> CanvasViewModel::zoomLevelForCurrentFolder() const
{
    const auto found = zoomLevelsByFolder.find(folderKey(currentFolderId.get()));
    return found == zoomLevelsByFolder.end() ? std::nullopt : std::optional(found->second);
}

} // namespace tolvin::desktop
