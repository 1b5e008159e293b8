/*
 * Mirrors two records of the document controller, the card toolbar and the background palette, as
 * child widgets of the canvas. `sync()` compares each record's view id and content generation with
 * the last ones shown, and builds, updates or takes down the widget to match. The natural size
 * goes back to the controller, whose frame `allocate()` later applies. Board changes reach the
 * toolbar indirectly: an idle refresh renews its content through the controller. Both widgets
 * share one list of retired views and one idle call that empties it.
 */
#include "UI/Views/Canvas/CanvasCardToolbarHost.hpp"

#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/EditorCardBinding.hpp"
#include "Render/Media/PlatformMediaSizeProbe.hpp"
#include "Render/View/CardToolbarContent.hpp"
#include "UI/Views/Cards/HTMLCardToolbarView.hpp"
#include "UI/Views/Cards/ImageCardToolbarView.hpp"
#include "UI/Views/Cards/TableCardToolbarView.hpp"
#include "UI/Views/TextCard/RichTextBackgroundPaletteView.hpp"
#include "UI/Views/TextCard/RichTextFloatingToolbar.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

// Rounds up so that content is not cut off: 12.2 gives 13, -3 gives 0. Infinity and NaN are caught
// first, as converting them to int is undefined.
int pointsUp(double value)
{
    return std::isfinite(value) ? std::max(0, int(std::ceil(value))) : 0;
}

// The width is asked for without a limit, then the height at that width, so wrapping content gets
// a height that fits it.
Size naturalSize(Gtk::Widget& widget)
{
    int minimum = 0, naturalWidth = 0, naturalHeight = 0, baseline = -1;
    widget.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, naturalWidth, baseline, baseline);
    widget.measure(Gtk::Orientation::VERTICAL, naturalWidth, minimum, naturalHeight, baseline, baseline);
    return { double(naturalWidth), double(naturalHeight) };
}

} // namespace

CanvasCardToolbarHost::CanvasCardToolbarHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel,
    CanvasDocumentController& document)
    : m_parent(parent)
    , m_below(below)
    , m_viewModel(viewModel)
    , m_document(document)
{
    m_boardObservers.push_back(m_viewModel.tableSelectionByCardId.publisher.connect([this](const auto&) { scheduleRefresh(); }));
    m_boardObservers.push_back(m_viewModel.imagePencilModeActive.publisher.connect([this](bool) { scheduleRefresh(); }));
    m_boardObservers.push_back(m_viewModel.imageCropModeActive.publisher.connect([this](bool) { scheduleRefresh(); }));
    m_boardObservers.push_back(m_viewModel.imagePencilColor.publisher.connect([this](const std::string&) { scheduleRefresh(); }));
}

CanvasCardToolbarHost::~CanvasCardToolbarHost()
{
    // The idle callbacks capture `this`, so they are cut off first. Widgets still on screen must
    // be unparented before their owners delete them; those in `m_retired` already are.
    m_retiring.disconnect();
    m_refreshing.disconnect();
    if (m_view)
        m_view->unparent();
    if (m_palette)
        m_palette->unparent();
}

void CanvasCardToolbarHost::retire()
{
    if (!m_view)
        return;
    m_view->unparent();
    m_retired.push_back(std::move(m_view));
    // With the id cleared, the next record is compared against no view at all.
    m_viewId = 0;
    if (!m_retiring.connected())
        m_retiring = Glib::signal_idle().connect([this] {
            m_retired.clear();
            return false;
        });
}

// The first kind of content the card yields decides the toolbar: table, image, rich text, then
// HTML by card kind. A view of the matching type is updated in place; otherwise the old one is
// retired and a new one made. A card that fits none ends with no view.
void CanvasCardToolbarHost::build(const CanvasCard& card)
{
    if (auto values = CardToolbarContent::table(m_viewModel, m_document, card)) {
        // The cast also gives null when there is no view yet, so the first build takes the same
        // path as a change of type.
        if (auto* shown = dynamic_cast<TableCardToolbarView*>(m_view.get())) {
            shown->update(std::move(*values));
            return;
        }
        retire();
        m_view = std::make_unique<TableCardToolbarView>(std::move(*values));
    } else if (auto content = CardToolbarContent::image(m_viewModel, m_document, card, PlatformMediaSizeProbe::readLocalImageSize)) {
        if (auto* shown = dynamic_cast<ImageCardToolbarView*>(m_view.get())) {
            shown->update(std::move(*content));
            return;
        }
        retire();
        m_view = std::make_unique<ImageCardToolbarView>(std::move(*content));
    } else if (auto inputs = CardToolbarContent::richText(m_viewModel, m_document, card)) {
        if (auto* shown = dynamic_cast<RichTextFloatingToolbar*>(m_view.get())) {
            shown->update(std::move(*inputs));
            return;
        }
        retire();
        m_view = std::make_unique<RichTextFloatingToolbar>(std::move(*inputs));
    } else if (card.card.kind == CardKind::html) {
        auto values = CardToolbarContent::html(m_viewModel, &HTMLCardRuntimeRegistry::shared(), card);
        if (auto* shown = dynamic_cast<HTMLCardToolbarView*>(m_view.get())) {
            shown->update(std::move(values));
            return;
        }
        retire();
        m_view = std::make_unique<HTMLCardToolbarView>(std::move(values));
    } else {
        retire();
        return;
    }
    // Only a newly made view gets here; in-place updates have returned and keep their place among
    // the siblings.
    m_view->insert_before(m_parent, m_below);
}

void CanvasCardToolbarHost::sync()
{
    // Reporting the size re-places the record, which comes back here.
    if (m_syncing)
        return;
    m_syncing = true;
    const auto& surface = m_document.cardToolbar();
    // The record can name a card that is no longer on the board; that counts as having no toolbar.
    const auto index = surface ? m_viewModel.cardIndex(surface->cardId) : std::nullopt;
    if (!surface || !index) {
        retire();
        m_generation = 0;
    } else if (surface->viewId != m_viewId || surface->contentGeneration != m_generation) {
        // A new view id means another toolbar, so the old widget goes even if its type would fit.
        // With the same id and a newer generation, say 4 with 2 becoming 3, the widget stays and
        // is only updated.
        if (surface->viewId != m_viewId)
            retire();
        // A copy, so the card stays valid if the board's list changes during the build.
        const CanvasCard card = *m_viewModel.cards()[*index];
        build(card);
        // When no view was built the id stays 0, so a record with a nonzero id is tried again at
        // the next sync.
        m_viewId = m_view ? surface->viewId : 0;
        m_generation = surface->contentGeneration;
        reportFittingSize();
    }
    if (m_view) {
        // Above every editor, also one made after the toolbar.
        if (m_view->get_next_sibling() != &m_below)
            m_view->insert_before(m_parent, m_below);
        m_view->set_can_target(m_document.cardToolbarAcceptsHits());
    }
    // Runs after the toolbar is placed: both go directly before `m_below`, and the one inserted
    // last ends up nearest to it.
    syncPalette();
    m_syncing = false;
}

Gtk::Widget* CanvasCardToolbarHost::paletteView() const
{
    return m_palette.get();
}

void CanvasCardToolbarHost::syncPalette()
{
    const auto& surface = m_document.richTextBackgroundPalette();
    const auto index = surface ? m_viewModel.cardIndex(surface->cardId) : std::nullopt;
    if (!surface || !index) {
        retirePalette();
        return;
    }
    // Same rule as for the toolbar: a new id replaces the palette, a new generation only updates
    // its colour and callback.
    if (surface->viewId != m_paletteViewId || surface->contentGeneration != m_paletteGeneration) {
        if (surface->viewId != m_paletteViewId)
            retirePalette();
        const CanvasCard card = *m_viewModel.cards()[*index];
        const auto selected = editorCardBinding(m_viewModel, card.id, card.card).get().richTextBackgroundColor();
        // The callback keeps its own copy of the card and a weak reference to the controller, so a
        // click after the controller is gone does nothing.
        auto onSelect = [document = m_document.weakReference(), card](std::optional<CodableColor> color) {
            if (const auto locked = document.lock())
                (*locked)->selectRichTextBackgroundColor(card, std::move(color));
        };
        if (m_palette) {
            m_palette->update(selected, std::move(onSelect));
        } else {
            m_palette = std::make_unique<RichTextBackgroundPaletteView>(selected, std::move(onSelect));
            m_palette->insert_before(m_parent, m_below);
        }
        m_paletteViewId = surface->viewId;
        m_paletteGeneration = surface->contentGeneration;
        // Reported only after a build or an update, since the size depends on the content and not
        // on the frame.
        m_document.setRichTextBackgroundPaletteFittingSize(naturalSize(*m_palette));
    }
    // Above the toolbar, hidden while the zoom changes.
    if (m_palette->get_next_sibling() != &m_below)
        m_palette->insert_before(m_parent, m_below);
    m_palette->set_visible(!surface->hidden);
    m_palette->set_can_target(m_document.richTextBackgroundPaletteAcceptsHits());
}

void CanvasCardToolbarHost::retirePalette()
{
    if (!m_palette)
        return;
    m_palette->unparent();
    m_retired.push_back(std::move(m_palette));
    // Both numbers are cleared so that the next record counts as new. The toolbar's retired list
    // and idle call are used here too.
    m_paletteViewId = 0;
    m_paletteGeneration = 0;
    if (!m_retiring.connected())
        m_retiring = Glib::signal_idle().connect([this] {
            m_retired.clear();
            return false;
        });
}

void CanvasCardToolbarHost::scheduleRefresh()
{
    // Without a toolbar there is nothing to refresh, and changes made while a refresh is pending
    // are covered by it.
    if (!m_view || m_refreshing.connected())
        return;
    m_refreshing = Glib::signal_idle().connect([this] {
        // The record is read again at this point, as the toolbar may have gone since the change
        // was announced.
        if (const auto& surface = m_document.cardToolbar())
            CardToolbarContent::refresh(m_viewModel, m_document, surface->cardId);
        return false;
    });
}

void CanvasCardToolbarHost::reportFittingSize()
{
    if (m_view)
        m_document.setCardToolbarFittingSize(naturalSize(*m_view));
}

void CanvasCardToolbarHost::allocate()
{
    if (const auto& palette = m_document.richTextBackgroundPalette(); palette && m_palette) {
        const graphene_point_t at = GRAPHENE_POINT_INIT(float(palette->frame.minX()), float(palette->frame.minY()));
        // The result is dropped: GTK wants a measurement before an allocation, and the size itself
        // comes from the record's frame.
        naturalSize(*m_palette);
        gtk_widget_allocate(GTK_WIDGET(m_palette->gobj()), pointsUp(palette->frame.width()), pointsUp(palette->frame.height()), -1,
            gsk_transform_translate(nullptr, &at));
    }
    const auto& surface = m_document.cardToolbar();
    // The palette and the toolbar are placed independently, so a missing toolbar does not hold
    // back the palette above.
    if (!m_view || !surface)
        return;
    const graphene_point_t at = GRAPHENE_POINT_INIT(float(surface->frame.minX()), float(surface->frame.minY()));
    naturalSize(*m_view);
    gtk_widget_allocate(GTK_WIDGET(m_view->gobj()), pointsUp(surface->frame.width()), pointsUp(surface->frame.height()), -1,
        gsk_transform_translate(nullptr, &at));
}

} // namespace tolvin::desktop
