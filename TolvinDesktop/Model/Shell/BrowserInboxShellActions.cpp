/*
 * Moves inbox items from the store onto a board, drops them from the store, and steers the left
 * sidebar around a drag of inbox rows. The adding methods share one path: beginMaterialization
 * claims the items, the claimed records are placed here or through the project callback, and
 * finishMaterialization settles each claimed record by whether its id was placed. The claim is
 * kept in the store's item state, so a second request for the same item finds it taken. The drag
 * handlers are separate and pair up through one flag.
 */
#include "Model/Shell/BrowserInboxShellActions.hpp"

#include "Model/Kit/CanvasNotifications.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

// The spacing the several-items placement is asked for (it lays out a row of its own).
constexpr double diagonalOffset = 32;

} // namespace

BrowserInboxShellActions::BrowserInboxShellActions(AppShellModel& shell, CanvasViewModel& canvas, BrowserInboxStore& store,
    NotificationCenter& notifications, AddToProject addToProject)
    : m_shell(shell)
    , m_canvas(canvas)
    , m_store(store)
    , m_notifications(notifications)
    , m_addToProject(std::move(addToProject))
{
}

std::vector<BrowserInboxItemRecord> BrowserInboxShellActions::beginMaterialization(const std::vector<Uuid>& ids)
{
    const std::unordered_set<Uuid> wanted(ids.begin(), ids.end());
    std::vector<Uuid> eligible;
    // Ids are gathered before any item is marked, so the marking cannot disturb the walk over the
    // store's list. Unknown ids drop out and repeated ones collapse: asked for B, A, B with A
    // before B in the store, the result is A, B.
    for (const auto& item : m_store.items.get()) {
        if (wanted.contains(item.id) && item.previewState != BrowserInboxPreviewState::materializing)
            eligible.push_back(item.id);
    }
    std::vector<BrowserInboxItemRecord> started;
    for (const auto& id : eligible) {
        // The store may still decline an item; it is then left out, and callers must work from the
        // returned records, not from the ids they asked for.
        if (auto record = m_store.beginMaterialization(id))
            started.push_back(std::move(*record));
    }
    return started;
}

void BrowserInboxShellActions::finishMaterialization(const std::vector<BrowserInboxItemRecord>& started, const std::set<Uuid>& insertedInboxIDs)
{
    // Walks the claimed records, so an inserted id that was never claimed has no effect. A claimed
    // record that did not pass through here would stay materializing and be skipped by later adds.
    for (const auto& item : started) {
        if (insertedInboxIDs.contains(item.id))
            m_store.completeMaterialization(item.id);
        else
            m_store.restoreAfterMaterializationFailure(item.id);
    }
}

void BrowserInboxShellActions::addInboxItemToCanvas(const Uuid& id)
{
    // Through the same eligibility as several items: an item already materializing (the
    // second press of a double click) is not placed again.
    const auto started = beginMaterialization({ id });
    if (started.empty())
        return;
    const auto cardID = m_canvas.materializeBrowserInboxItem(started.front(), m_canvas.currentViewportCenter(), true, false, true);
    // No card id means the placement failed, and the empty set sends the item back to the inbox.
    finishMaterialization(started, cardID ? std::set<Uuid> { id } : std::set<Uuid> {});
}

void BrowserInboxShellActions::placeOnCanvas(const std::vector<BrowserInboxItemRecord>& started)
{
    const auto placed = m_canvas.materializeBrowserInboxItems(started, m_canvas.currentViewportCenter(), diagonalOffset);
    std::set<Uuid> inserted;
    // Only the inbox ids matter here; a started item missing from the result counts as not placed.
    for (const auto& [inboxID, cardID] : placed)
        inserted.insert(inboxID);
    finishMaterialization(started, inserted);
}

void BrowserInboxShellActions::addInboxItemsToCanvas(const std::vector<Uuid>& ids)
{
    const auto started = beginMaterialization(ids);
    if (!started.empty())
        placeOnCanvas(started);
}

void BrowserInboxShellActions::addInboxItemsToProject(const RecentProjectItem& project, const std::vector<Uuid>& ids)
{
    const auto started = beginMaterialization(ids);
    if (started.empty())
        return;
    if (project.path == m_canvas.projectURL().native()) {
        placeOnCanvas(started);
        return;
    }
    // Without a callback nothing is placed, so the claimed items all get their state back.
    finishMaterialization(started, m_addToProject ? m_addToProject(started, project) : std::set<Uuid> {});
}

void BrowserInboxShellActions::discardInboxItem(const Uuid& id)
{
    m_store.discard(id);
}

void BrowserInboxShellActions::discardInboxItems(const std::vector<Uuid>& ids)
{
    const std::unordered_set<Uuid> wanted(ids.begin(), ids.end());
    if (wanted.empty())
        return;
    const auto& items = m_store.items.get();
    // Both tests are needed: with A, B, C in the inbox, asking for A, B, X matches in number but
    // leaves C unwanted, so the ids are discarded singly.
    if (wanted.size() == items.size() && std::ranges::all_of(items, [&](const auto& item) { return wanted.contains(item.id); })) {
        m_store.discardAll();
        return;
    }
    for (const auto& id : ids)
        m_store.discard(id);
}

void BrowserInboxShellActions::handleInboxDragStarted(const std::vector<Uuid>& ids)
{
    if (ids.empty() || m_isInboxDragActive)
        return;
    // Set before the sidebar check, so that the end of the drag still hands focus back when
    // sidebars may not show.
    m_isInboxDragActive = true;
    if (!m_shell.canPresentSidebarContent())
        return;
    // A toggle, so it must run only while focus mode is on; otherwise it would switch the mode on.
    if (m_canvas.isFocusMode.get())
        m_canvas.toggleFocusMode();
    m_shell.isLeftSidebarOpen = true;
}

void BrowserInboxShellActions::handleInboxDragEnded(const std::vector<Uuid>&)
{
    if (!m_isInboxDragActive)
        return;
    m_isInboxDragActive = false;
    if (m_shell.canPresentSidebarContent())
        setSidebarMode(SidebarMode::inbox);
    m_notifications.post(CanvasNotifications::canvasReclaimFocus);
}

void BrowserInboxShellActions::openDropboxGroup(const ProjectDropboxGroup& group)
{
    setSidebarMode(SidebarMode::inbox);
    m_canvas.revealCard(group.groupID, std::nullopt, true, true);
}

void BrowserInboxShellActions::setSidebarMode(SidebarMode mode)
{
    if (m_shell.sidebarMode.get() != mode)
        m_shell.sidebarMode = mode;
}

} // namespace tolvin::desktop
