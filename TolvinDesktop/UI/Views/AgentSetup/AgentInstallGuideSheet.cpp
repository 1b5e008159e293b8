/*
 * Builds a sheet from the steps of one agent's guide and keeps each step's widgets in a row object
 * of its own. A press on a copy button puts that step's command on the clipboard, flips the row to
 * its check mark and schedules a timer that flips it back. Closing and opening a terminal go
 * through callbacks supplied from outside. The function at the end belongs to no sheet: it looks
 * up a terminal program and starts it.
 */
#include "UI/Views/AgentSetup/AgentInstallGuideSheet.hpp"

#include "Model/ViewModels/AgentSetup/TerminalLauncher.hpp"
#include "UI/Kit/SymbolIcons.hpp"

#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "AgentSetup" };
    return log;
}

// Hands back the label it was given, so that a call can sit inside append().
Gtk::Label& styledLabel(Gtk::Label& label, const char* cssClass, bool wraps)
{
    label.add_css_class(cssClass);
    label.set_xalign(0);
    label.set_halign(Gtk::Align::FILL);
    if (wraps) {
        label.set_wrap(true);
        label.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
        // The sheet's fixed width decides where lines break, not the text's length.
        label.set_max_width_chars(1);
    }
    return label;
}

} // namespace

// Signal handlers and timers keep raw pointers to a row, so it must stay at one address. The sheet
// holds rows by unique_ptr, and a growing m_rows then moves only the pointers.
struct AgentInstallGuideSheet::StepRow {
    AgentInstallGuideStep step;
    bool didCopy = false;
    Gtk::Box box { Gtk::Orientation::VERTICAL, 8 };
    Gtk::Label heading;
    Gtk::Label detail;
    Gtk::Box commandBox { Gtk::Orientation::HORIZONTAL, 0 };
    Gtk::Label command;
    Gtk::Button copy;
    Gtk::Image copyImage;

    explicit StepRow(AgentInstallGuideStep value)
        : step(std::move(value))
    {
        heading.set_text(AgentInstallGuides::numberedHeading(step));
        box.append(styledLabel(heading, "agent-guide-step-heading", false));
        detail.set_text(step.detail);
        box.append(styledLabel(detail, "agent-guide-step-detail", true));
        command.set_text(step.command);
        styledLabel(command, "agent-guide-command", false);
        command.set_selectable(true);
        command.set_hexpand(true);
        // The ellipsis affects the display only: the copy button reads step.command, so a
        // shortened command is still copied whole.
        command.set_ellipsize(Pango::EllipsizeMode::END);
        commandBox.add_css_class("agent-guide-command-box");
        commandBox.append(command);
        copy.add_css_class("agent-guide-copy");
        copy.set_has_frame(false);
        copy.set_tooltip_text("Copy command");
        copy.set_child(copyImage);
        copy.set_margin_start(8);
        commandBox.append(copy);
        box.append(commandBox);
        showSymbol();
    }

    // Has to be called after each change of didCopy, as the flag alone doesn't alter the image.
    // copySymbol() repeats the same choice of names, so the two must be changed together.
    void showSymbol() { SymbolIcons::show(copyImage, didCopy ? "checkmark" : "doc.on.doc", 12); }
};

AgentInstallGuideSheet::AgentInstallGuideSheet(AgentInstallGuide guide, std::function<void()> onClose, Services services)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_guide(guide)
    , m_services(std::move(services))
{
    set_name("agent-install-guide");
    add_css_class("agent-guide-sheet");
    set_size_request(520, -1);
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);

    m_title.set_text(std::string(AgentInstallGuides::title(guide)));
    styledLabel(m_title, "agent-guide-title", false);
    m_title.set_hexpand(true);
    m_header.add_css_class("agent-guide-header");
    m_header.append(m_title);
    auto* closeImage = Gtk::make_managed<Gtk::Image>();
    SymbolIcons::show(*closeImage, "xmark", 12);
    m_close.set_child(*closeImage);
    m_close.set_has_frame(false);
    m_close.add_css_class("agent-guide-close");
    // The handler owns onClose. The sheet doesn't hide or remove itself; that is left to the
    // callback.
    m_close.signal_clicked().connect([onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
    m_header.append(m_close);
    append(m_header);
    append(m_divider);

    m_body.add_css_class("agent-guide-body");
    m_intro.set_text("Run these steps in your terminal.");
    m_body.append(styledLabel(m_intro, "agent-guide-intro", true));
    auto* terminalLabel = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* terminalImage = Gtk::make_managed<Gtk::Image>();
    SymbolIcons::show(*terminalImage, "terminal", 13);
    terminalLabel->append(*terminalImage);
    terminalLabel->append(*Gtk::make_managed<Gtk::Label>("Open Terminal"));
    m_terminal.set_child(*terminalLabel);
    m_terminal.add_css_class("agent-guide-terminal");
    m_terminal.set_halign(Gtk::Align::START);
    m_terminal.signal_clicked().connect([this] {
        if (m_services.openTerminal)
            m_services.openTerminal();
    });
    m_body.append(m_terminal);

    for (AgentInstallGuideStep& step : AgentInstallGuides::steps(guide, m_services.claudeInstallScriptURL)) {
        auto row = std::make_unique<StepRow>(std::move(step));
        // Taken before the row is moved into m_rows; it stays valid, because the move hands over
        // ownership and leaves the StepRow where it is.
        StepRow* rowPointer = row.get();
        row->copy.signal_clicked().connect([this, rowPointer] {
            // Exactly the command, as plain text.
            get_clipboard()->set_text(rowPointer->step.command);
            rowPointer->didCopy = true;
            rowPointer->showSymbol();
            Executor& timers = m_services.timers ? *m_services.timers : Executor::main();
            // Each press has its own reset; none is cancelled.
            m_copyResets.push_back(timers.postDelayed(copiedSymbolDuration, [rowPointer] {
                // Presses at 0 s and 1 s make two resets: the one at 1.4 s already restores the
                // copy symbol, and the one at 2.4 s finds nothing left to change.
                rowPointer->didCopy = false;
                rowPointer->showSymbol();
            }));
        });
        m_body.append(row->box);
        m_rows.push_back(std::move(row));
    }
    append(m_body);
}

// Defined here because destroying the rows needs the complete StepRow. Members are destroyed in
// reverse order, so the timer handles go before the rows that their callbacks point to.
AgentInstallGuideSheet::~AgentInstallGuideSheet() = default;

// The pointers lead into the rows and are valid only while the sheet exists.
std::vector<Gtk::Button*> AgentInstallGuideSheet::copyButtons()
{
    std::vector<Gtk::Button*> buttons;
    for (const auto& row : m_rows)
        buttons.push_back(&row->copy);
    return buttons;
}

// Steps count from 0; at() throws std::out_of_range for one past the last row.
std::string_view AgentInstallGuideSheet::copySymbol(size_t step) const
{
    return m_rows.at(step)->didCopy ? "checkmark" : "doc.on.doc";
}

void openDefaultTerminal()
{
    const auto terminal = TerminalLauncher::terminal(ProcessEnvironment::snapshot());
    if (!terminal) {
        logger().notice("terminal_not_found");
        return;
    }
    try {
        // Returns without waiting for the program to end. The flags ask for no PATH search, so the
        // argument has to be the program's path. A failed start arrives as Glib::Error and ends in
        // the log, not with the caller.
        Glib::spawn_async("", std::vector<std::string> { terminal->string() }, Glib::SpawnFlags::DEFAULT);
    } catch (const Glib::Error& error) {
        logger().notice("terminal_open_failed", { { "program", terminal->string() }, { "error", std::string(error.what()) } });
    }
}

} // namespace tolvin::desktop
