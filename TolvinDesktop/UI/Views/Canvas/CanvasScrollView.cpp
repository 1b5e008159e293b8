/*
 * Builds the canvas widget: the document drawn over the whole area, with scroll bars, floating
 * views and live card views on it, and the input, menu and drag helpers around it. Wheel, pinch
 * and scroll-bar input all go to the scroll model, whose viewport signal then redraws the
 * document, refreshes the bars and asks for a new allocation. Model changes are gathered into one
 * posted updateFromModel() pass. Allocation sets the viewport first and places the children after
 * it. The helpers hold references to one another, so the order in which they are made and taken
 * down matters.
 */
#include "UI/Views/Canvas/CanvasScrollView.hpp"

#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/Components/ImageCardGeometry.hpp"
#include "Render/Images/SnapshotImageDependencies.hpp"
#include "Render/Live/HTMLRuntimeRetention.hpp"
#include "Render/Snapshot/SnapshotImageEncoder.hpp"
#include "Render/Snapshot/SnapshotScale.hpp"

#include "Platform/Http.hpp"

#include <gtk/gtk.h>
#include <gtkmm/eventcontrollerlegacy.h>

#include <algorithm>

namespace tolvin::desktop {

namespace {

// The picture an HTML card's page took, as a bitmap at the card's size.
Task<SharedSnapshotBitmap> htmlCardBitmap(Task<std::optional<RasterImage>> taking, Size pointSize)
{
    // The task is taken by value, so it lives in this coroutine's frame until it is done. No image
    // gives a null bitmap.
    const std::optional<RasterImage> image = co_await std::move(taking);
    co_return image ? bitmapFromRasterImage(*image, pointSize) : nullptr;
}

// The card's page printed at `size` points: the page made or reused at that size and given
// up to a second to report ready (printed either way, saying whether it had).
Task<HTMLCardPrintout> printHTMLCardPage(HTMLCardRuntimeRegistry* registry, CanvasCard card, std::filesystem::path projectURL, Size size)
{
    // Held across the waits below, so the page stays alive even if the registry lets go of it
    // meanwhile. The parameters are values for the same reason: the caller's own may be gone by
    // then.
    const std::shared_ptr<PageView> view = registry->webView(card.id, card.card, projectURL, size);
    if (!view)
        co_return HTMLCardPrintout { std::nullopt, false };
    auto waiting = registry->waitForRuntimeReadyIfNeeded(card.id, HTMLCardRuntimeRegistry::defaultReadinessTimeout);
    co_await std::move(waiting);
    // Asked only after the wait, which may also end by its time limit.
    const bool wasReady = registry->isRuntimeReady(card.id);
    auto printing = HTMLCardRuntimeRegistry::createPDF(view, size);
    std::optional<std::string> pdf = co_await std::move(printing);
    co_return HTMLCardPrintout { std::move(pdf), wasReady };
}

} // namespace

CanvasScrollView::CanvasScrollView(CanvasViewModel& viewModel, SnapshotMemorySettings memory)
    : Glib::ObjectBase("TolvinCanvasScrollView")
    , m_viewModel(viewModel)
    , m_scroll(viewModel.mainExecutor(), viewModel.notificationCenter())
    , m_imageWorker(viewModel.clock())
    , m_paintWorker(viewModel.clock())
    , m_images(SnapshotImageStore::create(viewModel.mainExecutor(), m_imageWorker, viewModel.clock(), HttpClient::shared()))
    , m_ownTasks(viewModel.mainExecutor(), m_imageWorker)
    , m_exportFlows(makeExportServices())
    , m_document({ .clock = viewModel.clock(),
          .mainExecutor = viewModel.mainExecutor(),
          .notificationCenter = viewModel.notificationCenter(),
          .memory = memory,
          .images = m_images,
          .htmlRuntimes = &HTMLCardRuntimeRegistry::shared(),
          .exportFlows = &m_exportFlows,
          .paintWorker = &m_paintWorker })
    , m_coordinator(std::make_unique<CanvasScrollCoordinator>(viewModel, m_scroll, viewModel.mainExecutor()))
    , m_documentWidget(m_document, m_scroll)
    , m_scrollers(m_scroll, viewModel.mainExecutor())
    , m_horizontalScrollbar(Gtk::Adjustment::create(0, 0, 0), Gtk::Orientation::HORIZONTAL)
    , m_verticalScrollbar(Gtk::Adjustment::create(0, 0, 0), Gtk::Orientation::VERTICAL)
    , m_self(std::make_shared<CanvasScrollView*>(this))
{
    set_focusable(true);
    // Without clipping, cards that reach past the edge would be drawn over the neighbouring
    // widgets.
    set_overflow(Gtk::Overflow::HIDDEN);
    // Added before the bars, because GTK draws later children over earlier ones.
    m_documentWidget.set_parent(*this);
    setUpScrollbar(m_horizontalScrollbar, CanvasScrollers::Axis::horizontal);
    setUpScrollbar(m_verticalScrollbar, CanvasScrollers::Axis::vertical);
    m_floating = std::make_unique<CanvasFloatingViews>(*this, m_horizontalScrollbar, viewModel, m_document, m_scroll);
    m_floating->setFullscreenBackdrop(&m_documentWidget);
    // Their parent is the document widget, not this one, so it is the document widget's allocation
    // that has to be asked for when they must move.
    m_liveViews = std::make_unique<CanvasLiveSurfaceViews>(m_documentWidget, viewModel, m_document, m_scroll);
    m_documentWidget.setLiveViews(m_liveViews.get());
    // Placed at the end of every allocation; asked for again only outside one.
    m_floating->setRequestAllocation([this] {
        if (!m_isAllocating)
            queue_allocate();
    });

    // The model's zoom is in place before the document is attached, so the document starts with
    // the right viewport.
    m_scroll.setMagnification(viewModel.zoomLevel.get(), m_scroll.effectiveViewportCenterInDocumentPoints());
    m_scroll.setDocumentView(&m_document);
    m_scroll.reclaimFocus = [this] {
        // Focus can only be taken inside a window, so the request is dropped while the canvas has
        // no root.
        if (get_root())
            grab_focus();
    };
    m_document.setScrollView(&m_scroll);
    m_document.setViewModel(&viewModel);

    m_viewportObserver = m_scroll.viewportDidChange.connect([this] {
        m_documentWidget.queue_draw();
        updateScrollbars();
        // The floating views and the live views inside the document follow every pan and
        // zoom frame (an allocation under way places them itself).
        if (!m_isAllocating) {
            m_documentWidget.queue_allocate();
            queue_allocate();
        }
    });
    m_scrollersObserver = m_scrollers.visibilityDidChange.connect([this] { updateScrollbarVisibility(); });
    m_displayObserver = m_document.needsDisplay.connect([this] { m_documentWidget.queue_draw(); });
    m_modelObserver = viewModel.objectWillChange.connect([this] { scheduleUpdate(); });

    // In the bubble phase a view under the pointer that scrolls by itself gets the wheel first,
    // and the canvas takes what is left.
    addScrollController(*this, Gtk::PropagationPhase::BUBBLE);
    // Made before the helpers below, which take references to its pointer gestures and actions.
    m_input = std::make_unique<CanvasInputController>(*this, m_documentWidget, viewModel, m_document, m_scroll);
    m_floating->setPointer(&m_input->pointer());
    // Ctrl+C and Ctrl+V reach them through the input's shortcut table.
    m_clipboardActions = std::make_unique<CanvasClipboardActions>(*this, viewModel, m_input->actions());
    m_clipboardActions->setPasteAnchor([this] { return m_document.pasteAnchorPoint(); });
    // Made before the link image's drag source, which keeps a reference to it.
    m_dropTarget = std::make_unique<CanvasDropTarget>(*this, viewModel, m_scroll, m_input->pointer());
    m_contextMenu = std::make_unique<CanvasContextMenuController>(*this, viewModel, m_scroll, m_document);
    m_contextMenu->setFloatingUpdates([this] { m_floating->actionInput().sync(); }, [this] { m_floating->actionInput().overlay().clearMiniPrompt(); });
    m_linkImageDragSource = std::make_unique<CanvasLinkImageDragSource>(*this, viewModel, m_scroll, m_input->pointer(), *m_dropTarget,
        [this](const std::string& url) {
            // Null while the document has no image dependencies, which the drag source treats like
            // a picture the canvas doesn't hold.
            SnapshotImageDependencies* images = m_document.imageDependencies();
            return images ? images->linkCardImage(url) : nullptr;
        });
    m_documentWidget.setInteraction(&m_input->pointer());
    CanvasPointerHooks& hooks = m_input->pointer().hooks();
    hooks.activeRichTextEditingFrames = [this] { return m_document.activeRichTextEditingFrames(); };
    hooks.showBoardActionInput = [this](Point point) {
        // An input open until now is taken down first, so that the new one is placed at
        // the point rather than keeping the old one's place.
        m_floating->actionInput().sync();
        m_viewModel.showBoardActionInput(point, "");
    };
    // The hook gives a document point, while the menu is opened at a point of the view.
    hooks.showContextMenu = [this](Point point) { return m_contextMenu->openMenu(m_scroll.viewport().viewPoint(point)); };
    hooks.imageAspectRatio = [this](const CanvasCard& card) { return shownImageAspectRatio(card); };

    // Pointer movement over the canvas shows the scroll bars, as GTK's overlay
    // indicators do.
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_motion().connect([this](double x, double y) {
        handlePointer(x, y);
        // Converted with the viewport of this moment. A pan under a resting pointer doesn't pass
        // through here.
        m_document.setLastMousePoint(m_scroll.viewport().documentPoint({ x, y }));
        m_scrollers.reveal();
    });
    motion->signal_enter().connect([this](double x, double y) { handlePointer(x, y); });
    add_controller(motion);

    auto zoom = Gtk::GestureZoom::create();
    zoom->signal_begin().connect([this](Gdk::EventSequence*) { handleZoomBegin(); });
    // The gesture is captured as a plain pointer: a counted one inside its own handler would keep
    // it alive for good. The widget owns it once it is added.
    zoom->signal_scale_changed().connect([this, gesture = zoom.get()](double scale) {
        double x = 0;
        double y = 0;
        // The middle of the fingers is read anew at each change, so the zoom's anchor follows them
        // as they move.
        gesture->get_bounding_box_center(x, y);
        handleZoomScale(scale, { x, y });
    });
    zoom->signal_end().connect([this](Gdk::EventSequence*) { handleZoomEnd(); });
    add_controller(zoom);

    updateScrollbars();
    updateScrollbarVisibility();
    m_coordinator->didMakeViews();
    // The first update is posted like later ones, so it runs after construction has finished.
    scheduleUpdate();
}

CanvasScrollView::~CanvasScrollView()
{
    // The document widget must forget the pointer gestures before the input that owns them is
    // reset below.
    m_documentWidget.setInteraction(nullptr);
    m_contextMenu.reset();
    // Both hold the input's pointer gestures.
    m_linkImageDragSource.reset();
    m_dropTarget.reset();
    // The floating views were given the same gestures but are still needed until the input is
    // gone, so their pointer is cleared first.
    m_floating->setPointer(nullptr);
    m_input.reset();
    m_floating.reset();
    // The document widget lets go of the live views before they are deleted, and they leave it
    // before it is itself unparented.
    m_documentWidget.setLiveViews(nullptr);
    m_liveViews.reset();
    // The scroll model and the document point at each other; the link is cut before the rest is
    // taken down.
    m_scroll.setDocumentView(nullptr);
    m_coordinator.reset();
    // These three are members with this widget as their parent, and GTK needs them unparented
    // before it is finalized.
    m_horizontalScrollbar.unparent();
    m_verticalScrollbar.unparent();
    m_documentWidget.unparent();
}

// The exports' services read the document controller only while an export runs, after
// construction; the flows' tasks end with the flows.
CanvasExportServices CanvasScrollView::makeExportServices()
{
    return {
        .modals = &m_ownModals,
        .scheduler = m_viewModel.taskScheduler() ? m_viewModel.taskScheduler() : &m_ownTasks,
        .viewModel = [this]() -> const CanvasViewModel* { return m_document.viewModel(); },
        .windowScale = [this] { return double(get_scale_factor()); },
        .supportsShadow = [this](const CanvasCard& card) { return m_document.cardSupportsShadow(card); },
        .renderCard = [this](const CanvasCard& card, double scale) -> SharedSnapshotBitmap {
            // A card without a render size gives no picture.
            const std::optional<Size> size = snapshotRenderTargetSize(card);
            return size ? m_document.cardPainters().render(card, *size, scale) : nullptr;
        },
        .captureHTMLCard = [this](CanvasCard card, std::filesystem::path, double scale) {
            // Read before the next line moves the card away, and used there as the bitmap's size
            // in points.
            const Size size = HTMLRuntimeRetention::runtimeSize(card);
            return htmlCardBitmap(m_document.snapshotHTMLCard(std::move(card), scale), size);
        },
        .printHTMLCard = [](CanvasCard card, std::filesystem::path projectURL, Size size) {
            // Captures nothing of this view: the printing works from the shared registry and its
            // own copies.
            return printHTMLCardPage(&HTMLCardRuntimeRegistry::shared(), std::move(card), std::move(projectURL), size);
        },
        .images = m_images,
    };
}

std::optional<double> CanvasScrollView::shownImageAspectRatio(const CanvasCard& card)
{
    const auto url = card.card.imageURL();
    SnapshotImageDependencies* images = m_document.imageDependencies();
    const SharedSnapshotBitmap picture = url && images ? images->imageCardImage(*url) : nullptr;
    // The size check also keeps the divisions below from zero. No ratio is returned until the
    // picture is there.
    if (!picture || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0)
        return std::nullopt;
    // The crop's sides count as fractions of the picture. A 1600 x 800 picture gives 2, a crop of
    // 0.5 x 0.8 makes it 1.25, and a rotation that swaps the sides turns that into 0.8. The crop
    // comes first, as it is measured on the unrotated picture.
    double ratio = double(picture->pixelWidth()) / picture->pixelHeight();
    if (const auto crop = ImageCardGeometry::activeCrop(card.card))
        ratio *= crop->width() / crop->height();
    if (ImageCardGeometry::swapsSides(ImageCardGeometry::normalizedRotationDegrees(card.card)))
        ratio = 1 / ratio;
    return ratio;
}

void CanvasScrollView::addScrollController(Gtk::Widget& widget, Gtk::PropagationPhase phase)
{
    auto scroll = Gtk::EventControllerScroll::create();
    scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
    scroll->set_propagation_phase(phase);
    scroll->signal_scroll().connect(
        [this, controller = scroll.get()](double dx, double dy) {
            // Wheel devices report notches and touchpads report distances, so handleScroll() has
            // to know which one it was given.
            const bool wheel = gtk_event_controller_scroll_get_unit(controller->gobj()) == GDK_SCROLL_UNIT_WHEEL;
            return handleScroll(dx, dy, controller->get_current_event_state(), wheel);
        },
        false);
    // GTK sends the begin and end only for devices that can tell, such as touchpads; the steps of
    // a plain wheel come without them.
    scroll->signal_scroll_begin().connect([this] { handleLiveScrollBegin(); });
    scroll->signal_scroll_end().connect([this] { handleLiveScrollEnd(); });
    widget.add_controller(scroll);
}

void CanvasScrollView::setUpScrollbar(Gtk::Scrollbar& scrollbar, CanvasScrollers::Axis axis)
{
    // The style class GTK gives the thin bars of its own scrolled windows; "hovering" and
    // "dragging" below belong to the same set.
    scrollbar.add_css_class("overlay-indicator");
    scrollbar.set_parent(*this);
    scrollbar.get_adjustment()->signal_value_changed().connect([this, axis, &scrollbar] {
        // Changes that updateScrollbars() itself makes are skipped, or following the viewport
        // would count as the user moving the bar.
        if (!m_isUpdatingScrollbars)
            m_scrollers.moveTo(axis, scrollbar.get_adjustment()->get_value());
    });
    // The wheel over a bar is the canvas's wheel (Ctrl zooms, Shift swaps), not the
    // bar's own stepping: taken before the bar sees it.
    addScrollController(scrollbar, Gtk::PropagationPhase::CAPTURE);
    // A press on the bar (slider or trough) until its release is one live scroll. A
    // legacy controller watches without claiming, so the bar's own gestures still run.
    auto buttons = Gtk::EventControllerLegacy::create();
    // The capture phase lets this controller see the press before the bar's own gestures can claim
    // it.
    buttons->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    buttons->signal_event().connect(
        [this, &scrollbar](const Glib::RefPtr<const Gdk::Event>& event) {
            const Gdk::Event::Type type = event->get_event_type();
            if (type == Gdk::Event::Type::BUTTON_PRESS || type == Gdk::Event::Type::TOUCH_BEGIN) {
                scrollbar.add_css_class("dragging");
                m_scrollers.press();
            } else if (type == Gdk::Event::Type::BUTTON_RELEASE || type == Gdk::Event::Type::TOUCH_END
                || type == Gdk::Event::Type::TOUCH_CANCEL || type == Gdk::Event::Type::GRAB_BROKEN) {
                // A cancelled touch or a broken grab counts as a release too, or the press would
                // never end and the bar would stay marked as dragged.
                scrollbar.remove_css_class("dragging");
                m_scrollers.release();
            }
            // Never consumes the event, so it goes on to the bar.
            return false;
        },
        false);
    scrollbar.add_controller(buttons);
    auto hover = Gtk::EventControllerMotion::create();
    hover->signal_enter().connect([this, &scrollbar](double, double) {
        scrollbar.add_css_class("hovering");
        m_scrollers.setHovered(true);
    });
    hover->signal_leave().connect([this, &scrollbar] {
        scrollbar.remove_css_class("hovering");
        m_scrollers.setHovered(false);
    });
    scrollbar.add_controller(hover);
}

void CanvasScrollView::updateScrollbars()
{
    // configure() reports a changed value at once, so the flag has to be up around both bars'
    // updates.
    m_isUpdatingScrollbars = true;
    for (const auto axis : { CanvasScrollers::Axis::horizontal, CanvasScrollers::Axis::vertical }) {
        const CanvasScrollers::Range range = m_scrollers.range(axis);
        // The range is in document points, so the step is divided by the zoom: at zoom 2 it is
        // half as long there and covers the same distance on screen. A page step keeps a tenth in
        // view: a page of 1000 moves by 900.
        scrollbar(axis).get_adjustment()->configure(
            range.value, range.lower, range.upper, wheelStep / m_scroll.magnification(), range.pageSize * 0.9, range.pageSize);
    }
    m_isUpdatingScrollbars = false;
}

void CanvasScrollView::updateScrollbarVisibility()
{
    // Hidden bars stay allocated but clear and out of the pointer's way, so that showing
    // them never moves anything.
    for (Gtk::Scrollbar* bar : { &m_horizontalScrollbar, &m_verticalScrollbar }) {
        bar->set_opacity(m_scrollers.isShown() ? 1 : 0);
        // An invisible bar would otherwise still take presses meant for the canvas.
        bar->set_can_target(m_scrollers.isShown());
    }
}

void CanvasScrollView::on_realize()
{
    // The base class goes first, since it gives the widget the surface the steps below build on. A
    // root that isn't a window leaves the dialogs without a parent.
    Gtk::Widget::on_realize();
    m_ownModals.setParent(dynamic_cast<Gtk::Window*>(get_root()));
    m_document.setBackingScale(get_scale_factor());
    m_input->attachToWindow();
}

void CanvasScrollView::on_unrealize()
{
    // Undone before the base class drops the surface, while the window can still be reached.
    m_document.setBackingScale(std::nullopt);
    m_ownModals.setParent(nullptr);
    m_input->detachFromWindow();
    Gtk::Widget::on_unrealize();
}

Gtk::SizeRequestMode CanvasScrollView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void CanvasScrollView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    // Asks for no room, so its children never stop the window from shrinking; the canvas fills
    // whatever it is given. -1 means no baseline.
    minimum = 0;
    natural = 0;
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void CanvasScrollView::size_allocate_vfunc(int width, int height, int)
{
    m_isAllocating = true;
    const Size size { double(width), double(height) };
    // The first layout must run even if the size equals the one the viewport already has. A first
    // pass at 0 x 0 leaves m_hasLaidOut false, so the next pass comes in here again.
    if (m_scroll.viewport().viewSize() != size || !m_hasLaidOut) {
        m_scroll.setViewSize(size);
        if (m_scroll.viewport().hasVisibleArea()) {
            m_hasLaidOut = true;
            // Waits for a visible area, as the coordinator may move the viewport here.
            m_coordinator->viewDidLayout();
            m_document.scheduleViewportChanged();
        }
    }
    // After the layout above, which may move the viewport: the live views inside the
    // document are placed for the viewport they are drawn at.
    m_documentWidget.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
    // The bars go last: the layout above may move the viewport, and a bar whose
    // adjustment changes after its allocation would wait for one that never comes.
    allocateScrollbars(width, height);
    // The layout above may have moved the viewport.
    m_floating->allocate();
    // Lowered only after the floating views are placed: until then a viewport change must not ask
    // for another allocation.
    m_isAllocating = false;
}

void CanvasScrollView::allocateScrollbars(int width, int height)
{
    // Over the canvas's right and bottom edges, leaving the corner free.
    int minimum = 0;
    int barWidth = 0;
    int barHeight = 0;
    int baseline = -1;
    m_verticalScrollbar.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, barWidth, baseline, baseline);
    m_horizontalScrollbar.measure(Gtk::Orientation::VERTICAL, -1, minimum, barHeight, baseline, baseline);
    // With bars 12 thick on an 800 x 600 canvas, the vertical one lies at x 788 and is 588 high,
    // and the horizontal one at y 588 and 788 wide. The limits at 0 matter when the canvas is
    // smaller than a bar.
    m_verticalScrollbar.size_allocate(Gtk::Allocation(std::max(width - barWidth, 0), 0, barWidth, std::max(height - barHeight, 0)), -1);
    m_horizontalScrollbar.size_allocate(Gtk::Allocation(0, std::max(height - barHeight, 0), std::max(width - barWidth, 0), barHeight), -1);
}

void CanvasScrollView::scheduleUpdate()
{
    // Several changes before the posted task runs share one update.
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    // The weak pointer covers a view destroyed before the task runs. The flag is lowered before
    // the update, so a change made during it schedules another one.
    m_viewModel.mainExecutor().post([weak = std::weak_ptr(m_self)] {
        if (const auto self = weak.lock()) {
            (*self)->m_updateScheduled = false;
            (*self)->updateFromModel();
        }
    });
}

void CanvasScrollView::updateFromModel()
{
    // The document gets the model before the coordinator's update, which works on that document.
    m_document.setViewModel(&m_viewModel);
    m_coordinator->update(m_viewModel, &m_document, m_viewportFrameInWorkspace);
    m_input->refreshHistoryActions();
}

bool CanvasScrollView::handleScroll(double dx, double dy, Gdk::ModifierType modifiers, bool wheelUnits)
{
    // Two wheel notches become twice wheelStep, while a touchpad distance of 12 stays 12.
    const double unit = wheelUnits ? wheelStep : 1;
    CanvasScrollEvent event;
    event.deltaX = dx * unit;
    event.deltaY = dy * unit;
    event.command = (modifiers & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
    event.shift = (modifiers & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
    // A scroll signal carries no position, so the stored pointer position is used.
    event.locationInView = m_pointer;
    m_scroll.scrollWheel(event);
    // Reported as handled, so no widget further up scrolls as well.
    return true;
}

void CanvasScrollView::handleZoomBegin()
{
    // GTK gives the pinch scale relative to the gesture's start, so the zoom of that moment is
    // kept as its base.
    m_pinchStartMagnification = m_scroll.magnification();
    m_scroll.willStartLiveMagnify();
}

void CanvasScrollView::handleZoomScale(double scale, Point anchorInView)
{
    // Starting at 0.8, a scale of 1.5 gives 1.2. Multiplying the current zoom instead would
    // compound with every change.
    m_scroll.magnify(m_pinchStartMagnification * scale, m_scroll.viewport().documentPoint(anchorInView));
}

void CanvasScrollView::handleZoomEnd()
{
    // The live zoom may already be over by now, and then there is nothing to end.
    if (m_scroll.isInLiveMagnify())
        m_scroll.handleDidEndLiveMagnify();
}

} // namespace tolvin::desktop
