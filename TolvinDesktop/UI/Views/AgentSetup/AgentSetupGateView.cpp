/*
 * Lays a dimmed layer, a card with the two agents and, on request, an install guide over each
 * other. A change in the model queues one idle refresh(), which hands both states to the agent
 * cards; a card rebuilds its status area only when its state differs. An Install button leads to
 * presentGuide(), which makes a new sheet, and closeGuide() takes it down but leaves its
 * destruction to a later idle callback. While m_presentedGuide is set, the gate lets Return pass
 * instead of continuing.
 */
#include "UI/Views/AgentSetup/AgentSetupGateView.hpp"

#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Kit/SymbolIcons.hpp"
#include "UI/Views/Components/QuietSpinner.hpp"

namespace tolvin::desktop {

namespace {

// Sizes in points, as logical pixels. The look is always light, so the colours are fixed:
// the window background, a primary colour of black and a secondary one of black at 0.55,
// and the accent blue.
constexpr const char* css = R"css(
.agent-gate-dim { background-color: rgba(0,0,0,0.24); }
.agent-gate-card { background-color: rgb(250,250,250); border-radius: 22px; padding: 30px 34px;
  box-shadow: 0 14px 28px rgba(0,0,0,0.16); }
.agent-gate-title { font-size: 24px; font-weight: 600; }
.agent-gate-subtitle { font-size: 14px; color: rgba(0,0,0,0.55); }
.agent-card { padding: 16px; border-radius: 12px; background-color: rgba(0,0,0,0.04);
  border: 1px solid rgba(0,0,0,0.08); }
.agent-card-title { font-size: 17px; font-weight: 600; }
.agent-card-description { font-size: 13px; color: rgba(0,0,0,0.55); }
.agent-card-searching { font-size: 13px; color: rgba(0,0,0,0.55); }
.agent-card-detected { padding: 6px 10px; border-radius: 8px; background-color: rgb(196,237,204); color: rgb(31,140,66); }
.agent-card-detected label { font-size: 13px; font-weight: 600; }
.agent-card-reason { font-size: 12px; color: rgba(0,0,0,0.55); }
button.agent-gate-primary { font-size: 13px; font-weight: 600; color: white; padding: 8px 18px; border-radius: 8px;
  background: rgb(53,132,228); border: none; box-shadow: none; min-height: 0; transition: opacity 120ms ease-out; }
button.agent-gate-primary:disabled { background: rgba(0,0,0,0.2); }
button.agent-gate-primary:active { opacity: 0.82; }
button.agent-gate-secondary { font-size: 13px; font-weight: 500; padding: 6px 14px; border-radius: 8px;
  background: rgba(0,0,0,0.08); border: none; box-shadow: none; min-height: 0; transition: opacity 120ms ease-out; }
button.agent-gate-secondary:active { opacity: 0.7; }
.agent-guide-layer { background-color: rgba(0,0,0,0.12); }
.agent-guide-sheet { background-color: rgb(250,250,250); border-radius: 12px; box-shadow: 0 10px 30px rgba(0,0,0,0.2); }
.agent-guide-header { padding: 20px 24px 16px 24px; }
.agent-guide-title { font-size: 17px; font-weight: 600; }
button.agent-guide-close { padding: 6px; min-height: 0; min-width: 0; color: rgba(0,0,0,0.55); }
.agent-guide-body { padding: 22px 24px; }
.agent-guide-intro { font-size: 13px; color: rgba(0,0,0,0.55); }
button.agent-guide-terminal { font-size: 13px; font-weight: 600; color: white; padding: 8px 14px; border-radius: 8px;
  background: rgba(0,0,0,0.88); border: none; box-shadow: none; min-height: 0; }
button.agent-guide-terminal:active { background: rgba(0,0,0,0.7); }
.agent-guide-step-heading { font-size: 13px; font-weight: 600; }
.agent-guide-step-detail { font-size: 12px; color: rgba(0,0,0,0.55); }
.agent-guide-command-box { border-radius: 8px; background-color: rgba(0,0,0,0.05);
  border: 1px solid rgba(0,0,0,0.08); }
.agent-guide-command { font-family: monospace; font-size: 12px; padding: 9px 12px; }
button.agent-guide-copy { padding: 9px 10px; min-height: 0; min-width: 0; color: rgba(0,0,0,0.55); }
)css";

// The agent card's fill over the gate card's: what the searching indicator lies on.
constexpr Rgba cardStatusBackground { 240.0 / 255, 240.0 / 255, 240.0 / 255, 1 };

// The stylesheet also carries the agent-guide rules: the guide sheet installs none itself and
// relies on this call.
void installStyle(const Glib::RefPtr<Gdk::Display>& display)
{
    DisplayStyle::install(css, display);
}

// The limit of one character makes the natural width tiny, so the label needs hexpand to take up
// the width the card offers.
Gtk::Label& wrapping(Gtk::Label& label, const char* cssClass)
{
    label.add_css_class(cssClass);
    label.set_xalign(0);
    label.set_wrap(true);
    label.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    // The card's fixed width decides where lines break, not the text's length.
    label.set_max_width_chars(1);
    label.set_hexpand(true);
    return label;
}

} // namespace

// One agent's card: logo and name, a sentence, and the status area.
class AgentSetupGateView::AgentCard {
public:
    // The body reads m_title, as title has been moved from by then. The status area stays empty
    // until the first show().
    AgentCard(std::string title, const std::string& description, const char* logoIcon, std::string detectedLabel, std::function<void()> onInstall)
        : m_title(std::move(title))
        , m_detectedLabel(std::move(detectedLabel))
        , m_onInstall(std::move(onInstall))
    {
        box.add_css_class("agent-card");
        box.set_valign(Gtk::Align::FILL);
        box.set_hexpand(true);
        auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
        auto* logo = Gtk::make_managed<Gtk::Image>();
        // Comes before the icon name is set, because the logo is looked up by name and not loaded
        // from a file here.
        SymbolIcons::install(Gdk::Display::get_default());
        logo->set_from_icon_name(logoIcon);
        logo->set_pixel_size(22);
        heading->append(*logo);
        auto* name = Gtk::make_managed<Gtk::Label>(m_title);
        name->add_css_class("agent-card-title");
        heading->append(*name);
        box.append(*heading);
        auto* sentence = Gtk::make_managed<Gtk::Label>(description);
        box.append(wrapping(*sentence, "agent-card-description"));
        box.append(m_status);
    }

    // The card is no widget itself; the gate appends this box, which lives as long as the card.
    Gtk::Box box { Gtk::Orientation::VERTICAL, 12 };

    // Clears the status area and builds it anew for the given state. An equal state returns early,
    // which leaves a running spinner or a focused Install button in place.
    void show(const AgentDetectionState& state)
    {
        // m_hasShown lets the first call through even if its state equals the default one in
        // m_shown.
        if (m_shown == state && m_hasShown)
            return;
        m_shown = state;
        m_hasShown = true;
        // The children are managed widgets and go away once removed. Both raw pointers have to be
        // reset with them, or setCovered() and statusArea() would use widgets that no longer
        // exist.
        while (Gtk::Widget* child = m_status.get_first_child())
            m_status.remove(*child);
        m_install = nullptr;
        m_spinner = nullptr;
        m_text.clear();
        switch (state.kind) {
        case AgentDetectionState::Kind::checking: {
            auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
            auto* spinner = Gtk::make_managed<QuietSpinner>(16, cardStatusBackground);
            spinner->add_css_class("agent-card-searching");
            // The state can change to checking while a guide is open. setCovered() has run by
            // then, so the new spinner must take its visibility from the stored flag.
            spinner->set_visible(!m_isCovered);
            m_spinner = spinner;
            row->append(*spinner);
            m_text = "Searching for " + m_title + " login…";
            auto* label = Gtk::make_managed<Gtk::Label>(m_text);
            label->add_css_class("agent-card-searching");
            row->append(*label);
            m_status.append(*row);
            break;
        }
        case AgentDetectionState::Kind::detected: {
            auto* badge = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
            badge->add_css_class("agent-card-detected");
            badge->set_halign(Gtk::Align::START);
            auto* check = Gtk::make_managed<Gtk::Image>();
            SymbolIcons::show(*check, "checkmark.circle.fill", 13);
            badge->append(*check);
            m_text = m_detectedLabel;
            badge->append(*Gtk::make_managed<Gtk::Label>(m_text));
            m_status.append(*badge);
            break;
        }
        case AgentDetectionState::Kind::missing: {
            auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
            // Without a reason m_text stays empty and the button stands alone.
            if (state.reason) {
                m_text = *state.reason;
                auto* reason = Gtk::make_managed<Gtk::Label>(m_text);
                column->append(wrapping(*reason, "agent-card-reason"));
            }
            m_install = Gtk::make_managed<Gtk::Button>("Install");
            m_install->add_css_class("agent-gate-secondary");
            m_install->set_halign(Gtk::Align::START);
            // Called without a check, so onInstall must not be empty; the gate passes a lambda for
            // both cards.
            m_install->signal_clicked().connect([this] { m_onInstall(); });
            column->append(*m_install);
            m_status.append(*column);
            break;
        }
        }
    }

    // The button is null unless the missing state is on show, and the text is empty before the
    // first show().
    StatusArea statusArea() const { return { m_text, m_install }; }

    // While the guide lies over the gate, the indicator (a surface of its own, above the
    // window) is hidden.
    void setCovered(bool covered)
    {
        // Stored even when there is no spinner, for one that show() may create later.
        m_isCovered = covered;
        if (m_spinner)
            m_spinner->set_visible(!covered);
    }

private:
    std::string m_title;
    std::string m_detectedLabel;
    std::function<void()> m_onInstall;
    Gtk::Box m_status { Gtk::Orientation::VERTICAL, 0 };
    AgentDetectionState m_shown {};
    bool m_hasShown = false;
    std::string m_text;
    // This pointer and the next refer to widgets inside m_status and own nothing.
    Gtk::Button* m_install = nullptr;
    QuietSpinner* m_spinner = nullptr;
    bool m_isCovered = false;
};

// onContinue must not be empty, as both the button and the Return key call it unchecked. The
// widgets are built first, then the signals are connected, and the closing refresh() gives both
// cards a status before the gate is first shown.
AgentSetupGateView::AgentSetupGateView(AgentSetupViewModel& model, std::function<void()> onContinue, AgentInstallGuideSheet::Services guideServices)
    : m_model(model)
    , m_onContinue(std::move(onContinue))
    , m_guideServices(std::move(guideServices))
{
    set_name("agent-setup-gate");
    installStyle(Gdk::Display::get_default());
    m_dim.add_css_class("agent-gate-dim");
    m_dim.set_hexpand(true);
    m_dim.set_vexpand(true);
    // The main child lies at the bottom. The card and the sheet layer are added over it in that
    // order, so an open guide covers the card.
    set_child(m_dim);

    m_card.add_css_class("agent-gate-card");
    m_card.set_size_request(720, -1);
    m_card.set_halign(Gtk::Align::CENTER);
    m_card.set_valign(Gtk::Align::CENTER);
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    auto* title = Gtk::make_managed<Gtk::Label>("Set up agents");
    title->add_css_class("agent-gate-title");
    title->set_xalign(0);
    header->append(*title);
    auto* subtitle = Gtk::make_managed<Gtk::Label>("Tolvin uses your local authentication. Billing goes through your Anthropic or OpenAI account.");
    header->append(wrapping(*subtitle, "agent-gate-subtitle"));
    m_card.append(*header);

    m_claudeCard = std::make_unique<AgentCard>("Claude Code",
        "Anthropic’s flagship coding agent. Our daily driver, great for interactive programming.", "tolvin-claude-logo",
        "Claude Code login detected", [this] { presentGuide(AgentInstallGuide::claude); });
    m_codexCard = std::make_unique<AgentCard>("Codex", "OpenAI’s coding agent. Powerful, precise, and built for long running tasks.",
        "tolvin-codex-logo-symbolic", "Codex login detected", [this] { presentGuide(AgentInstallGuide::codex); });
    // Both cards get the same width, and since each box fills its row they also share the taller
    // one's height.
    m_agents.set_homogeneous(true);
    m_agents.set_valign(Gtk::Align::START);
    m_agents.append(m_claudeCard->box);
    m_agents.append(m_codexCard->box);
    m_card.append(m_agents);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    auto* continueLabel = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    continueLabel->append(*Gtk::make_managed<Gtk::Label>("Continue"));
    auto* chevron = Gtk::make_managed<Gtk::Image>();
    SymbolIcons::show(*chevron, "chevron.right", 11);
    continueLabel->append(*chevron);
    m_continue.set_child(*continueLabel);
    // GTK 4.8 names a button by its label only when the label is all it holds.
    gtk_accessible_update_property(GTK_ACCESSIBLE(m_continue.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Continue", -1);
    m_continue.add_css_class("agent-gate-primary");
    // The button expands to claim the whole row and then aligns itself to the row's end.
    m_continue.set_hexpand(true);
    m_continue.set_halign(Gtk::Align::END);
    // Always enabled, whatever the agents' states.
    m_continue.signal_clicked().connect([this] { m_onContinue(); });
    buttons->append(m_continue);
    m_card.append(*buttons);
    add_overlay(m_card);

    m_sheetLayer.add_css_class("agent-guide-layer");
    m_sheetLayer.set_hexpand(true);
    m_sheetLayer.set_vexpand(true);
    // A visible layer would lie over the card and take its clicks, so it is shown only while a
    // guide is open.
    m_sheetLayer.set_visible(false);
    add_overlay(m_sheetLayer);

    // Return is the gate's default action while no guide is open, wherever the focus is
    // inside the gate.
    auto keys = Gtk::EventControllerKey::create();
    // Capture runs from the outer widget inwards, so the gate gets Return before a focused child,
    // such as an Install button, can act on it.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
            // With a guide open the key travels on to the focused widget, which at first is the
            // sheet's close button.
            if ((keyval != GDK_KEY_Return && keyval != GDK_KEY_KP_Enter && keyval != GDK_KEY_ISO_Enter) || m_presentedGuide)
                return false;
            m_onContinue();
            return true;
        },
        false);
    add_controller(keys);

    // Each time the gate comes on screen the agents are checked again.
    signal_map().connect([this] {
        m_model.start();
        m_continue.grab_focus();
    });
    // Ahead of the next frame, so that a busy frame clock never holds a result back.
    m_connections.push_back(m_model.objectWillChange.connect([this] {
        // Changes that arrive while a refresh is queued share it. The states are read when the
        // callback runs, not when the change is signalled, so three changes in a row cost one
        // refresh that shows the last.
        if (!m_idleRefresh.connected())
            m_idleRefresh = Glib::signal_idle().connect(
                [this] {
                    refresh();
                    return false;
                },
                Glib::PRIORITY_HIGH_IDLE);
    }));
    refresh();
}

// Both idle callbacks hold this, so they are disconnected before the members go. An open sheet is
// taken out of its layer while both still exist; retired sheets were already removed in
// closeGuide().
AgentSetupGateView::~AgentSetupGateView()
{
    m_idleRefresh.disconnect();
    m_idleRetire.disconnect();
    if (m_sheet)
        m_sheetLayer.remove(*m_sheet);
}

// A direct call makes a queued refresh needless, so that one is dropped. When the queued callback
// itself is the caller, this disconnects the source that is running.
void AgentSetupGateView::refresh()
{
    m_idleRefresh.disconnect();
    m_claudeCard->show(m_model.claudeState.get());
    m_codexCard->show(m_model.codexState.get());
}

// A value other than claude is answered by the Codex card.
AgentSetupGateView::StatusArea AgentSetupGateView::statusArea(AgentInstallGuide agent)
{
    return (agent == AgentInstallGuide::claude ? m_claudeCard : m_codexCard)->statusArea();
}

void AgentSetupGateView::presentGuide(AgentInstallGuide guide)
{
    // Closing first means that a second call replaces an open sheet. It has to precede the lines
    // below, because closeGuide() resets the guide, uncovers the cards and hides the layer.
    closeGuide();
    m_presentedGuide = guide;
    m_claudeCard->setCovered(true);
    m_codexCard->setCovered(true);
    // The services are passed as a copy, as the gate needs its own for the next opening.
    m_sheet = std::make_unique<AgentInstallGuideSheet>(guide, [this] { closeGuide(); }, m_guideServices);
    m_sheetLayer.append(*m_sheet);
    // The sheet centres itself, and expanding gives it the whole layer to be centred in.
    m_sheet->set_hexpand(true);
    m_sheet->set_vexpand(true);
    m_sheetLayer.set_visible(true);
    m_sheet->closeButton().grab_focus();
}

void AgentSetupGateView::closeGuide()
{
    m_presentedGuide.reset();
    m_claudeCard->setCovered(false);
    m_codexCard->setCovered(false);
    m_sheetLayer.set_visible(false);
    // On a first opening presentGuide() gets here with no sheet: there is nothing to retire, and
    // the focus stays where it is.
    if (!m_sheet)
        return;
    m_sheetLayer.remove(*m_sheet);
    // The close button may be calling: the sheet is destroyed once its handler returned.
    m_retiredSheets.push_back(std::move(m_sheet));
    // Sheets closed before the callback runs share it, since it clears the whole list.
    if (!m_idleRetire.connected())
        m_idleRetire = Glib::signal_idle().connect([this] {
            m_retiredSheets.clear();
            return false;
        });
    // The sheet may have held the focus, so it goes back to the gate's main button. When
    // presentGuide() is the caller, it moves the focus on to the new sheet.
    m_continue.grab_focus();
}

} // namespace tolvin::desktop
