// The canvas's right-click: the pointer's secondary press on the board builds the menu the
// board model gives for that point (selection, card or canvas menu) and shows it as a
// popover at the pointer. Chosen entries run through CanvasMenuCommands.
#pragma once

#include "Model/ViewModels/ContextMenus/CanvasMenuCommands.hpp"
#include "UI/Views/Canvas/MenuSpecPopover.hpp"

#include <gtkmm.h>

#include <memory>
#include <optional>

namespace tolvin::desktop {

class CanvasDocumentController;
class CanvasScrollModel;
class CanvasShareCommands;
class CanvasViewModel;

class CanvasContextMenuController {
public:
    CanvasContextMenuController(Gtk::Widget& canvas, CanvasViewModel& model, CanvasScrollModel& scroll, CanvasDocumentController& document);
    ~CanvasContextMenuController();
    CanvasContextMenuController(const CanvasContextMenuController&) = delete;
    CanvasContextMenuController& operator=(const CanvasContextMenuController&) = delete;

    // The "Share" entries' commands (the application's share client and alerts).
    void setShareCommands(CanvasShareCommands* share);
    // How "Show in File Manager" shows the card's files.
    void setRevealInFileManager(std::function<void(const std::vector<std::filesystem::path>&)> reveal);

    // How the commands that open a folder or rename a card bring the composer and the mini
    // prompt in line.
    void setFloatingUpdates(std::function<void()> actionInput, std::function<void()> miniPrompt);

    // What a secondary press at `inView` (the canvas widget's coordinates) does; true when
    // a menu was shown.
    bool openMenu(Point inView);
    // The menu on screen (or last shown); null before the first.
    MenuSpecPopover* menu() { return m_menu.get(); }
    CanvasMenuCommands& commands() { return *m_commands; }

private:
    void rebuildCommands();

    Gtk::Widget& m_canvas;
    CanvasViewModel& m_model;
    CanvasScrollModel& m_scroll;
    CanvasDocumentController& m_document;
    CanvasShareCommands* m_share = nullptr;
    CanvasMenuCommands::Hooks m_hooks;
    std::unique_ptr<CanvasMenuCommands> m_commands;
    std::unique_ptr<MenuSpecPopover> m_menu;
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

} // namespace tolvin::desktop
