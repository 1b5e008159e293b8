// The collapsible timeline of one turn's trace: a header (progress dot, "Live trace" or
// "Trace", the running wave while running, the summary while collapsed, the chevron) that
// toggles the group cards of the last 12 entries. The collapse flag belongs to the user
// once the view exists; `update` keeps it.
#pragma once

#include "Model/ViewModels/ChatPanel/ChatTraceTimeline.hpp"
#include "UI/Views/Chat/TraceIndicators.hpp"

#include <gtkmm.h>

#include <optional>
#include <vector>

namespace tolvin::desktop {

class SymbolView;

class ChatTraceTimelineView final : public Gtk::Box {
public:
    using TraceEntry = node::ChatMessage::TraceEntry;

    ChatTraceTimelineView(std::vector<TraceEntry> entries, bool isLive, std::optional<bool> defaultCollapsed = std::nullopt);

    void update(std::vector<TraceEntry> entries, bool isLive);
    bool isCollapsed() const { return m_isCollapsed; }
    void toggleCollapsed();
    // The summary the header shows; empty while expanded or without one.
    std::string headerSummary() const;
    int groupCardCount() const;

private:
    void rebuild();

    std::vector<TraceEntry> m_entries;
    bool m_isLive;
    bool m_isCollapsed;
    Gtk::Button m_header;
    Gtk::Box m_headerRow { Gtk::Orientation::HORIZONTAL, 6 };
    TraceProgressDot m_dot;
    Gtk::Label* m_title = nullptr;
    Gtk::Label* m_summary = nullptr;
    TraceRunningWave* m_wave = nullptr;
    SymbolView* m_chevron = nullptr;
    Gtk::Box m_cards { Gtk::Orientation::VERTICAL, 6 };
};

} // namespace tolvin::desktop
