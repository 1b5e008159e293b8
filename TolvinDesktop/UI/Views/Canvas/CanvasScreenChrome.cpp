/*
 * Ties the controls in the pane's slots to the screen model and the board in both directions. What
 * the user does goes out through callbacks, and sync() brings the stored values back into the
 * controls. Only the zoom is followed through a signal here; the rest changes when sync() is
 * called. The controls are members while the slot boxes are borrowed, so the boxes must outlive
 * this object, whose destructor takes the controls out again.
 */
#include "UI/Views/Canvas/CanvasScreenChrome.hpp"

#include "Model/ViewModels/CanvasScreen/CanvasScreenModel.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasShareStatus.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

namespace tolvin::desktop {

CanvasScreenChrome::CanvasScreenChrome(CanvasScreenModel& screen, CanvasViewModel& viewModel, CanvasScrollModel& scroll, Slots slots)
    : m_screen(screen)
    , m_viewModel(viewModel)
    , m_scroll(scroll)
    , m_slots(slots)
    , m_quickAdd(CanvasQuickAddMenuConfiguration::defaultConfiguration(),
          [this](const CanvasQuickAddAction& action) {
              // The flag goes down before the action runs, so the action already finds the menu
              // marked as closed.
              m_screen.isQuickAddMenuExpanded = false;
              m_screen.quickAdd().handleQuickAddSelection(action);
          },
          viewModel.mainExecutor())
    , m_actionButton(false, [this] { m_screen.performActionButton(); })
    , m_backgroundPicker(viewModel.backgroundStyle(), [this](CanvasBackgroundStyle style) { m_viewModel.setBackgroundStyle(style); })
    , m_zoomPicker(scroll.magnification(),
          ZoomControlPicker::Actions {
              .onZoomIn = [this] { m_screen.zoomIn(); },
              .onZoomOut = [this] { m_screen.zoomOut(); },
              .onZoomToActualSize = [this] { m_screen.zoomToActualSize(); },
              .onFocusContent = [this] { m_screen.focusVisibleContent(); },
          })
    , m_openQuickly(screen.openQuickly(), [this](const Uuid& cardId) { m_screen.selectOpenQuicklyResult(cardId); })
{
    m_quickAdd.set_name("quick-add-menu");
    // The user's own opening or closing is stored in the model's flag, so the next sync() finds
    // both sides equal and leaves the menu alone.
    m_quickAdd.onExpandedChange = [this](bool expanded) { m_screen.isQuickAddMenuExpanded = expanded; };
    m_backgroundPicker.onExpandedChange = [this](bool expanded) { m_screen.isBackgroundStylePickerExpanded = expanded; };
    m_zoomPicker.onExpandedChange = [this](bool expanded) { m_screen.isZoomPickerExpanded = expanded; };
    m_slots.quickAdd.append(m_quickAdd);
    m_shareStatus.onClick = [this] {
        if (!m_shareLinks)
            return;
        // The link is looked up at the click, as the selection may have changed since the chip was
        // shown.
        if (const auto url = m_shareLinks->selectedPublishedShareURL())
            m_shareLinks->openPublishedShareURL(*url);
    };
    m_slots.trailingToolbar.append(m_actionButton);
    m_slots.trailingToolbar.append(m_agentGuide);
    m_slots.trailingToolbar.append(m_shareStatus);
    m_slots.trailingToolbar.append(m_backgroundPicker);
    m_slots.trailingToolbar.append(m_zoomPicker);
    m_slots.openQuicklyPanel.append(m_openQuickly);
    // This signal also comes for pans, when the same zoom level is simply set again.
    m_connections.push_back(m_scroll.viewportDidChange.connect([this] { m_zoomPicker.setZoomLevel(m_scroll.magnification()); }));
    sync();
}

CanvasScreenChrome::~CanvasScreenChrome()
{
    // Dropped first, so that no viewport change reaches the zoom picker while the controls are
    // being taken out.
    m_connections.clear();
    m_slots.openQuicklyPanel.remove(m_openQuickly);
    m_slots.trailingToolbar.remove(m_zoomPicker);
    m_slots.trailingToolbar.remove(m_backgroundPicker);
    m_slots.trailingToolbar.remove(m_shareStatus);
    m_slots.trailingToolbar.remove(m_agentGuide);
    m_slots.trailingToolbar.remove(m_actionButton);
    m_slots.quickAdd.remove(m_quickAdd);
}

void CanvasScreenChrome::sync()
{
    if (m_quickAdd.isExpanded() != m_screen.isQuickAddMenuExpanded.get())
        m_quickAdd.setExpanded(m_screen.isQuickAddMenuExpanded.get());
    if (m_backgroundPicker.isExpanded() != m_screen.isBackgroundStylePickerExpanded.get())
        m_backgroundPicker.setExpanded(m_screen.isBackgroundStylePickerExpanded.get());
    if (m_zoomPicker.isExpanded() != m_screen.isZoomPickerExpanded.get())
        m_zoomPicker.setExpanded(m_screen.isZoomPickerExpanded.get());
    if (m_backgroundPicker.selectedStyle() != m_viewModel.backgroundStyle())
        m_backgroundPicker.setSelectedStyle(m_viewModel.backgroundStyle());
    m_zoomPicker.setZoomLevel(m_scroll.magnification());
    m_actionButton.set_visible(!m_viewModel.selectedCardIds().empty());
    m_actionButton.setActive(m_viewModel.isActionInputVisible.get());
    m_agentGuide.set_visible(m_viewModel.hasBoardAgentGuide());
    // The chip needs the share status, exactly one selected card and a published link for it: with
    // two published cards selected it is hidden.
    m_shareStatus.set_visible(m_shareLinks && m_viewModel.selectedCardIds().size() == 1 && m_shareLinks->selectedPublishedShareURL());
}

void CanvasScreenChrome::setShareStatus(CanvasShareStatus* status)
{
    // Not owned: whoever sets it must keep it alive, or pass null before it goes.
    m_shareLinks = status;
    sync();
}

} // namespace tolvin::desktop
