// What the shell does for the left sidebar's inbox: adding items to the open board or to
// another recent project, discarding, a drag of inbox rows, opening a dropbox group.
// Adding is two-phase: the items are marked materializing in the store, placed, then
// either removed from the inbox (placed) or given back their former state (not placed).
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Services/BrowserInbox/BrowserInboxStore.hpp"
#include "Model/Services/BrowserInbox/ProjectDropboxGroup.hpp"
#include "Model/Services/ProjectController/RecentProjects.hpp"
#include "Model/Shell/AppShellModel.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Uuid.hpp"

#include <functional>
#include <set>
#include <vector>

namespace tolvin::desktop {

class BrowserInboxShellActions {
public:
    // Places items on another project's board and saves it: the ids that were placed.
    using AddToProject = std::function<std::set<Uuid>(const std::vector<BrowserInboxItemRecord>&, const RecentProjectItem&)>;

    // Everything outlives the actions.
    BrowserInboxShellActions(AppShellModel& shell, CanvasViewModel& canvas, BrowserInboxStore& store, NotificationCenter& notifications,
        AddToProject addToProject);

    // The items of the store, in the store's order, whose ids are asked for and that are
    // not being placed already, marked materializing.
    std::vector<BrowserInboxItemRecord> beginMaterialization(const std::vector<Uuid>& ids);
    // Placed items leave the inbox; the others get their state back.
    void finishMaterialization(const std::vector<BrowserInboxItemRecord>& started, const std::set<Uuid>& insertedInboxIDs);

    // At the viewport's centre, selected. An item already being placed is skipped (a
    // double click places it once).
    void addInboxItemToCanvas(const Uuid& id);
    // In a row around the viewport's centre.
    void addInboxItemsToCanvas(const std::vector<Uuid>& ids);
    // The open board's own folder (same path text) is the canvas.
    void addInboxItemsToProject(const RecentProjectItem& project, const std::vector<Uuid>& ids);

    void discardInboxItem(const Uuid& id);
    // Every item of the inbox at once is one "discard all".
    void discardInboxItems(const std::vector<Uuid>& ids);

    // A drag of inbox rows: leaves focus mode and opens the left sidebar so that the board
    // shows; its end shows the inbox page and gives the canvas the keyboard back.
    void handleInboxDragStarted(const std::vector<Uuid>& ids);
    void handleInboxDragEnded(const std::vector<Uuid>& ids);
    bool isInboxDragActive() const { return m_isInboxDragActive; }

    void openDropboxGroup(const ProjectDropboxGroup& group);
    void setSidebarMode(SidebarMode mode);

private:
    void placeOnCanvas(const std::vector<BrowserInboxItemRecord>& started);

    AppShellModel& m_shell;
    CanvasViewModel& m_canvas;
    BrowserInboxStore& m_store;
    NotificationCenter& m_notifications;
    AddToProject m_addToProject;
    bool m_isInboxDragActive = false;
};

} // namespace tolvin::desktop
