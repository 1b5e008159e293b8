/*
 * Builds the menu bar as data from one state value and derives two things from the result: a text
 * dump and a list of action states. Nothing is kept between calls, so a changed state means
 * building the menus again and reading the action states from the new ones. The enabled flag is
 * decided while building and only copied into the list, so the two agree when they come from the
 * same menus.
 */
#include "Model/Shell/AppMenuBar.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Leaves the target empty, which is what lets actionStates report the action. A caller that passes
// isEnabled but wants no shortcut has to give {} for the accelerator.
AppMenuItem command(std::string title, std::string_view action, std::string accelerator = {}, bool isEnabled = true)
{
    return AppMenuItem { .title = std::move(title), .action = std::string(action), .accelerator = std::move(accelerator), .isEnabled = isEnabled };
}

// The submenu's own entry has no action, which keeps it out of actionStates. Without projects it
// holds one disabled line instead of being empty.
AppMenuItem openRecentSubmenu(const RecentProjectList& projects)
{
    AppMenuItem submenu { .title = "Open Recent" };
    if (projects.empty()) {
        submenu.submenu.push_back(AppMenuItem { .title = std::string(AppMenuBar::noRecentProjectsTitle), .isEnabled = false });
        return submenu;
    }
    for (const RecentProjectItem& project : projects) {
        // Each entry runs the same action; the project's id, passed as the target, tells them
        // apart.
        submenu.submenu.push_back(AppMenuItem {
            .title = project.displayName, .action = std::string(AppMenuBar::openRecentAction), .target = project.id });
    }
    return submenu;
}

// Writes the item, then its submenu one level deeper. At depth 1, with no current recent project,
// the rename entry reads "  Rename Project… -> app.rename-project (disabled)"; a recent project at
// depth 2 is indented by four spaces.
void dumpItem(std::string& out, const AppMenuItem& item, int depth)
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += item.title;
    if (!item.action.empty()) {
        out += " -> " + item.action;
        if (item.target)
            out += "(" + *item.target + ")";
    }
    if (!item.accelerator.empty())
        out += " [" + item.accelerator + "]";
    if (!item.isEnabled)
        out += " (disabled)";
    out += '\n';
    for (const AppMenuItem& child : item.submenu)
        dumpItem(out, child, depth + 1);
}

} // namespace

std::vector<AppMenu> AppMenuBar::menus(const AppMenuState& state)
{
    AppMenu file { .title = "File" };
    file.sections.push_back({
        command("New Project", newProjectAction, "<Control>n"),
        command("Open…", openAction, "<Control>o"),
        openRecentSubmenu(state.recentProjects),
        command("Rename Project…", renameProjectAction, {}, state.hasCurrentRecentProject),
    });
    // Three full stops in both search titles: they are written so.
    file.sections.push_back({
        command("Search...", openQuicklyAction, "<Control>f"),
        command("Search in Board...", openQuicklyAction, "<Shift><Control>f"),
    });
    file.sections.push_back({
        command("Save", saveAction, "<Control>s"),
        command("Save As…", saveAsAction, "<Shift><Control>s"),
    });
    // Only the title and the enabled flag follow the recording state; action and shortcut stay the
    // same.
    file.sections.push_back({ command(state.recordingTitle, toggleRecordingAction, "<Shift><Control>r", state.canToggleRecording) });
    // Where GNOME applications keep them: closing the one window ends the application too.
    file.sections.push_back({ command("Close", closeAction, "<Control>w"), command("Quit", quitAction, "<Control>q") });

    // The canvas's keys expect an Edit menu; its actions belong to the canvas.
    AppMenu edit { .title = "Edit" };
    edit.sections.push_back({ command("Undo", undoAction, "<Control>z"), command("Redo", redoAction, "<Shift><Control>z") });
    edit.sections.push_back({
        command("Cut", cutAction, "<Control>x"),
        command("Copy", copyAction, "<Control>c"),
        command("Paste", pasteAction, "<Control>v"),
    });

    AppMenu view { .title = "View" };
    view.sections.push_back({
        command("Projects Sidebar", toggleProjectsSidebarAction, "<Control>1"),
        command("Focus Mode", toggleFocusModeAction, "<Control>2"),
        command("Right Sidebar", toggleRightSidebarAction, "<Control>3"),
    });

    AppMenu window { .title = "Window" };
    window.sections.push_back({
        command("Guided Setup", guidedSetupAction, {}, state.isGuidedSetupEnabled),
        command("Set Up Agents…", setUpAgentsAction),
    });

    // No application menu here: the update check sits under Help.
    AppMenu help { .title = "Help" };
    help.sections.push_back({ command("Check for Updates…", checkForUpdatesAction, {}, state.isUpdaterAvailable) });

    return { std::move(file), std::move(edit), std::move(view), std::move(window), std::move(help) };
}

std::string AppMenuBar::dump(const std::vector<AppMenu>& menus)
{
    std::string out;
    for (const AppMenu& menu : menus) {
        out += menu.title + '\n';
        for (size_t index = 0; index < menu.sections.size(); ++index) {
            // The separator goes before each section but the first: the five sections of File give
            // four separators.
            if (index > 0)
                out += "  ---\n";
            for (const AppMenuItem& item : menu.sections[index])
                dumpItem(out, item, 1);
        }
    }
    return out;
}

std::vector<std::pair<std::string, bool>> AppMenuBar::actionStates(const std::vector<AppMenu>& menus)
{
    std::vector<std::pair<std::string, bool>> states;
    for (const AppMenu& menu : menus) {
        for (const AppMenuSection& section : menu.sections) {
            for (const AppMenuItem& item : section) {
                // The dot matters: "window.close" starts with "win" but not with "win.", so it is
                // left out, as are the "canvas." actions.
                const bool owned = item.action.starts_with("app.") || item.action.starts_with("win.");
                if (!owned || item.target)
                    continue;
                // Both search entries name "win.open-quickly"; the first one met decides the state
                // and the second adds nothing.
                const bool seen = std::any_of(states.begin(), states.end(), [&](const auto& state) { return state.first == item.action; });
                if (!seen)
                    states.emplace_back(item.action, item.isEnabled);
            }
        }
    }
    return states;
}

} // namespace tolvin::desktop
