/*
 * Keeps one composer panel widget in line with the board's composer state. A board change
 * schedules `sync()` on an idle turn; there the overlay measures through `fittingSize()`, which
 * makes the panel if needed and fills it from `inputs()`. The parent's allocation then calls
 * `allocate()` to put the widget at the frame the overlay worked out. When the overlay drops its
 * panel record, `retire()` takes the widget down but deletes it on a later turn.
 */
#include "UI/Views/Canvas/CanvasActionInputHost.hpp"

#include "Model/Models/DedicatedAgentHandle.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include <cmath>

namespace tolvin::desktop {

CanvasActionInputHost::CanvasActionInputHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel,
    CanvasDocumentController& document)
    : m_parent(parent)
    , m_below(below)
    , m_viewModel(viewModel)
    , m_overlay(document, viewModel.notificationCenter(), viewModel.taskScheduler())
{
    m_boardObserver = m_viewModel.objectWillChange.connect([this] { scheduleSync(); });
    m_panelObserver = m_overlay.panelChanged.connect([this] {
        if (!m_overlay.panel())
            retire();
        m_parent.queue_allocate();
    });
    m_focusObserver = m_overlay.panelWantsFocus.connect([this] {
        if (!m_panel || !m_panel->get_parent())
            return;
        // Keys typed before the field had the keyboard are in the board's text: the field
        // shows them before it takes the next one.
        m_syncing.disconnect();
        // `sync()` may itself take the panel down, so the panel is tested again before it gets the
        // keyboard.
        sync();
        if (m_panel && m_panel->get_parent())
            m_panel->editor().grab_focus();
    });
}

CanvasActionInputHost::~CanvasActionInputHost()
{
    // Both idle callbacks capture `this` and must not fire after destruction. A panel that is
    // still a child has to leave its GTK parent before it is deleted; retired ones already have.
    m_retiring.disconnect();
    m_syncing.disconnect();
    if (m_panel && m_panel->get_parent())
        m_panel->unparent();
}

// Changes that arrive while an idle call is pending share it, so a burst of edits costs one
// `sync()`.
void CanvasActionInputHost::scheduleSync()
{
    // The board announces a change before it stores it.
    if (!m_syncing.connected())
        m_syncing = Glib::signal_idle().connect([this] {
            sync();
            return false;
        });
}

void CanvasActionInputHost::retire()
{
    if (!m_panel)
        return;
    if (m_panel->get_parent())
        m_panel->unparent();
    // The move leaves `m_panel` null, so the next `fittingSize()` builds a new panel instead of
    // reviving this one.
    m_retired.push_back(std::move(m_panel));
    if (!m_retiring.connected())
        m_retiring = Glib::signal_idle().connect([this] {
            m_retired.clear();
            return false;
        });
}

ActionInputPanel::Inputs CanvasActionInputHost::inputs(double width) const
{
    const CanvasViewModel& model = m_viewModel;
    ActionInputPanel::Inputs inputs;
    inputs.searchText = model.actionInputText.get();
    inputs.analysis = model.actionInputAnalysis.get();
    inputs.selectedDedicatedAgent = model.actionInputResolvedDedicatedAgentDescriptor();
    // The handle is filled in only when the routing request is for creating an agent; any other
    // request leaves it unset.
    if (const auto routing = model.actionInputDedicatedAgentRoutingRequest())
        if (const auto* create = std::get_if<DedicatedAgentCreateRequest>(&*routing))
            inputs.createDedicatedAgentHandle = create->handle;
    inputs.createDedicatedAgentAccent = model.actionInputTokenAccentPreset();
    // Parsed from the same text the field will show, so the highlighted range matches its
    // characters.
    if (const auto token = DedicatedAgentHandle::parseLeadingToken(inputs.searchText))
        inputs.dedicatedAgentTokenRange = TextRange { token->location, token->length };
    if (inputs.createDedicatedAgentAccent)
        inputs.dedicatedAgentHighlightColor = tokenHighlightColor(*inputs.createDedicatedAgentAccent);
    // The panel keeps this callback, so it holds the model weakly and answers with an empty suffix
    // once the model is gone.
    const auto weak = model.weakReference();
    inputs.dedicatedAgentInlineAutocompleteSuffix = [weak](const std::string& text) {
        const auto locked = weak.lock();
        return locked ? (*locked)->actionInputDedicatedAgentInlineAutocompleteSuffix(text).value_or("") : std::string();
    };
    inputs.panelWidth = width;
    return inputs;
}

Size CanvasActionInputHost::fittingSize(double width)
{
    if (!m_panel) {
        m_panel = std::make_unique<ActionInputPanel>();
        m_panel->onSearchTextChange = [this](const std::string& text) { m_viewModel.setActionInputText(text); };
        m_panel->onClearDedicatedAgent = [this] { m_overlay.clearDedicatedAgent(measurer()); };
        m_panel->onDismiss = [this] { m_overlay.dismiss(measurer()); };
        m_panel->onSubmit = [this] { m_overlay.submit(measurer()); };
        // Measured in place, with its style.
        m_panel->insert_before(m_parent, m_below);
    }
    m_panel->update(inputs(width));
    int minimum = 0, natural = 0, baseline = -1;
    m_panel->measure(Gtk::Orientation::VERTICAL, int(std::ceil(width)), minimum, natural, baseline, baseline);
    return { width, double(natural) };
}

ActionInputOverlay::FittingSize CanvasActionInputHost::measurer()
{
    return [this](double width) { return fittingSize(width); };
}

void CanvasActionInputHost::sync()
{
    // Signals raised while the overlay updates can lead back here; a nested call returns at once
    // and leaves the work to the outer one.
    if (m_inSync)
        return;
    m_inSync = true;
    m_overlay.update(measurer());
    m_overlay.clearMiniPrompt();
    if (m_overlay.panel() && m_panel) {
        // Another child may have been inserted in between since, so the place directly before
        // `m_below` is restored.
        if (m_panel->get_parent() != &m_parent || m_panel->get_next_sibling() != &m_below)
            m_panel->insert_before(m_parent, m_below);
        m_panel->set_can_target(true);
    }
    m_inSync = false;
    m_parent.queue_allocate();
}

void CanvasActionInputHost::allocate()
{
    // Widget and record can be out of step between a change and its sync; nothing is placed until
    // both exist and the panel is a child of `m_parent`.
    const auto& surface = m_overlay.panel();
    if (!m_panel || !surface || m_panel->get_parent() != &m_parent)
        return;
    const Rect& frame = surface->frame;
    int minimum = 0, natural = 0, baseline = -1;
    // GTK expects a widget to be measured before it is allocated, so the width is asked for too,
    // although only the natural height is used.
    m_panel->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
    m_panel->measure(Gtk::Orientation::VERTICAL, int(std::ceil(frame.width())), minimum, natural, baseline, baseline);
    const graphene_point_t at = GRAPHENE_POINT_INIT(float(frame.minX()), float(frame.minY()));
    // The panel is never made shorter than its natural height: a frame 72.5 high with a natural
    // height of 80 gives 80. The position stays fractional in the transform, which the call takes
    // over.
    gtk_widget_allocate(GTK_WIDGET(m_panel->gobj()), int(std::ceil(frame.width())), std::max(natural, int(std::ceil(frame.height()))), -1,
        gsk_transform_translate(nullptr, &at));
}

} // namespace tolvin::desktop
