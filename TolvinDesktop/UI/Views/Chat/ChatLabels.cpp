/*
 * Makes chat labels and adjusts ones that exist already. A caller creates and styles a label
 * first, then may widen its line spacing and make it selectable. The spacing step belongs after
 * the styling, because it adds to the attribute list the label carries at that moment.
 */
#include "UI/Views/Chat/ChatLabels.hpp"

#include "UI/Kit/TextAttributes.hpp"

namespace tolvin::desktop {

Gtk::Label* makeChatLabel(const std::string& text, const TextFont& font, const Rgba& color, bool wraps, double kern)
{
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_use_markup(false);
    label->set_text(text);
    styleLabel(*label, font, color, kern);
    label->set_halign(Gtk::Align::START);
    if (wraps) {
        label->set_wrap(true);
        label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
        label->set_natural_wrap_mode(Gtk::NaturalWrapMode::WORD);
    }
    return label;
}

void makePointerSelectable(Gtk::Label& label)
{
    label.set_selectable(true);
    label.set_focusable(false);
    // Before the label's own press handling, which takes the focus.
    auto press = Gtk::GestureClick::create();
    // Button 0 means every mouse button, so a right click prepares the focus as well. The label
    // owns both controllers, so the captured reference does not outlive it.
    press->set_button(0);
    press->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    press->signal_pressed().connect([&label](int, double, double) { label.set_focusable(true); });
    label.add_controller(press);
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect([&label] { label.set_focusable(false); });
    label.add_controller(focus);
}

void setLineSpacing(Gtk::Label& label, const TextFont& font, double points)
{
    const auto context = label.get_pango_context();
    const Pango::FontMetrics metrics = context->get_metrics(fontDescription(font));
    // Pango metrics are in units of 1/PANGO_SCALE (1024), so 6 points add 6144 units to the font's
    // ascent plus descent.
    const int natural = metrics.get_ascent() + metrics.get_descent();
    Pango::AttrList attributes = label.get_attributes();
    PangoAttribute* height = pango_attr_line_height_new_absolute(natural + static_cast<int>(points * PANGO_SCALE));
    // The list takes ownership of the attribute, so it must not be freed here.
    pango_attr_list_insert(attributes.gobj(), height);
    label.set_attributes(attributes);
}

} // namespace tolvin::desktop
