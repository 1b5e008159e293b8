/*
 * Keeps GTK widgets in step with the document controller's records: card editors, loading
 * placeholders, a group's title field and the hosts that manage further overlays. sync runs when
 * the controller signals changed surfaces; it creates, refreshes and unparents widgets, then asks
 * for an allocation. allocate runs within the parent's allocation and positions what sync has
 * made, either in view points or in document points under the viewport's transform. Editors are
 * keyed by view id, so a widget lives on while either the editor record or the transition record
 * names it.
 */
#include "UI/Views/Canvas/CanvasFloatingViews.hpp"

#include "Render/Images/SnapshotImageDependencies.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/EditorCardBinding.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/Layers/LayerAppearance.hpp"
#include "UI/Kit/TextInputFocus.hpp"
#include "UI/Views/TextCard/RichTextCardView.hpp"
#include "UI/Views/Cards/GroupFrameView.hpp"
#include "UI/Views/Cards/HTMLCardView.hpp"


#include <cmath>

namespace tolvin::desktop {

namespace {

// Rounds up so that no fraction of a point is cut off: 120.2 gives 121. Negative values give 0,
// and so do NaN and infinity, which have no int value.
int pointsUp(double value)
{
    return std::isfinite(value) ? std::max(0, int(std::ceil(value))) : 0;
}

// GTK wants a widget measured before it is allocated; the records decide the size.
void measureBeforeAllocating(Gtk::Widget& widget)
{
    // The results are thrown away, since only the act of measuring matters here; -1 leaves the
    // other direction unconstrained.
    int minimum = 0;
    int natural = 0;
    int baseline = -1;
    widget.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
    widget.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, baseline, baseline);
}

} // namespace

// The slider controls' host receives placeInDocument as a callback, so its widgets move and scale
// with the canvas exactly as the placeholders do. No view is built here; they come with the first
// sync.
CanvasFloatingViews::CanvasFloatingViews(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel,
    CanvasDocumentController& document, const CanvasScrollModel& scroll)
    : m_parent(parent)
    , m_below(below)
    , m_viewModel(viewModel)
    , m_document(document)
    , m_scroll(scroll)
    , m_toolbar(parent, below, viewModel, document)
    , m_sliderControls(parent, below, document, [this](Gtk::Widget& widget, const Rect& frame) { placeInDocument(widget, frame, std::nullopt); })
    , m_taskBubbles(parent, below, viewModel, document)
    , m_actionInput(parent, below, viewModel, document)
    , m_fullscreen(parent, below, viewModel, document)
{
    // m_requestAllocation is tested at each call rather than captured, because it is set only
    // after construction.
    m_taskBubbles.setRequestAllocation([this] {
        if (m_requestAllocation)
            m_requestAllocation();
        else
            m_parent.queue_allocate();
    });
    m_surfacesObserver = m_document.floatingSurfacesChanged.connect([this] { sync(); });
    m_focusObserver = m_document.editorWantsFocus.connect([this](const Uuid& id) { focusEditor(id); });
}

// The views are owned here but linked into the parent as its children, so each is unparented
// before its owner lets go of it.
CanvasFloatingViews::~CanvasFloatingViews()
{
    if (m_groupTitle)
        m_groupTitle->unparent();
    for (auto& [id, view] : m_editors)
        view->unparent();
    for (auto& [id, view] : m_loading)
        view->unparent();
}

// Null when no card is edited, and also when a record exists but sync has not yet built its view.
CardWrapper* CanvasFloatingViews::editorView()
{
    const auto& editor = m_document.editor();
    const auto found = editor ? m_editors.find(editor->viewId) : m_editors.end();
    return found == m_editors.end() ? nullptr : found->second.get();
}

CardWrapper* CanvasFloatingViews::transitionEditorView()
{
    const auto& editor = m_document.transitionEditor();
    const auto found = editor ? m_editors.find(editor->viewId) : m_editors.end();
    return found == m_editors.end() ? nullptr : found->second.get();
}

SkeletonCardWidget* CanvasFloatingViews::loadingView(const Uuid& cardId)
{
    const auto found = m_loading.find(cardId);
    return found == m_loading.end() ? nullptr : found->second.get();
}

// Gathers everything the card view shows or calls back to from the current model and record. It is
// used both to build an editor and, in sync, to find out whether an existing one is out of date.
CardWrapper::Inputs CanvasFloatingViews::editorInputs(const HostedEditorSurface& surface) const
{
    CardWrapper::Inputs inputs;
    inputs.cardId = surface.cardId;
    inputs.viewModel = &m_viewModel;
    const auto index = m_viewModel.cardIndex(surface.cardId);
    // A card that is no longer in the model leaves the card and size of the inputs at their
    // defaults.
    if (index) {
        const CanvasCard& card = *m_viewModel.cards()[*index];
        inputs.card = card.card;
        inputs.modelCardSize = Size { card.actualWidth, card.actualHeight };
    }
    // A canvas-scaled editor is magnified from outside by its transform; the other mode gets its
    // document size and scales its own content by displayScale.
    inputs.mode = surface.mode == FloatingOverlayPresentationMode::canvasScaled
        ? CardWrapperLayoutMode::interactive()
        : CardWrapperLayoutMode::viewportScaledEditor(surface.documentFrame.size, true);
    inputs.state = m_viewModel.state(surface.cardId);
    if (const auto preset = m_viewModel.currentSelectionDedicatedAgentAccentPreset())
        inputs.accent = selectionOutlineColor(preset);
    inputs.displayScale = m_document.viewportScaledEditorScaleState().scale();
    inputs.background = surface.backgroundColor;
    inputs.editShadow = surface.editShadow;
    auto binding = editorCardBinding(m_viewModel, surface.cardId, inputs.card);
    inputs.write = std::move(binding.set);
    inputs.read = std::move(binding.get);
    if (SnapshotImageDependencies* images = m_document.imageDependencies())
        inputs.images = images->makeSnapshotImageProvider(surface.cardId);
    // The text card's editor and its toolbar drive one controller.
    if (inputs.card.kind == CardKind::richText)
        inputs.richTextEditorController = m_document.sharedRichTextEditorController(surface.cardId);
    inputs.chatLivePreview = m_document.chatLivePreview;
    return inputs;
}

// Lays the widget out at its document size and lets the transform do the zooming: a frame of 200
// by 100 at zoom 0.5 is allocated 200 by 100 and covers 100 by 50 in the view. A given size
// replaces the frame's size for the layout, while the origin still comes from the frame.
void CanvasFloatingViews::placeInDocument(Gtk::Widget& widget, const Rect& documentFrame, std::optional<Size> size) const
{
    const CanvasViewport& viewport = m_scroll.viewport();
    const Point origin = viewport.viewPoint(documentFrame.origin);
    const double zoom = viewport.magnification();
    const Size allocated = size ? *size : documentFrame.size;
    const graphene_point_t at = GRAPHENE_POINT_INIT(float(origin.x), float(origin.y));
    measureBeforeAllocating(widget);
    // The translation comes first so that the offset stays in view points; after the scale, an
    // offset of 300 at zoom 0.5 would land at 150. Each call consumes the transform passed to it,
    // and the allocation takes the last one, so nothing is released here.
    GskTransform* transform = gsk_transform_translate(nullptr, &at);
    transform = gsk_transform_scale(transform, float(zoom), float(zoom));
    gtk_widget_allocate(GTK_WIDGET(widget.gobj()), pointsUp(allocated.width), pointsUp(allocated.height), -1, transform);
}

void CanvasFloatingViews::place(Gtk::Widget& widget, const HostedEditorSurface& surface) const
{
    if (surface.mode == FloatingOverlayPresentationMode::canvasScaled) {
        placeInDocument(widget, surface.documentFrame, std::nullopt);
        return;
    }
    // Overlay points are the scroll view's own: its origin is the visible area's corner.
    const graphene_point_t at = GRAPHENE_POINT_INIT(float(surface.frame.minX()), float(surface.frame.minY()));
    measureBeforeAllocating(widget);
    gtk_widget_allocate(GTK_WIDGET(widget.gobj()), pointsUp(surface.frame.width()), pointsUp(surface.frame.height()), -1,
        gsk_transform_translate(nullptr, &at));
}

// Safe order matters here: stale views go first, then the editor is made or refreshed, then the
// transition editor is made click-through, and the hosts follow. Positions are left to allocate.
void CanvasFloatingViews::sync()
{
    const auto& editor = m_document.editor();
    const auto& transition = m_document.transitionEditor();
    // Views no record names any more go.
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        const bool kept = (editor && editor->viewId == it->first) || (transition && transition->viewId == it->first);
        if (kept) {
            ++it;
            continue;
        }
        // Unparented before the erase, which destroys the widget.
        it->second->unparent();
        it = m_editors.erase(it);
    }
    if (editor) {
        // An unknown view id inserts an empty entry, which the test below takes as the sign to
        // build the view.
        auto& view = m_editors[editor->viewId];
        if (!view) {
            view = std::make_unique<CardWrapper>(editorInputs(*editor), m_viewModel.mainExecutor(), m_viewModel.notificationCenter(), m_factory);
            view->set_focusable(true);
            // Each view is inserted directly before m_below, so one made later is drawn over those
            // made earlier.
            view->insert_before(m_parent, m_below);
            if (view->inputs().card.kind == CardKind::richText)
                leaveEditingOnEscape(*view);
        } else {
            // The records change on every pan and zoom frame; the card view is refreshed
            // only when what it shows changed.
            CardWrapper::Inputs inputs = editorInputs(*editor);
            // The bindings and the image provider are fetched anew on each call and take no part
            // in the comparison. A further input that should refresh the view has to be added to
            // it.
            const CardWrapper::Inputs& shown = view->inputs();
            if (!(inputs.card == shown.card) || inputs.state != shown.state || inputs.mode != shown.mode
                || inputs.displayScale != shown.displayScale || inputs.modelCardSize != shown.modelCardSize || inputs.accent != shown.accent
                || inputs.background != shown.background || inputs.editShadow != shown.editShadow)
                view->update(std::move(inputs));
        }
        view->set_can_target(m_document.editorAcceptsHits());
    }
    if (transition) {
        // No view is built for a transition record: it can only reuse the one that served as
        // editor under the same view id. This runs after the editor's own setting, so
        // click-through wins should both records name one view.
        if (const auto found = m_editors.find(transition->viewId); found != m_editors.end())
            found->second->set_can_target(false);
    }
    syncGroupTitleEditor();
    const CardIdMap<Rect>& loading = m_document.loadingViews();
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        if (loading.contains(it->first)) {
            ++it;
            continue;
        }
        it->second->unparent();
        it = m_loading.erase(it);
    }
    for (const auto& [id, frame] : loading) {
        // The frame is not used here; allocate reads it from the records again, so a placeholder
        // that merely moved needs no change.
        auto& view = m_loading[id];
        if (!view) {
            view = std::make_unique<SkeletonCardWidget>();
            view->insert_before(m_parent, m_below);
        }
    }
    m_sliderControls.sync();
    m_toolbar.sync();
    // The bubbles and the composer stay above the toolbar.
    m_taskBubbles.sync();
    m_actionInput.sync();
    m_fullscreen.sync();
    if (m_requestAllocation)
        m_requestAllocation();
    else
        m_parent.queue_allocate();
}

// Builds the title field's settings from the group as it is now; a group missing from the model is
// replaced by an untitled folder card. Focus is requested only while the model names this group as
// waiting for it, and the last callback clears that request.
InlineTitleTextField::Configuration CanvasFloatingViews::groupTitleConfiguration(const Uuid& groupId) const
{
    CanvasViewModel& model = m_viewModel;
    const auto index = model.cardIndex(groupId);
    const CardData group = index ? model.cards()[*index]->card : CardData::create(CardKind::folder, "");
    auto binding = editorCardBinding(model, groupId, group);
    const bool autoFocus = model.pendingTitleFocusCardId.get() == groupId;
    return GroupFrameView::titleFieldConfiguration(
        group,
        [binding = std::move(binding)](const std::string& title) {
            // The card is read again when the title arrives, so changes made to its other fields
            // since the configuration was built are not overwritten. An unchanged title writes
            // nothing.
            CardData card = binding.get();
            if (card.title == title)
                return;
            card.title = title;
            binding.set(card);
        },
        autoFocus, [&model, groupId] { model.clearPendingTitleFocus(groupId); });
}

void CanvasFloatingViews::syncGroupTitleEditor()
{
    const auto& record = m_document.groupTitleEditor();
    // A new view id means a new editing session, so the old field is dropped and rebuilt below;
    // with the same id the field is kept and only updated.
    if (!record || (m_groupTitle && m_groupTitleViewId != record->viewId)) {
        if (m_groupTitle)
            m_groupTitle->unparent();
        m_groupTitle.reset();
    }
    if (!record)
        return;
    if (!m_groupTitle) {
        m_groupTitle = std::make_unique<InlineTitleTextField>(groupTitleConfiguration(record->cardId), m_viewModel.notificationCenter());
        m_groupTitleViewId = record->viewId;
        m_groupTitle->insert_before(m_parent, m_below);
    } else {
        m_groupTitle->update(groupTitleConfiguration(record->cardId));
    }
    // The field takes clicks only while its group is the editable card; a record that outlasts
    // editing leaves it visible but click-through.
    m_groupTitle->set_can_target(m_viewModel.editableCardId.get() == record->cardId);
}

// Reads the records again instead of relying on sync, because pans and zooms move frames without
// changing which views exist. Views that sync has not made yet are skipped.
void CanvasFloatingViews::allocate()
{
    if (const auto& record = m_document.groupTitleEditor(); record && m_groupTitle) {
        // Pinned to the viewport: the title's rectangle as shown, laid out in screen points.
        const graphene_point_t at = GRAPHENE_POINT_INIT(float(record->frame.minX()), float(record->frame.minY()));
        measureBeforeAllocating(*m_groupTitle);
        gtk_widget_allocate(GTK_WIDGET(m_groupTitle->gobj()), pointsUp(record->frame.width()), pointsUp(record->frame.height()), -1,
            gsk_transform_translate(nullptr, &at));
    }
    for (const auto& [id, frame] : m_document.loadingViews()) {
        // The placeholder is laid out at the size its own layout asks for, not at the size of the
        // record's frame.
        if (SkeletonCardWidget* view = loadingView(id))
            placeInDocument(*view, frame, view->layout().size);
    }
    if (const auto& transition = m_document.transitionEditor()) {
        if (CardWrapper* view = transitionEditorView())
            place(*view, *transition);
    }
    if (const auto& editor = m_document.editor()) {
        if (CardWrapper* view = editorView()) {
            // The shared display scale follows the zoom on every frame of a pan or zoom.
            CardWrapper::Inputs inputs = view->inputs();
            // Updated before place, which measures the widget and so has to see the new scale. The
            // comparison spares the card view a refresh on pans, where the scale stays the same.
            if (inputs.displayScale != m_document.viewportScaledEditorScaleState().scale()) {
                inputs.displayScale = m_document.viewportScaledEditorScaleState().scale();
                view->update(std::move(inputs));
            }
            // An HTML card's editor moves with the canvas: once the zoom rests its page is
            // drawn at the zoom, as the card's live surface is, instead of resampled.
            if (editor->mode == FloatingOverlayPresentationMode::canvasScaled && !m_document.isZoomInteractionActive()) {
                // The body comes from a replaceable factory, so its type is checked rather than
                // assumed from the mode.
                if (auto* html = dynamic_cast<HTMLCardView*>(view->bodyWidget()))
                    html->container().setContentScale(m_scroll.viewport().magnification());
            }
            place(*view, *editor);
        }
    }
    m_sliderControls.allocate();
    m_toolbar.allocate();
    m_taskBubbles.allocate();
    m_actionInput.allocate();
    m_fullscreen.allocate();
}

void CanvasFloatingViews::setPointer(CanvasPointerInteraction* pointer)
{
    m_taskBubbles.bubbles().setPointer(pointer);
    m_actionInput.overlay().setPointer(pointer);
}

// Escape leaves the note. A page that shows the note reports it itself, in order behind
// the keys typed before it; until then the key never reaches a page.
void CanvasFloatingViews::leaveEditingOnEscape(CardWrapper& view)
{
    auto keys = Gtk::EventControllerKey::create();
    // In the capture phase the wrapper sees the key before the focused widget inside it; returning
    // false lets the key travel on.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this, &view](guint keyval, guint, Gdk::ModifierType) {
            if (keyval != GDK_KEY_Escape)
                return false;
            const auto* body = dynamic_cast<RichTextCardView*>(view.bodyWidget());
            // Once the page has reported itself ready, Escape is passed on to it. Before that, or
            // with another kind of body, edit mode ends right here.
            if (body && body->editorHost() && body->editorHost()->hasReportedDisplayReady())
                return false;
            m_viewModel.exitEditMode();
            return true;
        },
        false);
    view.add_controller(keys);
}

// Acts only if the editor's view already exists and shows the card asked for, so a request that
// comes too early or names another card has no effect.
void CanvasFloatingViews::focusEditor(const Uuid& cardId)
{
    CardWrapper* view = editorView();
    if (!view || view->inputs().cardId != cardId)
        return;
    Gtk::Root* root = m_parent.get_root();
    // A text field that already has the focus keeps it, so typing is not interrupted.
    if (!root || TextInputFocus::isTextInputFocused(*root))
        return;
    // The body may be absent or refuse the focus; the wrapper, which sync made focusable, then
    // takes it.
    if (Gtk::Widget* body = view->bodyWidget(); body && body->grab_focus())
        return;
    view->grab_focus();
}

} // namespace tolvin::desktop
