// The canvas's clipboard commands as actions of its "canvas" action group: "canvas.copy"
// puts the selected cards on the clipboard as the application's card type alone,
// "canvas.cut" does so and then deletes them;
// "canvas.paste" reads what the clipboard offers into a PasteboardSnapshot and pastes it at
// the paste anchor (the viewport's centre until one is given). Copy follows the selection,
// paste the offered formats. It also installs the plain-text writer through which the
// canvas model copies card fields. Text too large for a card is refused with a warning,
// before any of it is looked at.
#pragma once

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/PasteboardSnapshot.hpp"
#include "Platform/Signal.hpp"
#include "UI/Views/Chat/ImageContentReader.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasClipboardActions {
public:
    // Adds "copy", "cut" and "paste" to `group`, the canvas's "canvas" action group, and installs
    // the model's clipboard writer; `canvas` gives the clipboard.
    CanvasClipboardActions(Gtk::Widget& canvas, CanvasViewModel& model, Glib::RefPtr<Gio::SimpleActionGroup> group);
    ~CanvasClipboardActions();
    CanvasClipboardActions(const CanvasClipboardActions&) = delete;
    CanvasClipboardActions& operator=(const CanvasClipboardActions&) = delete;

    // Where a paste goes: the canvas's paste anchor (the pointer's last place over it).
    void setPasteAnchor(std::function<Point()> anchor) { m_pasteAnchor = std::move(anchor); }

    bool isCopyEnabled() const { return m_copy->get_enabled(); }
    bool isPasteEnabled() const { return m_paste->get_enabled(); }
    // Reads the clipboard, then pastes; `done` learns whether cards were made.
    void paste(std::function<void(bool)> done = {});
    // Reads what a clipboard offers for a paste on the canvas.
    static void readSnapshot(const Glib::RefPtr<Gdk::Clipboard>& clipboard, std::function<void(PasteboardSnapshot)> done);
    // Reads the listed types of what a clipboard or a drop offers, then its text, then a
    // decoded image when no image bytes are among the types.
    static void readSnapshot(std::shared_ptr<OfferedContent> content, std::vector<std::string> types, std::function<void(PasteboardSnapshot)> done);

private:
    void updateEnabledState();
    // A warning above the canvas's window that the paste was refused, and why.
    void showRefusal(const std::string& message);

    Gtk::Widget& m_canvas;
    CanvasViewModel& m_model;
    Glib::RefPtr<Gio::SimpleActionGroup> m_group;
    Glib::RefPtr<Gio::SimpleAction> m_copy;
    Glib::RefPtr<Gio::SimpleAction> m_cut;
    Glib::RefPtr<Gio::SimpleAction> m_paste;
    std::function<Point()> m_pasteAnchor;
    Connection m_selectionObserver;
    sigc::connection m_clipboardChanged;
    std::shared_ptr<CanvasClipboardActions*> m_self;
};

} // namespace tolvin::desktop
