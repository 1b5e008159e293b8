/*
 * Decides what the window's shell shows: the two side columns, the title and the navigation
 * action. A restore reads the view model's preferences into the open flags; toggles and setters
 * change the flags and write the preferences back. The setters store nothing until a first restore
 * has run, through appear() or a project change. Posted work runs on the main executor and reaches
 * the model through a shared pointer that the destructor empties.
 */
#include "Model/Shell/AppShellModel.hpp"

#include "Model/Kit/CanvasNotifications.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

AppShellModel::AppShellModel(CanvasViewModel& viewModel, NotificationCenter& notificationCenter, Executor* mainExecutor)
    : m_viewModel(viewModel)
    , m_mainExecutor(mainExecutor ? *mainExecutor : Executor::main())
{
    m_connections.push_back(notificationCenter.addObserver(CanvasNotifications::appShellToggleProjectsSidebar, nullptr,
        [this](const Notification&) { toggleLeftSidebar(); }));
    m_connections.push_back(notificationCenter.addObserver(CanvasNotifications::appShellToggleRightSidebar, nullptr,
        [this](const Notification&) { toggleRightSidebar(); }));
    m_connections.push_back(m_viewModel.objectWillChange.connect([this] { objectWillChange.emit(); }));
    // Published values announce before they store: act once the new value stands.
    std::weak_ptr<AppShellModel*> self = m_self;
    // Posts a member call and looks the model up only when the task runs, so a model destroyed in
    // between makes it a no-op.
    auto later = [this, self](void (AppShellModel::*action)()) {
        m_mainExecutor.post([self, action] {
            if (const auto alive = self.lock(); alive && *alive)
                ((*alive)->*action)();
        });
    };
    m_connections.push_back(m_viewModel.projectId.publisher.connect([later](const std::string&) { later(&AppShellModel::projectDidChange); }));
    // Acts at once because the new chat arrives as the argument. An absent preference does not
    // equal true, so only a stored yes opens the column; the preference itself is left as it is.
    m_connections.push_back(m_viewModel.activeChatCardId.publisher.connect([this](const std::optional<Uuid>& chat) {
        if (chat && canPresentSidebarContent() && m_viewModel.chatSidebarOpenPreference() == true)
            isRightSidebarOpen = true;
    }));
}

AppShellModel::~AppShellModel()
{
    *m_self = nullptr;
}

// Before the first restore the flags do not yet reflect the preferences, and during onboarding
// they are forced shut; storing either would overwrite the user's choice.
bool AppShellModel::shouldPersistSidebarVisibilityChanges() const
{
    return m_hasRestoredSidebarVisibility && canPresentSidebarContent() && !isOnboardingPhaseActive.get();
}

std::string AppShellModel::currentWorkspaceTitle() const
{
    if (const auto folderId = m_viewModel.currentFolderId.get()) {
        if (const CanvasCard* folder = m_viewModel.card(*folderId)) {
            const std::string title = unicode::trimmingWhitespace(folder->card.title);
            return title.empty() ? "Folder" : title;
        }
    }
    const auto& url = m_viewModel.projectURL();
    // A path ending in a slash has an empty filename, so its parent's is taken: "/work/Plan.v2/"
    // gives "Plan.v2" and, without the extension, "Plan".
    const std::string name = (url.filename().empty() ? url.parent_path().filename() : url.filename()).stem().string();
    return name.empty() ? "Board" : name;
}

std::string AppShellModel::windowTitle() const
{
    return isOnboardingPhaseActive.get() ? " " : currentWorkspaceTitle();
}

// Fullscreen goes before the folder: with a card fullscreen inside a folder, the first action
// leaves fullscreen and the next one goes up a level.
AppShellModel::NavigationAction AppShellModel::navigationAction() const
{
    if (isOnboardingPhaseActive.get())
        return NavigationAction::none;
    if (m_viewModel.fullscreenCardId.get())
        return NavigationAction::exitFullscreen;
    if (m_viewModel.currentFolderId.get())
        return NavigationAction::goUpOneLevel;
    return NavigationAction::none;
}

void AppShellModel::performNavigationAction()
{
    switch (navigationAction()) {
    case NavigationAction::exitFullscreen:
        m_viewModel.fullscreenCardId = std::nullopt;
        break;
    // This case is chosen only while currentFolderId is set, so the id can be dereferenced here.
    case NavigationAction::goUpOneLevel: {
        // One level up: the folder's own parent, else the board root.
        const CanvasCard* folder = m_viewModel.card(*m_viewModel.currentFolderId.get());
        m_viewModel.currentFolderId = folder ? folder->parentID : std::nullopt;
        break;
    }
    case NavigationAction::none:
        break;
    }
}

void AppShellModel::appear()
{
    restoreSidebarVisibilityFromPreferences();
}

void AppShellModel::projectDidChange()
{
    // A width still waiting was scheduled before the change; committed later, it would be set
    // while the new project is open.
    m_pendingWidthCommit.cancel();
    m_hasPendingWidthCommit = false;
    restoreSidebarVisibilityFromPreferences();
}

void AppShellModel::restoreSidebarVisibilityFromPreferences()
{
    // Onboarding shuts both columns without touching the preferences, so a later restore brings
    // the stored choices back.
    if (isOnboardingPhaseActive.get()) {
        isLeftSidebarOpen = false;
        isRightSidebarOpen = false;
    } else {
        isLeftSidebarOpen = m_viewModel.leftSidebarOpenPreference().value_or(false);
        isRightSidebarOpen = m_viewModel.chatSidebarOpenPreference().value_or(false);
        ensureActiveChatForVisibleRightSidebar();
    }
    // Set last: a setter called while the first restore assigns the flags does not store anything.
    m_hasRestoredSidebarVisibility = true;
}

void AppShellModel::ensureActiveChatForVisibleRightSidebar()
{
    if (!canPresentSidebarContent() || !isRightSidebarOpen.get() || m_viewModel.activeChatCardId.get())
        return;
    // Nothing of a board is edited before it has loaded; the board's arrival opens the
    // column's chat then.
    if (m_viewModel.isBoardLoading.get())
        return;
    // A board without chats gets a hidden one, so that the column always has a chat to
    // type into.
    const auto latest = m_viewModel.latestChatCardId(true);
    m_viewModel.openChat(latest ? *latest : m_viewModel.ensureHiddenSidebarChatCard(m_viewModel.currentViewportCenter()), false);
}

void AppShellModel::toggleLeftSidebar()
{
    if (!canPresentSidebarContent())
        return;
    const bool open = !isLeftSidebarOpen.get();
    isLeftSidebarOpen = open;
    m_viewModel.setLeftSidebarOpenPreference(open);
}

void AppShellModel::toggleRightSidebar()
{
    if (!canPresentSidebarContent())
        return;
    if (!m_viewModel.activeChatCardId.get()) {
        // The board's chat opens in the column, which shows (the column is not flipped).
        if (const auto chat = m_viewModel.latestChatCardId(false)) {
            m_viewModel.openChat(*chat, false);
            revealRightSidebarForActiveChat();
            return;
        }
    }
    // The flag is set before ensureActiveChatForVisibleRightSidebar runs, since that returns at
    // once while the column counts as closed.
    const bool open = !isRightSidebarOpen.get();
    isRightSidebarOpen = open;
    m_viewModel.setChatSidebarOpenPreference(open);
    if (open)
        ensureActiveChatForVisibleRightSidebar();
}

void AppShellModel::setLeftColumnVisible(bool show)
{
    // A request to show is ignored until the preferences have been read; one to hide goes through
    // but is not stored.
    if (show && !m_hasRestoredSidebarVisibility)
        return;
    if (isOnboardingPhaseActive.get()) {
        isLeftSidebarOpen = false;
        return;
    }
    isLeftSidebarOpen = show;
    if (shouldPersistSidebarVisibilityChanges())
        m_viewModel.setLeftSidebarOpenPreference(show);
}

void AppShellModel::setRightInspectorPresented(bool show)
{
    // Shut without storing, so the preference keeps its value for when the column can show again.
    if (!canPresentSidebarContent()) {
        isRightSidebarOpen = false;
        return;
    }
    if (show && !m_hasRestoredSidebarVisibility)
        return;
    isRightSidebarOpen = show;
    if (shouldPersistSidebarVisibilityChanges())
        m_viewModel.setChatSidebarOpenPreference(show);
    if (show)
        ensureActiveChatForVisibleRightSidebar();
}

// Writes the preference without asking shouldPersistSidebarVisibilityChanges. In focus mode
// neither flag nor preference changes here, although toggleRightSidebar has already opened the
// chat by then.
void AppShellModel::revealRightSidebarForActiveChat()
{
    if (!canPresentSidebarContent() || m_viewModel.isFocusMode.get())
        return;
    isRightSidebarOpen = true;
    m_viewModel.setChatSidebarOpenPreference(true);
}

void AppShellModel::scheduleRightColumnWidth(double width)
{
    // Too small a width is ignored, and a commit already waiting stays in place.
    if (width < rightColumnMinimumWidth)
        return;
    // The column never shows wider than its maximum.
    width = std::min(width, rightColumnMaximumWidth);
    std::weak_ptr<AppShellModel*> self = m_self;
    m_hasPendingWidthCommit = true;
    m_pendingWidthCommit = m_mainExecutor.postDelayed(rightColumnWidthCommitDelay, [self, width] {
        if (const auto alive = self.lock(); alive && *alive) {
            (*alive)->m_hasPendingWidthCommit = false;
            (*alive)->commitRightColumnWidth(width);
        }
    });
}

void AppShellModel::commitRightColumnWidth(double width)
{
    // Differences up to 0.5 are dropped: with 320 stored, 320.5 changes nothing and 321 is set,
    // provided they reach the minimum.
    if (width < rightColumnMinimumWidth || std::abs(m_viewModel.chatSidebarWidth() - width) <= 0.5)
        return;
    m_viewModel.setChatSidebarWidth(width);
}

} // namespace tolvin::desktop
