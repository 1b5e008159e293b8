#include "UI/Views/Canvas/CanvasScrollView.hpp"

#include <gtk/gtk.h>

namespace tolvin::desktop {

CanvasScrollView::CanvasScrollView(CanvasViewModel& viewModel, SnapshotMemorySettings memory)
    : Glib::ObjectBase("TolvinCanvasScrollView")
    , m_viewModel(viewModel)
    , m_scroll(viewModel.mainExecutor(), viewModel.notificationCenter())
    , m_document({ .clock = viewModel.clock(),
          .mainExecutor = viewModel.mainExecutor(),
          .notificationCenter = viewModel.notificationCenter(),
          .memory = memory })
    , m_coordinator(std::make_unique<CanvasScrollCoordinator>(viewModel, m_scroll, viewModel.mainExecutor()))
    , m_documentWidget(m_document, m_scroll)
    , m_self(std::make_shared<CanvasScrollView*>(this))
{
    set_focusable(true);
    set_overflow(Gtk::Overflow::HIDDEN);
    m_documentWidget.set_parent(*this);

    m_scroll.setMagnification(viewModel.zoomLevel.get(), m_scroll.effectiveViewportCenterInDocumentPoints());
    m_scroll.setDocumentView(&m_document);
    m_scroll.reclaimFocus = [this] {
        if (get_root())
            grab_focus();
    };
    m_document.setScrollView(&m_scroll);
    m_document.setViewModel(&viewModel);

    m_viewportObserver = m_scroll.viewportDidChange.connect([this] { m_documentWidget.queue_draw(); });
    m_displayObserver = m_document.needsDisplay.connect([this] { m_documentWidget.queue_draw(); });
    m_modelObserver = viewModel.objectWillChange.connect([this] { scheduleUpdate(); });

    auto scroll = Gtk::EventControllerScroll::create();
    scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
    scroll->signal_scroll().connect(
        [this, controller = scroll.get()](double dx, double dy) {
            const bool wheel = gtk_event_controller_scroll_get_unit(controller->gobj()) == GDK_SCROLL_UNIT_WHEEL;
            return handleScroll(dx, dy, controller->get_current_event_state(), wheel);
        },
        false);
    scroll->signal_scroll_begin().connect([this] { handleLiveScrollBegin(); });
    scroll->signal_scroll_end().connect([this] { handleLiveScrollEnd(); });
    add_controller(scroll);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_motion().connect([this](double x, double y) { handlePointer(x, y); });
    motion->signal_enter().connect([this](double x, double y) { handlePointer(x, y); });
    add_controller(motion);

    auto zoom = Gtk::GestureZoom::create();
    zoom->signal_begin().connect([this](Gdk::EventSequence*) { handleZoomBegin(); });
    zoom->signal_scale_changed().connect([this, gesture = zoom.get()](double scale) {
        double x = 0;
        double y = 0;
        gesture->get_bounding_box_center(x, y);
        handleZoomScale(scale, { x, y });
    });
    zoom->signal_end().connect([this](Gdk::EventSequence*) { handleZoomEnd(); });
    add_controller(zoom);

    m_coordinator->didMakeViews();
    scheduleUpdate();
}

CanvasScrollView::~CanvasScrollView()
{
    m_scroll.setDocumentView(nullptr);
    m_coordinator.reset();
    m_documentWidget.unparent();
}

void CanvasScrollView::on_realize()
{
    Gtk::Widget::on_realize();
    m_document.setBackingScale(get_scale_factor());
}

void CanvasScrollView::on_unrealize()
{
    m_document.setBackingScale(std::nullopt);
    Gtk::Widget::on_unrealize();
}

Gtk::SizeRequestMode CanvasScrollView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void CanvasScrollView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = 0;
    natural = 0;
    minimumBaseline = -1;
    naturalBaseline = -1;
}

void CanvasScrollView::size_allocate_vfunc(int width, int height, int)
{
    m_documentWidget.size_allocate(Gtk::Allocation(0, 0, width, height), -1);
    const Size size { double(width), double(height) };
    if (m_scroll.viewport().viewSize() == size && m_hasLaidOut)
        return;
    m_scroll.setViewSize(size);
    if (!m_scroll.viewport().hasVisibleArea())
        return;
    m_hasLaidOut = true;
    m_coordinator->viewDidLayout();
    m_document.scheduleViewportChanged();
}

void CanvasScrollView::scheduleUpdate()
{
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    m_viewModel.mainExecutor().post([weak = std::weak_ptr(m_self)] {
        if (const auto self = weak.lock()) {
            (*self)->m_updateScheduled = false;
            (*self)->updateFromModel();
        }
    });
}

void CanvasScrollView::updateFromModel()
{
    m_document.setViewModel(&m_viewModel);
    m_coordinator->update(m_viewModel, &m_document, m_viewportFrameInWorkspace);
}

bool CanvasScrollView::handleScroll(double dx, double dy, Gdk::ModifierType modifiers, bool wheelUnits)
{
    const double unit = wheelUnits ? wheelStep : 1;
    CanvasScrollEvent event;
    event.deltaX = dx * unit;
    event.deltaY = dy * unit;
    event.command = (modifiers & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
    event.shift = (modifiers & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
    event.locationInView = m_pointer;
    m_scroll.scrollWheel(event);
    return true;
}

void CanvasScrollView::handleZoomBegin()
{
    m_pinchStartMagnification = m_scroll.magnification();
    m_scroll.willStartLiveMagnify();
}

void CanvasScrollView::handleZoomScale(double scale, Point anchorInView)
{
    m_scroll.magnify(m_pinchStartMagnification * scale, m_scroll.viewport().documentPoint(anchorInView));
}

void CanvasScrollView::handleZoomEnd()
{
    if (m_scroll.isInLiveMagnify())
        m_scroll.handleDidEndLiveMagnify();
}

} // namespace tolvin::desktop
