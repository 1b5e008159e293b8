/*
 * Builds a menu for the pressed point, shows it in a popover and hands the chosen entry to a
 * command object. The hooks and the share pointer are the shared state: each setter stores its
 * part, then replaces the command object with one built from all of them. A reference taken from
 * commands() therefore lasts only until the next setter call.
 */
#include "UI/Views/Canvas/CanvasContextMenuController.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ContextMenus/CanvasContextMenus.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/View/CanvasDocumentController.hpp"

namespace tolvin::desktop {

CanvasContextMenuController::CanvasContextMenuController(Gtk::Widget& canvas, CanvasViewModel& model, CanvasScrollModel& scroll,
    CanvasDocumentController& document)
    : m_canvas(canvas)
    , m_model(model)
    , m_scroll(scroll)
    , m_document(document)
{
    m_hooks.cardSupportsShadow = [this](const CanvasCard& card) { return m_document.cardSupportsShadow(card); };
    m_hooks.animateSliderTransition = [this](const Uuid& groupId, GroupDisplayMode mode) { m_document.animateSliderTransition(groupId, mode); };
    rebuildCommands();
}

CanvasContextMenuController::~CanvasContextMenuController()
{
    // Takes the popover down while the token and commands its callback uses still exist; by member
    // order the token would go first.
    m_menu.reset();
}

void CanvasContextMenuController::rebuildCommands()
{
    m_commands = std::make_unique<CanvasMenuCommands>(m_model, m_document, m_hooks, m_share);
}

void CanvasContextMenuController::setShareCommands(CanvasShareCommands* share)
{
    m_share = share;
    rebuildCommands();
}

void CanvasContextMenuController::setRevealInFileManager(std::function<void(const std::vector<std::filesystem::path>&)> reveal)
{
    m_hooks.revealInFileManager = std::move(reveal);
    rebuildCommands();
}

void CanvasContextMenuController::setFloatingUpdates(std::function<void()> actionInput, std::function<void()> miniPrompt)
{
    m_hooks.updateActionInputView = std::move(actionInput);
    m_hooks.updateMiniPromptView = std::move(miniPrompt);
    rebuildCommands();
}

bool CanvasContextMenuController::openMenu(Point inView)
{
    const Point point = m_scroll.viewport().documentPoint(inView);
    CanvasContextMenus menus(m_model, { .cardSupportsShadow = m_hooks.cardSupportsShadow });
    std::optional<MenuSpec> spec = menus.menuForRightClick(point);
    if (!spec)
        return false;
    // Destroys the old popover before the next is constructed; assignment alone would build the
    // new one first.
    m_menu.reset();
    // The weak token stops an entry reported after this controller is gone. The commands are
    // looked up on choice, so a rebuild while the menu is open takes effect.
    m_menu = std::make_unique<MenuSpecPopover>(m_canvas, std::move(*spec), [this, alive = std::weak_ptr<char>(m_alive)](const MenuEntry& entry) {
        if (alive.lock())
            m_commands->perform(entry);
    });
    m_menu->popupAt(inView);
    return true;
}

} // namespace tolvin::desktop
