// The menu bar as plain data: menus of sections of items, each item naming the action it
// runs ("app.save", "win.toggle-focus-mode", "canvas.undo"), its Ctrl accelerator in GTK's
// notation and whether it is enabled. The UI layer turns it into a Gio::Menu and sets the
// actions' enabled states from it; GTK never asks whether an item is enabled as a menu
// opens, so the description is rebuilt whenever the state it reads changes (AppMenuModel).
#pragma once

#include "Model/Services/ProjectController/RecentProjects.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct AppMenuItem {
    std::string title;
    // Empty for a submenu or an entry that does nothing ("No Recent Projects").
    std::string action;
    // The action's string parameter (a recent project's path); none for a plain action.
    std::optional<std::string> target {};
    // GTK accelerator syntax ("<Control>n", "<Shift><Control>s"); empty for none.
    std::string accelerator {};
    bool isEnabled = true;
    // A submenu's entries, one section.
    std::vector<AppMenuItem> submenu {};

    bool operator==(const AppMenuItem&) const = default;
};

// Items between two separators.
using AppMenuSection = std::vector<AppMenuItem>;

struct AppMenu {
    std::string title;
    std::vector<AppMenuSection> sections;

    bool operator==(const AppMenu&) const = default;
};

// What the menus read from the application's long-lived objects.
struct AppMenuState {
    // In display order (ProjectController::recentProjectsSorted()).
    RecentProjectList recentProjects {};
    // The open project is one of the recent projects.
    bool hasCurrentRecentProject = false;
    // The update service runs an updater.
    bool isUpdaterAvailable = false;
    // The recording controller's command; without one it reads "Start App Recording…",
    // disabled.
    std::string recordingTitle = "Start App Recording…";
    bool canToggleRecording = false;
    // The guided onboarding can be restarted; its coordinator is created with this off.
    bool isGuidedSetupEnabled = false;

    bool operator==(const AppMenuState&) const = default;
};

struct AppMenuBar {
    AppMenuBar() = delete;

    // Action names; "app." ones live on the application, "win." and "window." ones on the
    // main window, "canvas." ones on the canvas (its undo history and clipboard).
    static constexpr std::string_view newProjectAction = "app.new-project";
    static constexpr std::string_view openAction = "app.open";
    static constexpr std::string_view openRecentAction = "app.open-recent";
    static constexpr std::string_view renameProjectAction = "app.rename-project";
    static constexpr std::string_view openQuicklyAction = "win.open-quickly";
    static constexpr std::string_view saveAction = "app.save";
    static constexpr std::string_view saveAsAction = "app.save-as";
    static constexpr std::string_view toggleRecordingAction = "app.toggle-recording";
    // GTK's own action of every window.
    static constexpr std::string_view closeAction = "window.close";
    static constexpr std::string_view quitAction = "app.quit";
    static constexpr std::string_view undoAction = "canvas.undo";
    static constexpr std::string_view redoAction = "canvas.redo";
    static constexpr std::string_view cutAction = "canvas.cut";
    static constexpr std::string_view copyAction = "canvas.copy";
    static constexpr std::string_view pasteAction = "canvas.paste";
    static constexpr std::string_view toggleProjectsSidebarAction = "win.toggle-projects-sidebar";
    static constexpr std::string_view toggleFocusModeAction = "win.toggle-focus-mode";
    static constexpr std::string_view toggleRightSidebarAction = "win.toggle-right-sidebar";
    static constexpr std::string_view guidedSetupAction = "app.guided-setup";
    static constexpr std::string_view setUpAgentsAction = "app.set-up-agents";
    static constexpr std::string_view checkForUpdatesAction = "app.check-for-updates";

    static constexpr std::string_view noRecentProjectsTitle = "No Recent Projects";

    // File, Edit, View, Window, Help.
    static std::vector<AppMenu> menus(const AppMenuState& state);

    // One line per item, indented by depth: title, then "-> action(target)", the
    // accelerator in brackets and "(disabled)"; sections apart by "---". For tests and
    // for reading the menus without a display.
    static std::string dump(const std::vector<AppMenu>& menus);

    // Where the plain actions are enabled, each once (a submenu's entries excluded): the
    // UI sets its actions from this.
    static std::vector<std::pair<std::string, bool>> actionStates(const std::vector<AppMenu>& menus);
};

} // namespace tolvin::desktop
