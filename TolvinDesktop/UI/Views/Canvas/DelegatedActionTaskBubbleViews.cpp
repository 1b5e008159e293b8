/*
 * Draws agent tasks as bubbles and stacks them in a column. A status view derives its look from
 * the task state, the display mode and the clock: bubbleRect() yields the drifting rectangle, and
 * painting, child placement and click testing read it, so they agree. A change of state, mode or
 * hover starts a tick callback that re-allocates and redraws on each frame until orbit and hover
 * fade have both ended. The stack matches views to states by chat id, so a surviving task keeps
 * its widget, and passes clicks on with that id. Layout constants and sizes come from the shared
 * layout type.
 */
#include "UI/Views/Canvas/DelegatedActionTaskBubbleViews.hpp"

#include "Model/Kit/TextFont.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/ToolkitColor.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Layout = DelegatedActionTaskBubbleLayout;

constexpr double hoverFadeSeconds = 0.12;
// Shared by every status view in the process. While set, the orbit offset is zero and the hover
// fade jumps to its end value.
bool stillPictures = false;

GskRoundedRect roundedRect(const Rect& rect, double radius)
{
    GskRoundedRect rounded;
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(rect.minX()), float(rect.minY()), float(rect.width()), float(rect.height()));
    gsk_rounded_rect_init_from_rect(&rounded, &bounds, float(radius));
    return rounded;
}

// Places a child at its natural size around the centre of the rectangle. The width is cut to fit,
// the height is not: a natural width of 30 in a rectangle from 0 to 50 starts at x = 25 - 15 = 10,
// and one of 80 is cut to 50, which makes a label ellipsize.
void allocateCentred(Gtk::Widget& child, const Rect& within)
{
    int minimum = 0, width = 0, height = 0, baseline = -1;
    child.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, width, baseline, baseline);
    child.measure(Gtk::Orientation::VERTICAL, width, minimum, height, baseline, baseline);
    width = std::min(width, std::max(0, int(within.width())));
    const graphene_point_t at = GRAPHENE_POINT_INIT(float(within.midX() - width / 2.0), float(within.midY() - height / 2.0));
    // A null transform stands for identity, and gtk_widget_allocate takes ownership of the new
    // one, so nothing is released here.
    gtk_widget_allocate(GTK_WIDGET(child.gobj()), width, height, -1, gsk_transform_translate(nullptr, &at));
}

} // namespace

// Stores the flag only. Views already on screen show the change at their next allocation and draw.
void DelegatedActionTaskStatusView::setStill(bool still)
{
    stillPictures = still;
}

// The orbit and the pointer symbol read m_state, not the moved-from parameter. That works because
// m_state is declared before both and so is initialised first.
DelegatedActionTaskStatusView::DelegatedActionTaskStatusView(Clock& clock, DelegatedActionTaskVisualState state, OverlayDisplayMode mode)
    : Glib::ObjectBase("TolvinDelegatedActionTaskStatusView")
    , m_clock(clock)
    , m_state(std::move(state))
    , m_mode(mode)
    , m_orbit(Layout::orbitalPhaseSeed(m_state.chatId))
    , m_pointer("pointer.arrow.ipad", Layout::pointerSymbolSize, Layout::accent(m_state))
{
    for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*> { &m_pointer, &m_label, &m_openIcon, &m_dismissIcon }) {
        child->set_parent(*this);
        // The children take no pointer events, so clicks over the label or an icon reach this
        // widget's own gesture and clickAt() decides by position.
        child->set_can_target(false);
    }
    m_openIcon.set_tooltip_text("Open Chat");
    m_dismissIcon.set_tooltip_text("Dismiss");

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { setHovered(true); });
    motion->signal_leave().connect([this] {
        m_pointerX.reset();
        setHovered(false);
    });
    motion->signal_motion().connect([this](double x, double) {
        m_pointerX = x;
        // The pointer position affects only the highlight painted in the snapshot, so a redraw is
        // enough and no allocation is needed.
        queue_draw();
    });
    add_controller(motion);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int, double x, double y) { clickAt(x, y); });
    add_controller(click);

    refreshChildren();
    m_orbit.setActive(Layout::isInProgress(m_state.phase) && !m_mode.compactEdge, m_clock.now());
    startTicking();
}

DelegatedActionTaskStatusView::~DelegatedActionTaskStatusView()
{
    stopTicking();
    // The children are members, not owned by the widget tree. GTK expects a widget to have no
    // children left when it is finalised, so they are detached first.
    for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*> { &m_pointer, &m_label, &m_openIcon, &m_dismissIcon })
        child->unparent();
}

void DelegatedActionTaskStatusView::update(DelegatedActionTaskVisualState state, OverlayDisplayMode mode)
{
    // Compared before m_state and m_mode are overwritten, as the old size is derived from them.
    const bool resized = Layout::statusSize(state, mode) != Layout::statusSize(m_state, m_mode);
    m_state = std::move(state);
    m_mode = mode;
    refreshChildren();
    m_orbit.setActive(Layout::isInProgress(m_state.phase) && !m_mode.compactEdge, m_clock.now());
    startTicking();
    if (resized)
        queue_resize();
    queue_draw();
}

// Hidden children are neither allocated nor drawn: the conditions here must match those in
// size_allocate_vfunc, or a visible child would be drawn without an allocation.
void DelegatedActionTaskStatusView::refreshChildren()
{
    styleLabel(m_label, TextFont::system(12, TextFont::semibold), Rgba { 1, 1, 1, 1 });
    m_label.set_text(std::string(Layout::label(m_state.phase)));
    m_label.set_ellipsize(Pango::EllipsizeMode::END);
    m_pointer.setColor(Layout::accent(m_state));
    const bool regular = !m_mode.compactEdge;
    m_label.set_child_visible(regular);
    m_openIcon.set_child_visible(regular);
    m_dismissIcon.set_child_visible(regular);
    m_pointer.set_child_visible(regular && Layout::isCursorAnchored(m_state));
}

// Starts the fade towards the new state, or ignores the call if nothing changes, so repeated enter
// events do not restart it.
void DelegatedActionTaskStatusView::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // A fade under way turns back from where it is.
    const double progress = hoverProgress();
    m_hovered = hovered;
    // The share of the new fade that counts as already done. The start time is moved back by it:
    // leaving when progress is 0.5 gives 0.5 and a start 0.06 s ago, so hoverProgress() again
    // returns 0.5 and falls from there. A first hover has share 0 and takes the full 0.12 s.
    const double remaining = hovered ? progress : 1 - progress;
    m_hoverChange = m_clock.now()
        - std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(remaining * hoverFadeSeconds));
    startTicking();
    queue_allocate();
    queue_draw();
}

// Returns 0 for the label and 1 for the buttons, eased slowly in and out between them. At 0.03 s,
// t is 0.25 and eased is 2 * 0.0625 = 0.125, which gives 0.125 when entering and 0.875 when
// leaving. The clamp keeps the end value after the fade, so m_hoverChange need not be cleared.
double DelegatedActionTaskStatusView::hoverProgress() const
{
    const double target = m_hovered ? 1 : 0;
    if (!m_hoverChange || stillPictures)
        return target;
    const double elapsed = std::chrono::duration<double>(m_clock.now() - *m_hoverChange).count();
    const double t = std::clamp(elapsed / hoverFadeSeconds, 0.0, 1.0);
    const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    return m_hovered ? eased : 1 - eased;
}

Point DelegatedActionTaskStatusView::orbitOffset() const
{
    return stillPictures ? Point { 0, 0 } : m_orbit.offset(m_clock.now());
}

// The bubble in view coordinates, including the drift at this moment. A cursor-anchored task
// shifts it right to leave room for the pointer symbol.
Rect DelegatedActionTaskStatusView::bubbleRect() const
{
    const double inset = Layout::orbitPadding + Layout::statusPadding;
    const double lead = Layout::isCursorAnchored(m_state) ? Layout::pointerSymbolSize + Layout::pointerSpacing : 0;
    const Point offset = orbitOffset();
    return Rect(inset + lead + offset.x, inset + offset.y, Layout::bubbleWidth, Layout::bubbleHeight);
}

// In compact mode a click anywhere in the view opens the chat; otherwise clicks beside the bubble
// are ignored. A callback is the last thing run on its path, so no member is read after it
// returns.
void DelegatedActionTaskStatusView::clickAt(double x, double y)
{
    if (m_mode.compactEdge) {
        if (onOpenResult)
            onOpenResult();
        return;
    }
    const Rect bubble = bubbleRect();
    if (!bubble.contains(Point { x, y }))
        return;
    // Hovered, the bubble is two buttons; else the label, which opens the chat.
    if (m_hovered && x >= bubble.midX()) {
        if (onDismiss)
            onDismiss();
        return;
    }
    if (onOpenResult)
        onOpenResult();
}

// Safe to call at any time, since a running callback is kept. With nothing to animate it runs for
// one frame and removes itself.
void DelegatedActionTaskStatusView::startTicking()
{
    if (m_tick)
        return;
    m_tick = gtk_widget_add_tick_callback(
        GTK_WIDGET(gobj()),
        [](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
            auto* self = static_cast<DelegatedActionTaskStatusView*>(data);
            const auto now = self->m_clock.now();
            const bool fading = self->m_hoverChange && std::chrono::duration<double>(now - *self->m_hoverChange).count() < hoverFadeSeconds;
            // Child positions and opacities are set during allocation, so a redraw alone would
            // leave the label and icons behind the moving bubble. Both are queued before the end
            // test, so the last frame shows the final state.
            self->queue_allocate();
            self->queue_draw();
            if (self->m_orbit.isAnimating(now) || fading)
                return G_SOURCE_CONTINUE;
            // Cleared because returning G_SOURCE_REMOVE ends the callback; a stale id would stop
            // startTicking() from adding a new one and make stopTicking() remove it twice.
            self->m_tick = 0;
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

// The callback holds a bare pointer to this view, so the destructor has to call this.
void DelegatedActionTaskStatusView::stopTicking()
{
    if (m_tick)
        gtk_widget_remove_tick_callback(GTK_WIDGET(gobj()), m_tick);
    m_tick = 0;
}

Gtk::SizeRequestMode DelegatedActionTaskStatusView::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void DelegatedActionTaskStatusView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    const Size size = Layout::statusSize(m_state, m_mode);
    // Rounded up so that a fractional size is not cut off. Minimum and natural are equal, and -1
    // means no baseline.
    minimum = natural = int(std::ceil(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height));
    minimumBaseline = naturalBaseline = -1;
}

// Runs on each animation frame as well as on resizes. The label and the icons share the bubble and
// cross-fade by opacity: at progress 0.25 the label is at 0.75 and both icons at 0.25.
void DelegatedActionTaskStatusView::size_allocate_vfunc(int, int, int)
{
    if (m_mode.compactEdge)
        return;
    const Rect bubble = bubbleRect();
    const double progress = hoverProgress();
    if (Layout::isCursorAnchored(m_state))
        allocateCentred(m_pointer, Rect(bubble.minX() - Layout::pointerSpacing - Layout::pointerSymbolSize, bubble.minY(),
                                       Layout::pointerSymbolSize, Layout::pointerSymbolSize));
    allocateCentred(m_label, bubble.insetBy(10, 0));
    m_label.set_opacity(1 - progress);
    const double half = bubble.width() / 2;
    allocateCentred(m_openIcon, Rect(bubble.minX(), bubble.minY(), half, bubble.height()));
    allocateCentred(m_dismissIcon, Rect(bubble.minX() + half, bubble.minY(), half, bubble.height()));
    m_openIcon.set_opacity(progress);
    m_dismissIcon.set_opacity(progress);
}

void DelegatedActionTaskStatusView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    GtkSnapshot* raw = snapshot->gobj();
    const Rgba accent = Layout::accent(m_state);
    if (m_mode.compactEdge) {
        const Size bar = Layout::compactBarSize(m_state, *m_mode.compactEdge);
        const GskRoundedRect shape = roundedRect(Rect(Layout::compactPadding, Layout::compactPadding, bar.width, bar.height), Layout::compactCornerRadius);
        const GdkRGBA shadow = toolkitColor(accent, 0.22);
        // Drawn before the clip is pushed, since the shadow lies outside the shape. The colour
        // fill is a plain rectangle and gets its round corners from the clip; each push needs its
        // pop.
        gtk_snapshot_append_outset_shadow(raw, &shape, &shadow, 0, 2, 0, 4);
        gtk_snapshot_push_rounded_clip(raw, &shape);
        const GdkRGBA fill = toolkitColor(accent);
        gtk_snapshot_append_color(raw, &fill, &shape.bounds);
        gtk_snapshot_pop(raw);
        const GdkRGBA outline = toolkitColor(Rgba { 1, 1, 1, 0.28 });
        const float widths[4] = { 0.75f, 0.75f, 0.75f, 0.75f };
        const GdkRGBA colors[4] = { outline, outline, outline, outline };
        gtk_snapshot_append_border(raw, &shape, widths, colors);
        return;
    }
    const Rect bubble = bubbleRect();
    const GskRoundedRect shape = roundedRect(bubble, Layout::bubbleCornerRadius);
    const GdkRGBA shadow = toolkitColor(accent, 0.18);
    gtk_snapshot_append_outset_shadow(raw, &shape, &shadow, 0, 2, 0, 6);
    gtk_snapshot_push_rounded_clip(raw, &shape);
    const GdkRGBA fill = toolkitColor(accent);
    gtk_snapshot_append_color(raw, &fill, &shape.bounds);
    gtk_snapshot_pop(raw);
    const double progress = hoverProgress();
    // Painted over the fill and below the children. The strength follows the fade, so at progress
    // 0.5 the white is at 10 %.
    if (progress > 0) {
        // The hovered button's own highlight (white at 20 %), under its symbol.
        for (const Rect half : { Rect(bubble.minX(), bubble.minY(), bubble.width() / 2, bubble.height()),
                 Rect(bubble.midX(), bubble.minY(), bubble.width() / 2, bubble.height()) }) {
            const GskRoundedRect control = roundedRect(half, Layout::controlCornerRadius);
            const GdkRGBA highlight = toolkitColor(Rgba { 1, 1, 1, 0.2 * progress });
            if (m_pointerX && *m_pointerX >= half.minX() && *m_pointerX < half.maxX()) {
                gtk_snapshot_push_rounded_clip(raw, &control);
                gtk_snapshot_append_color(raw, &highlight, &control.bounds);
                gtk_snapshot_pop(raw);
            }
        }
    }
    for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*> { &m_pointer, &m_label, &m_openIcon, &m_dismissIcon })
        if (child->get_child_visible())
            snapshot_child(*child, snapshot);
}

// MARK: The stack

DelegatedActionTaskBubbleStack::DelegatedActionTaskBubbleStack(Clock& clock, const DelegatedActionTaskBubbleSurface& surface)
    : Glib::ObjectBase("TolvinDelegatedActionTaskBubbleStack")
    , m_clock(clock)
{
    update(surface);
}

DelegatedActionTaskBubbleStack::~DelegatedActionTaskBubbleStack()
{
    // Detaches the views while this widget still exists; m_views destroys them afterwards.
    for (auto& view : m_views)
        view->unparent();
}

// Rebuilds the list in the order of the surface's states. Reused views move out of m_views and
// leave null slots, so what remains non-null at the end belongs to tasks that are gone.
void DelegatedActionTaskBubbleStack::update(const DelegatedActionTaskBubbleSurface& surface)
{
    m_mode = surface.mode;
    std::vector<std::unique_ptr<DelegatedActionTaskStatusView>> views;
    for (const auto& state : surface.states) {
        // A task keeps its view, with its hover and orbit.
        auto found = std::ranges::find_if(m_views, [&](const auto& view) { return view && view->state().chatId == state.chatId; });
        std::unique_ptr<DelegatedActionTaskStatusView> view;
        if (found != m_views.end()) {
            // The emptied slot is skipped by later searches, so a second state with the same chat
            // id gets a view of its own. A reused view is still parented and must not be parented
            // again.
            view = std::move(*found);
            view->update(state, surface.mode);
        } else {
            view = std::make_unique<DelegatedActionTaskStatusView>(m_clock, state, surface.mode);
            view->set_parent(*this);
        }
        const Uuid chatId = state.chatId;
        // Looks up the stack's callback at click time, so it may be set after construction or
        // replaced later.
        view->onOpenResult = [this, chatId] {
            if (onOpenResult)
                onOpenResult(chatId);
        };
        view->onDismiss = [this, chatId] {
            if (onDismiss)
                onDismiss(chatId);
        };
        views.push_back(std::move(view));
    }
    for (auto& left : m_views)
        if (left)
            left->unparent();
    // Destroys the leftover views, which were unparented just above.
    m_views = std::move(views);
    queue_resize();
}

Gtk::SizeRequestMode DelegatedActionTaskBubbleStack::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void DelegatedActionTaskBubbleStack::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    // Sized from the states the views hold, so it matches what update() last applied.
    std::vector<DelegatedActionTaskVisualState> states;
    for (const auto& view : m_views)
        states.push_back(view->state());
    const Size size = Layout::stackSize(states, m_mode);
    minimum = natural = int(std::ceil(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height));
    minimumBaseline = naturalBaseline = -1;
}

void DelegatedActionTaskBubbleStack::size_allocate_vfunc(int, int, int)
{
    double y = 0;
    for (const auto& view : m_views) {
        const Size size = Layout::statusSize(view->state(), m_mode);
        int minimum = 0, natural = 0, baseline = -1;
        // The results are unused: GTK expects a widget to be measured before it is allocated.
        view->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
        const graphene_point_t at = GRAPHENE_POINT_INIT(0.f, float(y));
        gtk_widget_allocate(GTK_WIDGET(view->gobj()), int(std::ceil(size.width)), int(std::ceil(size.height)), -1,
            gsk_transform_translate(nullptr, &at));
        // Advances by the unrounded height: a view 40.5 high is allocated 41, and with a spacing
        // of 6 the next starts at 46.5.
        y += size.height + Layout::stackSpacing;
    }
}

} // namespace tolvin::desktop
