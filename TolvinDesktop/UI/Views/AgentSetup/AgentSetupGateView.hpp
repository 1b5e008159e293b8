// The agent set-up gate over the main window: the window dimmed, a card with one status
// card per agent (searching, detected, or missing with an "Install" button that opens the
// agent's guide over the gate), and "Continue" (or Return), the only way out.
#pragma once

#include "Model/ViewModels/AgentSetup/AgentSetupViewModel.hpp"
#include "UI/Views/AgentSetup/AgentInstallGuideSheet.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class AgentSetupGateView final : public Gtk::Overlay {
public:
    // `model` outlives the view; `onContinue` is the gate's continue action.
    AgentSetupGateView(AgentSetupViewModel& model, std::function<void()> onContinue, AgentInstallGuideSheet::Services guideServices);
    ~AgentSetupGateView() override;

    std::optional<AgentInstallGuide> presentedGuide() const { return m_presentedGuide; }
    // The guide sheet on screen, if any.
    AgentInstallGuideSheet* guideSheet() { return m_sheet.get(); }
    Gtk::Button& continueButton() { return m_continue; }
    // The centred card (720 wide).
    Gtk::Widget& card() { return m_card; }
    // The status area of each agent's card, for what it shows.
    struct StatusArea {
        // The searching line, the detected label, or the missing reason; empty for a
        // missing state without a reason.
        std::string text;
        // The card's "Install" button, present only for a missing agent.
        Gtk::Button* install = nullptr;
    };
    StatusArea statusArea(AgentInstallGuide agent);

    // Brings both cards in line with the model now (normally an idle refresh does).
    void refresh();

private:
    class AgentCard;

    void presentGuide(AgentInstallGuide guide);
    void closeGuide();

    AgentSetupViewModel& m_model;
    std::function<void()> m_onContinue;
    AgentInstallGuideSheet::Services m_guideServices;
    Gtk::Box m_dim;
    Gtk::Box m_card { Gtk::Orientation::VERTICAL, 24 };
    Gtk::Box m_agents { Gtk::Orientation::HORIZONTAL, 16 };
    std::unique_ptr<AgentCard> m_claudeCard;
    std::unique_ptr<AgentCard> m_codexCard;
    Gtk::Button m_continue;
    // The guide sheet and the layer behind it that keeps clicks off the gate.
    Gtk::Box m_sheetLayer;
    std::unique_ptr<AgentInstallGuideSheet> m_sheet;
    std::vector<std::unique_ptr<AgentInstallGuideSheet>> m_retiredSheets;
    std::optional<AgentInstallGuide> m_presentedGuide;
    sigc::connection m_idleRefresh;
    sigc::connection m_idleRetire;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
