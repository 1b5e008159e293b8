/*
 * Turns the menu description held by the model into live GTK state: actions, keyboard shortcuts
 * and a menu bar. Construction registers the application's actions, then the keys, and only then
 * subscribes to model changes and runs the first refresh. Each later change sets the enabled
 * states again and replaces the whole bar. Handlers work on borrowed services, which must
 * therefore outlive the actions. Window actions are added separately, once a window exists.
 */
#include "UI/App/ApplicationMenuActions.hpp"

#include "Model/Kit/CanvasNotifications.hpp"

#include <map>
#include <vector>

namespace tolvin::desktop {

namespace {

// "app.save" -> "save".
std::string localName(std::string_view action)
{
    // Cuts at the first dot only, so "win.open-quickly" gives "open-quickly"; a name without a dot
    // comes back whole.
    const size_t dot = action.find('.');
    return std::string(dot == std::string_view::npos ? action : action.substr(dot + 1));
}

Glib::RefPtr<Gio::MenuItem> menuItem(const AppMenuItem& item)
{
    // A submenu takes precedence: the item's own action, target and accelerator are then ignored.
    // Children go through this same function, so nesting can be of any depth.
    if (!item.submenu.empty()) {
        auto submenu = Gio::Menu::create();
        for (const AppMenuItem& child : item.submenu)
            submenu->append_item(menuItem(child));
        return Gio::MenuItem::create(item.title, submenu);
    }
    auto entry = Gio::MenuItem::create(item.title, "");
    if (!item.action.empty()) {
        // The target is a string variant because the open-recent action declares a string
        // parameter; GTK leaves an item insensitive when the two types differ.
        if (item.target)
            entry->set_action_and_target(item.action, Glib::Variant<Glib::ustring>::create(*item.target));
        else
            entry->set_action(item.action);
    } else {
        // No action: GTK draws the entry insensitive ("No Recent Projects").
        entry->set_action("app.inert-entry");
    }
    if (!item.accelerator.empty())
        entry->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create(item.accelerator));
    return entry;
}

} // namespace

ApplicationMenuActions::ApplicationMenuActions(Gtk::Application& application, Services services)
    : m_application(application)
    , m_services(services)
    , m_model(services.projects, services.updates.isConfigured(), services.mainExecutor)
{
    ProjectController& projects = m_services.projects;
    TaskScheduler& scheduler = m_services.scheduler;
    // Registers under the name without its prefix, since the application's action group supplies
    // "app." itself. The copy in m_actions is what the destructor later removes by name.
    const auto add = [this](std::string_view action, std::function<void()> handler) {
        auto simple = Gio::SimpleAction::create(localName(action));
        simple->signal_activate().connect([handler = std::move(handler)](const Glib::VariantBase&) { handler(); });
        m_application.add_action(simple);
        m_actions.push_back(simple);
    };
    add(AppMenuBar::newProjectAction, [&projects, &scheduler] { scheduler.start(projects.newProject()); });
    add(AppMenuBar::renameProjectAction, [&projects, &scheduler] { scheduler.start(projects.promptRenameCurrentProject()); });
    add(AppMenuBar::saveAction, [&projects, &scheduler] { scheduler.start(projects.save()); });
    add(AppMenuBar::saveAsAction, [&projects, &scheduler] { scheduler.start(projects.saveAs()); });
    auto openRecent = Gio::SimpleAction::create(localName(AppMenuBar::openRecentAction), Glib::VARIANT_TYPE_STRING);
    openRecent->signal_activate().connect([this, &projects](const Glib::VariantBase& parameter) {
        const std::string id = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(parameter).get();
        // The menu carries only the project's id, so the full record is looked up in the model's
        // current list. An id no longer listed opens nothing.
        for (const RecentProjectItem& item : m_model.state().recentProjects) {
            if (item.id == id) {
                projects.openRecent(item);
                return;
            }
        }
    });
    m_application.add_action(openRecent);
    m_actions.push_back(openRecent);
    if (ScreenRecordingController* recording = m_services.recording) {
        add(AppMenuBar::toggleRecordingAction, [recording] { recording->handleMenuAction(); });
        // Called once by hand as well, so that the model has the recording title and state before
        // the first apply() below, without waiting for a change.
        const auto follow = [this, recording] { m_model.setRecordingState(recording->menuItemTitle(), recording->canToggleRecording()); };
        recording->setChangeHandler(follow);
        follow();
    }
    // The update check, "app.check-for-updates", and "app.open" are the application's own.

    // An action reached from two items ("Search..." and "Search in Board...") keeps both keys.
    // The canvas takes its own keys while it has the keyboard, so that text fields keep
    // theirs.
    std::map<std::string, std::vector<Glib::ustring>> accelerators;
    for (const AppMenu& menu : m_model.menus()) {
        for (const AppMenuSection& section : menu.sections) {
            for (const AppMenuItem& item : section) {
                const bool owned = !item.action.empty() && !item.action.starts_with("canvas.");
                if (owned && !item.accelerator.empty())
                    accelerators[std::string(item.action)].push_back(item.accelerator);
            }
        }
    }
    // Each call replaces all keys of an action, which is why they are grouped by action first:
    // setting them item by item would keep only the last. This runs once; apply() leaves the keys
    // alone.
    for (const auto& [action, keys] : accelerators)
        m_application.set_accels_for_action(action, keys);
    m_menusChanged = m_model.menusChanged.connect([this] { apply(); });
    apply();
}

ApplicationMenuActions::~ApplicationMenuActions()
{
    // The handler captures this object, and the recording controller lives longer, so it must be
    // cleared here.
    if (m_services.recording)
        m_services.recording->setChangeHandler(nullptr);
    for (const auto& action : m_actions)
        m_application.remove_action(action->get_name());
}

// These handlers capture the services and not this object, so they stay valid if the window
// outlives it, as long as the services do too.
void ApplicationMenuActions::installWindowActions(Gtk::ApplicationWindow& window)
{
    NotificationCenter& center = m_services.notificationCenter;
    ProjectController& projects = m_services.projects;
    window.add_action(localName(AppMenuBar::toggleProjectsSidebarAction),
        [&center] { center.post(CanvasNotifications::appShellToggleProjectsSidebar); });
    window.add_action(localName(AppMenuBar::toggleFocusModeAction), [&projects] { projects.viewModel().toggleFocusMode(); });
    window.add_action(localName(AppMenuBar::toggleRightSidebarAction),
        [&center] { center.post(CanvasNotifications::appShellToggleRightSidebar); });
    if (OpenQuicklyViewModel* search = m_services.openQuickly)
        window.add_action(localName(AppMenuBar::openQuicklyAction), [search] { search->toggle(); });
    window.set_show_menubar(true);
}

Glib::RefPtr<Gio::Menu> ApplicationMenuActions::makeMenu(const std::vector<AppMenu>& menus)
{
    auto bar = Gio::Menu::create();
    for (const AppMenu& menu : menus) {
        auto content = Gio::Menu::create();
        for (const AppMenuSection& section : menu.sections) {
            auto part = Gio::Menu::create();
            for (const AppMenuItem& item : section)
                part->append_item(menuItem(item));
            // The section has no label; GTK sets unlabelled sections apart with a separator.
            content->append_section(part);
        }
        bar->append_submenu(menu.title, content);
    }
    return bar;
}

void ApplicationMenuActions::apply()
{
    for (const auto& [action, enabled] : AppMenuBar::actionStates(m_model.menus())) {
        if (!action.starts_with("app."))
            continue;
        // Null when no such action is registered, as with the recording toggle when there is no
        // recording controller; that entry is then skipped.
        auto found = std::dynamic_pointer_cast<Gio::SimpleAction>(m_application.lookup_action(localName(action)));
        if (found)
            found->set_enabled(enabled);
    }
    m_application.set_menubar(makeMenu(m_model.menus()));
}

} // namespace tolvin::desktop
