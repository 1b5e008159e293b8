// The card shown full screen: the board's `fullscreenCardId` mirrored as one record that
// the toolkit's overlay view follows. Only browser cards are shown; the record keeps its
// view across cards and sizes until the overlay is cleared.
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

void CanvasDocumentController::updateFullscreenCardOverlay()
{
    const std::optional<Uuid> id = m_viewModel ? m_viewModel->fullscreenCardId.get() : std::nullopt;
    const CanvasCard* card = id ? m_viewModel->card(*id) : nullptr;
    if (!card || card->card.kind != CardKind::browser || !m_viewModel->binding(*id)) {
        clearFullscreenCardOverlay();
        return;
    }
    // The visible viewport in screen points; a canvas that is not scrolled shows its whole self.
    const Size viewportSize = floatingOverlayBounds(FloatingOverlayPresentationMode::viewportPinned).size;
    // The overlay holds the card's only live view.
    removeDirectLiveSurface(*id, true);
    FullscreenCardOverlaySurface surface { *id, m_fullscreenCardOverlay ? m_fullscreenCardOverlay->viewId : m_nextViewId++, viewportSize,
        desiredInteractiveOverlayScale(), FloatingOverlayZ::fullscreenCard };
    const bool created = !m_fullscreenCardOverlay;
    if (!created && *m_fullscreenCardOverlay == surface)
        return;
    m_fullscreenCardOverlay = surface;
    surfacesChanged();
    if (created) {
        // The exit keys reach the overlay once it has the keyboard.
        m_executor.post([weak = weakReference(), viewId = surface.viewId] {
            const auto self = weak.lock();
            if (self && (*self)->m_fullscreenCardOverlay && (*self)->m_fullscreenCardOverlay->viewId == viewId)
                (*self)->fullscreenCardOverlayWantsFocus.emit();
        });
    }
}

void CanvasDocumentController::clearFullscreenCardOverlay()
{
    if (!m_fullscreenCardOverlay)
        return;
    m_fullscreenCardOverlay.reset();
    surfacesChanged();
}

void CanvasDocumentController::enterFullscreenCardMode(const Uuid& cardId)
{
    if (m_viewModel)
        m_viewModel->enterFullscreenMode(cardId);
    updateFullscreenCardOverlay();
}

void CanvasDocumentController::exitFullscreenCardMode()
{
    if (m_viewModel)
        m_viewModel->exitFullscreenMode();
    updateFullscreenCardOverlay();
}

void CanvasDocumentController::openFullscreenLinkInNewCard(const Uuid& shownCardId, const std::string& url)
{
    if (!m_viewModel)
        return;
    if (const auto created = m_viewModel->addBrowserCard(url, std::nullopt, shownCardId, false, false))
        enterFullscreenCardMode(*created);
}

bool CanvasDocumentController::fullscreenCardOverlayAcceptsHits() const
{
    return m_viewModel && m_viewModel->fullscreenCardId.get().has_value();
}

} // namespace tolvin::desktop
