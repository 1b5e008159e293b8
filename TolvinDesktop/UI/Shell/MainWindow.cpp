#include "UI/Shell/MainWindow.hpp"

#include "Model/Shell/MainWindowSizing.hpp"
#include "UI/Kit/LightAppearance.hpp"
#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/Cards/HTMLCardImageMenu.hpp"

#include "Platform/PageView.hpp"

namespace tolvin::desktop {

MainWindow::MainWindow(AppShellModel& model, UserDefaults& defaults, bool maximizeOnOpen, std::function<void()> onCloseRequest)
    : m_model(model)
    , m_defaults(defaults)
    , m_shell(model)
{
    set_name("main-window");
    set_titlebar(m_shell.headerBar());
    m_overlay.set_child(m_shell);
    // One parking host for the process, over the shell once the web engine has started
    // (with the first page): a newer main window takes it over.
    PageViewFactory::shared().setParkingHolder(m_overlay.gobj());
    // Image menus of HTML card pages pop up over the page that asked.
    HTMLCardRuntimeRegistry::shared().setImageContextMenuHandler(
        [](const HTMLCardImageMenuRequest& request) { HTMLCardImageMenu::show(HTMLCardRuntimeRegistry::shared(), request); });
    set_child(m_overlay);
    set_default_size(1280, 800);
    applyTitle();
    // Linux window managers keep a maximised window filling the screen's work area.
    if (maximizeOnOpen)
        maximize();
    m_wasMaximized = maximizeOnOpen;
    property_maximized().signal_changed().connect([this] {
        const bool maximized = is_maximized();
        // Onboarding holds the window maximised.
        if (!maximized && m_isOnboardingChrome) {
            maximize();
            return;
        }
        // Leaving the maximised state by hand is the user's choice of size.
        if (m_wasMaximized && !maximized && get_mapped() && !m_model.isOnboardingPhaseActive.get())
            MainWindowSizing::recordUserResize(m_defaults);
        m_wasMaximized = maximized;
    });
    signal_close_request().connect(
        [onCloseRequest = std::move(onCloseRequest)] {
            onCloseRequest();
            return true;
        },
        false);
    m_connections.push_back(m_model.objectWillChange.connect([this] {
        if (m_idleTitle.connected())
            return;
        m_idleTitle = Glib::signal_idle().connect(
            [this] {
                applyTitle();
                return false;
            },
            Glib::PRIORITY_HIGH_IDLE);
    }));
}

MainWindow::~MainWindow()
{
    m_idleTitle.disconnect();
    PageViewFactory::shared().withdrawParkingHolder(m_overlay.gobj());
}

void MainWindow::applyChromeStyle(bool isOnboardingActive)
{
    LightAppearance::force(get_settings());
    m_isOnboardingChrome = isOnboardingActive;
    m_shell.setToolbarVisible(!isOnboardingActive);
    Gtk::HeaderBar& titlebar = m_shell.headerBar();
    if (titlebar.get_show_title_buttons() == isOnboardingActive)
        titlebar.set_show_title_buttons(!isOnboardingActive);
    if (isOnboardingActive && !is_maximized())
        maximize();
}

std::optional<ScreenImage> MainWindow::captureImage()
{
    Glib::RefPtr<Gdk::Texture> texture;
    try {
        texture = WidgetCapture::texture(m_shell);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const int width = texture->get_width();
    const int height = texture->get_height();
    auto image = ScreenImage::create(width, height, Size { double(m_shell.get_width()), double(m_shell.get_height()) });
    if (!image)
        return std::nullopt;
    cairo_surface_flush(image->surface());
    gdk_texture_download(texture->gobj(), cairo_image_surface_get_data(image->surface()), cairo_image_surface_get_stride(image->surface()));
    cairo_surface_mark_dirty(image->surface());
    return image;
}

void MainWindow::applyTitle()
{
    const std::string title = m_model.windowTitle();
    if (get_title().raw() != title)
        set_title(title);
}

} // namespace tolvin::desktop
