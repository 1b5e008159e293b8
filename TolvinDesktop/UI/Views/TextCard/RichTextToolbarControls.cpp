/*
 * Builds the toolbar's clickable controls and the colour swatch that one of them holds. Each
 * control fills the content() box of its CardToolbarControl base in the constructor and overrides
 * clicked() to run a stored callback, doing nothing when that is empty. Changing state comes in
 * through setOption() and update(), and the label and swatch are touched just when their value
 * differs. The swatch is a plain widget that measures to a fixed size and paints itself with
 * cairo.
 */
#include "UI/Views/TextCard/RichTextToolbarControls.hpp"

#include "Model/Components/RichTextToolbarMetrics.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "UI/Kit/CairoSnapshot.hpp"
#include "UI/Kit/TextAttributes.hpp"

#include <numbers>

namespace tolvin::desktop {

namespace {

using Metrics = RichTextToolbarMetrics;

// Converted once to int, the unit set_size_request() takes.
constexpr int controlSize = static_cast<int>(Metrics::controlMinimumSize);

// Copies the components unchanged, with opacity as the alpha.
Rgba rgba(const CodableColor& color)
{
    return { color.red, color.green, color.blue, color.opacity };
}

} // namespace

RichTextToolbarButton::RichTextToolbarButton(std::string icon, std::string title, std::function<void()> action)
    : Glib::ObjectBase("TolvinRichTextToolbarButton")
    , CardToolbarControl(0, 0)
    , m_icon(std::move(icon), 13, Metrics::primaryForegroundColor)
    , m_action(std::move(action))
{
    set_size_request(controlSize, controlSize);
    // The tooltip is also where title() reads the text back from, so changing it changes what the
    // toolbar's lookup by title finds.
    set_tooltip_text(title);
    setAccessibleName(title);
    content().set_hexpand(true);
    content().set_halign(Gtk::Align::CENTER);
    content().append(m_icon);
}

void RichTextToolbarButton::clicked(double, double)
{
    if (m_action)
        m_action();
}

RichTextHeadingControl::RichTextHeadingControl(std::function<void()> action)
    : Glib::ObjectBase("TolvinRichTextHeadingControl")
    , CardToolbarControl(3, 2)
    , m_chevron("chevron.down", 11, Metrics::secondaryForegroundColor)
    , m_action(std::move(action))
{
    set_size_request(static_cast<int>(Metrics::headingControlWidth), controlSize);
    styleLabel(m_title, TextFont::system(13, TextFont::medium), Metrics::primaryForegroundColor);
    m_title.set_single_line_mode(true);
    content().set_hexpand(true);
    // The empty box takes the spare width, which keeps the title at the start and the chevron at
    // the end.
    m_spacer.set_hexpand(true);
    content().append(m_title);
    content().append(m_spacer);
    content().append(m_chevron);
    // Gives the control a title and an accessible name before the first refresh from a controller.
    setOption(RichTextHeadingOption::body);
}

void RichTextHeadingControl::setOption(RichTextHeadingOption option)
{
    const std::string title(displayTitle(option));
    // Refreshes also arrive when just the table flag changed, so an unchanged title is left alone.
    // The accessible name is set together with the label to keep the two equal.
    if (m_title.get_text().raw() != title) {
        m_title.set_text(title);
        setAccessibleName(title);
    }
}

void RichTextHeadingControl::clicked(double, double)
{
    if (m_action)
        m_action();
}

RichTextSwatchCircle::RichTextSwatchCircle(double diameter, double slashLength)
    : Glib::ObjectBase("TolvinRichTextSwatchCircle")
    , m_diameter(diameter)
    , m_slashLength(slashLength)
{
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    // Pointer picking passes over the swatch, so the button around it is the target.
    set_can_target(false);
}

void RichTextSwatchCircle::setColor(std::optional<CodableColor> color, const Rgba& borderColor)
{
    // Both values count: a new border alone also needs a redraw.
    if (color == m_color && borderColor == m_borderColor)
        return;
    m_color = color;
    m_borderColor = borderColor;
    queue_draw();
}

Gtk::SizeRequestMode RichTextSwatchCircle::get_request_mode_vfunc() const
{
    // Width and height do not depend on each other, which is why measuring ignores the size it is
    // given.
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void RichTextSwatchCircle::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline, int& naturalBaseline) const
{
    // The same answer serves both orientations; a fractional diameter is cut to whole units. The
    // baselines of -1 below mean that there is none.
    minimum = natural = static_cast<int>(m_diameter);
    minimumBaseline = naturalBaseline = -1;
}

void RichTextSwatchCircle::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const Rect bounds { 0, 0, m_diameter, m_diameter };
    drawWithCairo(snapshot, bounds, [this](cairo_t* cr) {
        const double radius = m_diameter / 2;
        cairo_arc(cr, radius, radius, radius, 0, 2 * std::numbers::pi);
        // No colour fills with full transparency, leaving what lies beneath visible.
        setSourceColor(cr, m_color ? rgba(*m_color) : Rgba { 0, 0, 0, 0 });
        cairo_fill(cr);
        // A stroke is centred on its path, so the radius shrinks by half the line width. With a
        // diameter of 20 the path is at 9.5 and the line covers 9 to 10, inside the edge.
        cairo_arc(cr, radius, radius, radius - 0.5, 0, 2 * std::numbers::pi);
        cairo_set_line_width(cr, 1);
        setSourceColor(cr, m_borderColor);
        cairo_stroke(cr);
        // The slash stands for no colour, so a coloured swatch is finished here.
        if (m_color)
            return;
        cairo_save(cr);
        // With the origin at the centre and a turn of minus 45 degrees, a flat bar becomes a
        // diagonal from lower left to upper right. A slash length of 12 gives a bar from -6 to 6,
        // 1.5 thick.
        cairo_translate(cr, radius, radius);
        cairo_rotate(cr, -std::numbers::pi / 4);
        cairo_rectangle(cr, -m_slashLength / 2, -0.75, m_slashLength, 1.5);
        setSourceColor(cr, Metrics::transparentSlashColor);
        cairo_fill(cr);
        cairo_restore(cr);
    });
}

RichTextBackgroundColorButton::RichTextBackgroundColorButton(std::optional<CodableColor> color, std::function<void()> onTap)
    : Glib::ObjectBase("TolvinRichTextBackgroundColorButton")
    , CardToolbarControl(0, 0)
    , m_swatch(Metrics::colorSwatchDiameter, 12)
{
    set_size_request(controlSize, controlSize);
    set_tooltip_text("Background Color");
    setAccessibleName("Background Color");
    content().set_hexpand(true);
    content().set_halign(Gtk::Align::CENTER);
    content().append(m_swatch);
    // Sets the first colour and callback the same way as later changes.
    update(color, std::move(onTap));
}

void RichTextBackgroundColorButton::update(std::optional<CodableColor> color, std::function<void()> onTap)
{
    // The black border is a little stronger without a colour, where no fill helps to outline the
    // circle.
    m_swatch.setColor(color, Rgba { 0, 0, 0, color ? 0.18 : 0.24 });
    m_onTap = std::move(onTap);
}

void RichTextBackgroundColorButton::clicked(double, double)
{
    // The host may update this button from inside its action.
    if (const auto onTap = m_onTap)
        onTap();
}

} // namespace tolvin::desktop
