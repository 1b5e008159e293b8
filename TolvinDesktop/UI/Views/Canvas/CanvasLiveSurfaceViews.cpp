/*
 * Keeps a CardWrapper for each direct live surface record, and one more while a card is being
 * resized, as children of the document widget. sync() matches the views to the controller's
 * records by card id and root generation, then asks for an allocation and a draw. allocate() reads
 * the frames from the records again and places the views under the viewport, so a frame that moves
 * needs no rebuild. The two may run at different times, so each copes with a record that has no
 * view yet.
 */
#include "UI/Views/Canvas/CanvasLiveSurfaceViews.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/EditorCardBinding.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "UI/Views/Cards/BrowserCardView.hpp"
#include "UI/Views/Cards/HTMLCardView.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// A length as an allocation size, never below 1: 240.2 gives 241, while 0 and -5 give 1. NaN and
// infinity also give 1, because converting them to int is undefined.
int pointsUp(double value)
{
    return std::isfinite(value) ? std::max(1, int(std::ceil(value))) : 1;
}

} // namespace

CanvasLiveSurfaceViews::CanvasLiveSurfaceViews(Gtk::Widget& parent, CanvasViewModel& viewModel, CanvasDocumentController& document,
    const CanvasScrollModel& scroll, CardBodyFactory factory)
    : m_parent(parent)
    , m_viewModel(viewModel)
    , m_document(document)
    , m_scroll(scroll)
    , m_factory(std::move(factory))
{
    // No view is made here: the first ones come with the first signal that runs sync().
    m_surfacesObserver = m_document.liveSurfacesChanged.connect([this] { sync(); });
    // The end of a zoom: pages are drawn again at the zoom it rests at.
    m_zoomObserver = m_document.zoomInteractionVisibilityChanged.connect([this](bool active) {
        // While the zoom moves, allocate() leaves the pages' content scale alone, so its end has
        // to ask for one more pass to bring them up to date.
        if (!active)
            m_parent.queue_allocate();
    });
    // Whether a browser surface takes clicks follows the edited card; the model announces
    // the new value before it holds it, so the views look again once it does.
    m_modelObserver = m_viewModel.editableCardId.publisher.connect([this](const std::optional<Uuid>&) {
        // The posted task holds only a weak pointer, so one that runs after this object is gone
        // finds nothing and does nothing.
        m_viewModel.mainExecutor().post([weak = std::weak_ptr(m_alive)] {
            if (const auto self = weak.lock())
                (*self)->sync();
        });
    });
}

CanvasLiveSurfaceViews::~CanvasLiveSurfaceViews()
{
    // GTK needs every set_parent() undone by unparent(), so the views leave the parent before
    // their unique_ptrs delete them.
    for (auto& [id, surface] : m_surfaces)
        surface.view->unparent();
    if (m_resize)
        m_resize->unparent();
}

CardWrapper* CanvasLiveSurfaceViews::surfaceView(const Uuid& cardId) const
{
    // The map keeps ownership: the pointer holds only until sync() drops the card's record.
    const auto found = m_surfaces.find(cardId);
    return found == m_surfaces.end() ? nullptr : found->second.view.get();
}

CardWrapper::Inputs CanvasLiveSurfaceViews::inputs(const Uuid& cardId, Size size, std::optional<Size> sizeOverride) const
{
    CardWrapper::Inputs made;
    made.cardId = cardId;
    made.viewModel = &m_viewModel;
    // A card with no rendered visible entry keeps the default card and model size, and the binding
    // below is then made for that default card.
    if (const CanvasCard* card = m_document.renderedVisibleCard(cardId)) {
        made.card = card->card;
        made.modelCardSize = Size { card->actualWidth, card->actualHeight };
    }
    made.mode = CardWrapperLayoutMode::boundedLiveSurface(size, false);
    made.sizeOverride = sizeOverride;
    // The surface's border (selection, agent task) is drawn by the canvas over the view.
    made.state = CanvasCardState::deselected;
    // The floor keeps the scale above zero: a zoom of 0 gives 0.001.
    made.displayScale = std::max(m_viewModel.zoomLevel.get(), 0.001);
    auto binding = editorCardBinding(m_viewModel, cardId, made.card);
    made.write = std::move(binding.set);
    made.read = std::move(binding.get);
    made.chatLivePreview = m_document.chatLivePreview;
    return made;
}

void CanvasLiveSurfaceViews::sync()
{
    const auto& records = m_document.directLiveSurfaces();
    // erase() returns the next entry, so the iterator is advanced by hand only when the view
    // stays.
    for (auto it = m_surfaces.begin(); it != m_surfaces.end();) {
        if (records.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.view->unparent();
        it = m_surfaces.erase(it);
    }
    for (const auto& [id, record] : records) {
        // A new id gets an empty entry here, which is why a null view below means the card has
        // none yet.
        SurfaceView& surface = m_surfaces[id];
        if (!surface.view) {
            surface.view = std::make_unique<CardWrapper>(inputs(id, record.frame.size, std::nullopt), m_viewModel.mainExecutor(),
                m_viewModel.notificationCenter(), m_factory);
            surface.view->set_parent(m_parent);
            surface.rootGeneration = record.rootGeneration;
        } else if (surface.rootGeneration != record.rootGeneration) {
            // The widget stays and only its inputs are replaced. With generation 3 stored and 4 in
            // the record this runs once, then 4 is stored and later passes skip it.
            surface.view->update(inputs(id, record.frame.size, std::nullopt));
            surface.rootGeneration = record.rootGeneration;
        }
        // Set on every pass, since which card is edited can change while the root generation stays
        // the same.
        surface.view->set_can_target(m_document.directLiveSurfaceAcceptsHits(id));
    }

    const auto& resize = m_document.resizeLiveView();
    if (!resize) {
        if (m_resize)
            m_resize->unparent();
        m_resize.reset();
    } else {
        // When the resize moves to another card the view is made anew, not updated with that
        // card's inputs.
        if (m_resize && m_resize->inputs().cardId != resize->cardId) {
            m_resize->unparent();
            m_resize.reset();
        }
        if (!m_resize) {
            m_resize = std::make_unique<CardWrapper>(inputs(resize->cardId, resize->frame.size, resize->sizeOverride), m_viewModel.mainExecutor(),
                m_viewModel.notificationCenter(), m_factory);
            m_resize->set_parent(m_parent);
        } else if (m_resizeGeneration != resize->rootGeneration) {
            m_resize->update(inputs(resize->cardId, resize->frame.size, resize->sizeOverride));
        }
        m_resizeGeneration = resize->rootGeneration;
        // The resize view takes no pointer events, so they go to what lies beneath it.
        m_resize->set_can_target(false);
    }
    // Asked for even when no view was made or removed, because a record's frame may have changed
    // by itself.
    m_parent.queue_allocate();
    m_parent.queue_draw();
}

void CanvasLiveSurfaceViews::place(Gtk::Widget& widget, const Rect& frame) const
{
    // The widget is laid out at its unscaled size and the transform does the zoom: a 300 x 200
    // frame at zoom 1.5 is allocated 300 x 200 and shows as 450 x 300.
    const CanvasViewport& viewport = m_scroll.viewport();
    const Point origin = viewport.viewPoint(frame.origin);
    const double zoom = viewport.magnification();
    int minimum = 0;
    int natural = 0;
    int baseline = -1;
    // The results are not used: GTK warns when a widget is allocated without having been measured.
    widget.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
    widget.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, baseline, baseline);
    const graphene_point_t at = GRAPHENE_POINT_INIT(float(origin.x), float(origin.y));
    // Translating first keeps the origin in view points, unscaled by the zoom. Each call takes
    // over the transform it is given, and so does the allocation, so nothing is released here.
    GskTransform* transform = gsk_transform_translate(nullptr, &at);
    transform = gsk_transform_scale(transform, float(zoom), float(zoom));
    gtk_widget_allocate(GTK_WIDGET(widget.gobj()), pointsUp(frame.width()), pointsUp(frame.height()), -1, transform);
}

void CanvasLiveSurfaceViews::allocate()
{
    // Pages are drawn at the zoom once it rests; while it moves they keep their last
    // resolution and are scaled with the canvas (a new zoom level re-renders the page).
    const bool atRest = !m_document.isZoomInteractionActive();
    for (const auto& [id, record] : m_document.directLiveSurfaces()) {
        CardWrapper* view = surfaceView(id);
        if (!view)
            continue;
        if (atRest) {
            const double zoom = m_scroll.viewport().magnification();
            if (auto* html = dynamic_cast<HTMLCardView*>(view->bodyWidget()))
                html->container().setContentScale(zoom);
            // A browser card's page too; its toolbar keeps its layout and is scaled.
            else if (auto* browser = dynamic_cast<BrowserCardView*>(view->bodyWidget()))
                browser->pageHost().setContentScale(zoom);
        }
        place(*view, record.frame);
    }
    if (const auto& resize = m_document.resizeLiveView(); resize && m_resize)
        place(*m_resize, resize->frame);
}

std::vector<Gtk::Widget*> CanvasLiveSurfaceViews::viewsInOrder() const
{
    // The pairs point into the controller's records, so they are good only within this call.
    std::vector<std::pair<const DirectLiveSurface*, Gtk::Widget*>> ordered;
    for (const auto& [id, record] : m_document.directLiveSurfaces()) {
        if (CardWrapper* view = surfaceView(id))
            ordered.emplace_back(&record, view);
    }
    // Equal z: the board's order, the later on top, as the canvas draws and hits cards.
    const auto boardIndex = [this](const DirectLiveSurface& record) { return m_viewModel.cardIndex(record.cardId).value_or(0); };
    std::sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
        if (a.first->zPosition != b.first->zPosition)
            return a.first->zPosition < b.first->zPosition;
        const size_t left = boardIndex(*a.first);
        const size_t right = boardIndex(*b.first);
        // The id settles what is left, such as two cards missing from the board, which both count
        // as index 0. Cards with z 2, 1, 1 and indices 0, 5, 3 come out as third, second, first.
        return left != right ? left < right : a.first->cardId < b.first->cardId;
    });
    std::vector<Gtk::Widget*> views;
    views.reserve(ordered.size() + 1);
    for (const auto& [record, view] : ordered)
        views.push_back(view);
    if (m_resize)
        views.push_back(m_resize.get());
    return views;
}

} // namespace tolvin::desktop
