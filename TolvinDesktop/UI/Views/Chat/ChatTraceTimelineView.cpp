/*
 * Shows a list of trace entries as a clickable header over a column of group cards. The
 * constructor builds the header widgets once; after that, new entries and clicks on the header
 * change the stored entries, live flag or collapse flag and then call rebuild, which derives
 * everything visible from those three. The cards are thrown away and made again on each rebuild,
 * so nothing should hold on to a card pointer.
 */
#include "UI/Views/Chat/ChatTraceTimelineView.hpp"

#include "UI/Views/Chat/ChatLabels.hpp"
#include "UI/Views/Chat/ChatTraceGroupCard.hpp"
#include "UI/Views/Components/SymbolView.hpp"

namespace tolvin::desktop {

ChatTraceTimelineView::ChatTraceTimelineView(std::vector<TraceEntry> entries, bool isLive, std::optional<bool> defaultCollapsed)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8)
    , m_entries(std::move(entries))
    , m_isLive(isLive)
    , m_isCollapsed(ChatTraceTimeline::initiallyCollapsed(isLive, defaultCollapsed))
    , m_dot(false, blackAt(0.22))
{
    add_css_class("chat-trace");
    set_hexpand(true);
    m_header.add_css_class("chat-trace-header");
    m_header.set_has_frame(false);
    m_header.set_child(m_headerRow);
    m_headerRow.append(m_dot);
    m_title = makeChatLabel("", TextFont::system(12, TextFont::semibold), blackAt(0.5), false);
    m_headerRow.append(*m_title);
    m_wave = Gtk::make_managed<TraceRunningWave>(blackAt(0.5));
    m_wave->set_margin_start(1);
    m_headerRow.append(*m_wave);
    m_summary = makeChatLabel("", TextFont::system(11.5), blackAt(0.42), false);
    m_summary->set_ellipsize(Pango::EllipsizeMode::END);
    m_summary->set_single_line_mode(true);
    m_headerRow.append(*m_summary);
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    m_headerRow.append(*spacer);
    m_chevron = Gtk::make_managed<SymbolView>("chevron.down", 11, blackAt(0.38));
    m_headerRow.append(*m_chevron);
    m_header.signal_clicked().connect([this] { toggleCollapsed(); });
    append(m_header);
    append(m_cards);
    // Comes last because rebuild writes through the title, wave, summary and chevron pointers,
    // which are null until the lines above have set them.
    rebuild();
}

void ChatTraceTimelineView::update(std::vector<TraceEntry> entries, bool isLive)
{
    // Unchanged input returns early, so repeated calls with the same trace do not destroy and
    // recreate the cards.
    if (entries == m_entries && isLive == m_isLive)
        return;
    m_entries = std::move(entries);
    m_isLive = isLive;
    rebuild();
}

void ChatTraceTimelineView::toggleCollapsed()
{
    m_isCollapsed = !m_isCollapsed;
    rebuild();
}

std::string ChatTraceTimelineView::headerSummary() const
{
    // Goes by the label's own visibility flag, which rebuild sets, so the result does not depend
    // on whether the view is on screen.
    return m_summary->get_visible() ? std::string(m_summary->get_text()) : std::string();
}

int ChatTraceTimelineView::groupCardCount() const
{
    int count = 0;
    for (const Gtk::Widget* child = m_cards.get_first_child(); child; child = child->get_next_sibling())
        ++count;
    return m_cards.get_visible() ? count : 0;
}

void ChatTraceTimelineView::rebuild()
{
    // Live and running are separate: the live flag picks the title and style class, while the dot
    // and the wave follow this result, which also depends on the entries.
    const bool running = ChatTraceTimeline::isActivelyRunning(m_entries, m_isLive);
    if (m_isLive)
        add_css_class("live");
    else
        remove_css_class("live");
    m_dot.setActive(running, blackAt(running ? 0.65 : 0.22));
    m_title->set_text(m_isLive ? "Live trace" : "Trace");
    m_wave->set_visible(running);
    const auto summary = m_isCollapsed ? ChatTraceTimeline::collapsedSummary(m_entries) : std::nullopt;
    m_summary->set_text(summary.value_or(""));
    m_summary->set_visible(summary.has_value());
    m_chevron->setSymbol(m_isCollapsed ? "chevron.down" : "chevron.up");

    // Removing a managed card drops the box's reference and destroys it. This happens before the
    // collapse check, so a collapsed timeline holds no cards, and expanding it builds them afresh
    // from the stored entries.
    while (Gtk::Widget* child = m_cards.get_first_child())
        m_cards.remove(*child);
    m_cards.set_visible(!m_isCollapsed);
    if (m_isCollapsed)
        return;
    for (const ChatTraceGroup& group : ChatTraceTimeline::buildGroups(ChatTraceTimeline::visibleEntries(m_entries)))
        m_cards.append(*Gtk::make_managed<ChatTraceGroupCard>(group));
}

} // namespace tolvin::desktop
