/*
 * Turns one chat message into a tree of widgets and replaces the whole tree when the message
 * changes. The constructor and `update` both end in `build`, which empties the box, clears the
 * pointers to the old parts and lets the message's role choose one of two builders. Each builder
 * adds the parts the message has content for and records them in the member pointers, so a null
 * pointer means that part is not shown. User actions leave through the callbacks of the context,
 * which is kept as a copy.
 */
#include "UI/Views/Chat/ChatMessageBubble.hpp"

#include "Model/ViewModels/ChatPanel/ChatAttachments.hpp"
#include "Platform/Unicode.hpp"
#include "UI/Views/Chat/ChatAttachmentImageGrid.hpp"
#include "UI/Views/Chat/ChatGuidanceView.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"
#include "UI/Views/Chat/ChatTraceTimelineView.hpp"
#include "UI/Views/Components/SymbolView.hpp"
#include "UI/Views/Markdown/ChatRichTextView.hpp"

namespace tolvin::desktop {

namespace {

const TextFont userTextFont = TextFont::system(16);
constexpr Rgba userTextColor { 19 / 255.0, 19 / 255.0, 19 / 255.0, 1 };
constexpr Rgba answerTextColor { 0.2, 0.2, 0.2, 1 };

} // namespace

ChatMessageBubble::ChatMessageBubble(node::ChatMessage message, bool showSaveButton, const ChatViewContext& context)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0)
    , m_message(std::move(message))
    , m_showSaveButton(showSaveButton)
    , m_context(context)
{
    set_hexpand(true);
    build();
}

bool ChatMessageBubble::hasText(const node::ChatMessage& message)
{
    // A text of spaces and line breaks alone counts as none, so it gets no label, no markdown view
    // and no save button.
    return !unicode::trimmingWhitespace(message.text).empty();
}

void ChatMessageBubble::update(node::ChatMessage message, bool showSaveButton)
{
    // An equal message keeps the present widgets, and with them any state they hold, such as a
    // text selection.
    if (message == m_message && showSaveButton == m_showSaveButton)
        return;
    m_message = std::move(message);
    m_showSaveButton = showSaveButton;
    build();
}

void ChatMessageBubble::build()
{
    ++m_buildCount;
    // The parts are managed widgets owned by their parents, so removing the children can destroy
    // them. The pointers below are cleared for that reason, and because a builder sets just those
    // it needs.
    while (Gtk::Widget* child = get_first_child())
        remove(*child);
    m_richText = nullptr;
    m_timeline = nullptr;
    m_guidance = nullptr;
    m_grid = nullptr;
    m_userText = nullptr;
    m_saveButton = nullptr;
    if (m_message.role == node::ChatMessage::Role::user)
        buildUser();
    else
        buildAssistant();
}

void ChatMessageBubble::buildUser()
{
    set_spacing(6);
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    // The spacer takes the free width, which pushes the bubble to the end, and its minimum of 60
    // keeps a long message from filling the whole row.
    spacer->set_size_request(60, -1);
    append(*spacer);

    auto* bubble = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    bubble->add_css_class("chat-user-bubble");
    bubble->set_valign(Gtk::Align::CENTER);
    if (m_message.kind == node::ChatMessage::Kind::steer) {
        bubble->add_css_class("steer");
        auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
        header->append(*Gtk::make_managed<SymbolView>("arrow.triangle.branch", 11, blackAt(0.55)));
        header->append(*makeChatLabel("Steer", TextFont::system(12, TextFont::semibold), blackAt(0.55), false));
        bubble->append(*header);
    }
    // The grid is left out when the message has no image paths; a message with images and blank
    // text shows the grid alone.
    if (const auto paths = ChatAttachments::messageImagePaths(m_message); !paths.empty()) {
        m_grid = Gtk::make_managed<ChatAttachmentImageGrid>(paths, ChatAttachments::gridMaxWidth, m_context.launcher, m_context.scheduler);
        bubble->append(*m_grid);
    }
    if (hasText(m_message)) {
        m_userText = makeChatLabel(m_message.text, userTextFont, userTextColor, true, -0.15);
        // Comes after `makeChatLabel`, whose styling is in place by then; the line height is added
        // to it. The font must be the one the label was made with, since its metrics give the base
        // height.
        setLineSpacing(*m_userText, userTextFont, 6);
        makePointerSelectable(*m_userText);
        bubble->append(*m_userText);
    }
    append(*bubble);
}

void ChatMessageBubble::buildAssistant()
{
    auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    panel->add_css_class("chat-assistant-bubble");
    panel->set_hexpand(true);
    // Both flags are needed before the timeline is made, because its layout depends on whether
    // anything follows it in the panel.
    const bool text = hasText(m_message);
    const bool guidance = m_message.guidance.has_value();
    if (m_message.run && !m_message.run->trace.empty()) {
        m_timeline = Gtk::make_managed<ChatTraceTimelineView>(m_message.run->trace, false, text || guidance);
        m_timeline->set_margin_start(12);
        m_timeline->set_margin_end(12);
        // The gap of 12 separates the trace from an answer or guidance; a trace that stands alone
        // gets 0, leaving just the panel's own padding.
        m_timeline->set_margin_bottom(text || guidance ? 12 : 0);
        panel->append(*m_timeline);
    }
    if (text) {
        ChatRichTextView::Configuration configuration;
        configuration.text = m_message.text;
        configuration.options.allowsSelection = true;
        configuration.options.combineTextBlocks = true;
        configuration.style.textColor = answerTextColor;
        // The opener is asked for on each build, so a rebuilt answer gets the current one. An
        // unset provider gives null.
        configuration.opener = m_context.opener ? m_context.opener() : nullptr;
        m_richText = Gtk::make_managed<ChatRichTextView>(std::move(configuration));
        m_richText->set_margin_start(12);
        m_richText->set_margin_end(12);
        m_richText->set_margin_top(6);
        m_richText->set_margin_bottom(6);
        panel->append(*m_richText);
    }
    if (guidance) {
        // The closure holds its own copy of the callback, so submitting an answer does not reach
        // back into this bubble. An unset callback makes the submission do nothing.
        m_guidance = Gtk::make_managed<ChatGuidanceView>(m_message.id, *m_message.guidance,
            [onSubmit = m_context.onSubmitGuidanceResponse](const Uuid& id, const std::string& answer) {
                if (onSubmit)
                    onSubmit(id, answer);
            });
        m_guidance->set_margin_top(text ? 10 : 0);
        panel->append(*m_guidance);
    }
    // The flag alone is not enough: a message with just a trace or guidance has no text to save.
    if (m_showSaveButton && text) {
        m_saveButton = Gtk::make_managed<Gtk::Button>();
        m_saveButton->add_css_class("chat-save-button");
        m_saveButton->set_has_frame(false);
        m_saveButton->set_child(*Gtk::make_managed<SymbolView>("square.and.arrow.down", 12, blackAt(0.4)));
        m_saveButton->set_tooltip_text("Save to Canvas");
        m_saveButton->set_halign(Gtk::Align::END);
        m_saveButton->set_margin_end(12);
        // Reads the message at the time of the click and passes its text as stored, untrimmed and
        // with its markdown source. Capturing `this` works because the button is a descendant of
        // the bubble.
        m_saveButton->signal_clicked().connect([this] {
            if (m_context.onSave)
                m_context.onSave(m_message.text);
        });
        panel->append(*m_saveButton);
    }
    append(*panel);
}

} // namespace tolvin::desktop
