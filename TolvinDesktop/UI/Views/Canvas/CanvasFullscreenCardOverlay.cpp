/*
 * Draws a blurred, tinted picture of the backdrop widget and lays a frame with the live browser
 * view on top. The inputs supply the card's reads and writes, the viewport size and the callbacks;
 * update() swaps them and rebuilds the browser view when the card id changes. Allocation runs the
 * layout on the size the host gives, which places the frame. Keys are caught on the way down, so
 * leaving works even while the page has the keyboard.
 */
#include "UI/Views/Canvas/CanvasFullscreenCardOverlay.hpp"

#include "Model/Components/FullscreenCardOverlayLayout.hpp"
#include "Model/ViewModels/BrowserCard/BrowserCardRuntimeRegistry.hpp"
#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Views/Cards/BrowserCardView.hpp"

#include "Platform/WebError.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

using Layout = FullscreenCardOverlayLayout;

// The canvas behind the card, softened so the page stands out.
constexpr double backdropBlurRadius = 24;
// The alpha of the window colour: at 0.72, 28 percent of the blurred picture shows through.
constexpr double backdropTint = 0.72;

void installStyle()
{
    DisplayStyle::install(".tolvin-fullscreen-card { border-radius: 8px; box-shadow: 0 18px 30px rgba(0, 0, 0, 0.28); }");
}

Gdk::RGBA windowColor(Gtk::Widget& widget)
{
    Gdk::RGBA color;
    // The named colour lookup is deprecated in GTK, so its warning is silenced here; a theme
    // without that colour gets a near-white.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (!widget.get_style_context()->lookup_color("window_bg_color", color))
        color.set_rgba(0.98, 0.98, 0.98, 1);
    G_GNUC_END_IGNORE_DEPRECATIONS
    color.set_alpha(backdropTint);
    return color;
}

} // namespace

CanvasFullscreenCardOverlay::CanvasFullscreenCardOverlay(Inputs inputs, Gtk::Widget* backdrop)
    : Glib::ObjectBase("TolvinCanvasFullscreenCardOverlay")
    , m_inputs(std::move(inputs))
{
    installStyle();
    set_focusable(true);
    set_overflow(Gtk::Overflow::HIDDEN);
    if (backdrop) {
        m_backdrop = Glib::wrap(gtk_widget_paintable_new(backdrop->gobj()));
        // The paintable reports changes of the widget it pictures, and a redraw keeps the blurred
        // copy current.
        m_backdrop->signal_invalidate_contents().connect([this] { queue_draw(); });
    }
    m_frame.add_css_class("tolvin-fullscreen-card");
    m_frame.set_overflow(Gtk::Overflow::HIDDEN);
    // A child set by hand like this must also be unparented by hand, which the destructor does.
    m_frame.set_parent(*this);
    // Before any view inside takes the key: the exit command wins over the page.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect([this](guint keyval, guint, Gdk::ModifierType state) { return handleKey(keyval, state); }, false);
    add_controller(keys);
    buildBrowser();
}

CanvasFullscreenCardOverlay::~CanvasFullscreenCardOverlay()
{
    // The browser view leaves the frame before its owner destroys it, and the frame leaves this
    // widget before the widget itself goes.
    if (m_browser)
        m_frame.remove(*m_browser);
    m_frame.unparent();
}

bool CanvasFullscreenCardOverlay::handleKey(guint keyval, Gdk::ModifierType state)
{
    // Other state bits, such as Caps Lock, are masked out. Escape with Caps Lock on still leaves,
    // but Shift+Escape goes on to the page.
    const auto modifiers = state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK | Gdk::ModifierType::ALT_MASK);
    const bool exit = (keyval == GDK_KEY_Escape && modifiers == Gdk::ModifierType(0))
        || (keyval == GDK_KEY_period && modifiers == Gdk::ModifierType::CONTROL_MASK);
    if (!exit)
        return false;
    // Run from a copy: closing may take this view down.
    if (const auto close = m_inputs.onClose)
        close();
    // The key counts as handled even when no close callback is set.
    return true;
}

void CanvasFullscreenCardOverlay::buildBrowser()
{
    // The old view must be out of the box before it is destroyed.
    if (m_browser) {
        m_frame.remove(*m_browser);
        m_browser.reset();
    }
    BrowserCardViewInputs browser;
    browser.card = m_inputs.read;
    browser.writeCard = m_inputs.write;
    browser.cardId = m_inputs.cardId;
    browser.isEditable = true;
    browser.frameSize = Layout::make(m_inputs.viewportSize).contentSize;
    browser.projectURL = m_inputs.projectURL;
    // The callback is looked up at the time of the click, so it is the one from the latest update,
    // and it runs from a copy in case opening the card takes this view down.
    browser.onOpenNewCard = [this](const Url& url) {
        if (const auto open = m_inputs.onOpenNewCard)
            open(url);
    };
    try {
        m_browser = std::make_unique<BrowserCardView>(BrowserCardRuntimeRegistry::shared(), std::move(browser));
    } catch (const WebError&) {
        // No web engine: the backdrop alone, still left with Escape.
        return;
    }
    m_browser->set_hexpand(true);
    m_browser->set_vexpand(true);
    m_frame.append(*m_browser);
}

void CanvasFullscreenCardOverlay::update(Inputs inputs)
{
    // Both comparisons need the old inputs, so they come before the move; buildBrowser() reads the
    // new ones, so it comes after.
    const bool newCard = inputs.cardId != m_inputs.cardId;
    const bool resized = inputs.viewportSize != m_inputs.viewportSize;
    m_inputs = std::move(inputs);
    if (newCard)
        buildBrowser();
    else if (m_browser)
        m_browser->cardDidChange();
    // The measured size is zero for any viewport, so a new layout has to be asked for here.
    if (newCard || resized)
        queue_resize();
}

Gtk::SizeRequestMode CanvasFullscreenCardOverlay::get_request_mode_vfunc() const
{
    // Neither dimension depends on the other.
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void CanvasFullscreenCardOverlay::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
    int& naturalBaseline) const
{
    // Sized by its host to the viewport; the page inside asks for nothing.
    minimum = natural = 0;
    (void)orientation;
    // Minus one tells GTK there is no baseline.
    minimumBaseline = naturalBaseline = -1;
}

void CanvasFullscreenCardOverlay::size_allocate_vfunc(int width, int height, int)
{
    // The frame is worked out from the allocated size, not from the inputs. Origin and size are
    // rounded separately: a left edge of 40.4 and a width of 919.2 give 40 and 919.
    const Rect frame = Layout::make({ double(width), double(height) }).contentFrame;
    int minimum = 0;
    int natural = 0;
    int ignored = 0;
    // Measured because GTK expects it before the allocation; the layout alone decides the size.
    m_frame.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    m_frame.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, ignored, ignored);
    // Whole points: the card keeps its centre within half a point.
    m_frame.size_allocate(Gtk::Allocation(int(std::lround(frame.minX())), int(std::lround(frame.minY())),
                              std::max(1, int(std::lround(frame.width()))), std::max(1, int(std::lround(frame.height())))),
        -1);
}

void CanvasFullscreenCardOverlay::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const float width = float(get_width());
    const float height = float(get_height());
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, width, height);
    if (m_backdrop) {
        // The clip goes outside the blur, which would otherwise spread past the widget's edges.
        // The two pops close the blur first, then the clip.
        gtk_snapshot_push_clip(snapshot->gobj(), &bounds);
        gtk_snapshot_push_blur(snapshot->gobj(), backdropBlurRadius);
        m_backdrop->snapshot(snapshot, width, height);
        gtk_snapshot_pop(snapshot->gobj());
        gtk_snapshot_pop(snapshot->gobj());
    }
    const Gdk::RGBA tint = windowColor(*this);
    // Painted after the picture and before the frame, so the tint softens the canvas but not the
    // card.
    gtk_snapshot_append_color(snapshot->gobj(), tint.gobj(), &bounds);
    snapshot_child(m_frame, snapshot);
}

} // namespace tolvin::desktop
