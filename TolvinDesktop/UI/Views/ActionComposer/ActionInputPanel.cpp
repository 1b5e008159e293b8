/*
 * Builds the panel's widgets once in the constructor and lets update() overwrite what they show
 * from one set of inputs. Typing runs the other way: the editor's callback stores the text in
 * m_inputs, toggles the placeholder and tells the host. Heights reported by the editor pass
 * through an idle source into m_measuredEditorHeight, and applyLayout() turns that value and the
 * panel width into size requests. Callbacks the host left empty are skipped.
 */
#include "UI/Views/ActionComposer/ActionInputPanel.hpp"

#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Kit/SymbolIcons.hpp"
#include "UI/Kit/ToolkitColor.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Counts the style's vertical padding, which applyLayout() takes off again for the column.
constexpr double minimumPanelHeight = 48;

void installStyle()
{
    DisplayStyle::install(R"css(
.action-input-panel { background-color: rgba(255,255,255,0.98); border-radius: 14px;
  box-shadow: inset 0 0 0 1px rgba(0,0,0,0.08), 0 10px 20px rgba(0,0,0,0.14); padding: 10px 14px; }
.action-input-icon { color: rgba(0,0,0,0.34); margin-top: 5px; }
.action-input-placeholder { color: rgba(0,0,0,0.32); font: 15px system-ui; }
.action-input-pill { border-radius: 999px; padding: 6px 10px; }
.action-input-pill label { font: 500 12px system-ui; color: rgba(0,0,0,0.76); }
.action-input-clear { padding: 0; min-width: 0; min-height: 0; background: none; border: none; box-shadow: none; color: rgba(0,0,0,0.35); }
)css");
}

// Clamps each colour channel to 0..1, scales it to 255 and rounds, so 0.5 becomes 127.5 and then
// 128. Alpha is passed on as a fraction, without clamping.
std::string cssColor(const Rgba& color)
{
    const auto channel = [](double value) { return std::to_string(static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255))); };
    return "rgba(" + channel(color.red) + "," + channel(color.green) + "," + channel(color.blue) + "," + std::to_string(color.alpha) + ")";
}

} // namespace

ActionInputPanel::ActionInputPanel()
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 10)
{
    installStyle();
    add_css_class("action-input-panel");
    set_valign(Gtk::Align::START);
    set_halign(Gtk::Align::START);

    m_icon.add_css_class("action-input-icon");
    m_icon.set_valign(Gtk::Align::START);
    m_icon.set_size_request(14, 14);
    SymbolIcons::show(m_icon, "wand.and.sparkles", 13);
    append(m_icon);

    m_dot.set_size_request(7, 7);
    m_dot.set_valign(Gtk::Align::CENTER);
    // Reads m_dotColor at draw time, so update() only has to set the field and queue a redraw. At
    // 7 by 7 the centre is (3.5, 3.5) and the radius 3.5.
    m_dot.set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height) {
        cairo->set_source_rgba(m_dotColor.red, m_dotColor.green, m_dotColor.blue, m_dotColor.alpha);
        cairo->arc(width / 2.0, height / 2.0, std::min(width, height) / 2.0, 0, 2 * M_PI);
        cairo->fill();
    });
    m_pill.add_css_class("action-input-pill");
    m_pill.append(m_dot);
    m_pill.append(m_pillLabel);
    // Added to the pill's own style context, one step above application priority, so the accent
    // wins over rules installed at that level.
    m_pill.get_style_context()->add_provider(m_pillStyle, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    auto* clearIcon = Gtk::make_managed<Gtk::Image>();
    SymbolIcons::show(*clearIcon, "xmark.circle.fill", 12);
    m_clear.set_child(*clearIcon);
    m_clear.add_css_class("action-input-clear");
    m_clear.set_valign(Gtk::Align::CENTER);
    m_clear.signal_clicked().connect([this] {
        if (onClearDedicatedAgent)
            onClearDedicatedAgent();
    });
    m_pillRow.set_valign(Gtk::Align::CENTER);
    m_pillRow.append(m_pill);
    m_pillRow.append(m_clear);
    m_pillRow.set_visible(false);
    m_column.append(m_pillRow);

    m_placeholder.add_css_class("action-input-placeholder");
    m_placeholder.set_halign(Gtk::Align::START);
    m_placeholder.set_valign(Gtk::Align::START);
    m_placeholder.set_margin_top(static_cast<int>(ActionInputTheme::textContainerInsetHeight));
    m_placeholder.set_can_target(false);
    // Screen readers announce the field by what the placeholder asks for.
    gtk_accessible_update_property(GTK_ACCESSIBLE(m_editor.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Describe what to do", -1);
    // An overlay takes its size from the main child and by default doesn't measure the widgets
    // laid over it. The editor's height therefore has to come in through the size request that
    // applyLayout() puts on the stack.
    m_editorStack.set_child(m_placeholder);
    m_editorStack.add_overlay(m_editor);
    m_editorStack.set_hexpand(true);
    m_column.append(m_editorStack);
    m_column.set_hexpand(true);
    append(m_column);

    m_editor.onTextChange = [this](const std::string& text) {
        // Keeps m_inputs in step with the editor, so that later reads see the typed text even
        // before the host calls update() again.
        m_inputs.searchText = text;
        m_placeholder.set_visible(text.empty());
        if (onSearchTextChange)
            onSearchTextChange(text);
    };
    m_editor.onReturn = [this] {
        if (onSubmit)
            onSubmit();
    };
    m_editor.onMeasuredHeightChange = [this](double height) {
        // Compared with the height last applied: from 20, a report of 20.5 is dropped and one of
        // 20.6 goes on.
        if (std::abs(height - m_measuredEditorHeight) <= 0.5)
            return;
        // Taken on the next turn, never inside the pass that reported it.
        m_heightUpdate.disconnect();
        m_heightUpdate = Glib::signal_idle().connect([this, height] {
            m_measuredEditorHeight = height;
            applyLayout();
            return false;
        });
    };
    auto keys = Gtk::EventControllerKey::create();
    // The controller keeps the default bubble phase, so it sees the keys that the focused child
    // did not consume.
    keys->signal_key_pressed().connect([this](guint keyval, guint, Gdk::ModifierType) { return handleKeyPress(keyval); }, false);
    add_controller(keys);
    applyLayout();
}

// A selected agent wins over a create candidate; with neither, accent stays empty and the pill row
// is hidden. A handle "docs" without an accent of its own shows "Create @docs" in purple.
void ActionInputPanel::update(Inputs inputs)
{
    m_inputs = std::move(inputs);
    std::optional<DedicatedAgentAccentPreset> accent;
    std::string label;
    bool isCreateCandidate = false;
    if (m_inputs.selectedDedicatedAgent) {
        label = m_inputs.selectedDedicatedAgent->title();
        // An accent ID that matches no preset falls back to purple; an empty accent would hide the
        // pill, since it also decides the row's visibility.
        accent = fromRawValue<DedicatedAgentAccentPreset>(m_inputs.selectedDedicatedAgent->accentID).value_or(DedicatedAgentAccentPreset::purple);
    } else if (m_inputs.createDedicatedAgentHandle) {
        label = "@" + *m_inputs.createDedicatedAgentHandle;
        accent = m_inputs.createDedicatedAgentAccent.value_or(DedicatedAgentAccentPreset::purple);
        isCreateCandidate = true;
    }
    m_pillRow.set_visible(accent.has_value());
    if (accent) {
        const auto colors = palette(*accent);
        m_dotColor = nsColor(colors.accentHex, {});
        m_dot.queue_draw();
        // Loading replaces the provider's earlier content, so the rules of former accents don't
        // pile up.
        m_pillStyle->load_from_data(".action-input-pill { background-color: " + cssColor(nsColor(colors.surfaceHex, {})) + "; }");
        m_pillLabel.set_text(isCreateCandidate ? "Create " + label : label);
    }
    m_placeholder.set_visible(m_inputs.searchText.empty());
    // The suffix provider reads m_inputs through this when it is called, so it works with the
    // inputs of that moment, not with a copy taken here.
    m_editor.applyPresentation({ .text = m_inputs.searchText,
        .analysis = m_inputs.analysis,
        .dedicatedAgentRange = m_inputs.dedicatedAgentTokenRange,
        .dedicatedAgentHighlightColor = m_inputs.dedicatedAgentHighlightColor,
        .ghostCompletionSuffixProvider = [this](const std::string& text) { return resolvedGhostCompletionSuffix(text); } });
    applyLayout();
}

// An empty answer from the host's function counts as no completion and lets the analysis decide.
std::string ActionInputPanel::resolvedGhostCompletionSuffix(const std::string& text) const
{
    if (m_inputs.dedicatedAgentInlineAutocompleteSuffix)
        if (std::string suffix = m_inputs.dedicatedAgentInlineAutocompleteSuffix(text); !suffix.empty())
            return suffix;
    return ActionInputAutocompletePresentation::resolvedSuffix(text, m_inputs.analysis);
}

// Tests the row's visibility, because update() leaves the old label text in place when it hides
// the pill.
std::string ActionInputPanel::pillText() const
{
    return m_pillRow.get_visible() ? m_pillLabel.get_text().raw() : std::string();
}

// The keys handled here count as consumed even when the matching callback is empty.
bool ActionInputPanel::handleKeyPress(guint keyval)
{
    if (keyval == GDK_KEY_Escape) {
        if (onDismiss)
            onDismiss();
        return true;
    }
    if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) {
        if (onSubmit)
            onSubmit();
        return true;
    }
    return false;
}

void ActionInputPanel::applyLayout()
{
    // The panel is at least the editor and its 20 points of padding, and at least 48 high;
    // the padding is the style's, so the column carries the rest of the floor.
    m_editorStack.set_size_request(-1, static_cast<int>(std::ceil(m_measuredEditorHeight)));
    // An editor height of 20 gives max(40, 48) - 20 = 28, and a height of 50 gives 50, so the
    // floor matters only below 28. Rounding up keeps the request from falling short of a
    // fractional height.
    m_column.set_size_request(-1, static_cast<int>(std::ceil(std::max(m_measuredEditorHeight + 20, minimumPanelHeight) - 20)));
    set_size_request(static_cast<int>(std::lround(m_inputs.panelWidth)), -1);
    queue_resize();
}

} // namespace tolvin::desktop
