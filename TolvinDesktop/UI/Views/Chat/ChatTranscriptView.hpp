// The chat panel's transcript: a scrolled column of rows keyed by message id (a row is
// built again only when its message changes), then while a turn runs the live slot (its
// trace, or a thinking line) and the provisional answer, the only row a streamed token
// touches. Rows of varying height sit in a plain box rather than a list view, whose
// recycling jumps with them. It reports its distance from the bottom to the panel model,
// scrolls and repairs for it, and shows the jump button while far from the bottom.
#pragma once

#include "Model/ViewModels/ChatPanel/ChatPanelModel.hpp"
#include "UI/Views/Chat/ChatViewContext.hpp"

#include <gtkmm.h>

#include <map>
#include <optional>

namespace tolvin::desktop {

class ChatMessageBubble;
class ChatTraceTimelineView;
class ThinkingLine;

class ChatTranscriptView final : public Gtk::Overlay, public ChatTranscriptScrolling {
public:
    ChatTranscriptView(ChatPanelModel& model, ChatViewContext context);
    ~ChatTranscriptView() override;

    // Shows the model's current snapshot and live turn.
    void refresh();

    bool scrollToBottom(bool animated) override;
    bool repairViewport(bool stickToBottom) override;

    Gtk::ScrolledWindow& scrolledWindow() { return m_scroller; }
    Gtk::Button& jumpButton() { return m_jump; }
    // The bubble of a stored message, or of the provisional answer.
    ChatMessageBubble* bubble(const Uuid& messageId) const;
    ChatMessageBubble* provisionalBubble() const { return m_provisional; }
    ChatTraceTimelineView* liveTimeline() const { return m_liveTimeline; }
    ThinkingLine* thinkingLine() const { return m_thinkingLine; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // The identity of the row carrying the last user message's marker.
    std::optional<Uuid> markedRow() const;

private:
    struct Row {
        Gtk::Box* box = nullptr;
        Gtk::Widget* marker = nullptr;
        ChatMessageBubble* bubble = nullptr;
    };

    void refreshLiveRows();
    void reportDistance();
    double contentHeight() const;

    ChatPanelModel& m_model;
    ChatViewContext m_context;
    Gtk::ScrolledWindow m_scroller;
    Gtk::Box m_rowsBox { Gtk::Orientation::VERTICAL, 12 };
    Gtk::Button m_jump;
    std::map<Uuid, Row> m_rows;
    Gtk::Box* m_liveSlot = nullptr;
    std::optional<Uuid> m_liveSlotId;
    ChatTraceTimelineView* m_liveTimeline = nullptr;
    ThinkingLine* m_thinkingLine = nullptr;
    ChatMessageBubble* m_provisional = nullptr;
    guint m_animation = 0;
    std::vector<sigc::connection> m_signals;
};

} // namespace tolvin::desktop
