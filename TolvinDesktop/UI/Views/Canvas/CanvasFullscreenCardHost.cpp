/*
 * Turns the controller's full-screen record into one child widget of the parent. A sync makes,
 * updates or retires the view, and allocate then gives it the record's viewport size. The view's
 * callbacks lead back to the controller, which may drop the record while the view is still
 * handling the key that asked for it.
 */
#include "UI/Views/Canvas/CanvasFullscreenCardHost.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/EditorCardBinding.hpp"

#include <cmath>

namespace tolvin::desktop {

CanvasFullscreenCardHost::CanvasFullscreenCardHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel,
    CanvasDocumentController& document)
    : m_parent(parent)
    , m_below(below)
    , m_viewModel(viewModel)
    , m_document(document)
{
    m_focusObserver = m_document.fullscreenCardOverlayWantsFocus.connect([this] { focus(); });
}

CanvasFullscreenCardHost::~CanvasFullscreenCardHost()
{
    // The idle callback captures this object, so it must not run after the destructor.
    m_retiring.disconnect();
    if (m_view)
        m_view->unparent();
    if (m_retired)
        m_retired->unparent();
}

CanvasFullscreenCardOverlay::Inputs CanvasFullscreenCardHost::inputs(const FullscreenCardOverlaySurface& record) const
{
    CanvasFullscreenCardOverlay::Inputs inputs;
    inputs.cardId = record.cardId;
    std::optional<CardData> card;
    if (const CanvasCard* stored = m_viewModel.card(record.cardId))
        card = stored->card;
    // An empty browser card stands in when the model has no card with this id.
    auto binding = editorCardBinding(m_viewModel, record.cardId, card.value_or(CardData::create(CardKind::browser, "")));
    inputs.read = std::move(binding.get);
    inputs.write = std::move(binding.set);
    inputs.viewportSize = record.viewportSize;
    inputs.projectURL = m_viewModel.projectURL();
    // The callbacks hold the controller weakly and do nothing once it is gone.
    const auto weak = m_document.weakReference();
    inputs.onClose = [weak] {
        if (const auto document = weak.lock())
            (*document)->exitFullscreenCardMode();
    };
    inputs.onOpenNewCard = [weak, id = record.cardId](const Url& url) {
        if (const auto document = weak.lock())
            (*document)->openFullscreenLinkInNewCard(id, url.string());
    };
    return inputs;
}

void CanvasFullscreenCardHost::sync()
{
    const auto& record = m_document.fullscreenCardOverlay();
    if (!record) {
        if (!m_view)
            return;
        m_view->unparent();
        m_retired = std::move(m_view);
        // A second removal before the idle turn replaces the pending callback, so one at most is
        // waiting.
        m_retiring.disconnect();
        m_retiring = Glib::signal_idle().connect([this] {
            m_retired.reset();
            return false;
        });
        return;
    }
    if (!m_view) {
        m_view = std::make_unique<CanvasFullscreenCardOverlay>(inputs(*record), m_backdrop);
    } else if (m_view->inputs().cardId != record->cardId || m_view->inputs().viewportSize != record->viewportSize) {
        m_view->update(inputs(*record));
    }
    // Above every other floating view, whatever came since.
    if (m_view->get_parent() != &m_parent || m_view->get_next_sibling() != &m_below)
        m_view->insert_before(m_parent, m_below);
    // A view that is still shown can let clicks through to what lies below.
    m_view->set_can_target(m_document.fullscreenCardOverlayAcceptsHits());
}

void CanvasFullscreenCardHost::allocate()
{
    const auto& record = m_document.fullscreenCardOverlay();
    if (!record || !m_view)
        return;
    int minimum = 0;
    int natural = 0;
    int ignored = 0;
    // GTK expects a measure before an allocation; the results are not used.
    m_view->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    m_view->measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, ignored, ignored);
    // Rounds up so no edge is left bare: 800.2 becomes 801, while zero, negative or non-finite
    // sizes become 1.
    const auto points = [](double value) { return std::isfinite(value) ? std::max(1, int(std::ceil(value))) : 1; };
    m_view->size_allocate(Gtk::Allocation(0, 0, points(record->viewportSize.width), points(record->viewportSize.height)), -1);
}

void CanvasFullscreenCardHost::focus()
{
    // A widget outside a window cannot take the keyboard.
    if (m_view && m_view->get_root())
        m_view->grab_focus();
}

} // namespace tolvin::desktop
