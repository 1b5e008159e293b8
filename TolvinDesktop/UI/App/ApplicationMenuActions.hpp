// The menu bar on screen: the Gio::Menu made from the menus' description, the
// application's "app." actions and the main window's "win." ones, their Ctrl
// accelerators, and the enabled states, set again from the description after every
// change (GTK never asks whether an item is enabled as a menu opens). Handlers are thin:
// they call the project controller, the board or the shell's notifications.
#pragma once

#include "Model/Services/AppUpdateService.hpp"
#include "Model/Services/ProjectController/ProjectController.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingController.hpp"
#include "Model/Shell/AppMenuModel.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>

namespace tolvin::desktop {

class ApplicationMenuActions {
public:
    struct Services {
        ProjectController& projects;
        AppUpdateService& updates;
        NotificationCenter& notificationCenter;
        TaskScheduler& scheduler;
        Executor& mainExecutor;
        // "Start App Recording…"; none leaves the item disabled. Outlives the actions.
        ScreenRecordingController* recording = nullptr;
        // The card search "win.open-quickly" shows and hides; none: no such action.
        OpenQuicklyViewModel* openQuickly = nullptr;
    };

    ApplicationMenuActions(Gtk::Application& application, Services services);
    ~ApplicationMenuActions();
    ApplicationMenuActions(const ApplicationMenuActions&) = delete;
    ApplicationMenuActions& operator=(const ApplicationMenuActions&) = delete;

    // The window's own commands (the sidebars, focus mode, the card search).
    void installWindowActions(Gtk::ApplicationWindow& window);

    const AppMenuModel& model() const { return m_model; }
    void setGuidedSetupEnabled(bool enabled) { m_model.setGuidedSetupEnabled(enabled); }
    static Glib::RefPtr<Gio::Menu> makeMenu(const std::vector<AppMenu>& menus);

private:
    void apply();

    Gtk::Application& m_application;
    Services m_services;
    AppMenuModel m_model;
    Connection m_menusChanged;
    std::vector<Glib::RefPtr<Gio::SimpleAction>> m_actions;
};

} // namespace tolvin::desktop
