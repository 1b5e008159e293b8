/*
 * Keeps a scrolled column of message rows in step with the panel model and carries out the
 * scrolling the model asks for. A refresh matches the model's snapshot against a map of rows by
 * message id, reusing, moving, adding or removing widgets, and then updates the live slot and the
 * provisional answer below them. In the other direction, signals from the vertical adjustment
 * report layout changes and the distance from the bottom to the model, which decides about
 * following and the jump button. The model holds a pointer to this view from construction to
 * destruction, so it must outlive the view.
 */
#include "UI/Views/Chat/ChatTranscriptView.hpp"

#include "Model/ViewModels/Chat/ChatViewModel.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"
#include "UI/Views/Chat/ChatMessageBubble.hpp"
#include "UI/Views/Chat/ChatTraceTimelineView.hpp"
#include "UI/Views/Chat/ThinkingLine.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace tolvin::desktop {

namespace {

constexpr double animatedScrollSeconds = 0.2;

} // namespace

ChatTranscriptView::ChatTranscriptView(ChatPanelModel& model, ChatViewContext context)
    : m_model(model)
    , m_context(std::move(context))
{
    set_vexpand(true);
    set_hexpand(true);
    set_overflow(Gtk::Overflow::HIDDEN);
    m_rowsBox.set_margin_start(12);
    m_rowsBox.set_margin_end(12);
    m_rowsBox.set_margin_top(24);
    m_rowsBox.set_margin_bottom(16);
    m_rowsBox.set_valign(Gtk::Align::START);
    m_scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    m_scroller.set_child(m_rowsBox);
    m_scroller.set_vexpand(true);
    set_child(m_scroller);

    m_jump.add_css_class("chat-jump");
    m_jump.set_has_frame(false);
    auto* chevron = Gtk::make_managed<SymbolView>("chevron.down", 14, Rgba { 0.435, 0.435, 0.435, 1 });
    chevron->set_margin_top(1);
    m_jump.set_child(*chevron);
    m_jump.set_halign(Gtk::Align::END);
    m_jump.set_valign(Gtk::Align::END);
    m_jump.set_margin_end(16);
    m_jump.set_margin_bottom(16);
    m_jump.set_size_request(36, 36);
    m_jump.set_visible(false);
    m_jump.signal_clicked().connect([this] { m_model.jumpToBottom(); });
    add_overlay(m_jump);

    const auto adjustment = m_scroller.get_vadjustment();
    m_signals.push_back(adjustment->signal_value_changed().connect([this] { reportDistance(); }));
    // The adjustment's changed signal also fires when just the page size or another bound changes.
    // Remembering the last upper bound lets the model hear of a layout change only when the
    // content height differs; -1 is no real height, so the first report always counts.
    double lastUpper = -1;
    m_signals.push_back(adjustment->signal_changed().connect([this, lastUpper]() mutable {
        const double upper = m_scroller.get_vadjustment()->get_upper();
        if (upper != lastUpper) {
            lastUpper = upper;
            m_model.documentLayoutDidChange();
        }
        reportDistance();
    }));
    // Registered once the widgets and signal handlers are in place, since from here on the model
    // can call back into this view.
    m_model.setScroller(this);
    m_model.scrollViewDidChange();
}

ChatTranscriptView::~ChatTranscriptView()
{
    // The model outlives this view and must not keep a pointer to it. The handlers are
    // disconnected as well, because they capture this and the adjustment may still emit while the
    // members are torn down.
    m_model.setScroller(nullptr);
    for (auto& connection : m_signals)
        connection.disconnect();
}

ChatMessageBubble* ChatTranscriptView::bubble(const Uuid& messageId) const
{
    // Stored rows are looked up first, so once an answer exists as a stored message its row wins
    // over a provisional bubble with the same id.
    if (const auto row = m_rows.find(messageId); row != m_rows.end())
        return row->second.bubble;
    if (m_provisional && m_provisional->message().id == messageId)
        return m_provisional;
    return nullptr;
}

std::optional<Uuid> ChatTranscriptView::markedRow() const
{
    for (const auto& [id, row] : m_rows) {
        if (row.marker)
            return id;
    }
    return std::nullopt;
}

void ChatTranscriptView::refresh()
{
    const ChatMessageListSnapshot snapshot = m_model.displayedSnapshot();
    std::set<Uuid> shown;
    Gtk::Widget* previous = nullptr;
    for (const node::ChatMessage& message : snapshot.messages) {
        // A repeated id is skipped and its first occurrence wins: ids A, B, A give the rows A, B.
        // Without this the second A would move the row already placed.
        if (!shown.insert(message.id).second)
            continue;
        const bool marked = snapshot.lastSubmittedUserMessageId == message.id;
        auto found = m_rows.find(message.id);
        if (found == m_rows.end()) {
            Row row;
            row.box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
            row.bubble = Gtk::make_managed<ChatMessageBubble>(message, true, m_context);
            row.box->append(*row.bubble);
            // Each row goes directly after the one handled before it, and a null sibling means the
            // first place. The snapshot's order therefore becomes the display order, and the live
            // slot and provisional answer are pushed below all current rows. The map is sorted by
            // id and says nothing about position.
            gtk_box_insert_child_after(m_rowsBox.gobj(), GTK_WIDGET(row.box->gobj()), previous ? previous->gobj() : nullptr);
            found = m_rows.emplace(message.id, row).first;
        } else {
            found->second.bubble->update(message, true);
            gtk_box_reorder_child_after(m_rowsBox.gobj(), GTK_WIDGET(found->second.box->gobj()), previous ? previous->gobj() : nullptr);
        }
        Row& row = found->second;
        // The marker is a 1 px strip above the bubble in the row of the last submitted user
        // message. It is added or removed only when that status changes, so at most one row
        // carries it after a refresh.
        if (marked && !row.marker) {
            auto* marker = Gtk::make_managed<Gtk::Box>();
            marker->set_name("user-submit-anchor");
            marker->set_size_request(-1, 1);
            marker->set_margin_bottom(6);
            row.box->prepend(*marker);
            row.marker = marker;
        } else if (!marked && row.marker) {
            row.box->remove(*row.marker);
            row.marker = nullptr;
        }
        previous = row.box;
    }
    // Rows whose message has left the snapshot go last. The widget is removed while the map entry
    // still holds its pointer, and erase returns the next valid iterator.
    for (auto row = m_rows.begin(); row != m_rows.end();) {
        if (shown.contains(row->first)) {
            ++row;
            continue;
        }
        m_rowsBox.remove(*row->second.box);
        row = m_rows.erase(row);
    }
    refreshLiveRows();
    m_jump.set_visible(m_model.following().showsJumpButton());
}

void ChatTranscriptView::refreshLiveRows()
{
    const ChatViewModel& chat = m_model.chat();
    if (m_model.showsLiveSlot()) {
        // A different thinking id means another turn, so the old slot is dropped with its
        // children. The new timeline then starts expanded and does not inherit a collapse from the
        // turn before.
        if (m_liveSlotId != m_model.streamingThinkingId() && m_liveSlot) {
            m_rowsBox.remove(*m_liveSlot);
            m_liveSlot = nullptr;
        }
        if (!m_liveSlot) {
            m_liveSlot = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
            m_liveSlot->add_css_class("chat-live-slot");
            m_liveSlot->set_hexpand(true);
            m_liveSlotId = m_model.streamingThinkingId();
            // The child pointers referred to widgets owned by the previous slot and died with it,
            // so they must be cleared before the code below tests them.
            m_liveTimeline = nullptr;
            m_thinkingLine = nullptr;
            m_rowsBox.append(*m_liveSlot);
        }
        const auto& trace = chat.streamingTrace();
        // The slot shows either the timeline or the thinking line. The first trace entry replaces
        // the line, and an emptied trace brings it back; whichever is already there is updated in
        // place, which keeps the timeline's collapse state.
        if (!trace.empty()) {
            if (m_thinkingLine) {
                m_liveSlot->remove(*m_thinkingLine);
                m_thinkingLine = nullptr;
            }
            if (!m_liveTimeline) {
                m_liveTimeline = Gtk::make_managed<ChatTraceTimelineView>(trace, true, false);
                m_liveSlot->append(*m_liveTimeline);
            } else {
                m_liveTimeline->update(trace, true);
            }
        } else {
            if (m_liveTimeline) {
                m_liveSlot->remove(*m_liveTimeline);
                m_liveTimeline = nullptr;
            }
            const std::string text = chat.streamingThinking().empty() ? std::string("Thinking") : chat.streamingThinking();
            if (!m_thinkingLine) {
                m_thinkingLine = Gtk::make_managed<ThinkingLine>(text);
                m_liveSlot->append(*m_thinkingLine);
            } else {
                m_thinkingLine->setText(text);
            }
        }
    } else if (m_liveSlot) {
        m_rowsBox.remove(*m_liveSlot);
        m_liveSlot = nullptr;
        m_liveSlotId.reset();
        m_liveTimeline = nullptr;
        m_thinkingLine = nullptr;
    }

    const auto provisional = m_model.provisionalMessage();
    // The bubble is reused while the provisional id stays the same, so streamed text just updates
    // it. Another id, or no provisional message, removes it.
    if (m_provisional && (!provisional || m_provisional->message().id != provisional->id)) {
        m_rowsBox.remove(*m_provisional);
        m_provisional = nullptr;
    }
    if (!provisional)
        return;
    if (!m_provisional) {
        // The empty context gives the provisional bubble no callbacks, launcher, scheduler or link
        // opener.
        m_provisional = Gtk::make_managed<ChatMessageBubble>(*provisional, false, ChatViewContext {});
        m_rowsBox.append(*m_provisional);
    } else {
        m_provisional->update(*provisional, false);
    }
}

double ChatTranscriptView::contentHeight() const
{
    return m_scroller.get_vadjustment()->get_upper();
}

void ChatTranscriptView::reportDistance()
{
    const auto adjustment = m_scroller.get_vadjustment();
    const double page = adjustment->get_page_size();
    const double document = ChatTranscriptFollowing::measuredDocumentHeight(adjustment->get_upper(), page);
    // The distance runs from the lower edge of the viewport to the end of the content: a measured
    // height of 2000 with value 1500 and page 400 gives 100. It is clamped at 0 for content
    // shorter than the page.
    const double distance = std::max(document - (adjustment->get_value() + page), 0.0);
    if (m_model.reportDistanceFromBottom(distance))
        m_jump.set_visible(m_model.following().showsJumpButton());
}

bool ChatTranscriptView::scrollToBottom(bool animated)
{
    const auto adjustment = m_scroller.get_vadjustment();
    // False tells the caller that nothing could be done because the scroller is not mapped. True
    // also covers the case below where no target is returned and no movement is needed.
    if (!m_scroller.get_mapped())
        return false;
    const auto target = ChatTranscriptFollowing::scrollToBottomTarget(adjustment->get_value(), contentHeight(), adjustment->get_page_size());
    if (!target)
        return true;
    // An earlier animation is stopped first, otherwise two tick callbacks would set different
    // values on the same frames.
    if (m_animation) {
        remove_tick_callback(m_animation);
        m_animation = 0;
    }
    if (!animated) {
        adjustment->set_value(*target);
        return true;
    }
    const double start = adjustment->get_value();
    gint64 startTime = 0;
    m_animation = add_tick_callback([this, start, end = *target, startTime](const Glib::RefPtr<Gdk::FrameClock>& clock) mutable {
        const gint64 now = clock->get_frame_time();
        // The clock starts at the first frame rather than at the call, so a delay before that
        // frame does not eat into the animation. Frame times are in microseconds, hence the
        // division by 1e6.
        if (!startTime)
            startTime = now;
        const double progress = std::min(static_cast<double>(now - startTime) / 1e6 / animatedScrollSeconds, 1.0);
        // Cubic ease-out: halfway through the time, at 0.1 s, 1 - 0.5^3 = 0.875 of the way is
        // done, so a scroll from 100 to 500 stands at 450. Progress is capped at 1, which makes
        // the last frame land on the target.
        const double eased = 1 - std::pow(1 - progress, 3);
        m_scroller.get_vadjustment()->set_value(start + (end - start) * eased);
        if (progress < 1)
            return true;
        // Returning false makes GTK drop the callback, so the id is cleared here to keep a later
        // scroll from removing one that no longer exists.
        m_animation = 0;
        return false;
    });
    return true;
}

bool ChatTranscriptView::repairViewport(bool stickToBottom)
{
    if (!m_scroller.get_mapped())
        return false;
    const auto adjustment = m_scroller.get_vadjustment();
    // Jumps without animation, and only if a correction is called for; the result is true either
    // way, as false is kept for an unmapped scroller.
    if (const auto target = ChatTranscriptFollowing::repairTarget(adjustment->get_value(), contentHeight(), adjustment->get_page_size(), stickToBottom))
        adjustment->set_value(*target);
    return true;
}

} // namespace tolvin::desktop
