// The install guide of one agent, shown over the set-up gate: what to run in a terminal,
// each command in a box with a copy button, and a button that opens a terminal. It runs
// none of the commands. A new sheet is made for each opening.
#pragma once

#include "Model/ViewModels/AgentSetup/AgentInstallGuide.hpp"

#include "Platform/Clock.hpp"
#include "Platform/Executor.hpp"
#include "Platform/TimerHandle.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class AgentInstallGuideSheet final : public Gtk::Box {
public:
    struct Services {
        // Runs the copy buttons' resets, 1.4 s after each copy.
        Executor* timers = nullptr;
        // "Open Terminal"; fire and forget.
        std::function<void()> openTerminal {};
        std::string claudeInstallScriptURL { AgentInstallGuides::defaultClaudeInstallScriptURL };
    };

    static constexpr Executor::Duration copiedSymbolDuration = std::chrono::milliseconds(1400);

    AgentInstallGuideSheet(AgentInstallGuide guide, std::function<void()> onClose, Services services);
    ~AgentInstallGuideSheet() override;

    AgentInstallGuide guide() const { return m_guide; }
    Gtk::Button& closeButton() { return m_close; }
    Gtk::Button& terminalButton() { return m_terminal; }
    // The copy button of each step, in order.
    std::vector<Gtk::Button*> copyButtons();
    // The symbol a step's copy button shows now: "doc.on.doc", or "checkmark" after a copy.
    std::string_view copySymbol(size_t step) const;

private:
    struct StepRow;

    AgentInstallGuide m_guide;
    Services m_services;
    Gtk::Box m_header { Gtk::Orientation::HORIZONTAL, 0 };
    Gtk::Label m_title;
    Gtk::Button m_close;
    Gtk::Separator m_divider;
    Gtk::Box m_body { Gtk::Orientation::VERTICAL, 18 };
    Gtk::Label m_intro;
    Gtk::Button m_terminal;
    std::vector<std::unique_ptr<StepRow>> m_rows;
    // Every copy's reset; they end with the sheet.
    std::vector<TimerHandle> m_copyResets;
};

// Starts the terminal TerminalLauncher picks, as a program of its own with no arguments;
// nothing happens when none is installed or it cannot start.
void openDefaultTerminal();

} // namespace tolvin::desktop
