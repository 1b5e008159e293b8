#include "UI/Views/Components/QuietSpinner.hpp"

#include "UI/Kit/DisplayStyle.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tolvin::desktop {

namespace {

// The popover as a bare surface: no padding, border, shadow or rounding of its own.
constexpr const char* css = R"css(
popover.tolvin-quiet-spinner { background: none; box-shadow: none; padding: 0; margin: 0; }
popover.tolvin-quiet-spinner > contents { padding: 0; margin: 0; border: none; border-radius: 0; box-shadow: none;
  min-width: 0; min-height: 0; }
)css";

// The mapped indicators' dots and the one timer that steps them all.
struct Ticker {
    std::vector<Gtk::Widget*> shown;
    sigc::connection timer;
    int step = 0;

    static Ticker& shared()
    {
        static Ticker ticker;
        return ticker;
    }

    static bool animationsEnabled()
    {
        const auto settings = Gtk::Settings::get_default();
        return !settings || settings->property_gtk_enable_animations().get_value();
    }

    void add(Gtk::Widget& dots)
    {
        if (std::find(shown.begin(), shown.end(), &dots) == shown.end())
            shown.push_back(&dots);
        if (timer.connected() || !animationsEnabled())
            return;
        timer = Glib::signal_timeout().connect(
            [this] {
                step = (step + 1) % QuietSpinner::dotCount;
                for (Gtk::Widget* each : shown)
                    each->queue_draw();
                return true;
            },
            static_cast<unsigned>(QuietSpinner::stepInterval.count()), Glib::PRIORITY_DEFAULT_IDLE);
    }

    void remove(Gtk::Widget& dots)
    {
        std::erase(shown, &dots);
        if (shown.empty())
            timer.disconnect();
    }
};

} // namespace

// The dots, on the backdrop colour, filling the popover.
class QuietSpinner::Dots final : public Gtk::Widget {
public:
    Dots(Gtk::Widget& owner, int side, const Rgba& backdrop)
        : Glib::ObjectBase("TolvinQuietSpinnerDots")
        , m_owner(owner)
        , m_side(side)
        , m_backdrop { float(backdrop.red), float(backdrop.green), float(backdrop.blue), float(backdrop.alpha) }
    {
        set_can_target(false);
    }
    ~Dots() override { Ticker::shared().remove(*this); }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

    void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const override
    {
        minimum = natural = m_side;
        minimumBaseline = naturalBaseline = -1;
    }

    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override
    {
        GtkSnapshot* target = snapshot->gobj();
        const graphene_rect_t all = GRAPHENE_RECT_INIT(0, 0, float(get_width()), float(get_height()));
        gtk_snapshot_append_color(target, &m_backdrop, &all);
        // The indicator's own colour, as its place in the window styles it.
        const Gdk::RGBA color = m_owner.get_style_context()->get_color();
        const double side = std::min(get_width(), get_height());
        const double dot = std::max(2.0, side * 0.2);
        const double radius = (side - dot) / 2;
        const int head = QuietSpinner::step();
        for (int index = 0; index < dotCount; ++index) {
            // The head at full strength, the dots behind it fading to a quarter.
            const int behind = (head - index + dotCount) % dotCount;
            Gdk::RGBA tint = color;
            tint.set_alpha(color.get_alpha() * (1.0 - 0.75 * behind / (dotCount - 1)));
            const double angle = 2 * std::numbers::pi * index / dotCount - std::numbers::pi / 2;
            const graphene_rect_t bounds = GRAPHENE_RECT_INIT(float(get_width() / 2.0 + radius * std::cos(angle) - dot / 2),
                float(get_height() / 2.0 + radius * std::sin(angle) - dot / 2), float(dot), float(dot));
            GskRoundedRect round;
            gsk_rounded_rect_init_from_rect(&round, &bounds, float(dot / 2));
            gtk_snapshot_push_rounded_clip(target, &round);
            gtk_snapshot_append_color(target, tint.gobj(), &bounds);
            gtk_snapshot_pop(target);
        }
    }

    void on_map() override
    {
        Gtk::Widget::on_map();
        Ticker::shared().add(*this);
    }

    void on_unmap() override
    {
        Ticker::shared().remove(*this);
        Gtk::Widget::on_unmap();
    }

private:
    Gtk::Widget& m_owner;
    int m_side;
    GdkRGBA m_backdrop;
};

QuietSpinner::QuietSpinner(int side, const Rgba& backdrop)
    : Glib::ObjectBase("TolvinQuietSpinner")
    , m_side(side)
    , m_dots(std::make_unique<Dots>(*this, side, backdrop))
{
    DisplayStyle::install(css, Gdk::Display::get_default());
    set_can_target(false);
    set_valign(Gtk::Align::CENTER);
    set_halign(Gtk::Align::CENTER);
    // Indeterminate: a progress bar with no value, as GTK's own spinner reports itself.
    g_object_set(m_dots->gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_PROGRESS_BAR, nullptr);
    m_popover.add_css_class("tolvin-quiet-spinner");
    m_popover.set_child(*m_dots);
    m_popover.set_autohide(false);
    m_popover.set_has_arrow(false);
    m_popover.set_can_focus(false);
    m_popover.set_can_target(false);
    // Over this widget's own square: below it, moved up by its height.
    m_popover.set_position(Gtk::PositionType::BOTTOM);
    m_popover.set_offset(0, -side);
    m_popover.set_pointing_to(Gdk::Rectangle(0, 0, side, side));
    m_popover.set_parent(*this);
    // A managed indicator is finalized by GTK before this object's destructor runs, and GTK
    // wants its children gone by then: they go when it is disposed.
    signal_destroy().connect([this] { releaseSurface(); });
}

QuietSpinner::~QuietSpinner()
{
    releaseSurface();
}

void QuietSpinner::releaseSurface()
{
    if (m_popover.get_parent())
        m_popover.unparent();
}

int QuietSpinner::step()
{
    return Ticker::shared().step;
}

bool QuietSpinner::isTicking()
{
    return Ticker::shared().timer.connected();
}

Gtk::SizeRequestMode QuietSpinner::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void QuietSpinner::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    minimum = natural = m_side;
    minimumBaseline = naturalBaseline = -1;
}

void QuietSpinner::size_allocate_vfunc(int, int, int)
{
    // A popover's parent places it on every allocation.
    m_popover.present();
}

void QuietSpinner::on_map()
{
    Gtk::Widget::on_map();
    m_popover.popup();
}

void QuietSpinner::on_unmap()
{
    m_popover.popdown();
    Gtk::Widget::on_unmap();
}

} // namespace tolvin::desktop
