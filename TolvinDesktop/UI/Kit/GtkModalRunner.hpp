// Shows alerts as modal GTK windows over the main window and folder, file and save panels
// through the desktop's file chooser, without a nested main loop.
#pragma once

#include "Model/Kit/ModalRunner.hpp"

#include <gtkmm.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace tolvin::desktop {

// The first button is the default (Return) and sits rightmost, as the platform's alerts
// order them; Escape chooses a button titled "Cancel" when there is one, and closing the
// window answers cancel.
class GtkModalRunner final : public ModalRunner {
public:
    // Alerts are kept above `parent` when one is given; it must outlive the runner.
    explicit GtkModalRunner(Gtk::Window* parent = nullptr);

    void setParent(Gtk::Window* parent) { m_parent = parent; }

    // The alert on screen (the latest when several are), for screenshots and tests;
    // null when none is.
    Gtk::Window* currentDialog() const { return *m_current; }
    // Its buttons, in the alert's order.
    std::vector<Gtk::Button*> currentButtons() const;

    // The local paths of the files a chooser answers (its list of GFile items, in order);
    // items without a local path are left out.
    static std::vector<std::filesystem::path> localPaths(const Glib::RefPtr<Gio::ListModel>& files);

protected:
    std::unique_ptr<ModalPresentation> present(const Alert& alert, std::function<void(ModalResponse)> answer) override;
    // The desktop's folder chooser (a portal where the session has one).
    std::unique_ptr<ModalPresentation> presentOpenPanel(const OpenPanel& panel,
        std::function<void(std::optional<std::filesystem::path>)> answer) override;
    // An alert with its text field below the texts, focused.
    std::unique_ptr<ModalPresentation> presentTextFieldAlert(const Alert& alert, const AlertTextField& field,
        std::function<void(AlertTextAnswer)> answer) override;
    // The file chooser saving; its check box is a choice of the chooser.
    std::unique_ptr<ModalPresentation> presentSavePanel(const SavePanel& panel,
        std::function<void(std::optional<SavePanelAnswer>)> answer) override;
    std::unique_ptr<ModalPresentation> presentOpenFilesPanel(const OpenFilesPanel& panel,
        std::function<void(std::vector<std::filesystem::path>)> answer) override;

private:
    class AlertWindow;
    class FileChooser;

    Gtk::Window* m_parent;
    // Shared with the windows on screen, which may outlive the runner.
    std::shared_ptr<Gtk::Window*> m_current = std::make_shared<Gtk::Window*>(nullptr);
    std::shared_ptr<std::vector<Gtk::Button*>> m_currentButtons = std::make_shared<std::vector<Gtk::Button*>>();
};

} // namespace tolvin::desktop
