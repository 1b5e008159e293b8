// A test window standing in for the main window: the canvas workspace pane in its host
// slot, showing a canvas model opened on a board folder. The model runs on the process's
// main executor, clock and notification centre, with the real folder watch, as the
// application's does.
#pragma once

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "UI/Views/Canvas/CanvasWorkspacePane.hpp"

#include <gtkmm.h>

#include <filesystem>
#include <memory>

namespace tolvin::desktop::testing {

class CanvasHarnessWindow {
public:
    explicit CanvasHarnessWindow(const std::filesystem::path& project, int width = 1200, int height = 800, CanvasViewModelServices services = {},
        CanvasScreenServices screen = {})
        : m_model(std::make_unique<CanvasViewModel>(std::make_unique<ProjectStore>(project), std::move(services)))
    {
        m_loaded = m_model->loadProject();
        m_pane = std::make_unique<CanvasWorkspacePane>(*m_model, m_bindings, SnapshotMemorySettings {}, std::move(screen));
        m_window.set_default_size(width, height);
        m_window.set_child(*m_pane);
        m_window.present();
    }

    ~CanvasHarnessWindow()
    {
        m_window.unset_child();
        m_window.hide();
    }

    CanvasHarnessWindow(const CanvasHarnessWindow&) = delete;
    CanvasHarnessWindow& operator=(const CanvasHarnessWindow&) = delete;

    bool loaded() const { return m_loaded; }
    CanvasViewModel& model() { return *m_model; }
    CanvasWorkspaceBindings& bindings() { return m_bindings; }
    CanvasWorkspacePane& pane() { return *m_pane; }
    CanvasScrollView& scrollView() { return m_pane->scrollView(); }
    CanvasDocumentController& document() { return m_pane->scrollView().documentController(); }
    Gtk::Window& window() { return m_window; }

private:
    std::unique_ptr<CanvasViewModel> m_model;
    CanvasWorkspaceBindings m_bindings;
    std::unique_ptr<CanvasWorkspacePane> m_pane;
    Gtk::Window m_window;
    bool m_loaded = false;
};

} // namespace tolvin::desktop::testing
