// One message of the transcript. The user's: a tinted bubble at the trailing side with a
// "Steer" header for a steering message, its images and its text verbatim. The assistant's:
// a full-width white panel with the turn's trace timeline, the answer as markdown and the
// guidance, and a save button when it is a stored message with text. `update` rebuilds only
// when the message or the save flag changed.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "UI/Views/Chat/ChatViewContext.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

class ChatAttachmentImageGrid;
class ChatGuidanceView;
class ChatRichTextView;
class ChatTraceTimelineView;

class ChatMessageBubble final : public Gtk::Box {
public:
    ChatMessageBubble(node::ChatMessage message, bool showSaveButton, const ChatViewContext& context);

    const node::ChatMessage& message() const { return m_message; }
    bool showSaveButton() const { return m_showSaveButton; }
    // How often the bubble was built.
    int buildCount() const { return m_buildCount; }
    void update(node::ChatMessage message, bool showSaveButton);

    // Trimmed text is not empty (what is drawn is the text as stored).
    static bool hasText(const node::ChatMessage& message);

    ChatRichTextView* richText() const { return m_richText; }
    ChatTraceTimelineView* timeline() const { return m_timeline; }
    ChatGuidanceView* guidance() const { return m_guidance; }
    ChatAttachmentImageGrid* imageGrid() const { return m_grid; }
    Gtk::Label* userText() const { return m_userText; }
    Gtk::Button* saveButton() const { return m_saveButton; }

private:
    void build();
    void buildUser();
    void buildAssistant();

    node::ChatMessage m_message;
    bool m_showSaveButton;
    ChatViewContext m_context;
    int m_buildCount = 0;
    ChatRichTextView* m_richText = nullptr;
    ChatTraceTimelineView* m_timeline = nullptr;
    ChatGuidanceView* m_guidance = nullptr;
    ChatAttachmentImageGrid* m_grid = nullptr;
    Gtk::Label* m_userText = nullptr;
    Gtk::Button* m_saveButton = nullptr;
};

} // namespace tolvin::desktop
