// The application's one main window: the shell, its titlebar and the board's title. It
// opens maximised until the user has once left that state by hand, and asks its
// application to quit instead of closing by itself (the board is written first). Its look
// is fixed: always light; while onboarding runs, no titlebar buttons and held maximised.
// Web pages that are not on screen wait in it, in a parking host that is never drawn.
#pragma once

#include "Model/Shell/AppShellModel.hpp"
#include "Model/Shell/ScreenImage.hpp"
#include "UI/Shell/AppShellView.hpp"

#include "Platform/UserDefaults.hpp"

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class MainWindow final : public Gtk::ApplicationWindow {
public:
    // `model` and `defaults` outlive the window. `onCloseRequest` runs instead of closing.
    MainWindow(AppShellModel& model, UserDefaults& defaults, bool maximizeOnOpen, std::function<void()> onCloseRequest);
    ~MainWindow() override;

    AppShellView& shell() { return m_shell; }
    // A picture of the window's content (the shell) at its drawn size, in device pixels;
    // none when it is not on screen.
    std::optional<ScreenImage> captureImage();
    // The title the shell asks for, set only when it differs.
    void applyTitle();
    // The forced light appearance, and the onboarding or the normal chrome: during
    // onboarding the titlebar's buttons and the window buttons are hidden and the window is
    // held maximised, and leaving the maximised state is not the user's choice of size.
    // Writes only what differs, so a repeated pass changes nothing.
    void applyChromeStyle(bool isOnboardingActive);
    bool isOnboardingChrome() const { return m_isOnboardingChrome; }
    // A layer over the whole content (the agent set-up gate), until removed.
    void addOverlayLayer(Gtk::Widget& layer) { m_overlay.add_overlay(layer); }
    void removeOverlayLayer(Gtk::Widget& layer) { m_overlay.remove_overlay(layer); }

private:
    AppShellModel& m_model;
    UserDefaults& m_defaults;
    // The shell, with the web views' parking host laid over it (never drawn).
    Gtk::Overlay m_overlay;
    AppShellView m_shell;
    bool m_wasMaximized = false;
    bool m_isOnboardingChrome = false;
    sigc::connection m_idleTitle;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
