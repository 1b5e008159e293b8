// The text card's background palette: its record, place beside the card's toolbar, the
// zoom hiding and a swatch pick.
#include "Render/View/CanvasDocumentController.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/EditorCardBinding.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// NaN, infinity, zero and negative numbers all count as no measurement.
bool isUsable(double value) { return std::isfinite(value) && value > 0; }

} // namespace

// Closes the palette if it is open for this card. Otherwise it opens one here, which also closes a
// palette belonging to another card.
void CanvasDocumentController::toggleRichTextBackgroundPalette(const CanvasCard& card)
{
    if (richTextBackgroundPaletteCardId() == card.id)
        clearRichTextBackgroundPalette(card.id);
    else
        ensureRichTextBackgroundPalette(card);
    // The toolbar's button shows the new state.
    ensureCardToolbar(card);
}

// Opens the palette or refreshes the one already open. For the same card the view id and the zoom
// connection are kept and only the content generation and placement are renewed; a card that is
// not rich text closes whatever palette is open.
void CanvasDocumentController::ensureRichTextBackgroundPalette(const CanvasCard& card)
{
    if (card.card.kind != CardKind::richText) {
        clearRichTextBackgroundPalette(std::nullopt);
        return;
    }
    if (!m_richTextBackgroundPalette || m_richTextBackgroundPalette->cardId != card.id) {
        // Clearing first also disconnects the zoom observer of the palette being replaced.
        clearRichTextBackgroundPalette(std::nullopt);
        m_richTextBackgroundPalette = RichTextBackgroundPaletteSurface { .cardId = card.id, .viewId = m_nextViewId++ };
        // Hides the palette while a zoom is active and shows it again afterwards, signalling only
        // when the state really flips.
        m_paletteZoomObserver = zoomInteractionVisibilityChanged.connect([this](bool active) {
            if (m_richTextBackgroundPalette && m_richTextBackgroundPalette->hidden != active) {
                m_richTextBackgroundPalette->hidden = active;
                surfacesChanged();
            }
        });
    }
    RichTextBackgroundPaletteSurface& palette = *m_richTextBackgroundPalette;
    ++palette.contentGeneration;
    palette.frame = richTextBackgroundPaletteFrame(m_frames.frameForCard(card), measuredRichTextBackgroundPaletteSize(palette.fittingSize));
    palette.contentsScale = floatingOverlayContentsScale(FloatingOverlayPresentationMode::viewportPinned);
    palette.zPosition = FloatingOverlayZ::richTextBackgroundPalette;
    // The observer hears only later changes, so a palette opened in the middle of a zoom has to
    // start hidden.
    palette.hidden = isZoomInteractionActive();
    surfacesChanged();
}

// An empty argument closes any palette; an id closes the palette only if it belongs to that card.
void CanvasDocumentController::clearRichTextBackgroundPalette(const std::optional<Uuid>& ifMatches)
{
    if (!m_richTextBackgroundPalette || (ifMatches && *ifMatches != m_richTextBackgroundPalette->cardId))
        return;
    m_richTextBackgroundPalette.reset();
    m_paletteZoomObserver.disconnect();
    surfacesChanged();
}

void CanvasDocumentController::updateRichTextBackgroundPaletteFrame(const Rect& cardFrame, const Uuid& cardId)
{
    if (!m_richTextBackgroundPalette || m_richTextBackgroundPalette->cardId != cardId)
        return;
    const Rect frame = richTextBackgroundPaletteFrame(cardFrame, measuredRichTextBackgroundPaletteSize(m_richTextBackgroundPalette->fittingSize));
    if (frame != m_richTextBackgroundPalette->frame) {
        m_richTextBackgroundPalette->frame = frame;
        surfacesChanged();
    }
}

Size CanvasDocumentController::measuredRichTextBackgroundPaletteSize(std::optional<Size> fittingSize) const
{
    // Leaves 16 points of the bounds free and does not drop below 1. With bounds 300 wide, 284 are
    // available, so a fitting width of 400 is cut to 284. The height is raised to its minimum but
    // has no upper limit here.
    const double available = std::max(floatingOverlayBounds(FloatingOverlayPresentationMode::viewportPinned).width() - 16, 1.0);
    const double fallbackWidth = std::min(available, richTextBackgroundPaletteFallbackWidth);
    if (!fittingSize)
        return { fallbackWidth, richTextBackgroundPaletteMinimumHeight };
    const double width = isUsable(fittingSize->width) ? fittingSize->width : fallbackWidth;
    const double height = isUsable(fittingSize->height) ? fittingSize->height : richTextBackgroundPaletteMinimumHeight;
    return { std::min(width, available), std::max(height, richTextBackgroundPaletteMinimumHeight) };
}

Rect CanvasDocumentController::richTextBackgroundPaletteFrame(const Rect& cardFrame, std::optional<Size> paletteSize) const
{
    constexpr auto mode = FloatingOverlayPresentationMode::viewportPinned;
    constexpr double inset = richTextBackgroundPaletteInset;
    const Rect bounds = floatingOverlayBounds(mode);
    const Rect toolbar = cardToolbarFrame(cardFrame, std::nullopt);
    const Size size = paletteSize ? *paletteSize
                                  : measuredRichTextBackgroundPaletteSize(m_richTextBackgroundPalette ? m_richTextBackgroundPalette->fittingSize : std::nullopt);
    // Without a scroll view, the top of the whole canvas stands in for the top of the visible
    // part.
    const double visibleTop = convertDocumentRect(m_scrollView ? m_scrollView->documentVisibleRect() : CanvasViewModel::canvasBounds(), mode).minY();
    // Above the toolbar by preference, below it if there is no room. Taking an inset of 8, a
    // visible top of 0, a toolbar from 30 to 60 and a height of 40, the first try is 30 - 8 - 40 =
    // -18, which is under 8, so the palette goes to 68.
    double y = toolbar.minY() - inset - size.height;
    if (y < visibleTop + inset)
        y = toolbar.maxY() + inset;
    const double preferredX = toolbar.maxX() - size.width;
    // Lines up with the toolbar's right edge, then stays inside the bounds. With bounds from 0 to
    // 300, an inset of 8 and a width of 200, a preferred 150 becomes 92 and a preferred -20
    // becomes 8. When the palette is too wide to fit, the left inset wins.
    const double x = std::min(std::max(bounds.minX() + inset, bounds.maxX() - inset - size.width), std::max(bounds.minX() + inset, preferredX));
    y = std::min(std::max(bounds.minY() + inset, bounds.maxY() - inset - size.height), std::max(bounds.minY() + inset, y));
    return Rect(x, y, size.width, size.height);
}

void CanvasDocumentController::setRichTextBackgroundPaletteFittingSize(Size size)
{
    if (!m_richTextBackgroundPalette || m_richTextBackgroundPalette->fittingSize == size)
        return;
    // Stored before the card is looked up, so the next ensureRichTextBackgroundPalette for this
    // card uses the size even if no frame can be computed now.
    m_richTextBackgroundPalette->fittingSize = size;
    if (!m_viewModel)
        return;
    if (const auto index = m_viewModel->cardIndex(m_richTextBackgroundPalette->cardId))
        updateRichTextBackgroundPaletteFrame(m_frames.frameForCard(*m_viewModel->cards()[*index]), m_richTextBackgroundPalette->cardId);
}

void CanvasDocumentController::selectRichTextBackgroundColor(const CanvasCard& card, std::optional<CodableColor> color)
{
    if (m_viewModel) {
        // The colour is changed on a full copy of the card's data and written back through the
        // binding, so the card's other values go back as they were read.
        auto binding = editorCardBinding(*m_viewModel, card.id, card.card);
        CardData data = binding.get();
        data.setRichTextBackgroundColor(std::move(color));
        binding.set(data);
    }
    // Every pick closes the palette, also one of the colour already chosen.
    clearRichTextBackgroundPalette(card.id);
    // The card passed in still carries the colour from before the pick, so the toolbar is built
    // from the model's current card. The old one serves only if the model no longer has it.
    const CanvasCard* current = nullptr;
    if (m_viewModel) {
        if (const auto index = m_viewModel->cardIndex(card.id))
            current = m_viewModel->cards()[*index].get();
    }
    ensureCardToolbar(current ? *current : card);
}

bool CanvasDocumentController::richTextBackgroundPaletteAcceptsHits() const
{
    // The palette takes hits only while its own card is the editable one.
    return m_viewModel && m_richTextBackgroundPalette && m_viewModel->editableCardId.get() == m_richTextBackgroundPalette->cardId;
}

} // namespace tolvin::desktop
