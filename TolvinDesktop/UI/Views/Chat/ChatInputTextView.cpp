/*
 * A text view that reports edits, focus, height and key actions through callbacks its owner sets,
 * and that puts pasted or dropped images ahead of text. Edits by the user flow out through
 * onTextChange, while text set by the program is applied under m_isApplyingText so it is not
 * reported back as typing. Height is measured in an idle callback after layout and reported when
 * it really changes. Image reads finish later, so their callbacks reach the view through a weak
 * reference. A ghost completion is painted after the text and is not part of the buffer until
 * accepted.
 */
#include "UI/Views/Chat/ChatInputTextView.hpp"

#include "Model/Kit/TextFont.hpp"
#include "Platform/Unicode.hpp"
#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Kit/ToolkitColor.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr Rgba ghostColor { 0.08, 0.08, 0.08, 0.28 };

// Reduces GTK key values to the keys the composer treats specially. Shift+Tab arrives as
// ISO_Left_Tab, so it maps to tab as well and the modifiers tell the two apart. The keypad's Enter
// keeps a value of its own, so the action table can treat it differently from Return.
ChatComposerKey keyFor(guint keyval)
{
    switch (keyval) {
    case GDK_KEY_space:
        return ChatComposerKey::space;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return ChatComposerKey::tab;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return ChatComposerKey::rightArrow;
    case GDK_KEY_Escape:
        return ChatComposerKey::escape;
    case GDK_KEY_Return:
    case GDK_KEY_ISO_Enter:
        return ChatComposerKey::returnKey;
    case GDK_KEY_KP_Enter:
        return ChatComposerKey::keypadEnter;
    default:
        return ChatComposerKey::other;
    }
}

void installComposerStyle()
{
    DisplayStyle::install(R"css(
textview.chat-composer, textview.chat-composer text { background: transparent; color: rgb(19,19,19);
  font: 16px system-ui; letter-spacing: -0.2px; }
)css");
}

} // namespace

ChatInputTextView::ChatInputTextView()
    : Glib::ObjectBase("TolvinChatInputTextView")
{
    installComposerStyle();
    set_name("chat-composer");
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Message", -1);
    add_css_class("chat-composer");
    set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    // A Tab that accepts no completion moves the focus on instead of typing a tab character.
    set_accepts_tab(false);
    set_top_margin(0);
    set_bottom_margin(0);
    set_left_margin(0);
    set_right_margin(0);
    set_hexpand(true);

    auto keys = Gtk::EventControllerKey::create();
    // The capture phase lets handleKeyPress() see a key before the text view's own handling;
    // later, Return would already have become a line break.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) { return handleKeyPress(keyval, state); }, false);
    keys->signal_key_released().connect([this](guint keyval, guint, Gdk::ModifierType) { handleKeyRelease(keyval); });
    add_controller(keys);
    m_controllers.push_back(keys);

    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([this] {
        if (onFocusChange)
            onFocusChange(true);
    });
    // After focus leaves, the release of a held space bar may go to another widget, so the hold is
    // ended here instead of waiting for it.
    focus->signal_leave().connect([this] {
        m_isSpaceKeyDown = false;
        setSpaceHold(false);
        if (onFocusChange)
            onFocusChange(false);
    });
    add_controller(focus);
    m_controllers.push_back(focus);

    // Remembers the input method's unfinished text. While it is not empty, handleKeyPress()
    // reports composing, so that a key meant for the input method can be told from a command.
    g_signal_connect(gobj(), "preedit-changed", G_CALLBACK(+[](GtkTextView*, const char* preedit, gpointer self) {
        static_cast<ChatInputTextView*>(self)->m_preedit = preedit ? preedit : "";
    }), this);
    get_buffer()->signal_changed().connect([this] { bufferDidChange(); });
    // The ghost text shows only with the caret at the end, so moving the caret must repaint even
    // though the text is unchanged.
    get_buffer()->property_cursor_position().signal_changed().connect([this] { queue_draw(); });
    // Our paste replaces the text view's: images first, text when there are none.
    g_signal_connect(gobj(), "paste-clipboard", G_CALLBACK(+[](GtkTextView* view, gpointer self) {
        g_signal_stop_emission_by_name(view, "paste-clipboard");
        auto* composer = static_cast<ChatInputTextView*>(self);
        composer->pasteFrom(composer->get_clipboard());
    }), this);
}

ChatInputTextView::~ChatInputTextView()
{
    m_spaceHoldFallback.disconnect();
    m_heightIdle.disconnect();
    // The window may hold the text view past this object (as its focus widget): nothing of
    // ours may run then. When its container finalizes the widget, this runs with the GTK
    // object already gone, and its handlers and controllers with it.
    if (!gobj())
        return;
    g_signal_handlers_disconnect_by_data(gobj(), this);
    for (const auto& controller : m_controllers)
        remove_controller(controller);
}

std::string ChatInputTextView::text() const
{
    return get_buffer()->get_text(false).raw();
}

// Replaces the text without reporting it through onTextChange. Equal text returns at once, which
// keeps the caret in place when the owner echoes back what was just typed.
void ChatInputTextView::setText(const std::string& value)
{
    if (text() == value)
        return;
    const auto buffer = get_buffer();
    // Replacing the text loses the selection, so both ends are saved as character offsets and
    // clamped to the new length: a caret at 10 lands at 4 when the new text has 4 characters.
    const int selectionStart = buffer->get_iter_at_mark(buffer->get_insert()).get_offset();
    const int selectionEnd = buffer->get_iter_at_mark(buffer->get_selection_bound()).get_offset();
    m_isApplyingText = true;
    buffer->set_text(value);
    m_isApplyingText = false;
    const int length = buffer->get_char_count();
    buffer->select_range(buffer->get_iter_at_offset(std::min(selectionStart, length)), buffer->get_iter_at_offset(std::min(selectionEnd, length)));
    applyChip();
    refreshGhostSuffix();
    refreshMeasuredHeight();
}

void ChatInputTextView::setDedicatedAgentChip(std::optional<std::pair<size_t, size_t>> range, std::optional<Rgba> color)
{
    if (range == m_chipRange && color == m_chipColor)
        return;
    m_chipRange = range;
    m_chipColor = color;
    applyChip();
}

// Needs both a range and a colour, and a range that still lies in the text. Offsets count UTF-16
// units, not characters: with location 0 and length 6, a text of 4 units clears the chip (6 > 4).
// The range itself is kept, so a later setText() can bring the chip back.
void ChatInputTextView::applyChip()
{
    if (!m_chipRange || !m_chipColor)
        return setActionChips({});
    const auto [location, length] = *m_chipRange;
    if (location + length > unicode::utf16Length(text()))
        return setActionChips({});
    setActionChips({ ActionChip { { location, length }, *m_chipColor } });
}

void ChatInputTextView::bufferDidChange()
{
    // Text set by the program skips this part, since setText() and acceptGhostCompletion() do
    // their own follow-up once the buffer is complete.
    if (!m_isApplyingText) {
        refreshGhostSuffix();
        if (onTextChange)
            onTextChange(text());
    }
    // Once the view has laid the new text out.
    if (!m_heightIdle.connected())
        m_heightIdle = Glib::signal_idle().connect([this] {
            refreshMeasuredHeight();
            return false;
        });
}

void ChatInputTextView::refreshGhostSuffix()
{
    std::string suffix = ghostCompletionSuffixProvider ? ghostCompletionSuffixProvider(text()) : std::string();
    if (suffix == m_ghostSuffix)
        return;
    m_ghostSuffix = std::move(suffix);
    queue_draw();
}

// The suffix can be shown or accepted only when there is one, nothing is selected and the caret is
// at the very end; elsewhere it would appear in the middle of the text.
bool ChatInputTextView::hasActiveGhostCompletion() const
{
    if (m_ghostSuffix.empty())
        return false;
    const auto buffer = const_cast<ChatInputTextView*>(this)->get_buffer();
    if (buffer->get_has_selection())
        return false;
    return buffer->get_iter_at_mark(buffer->get_insert()).is_end();
}

// Asks the provider again instead of using the painted suffix, so what is added fits the text as
// it is now. False leaves the buffer untouched, and handleKeyPress() then passes the key on to its
// normal use.
bool ChatInputTextView::acceptGhostCompletion()
{
    if (!hasActiveGhostCompletion())
        return false;
    const std::string current = text();
    const std::string suffix = ghostCompletionSuffixProvider ? ghostCompletionSuffixProvider(current) : std::string();
    if (suffix.empty())
        return false;
    const std::string completed = current + suffix;
    m_isApplyingText = true;
    get_buffer()->set_text(completed);
    m_isApplyingText = false;
    get_buffer()->place_cursor(get_buffer()->end());
    // The flag held back the buffer's own report, so the completed text is passed on by hand;
    // otherwise the owner's draft would lack the suffix.
    if (onTextChange)
        onTextChange(completed);
    applyChip();
    refreshGhostSuffix();
    refreshMeasuredHeight();
    return true;
}

// The bottom of the last paragraph is the height of the whole text, because the margins are zero:
// a paragraph starting at 40 and 20 tall gives 60. Before the first allocation there is no width
// to wrap to, so the minimum is returned.
double ChatInputTextView::measuredHeight() const
{
    if (get_width() <= 0)
        return ChatComposerLayoutMetrics::minimumTextHeight;
    int y = 0;
    int height = 0;
    get_line_yrange(get_buffer()->end(), y, height);
    return std::max(std::ceil(static_cast<double>(y + height)), ChatComposerLayoutMetrics::minimumTextHeight);
}

void ChatInputTextView::refreshMeasuredHeight()
{
    const double height = measuredHeight();
    // Differences of up to half a point are ignored. This also ends the loop in which a report
    // resizes the view, the resize measures again, and the same height comes out.
    if (std::abs(height - m_lastReportedHeight) <= 0.5)
        return;
    m_lastReportedHeight = height;
    if (onMeasuredHeightChange)
        onMeasuredHeightChange(height);
}

void ChatInputTextView::size_allocate_vfunc(int width, int height, int baseline)
{
    Gtk::TextView::size_allocate_vfunc(width, height, baseline);
    // A new width can change the wrapping and so the height. Measuring waits for idle, because a
    // report can change size requests, which should not happen in the middle of an allocation.
    if (!m_heightIdle.connected())
        m_heightIdle = Glib::signal_idle().connect([this] {
            refreshMeasuredHeight();
            return false;
        });
}

// Gathers the modifiers and the composer's state, lets chatComposerKeyAction() decide, and carries
// the decision out. True consumes the key; false leaves it to the text view. The escape and send
// branches call their handlers unchecked, so those actions must be chosen only when the matching
// handler flag is set.
bool ChatInputTextView::handleKeyPress(guint keyval, Gdk::ModifierType state)
{
    const auto has = [&](Gdk::ModifierType mask) { return (state & mask) == mask; };
    const ChatComposerModifiers modifiers { .control = has(Gdk::ModifierType::CONTROL_MASK),
        .shift = has(Gdk::ModifierType::SHIFT_MASK),
        .alt = has(Gdk::ModifierType::ALT_MASK),
        .super = has(Gdk::ModifierType::SUPER_MASK) || has(Gdk::ModifierType::META_MASK) };
    const ChatComposerKeyState keyState { .isSpaceKeyDown = m_isSpaceKeyDown,
        .isComposing = !m_preedit.empty(),
        .hasActiveGhostCompletion = hasActiveGhostCompletion(),
        .hasEscapeHandler = static_cast<bool>(onEscape),
        .hasSendHandler = static_cast<bool>(onSend) };
    switch (chatComposerKeyAction(keyFor(keyval), modifiers, keyState)) {
    case ChatComposerKeyAction::standard:
        return false;
    case ChatComposerKeyAction::spacePress:
        // The first press is let through and types its space. The flag then marks further presses
        // without a release as repeats, which are consumed and start the hold instead of adding
        // spaces.
        m_isSpaceKeyDown = true;
        return false;
    case ChatComposerKeyAction::spaceRepeat:
        setSpaceHold(true);
        scheduleSpaceHoldResetFallback();
        return true;
    case ChatComposerKeyAction::acceptGhostCompletion:
        return acceptGhostCompletion();
    case ChatComposerKeyAction::escape:
        onEscape();
        return true;
    case ChatComposerKeyAction::insertLineBreak:
        get_buffer()->insert_interactive_at_cursor("\n");
        scroll_to(get_buffer()->get_insert());
        return true;
    case ChatComposerKeyAction::send:
        onSend();
        return true;
    }
    return false;
}

void ChatInputTextView::handleKeyRelease(guint keyval)
{
    if (keyFor(keyval) != ChatComposerKey::space)
        return;
    m_isSpaceKeyDown = false;
    setSpaceHold(false);
}

// Reports changes of state only, so a key repeating many times yields one call with true. Ending
// the hold cancels the fallback timer even if no hold was active.
void ChatInputTextView::setSpaceHold(bool active)
{
    if (!active)
        m_spaceHoldFallback.disconnect();
    if (active == m_isSpaceHoldActive)
        return;
    m_isSpaceHoldActive = active;
    if (onSpaceHoldChange)
        onSpaceHoldChange(active);
}

// Each repeat restarts the timer, so it fires only after the repeats have stopped with no release
// or loss of focus seen. It then ends a hold that would otherwise stay on.
void ChatInputTextView::scheduleSpaceHoldResetFallback()
{
    m_spaceHoldFallback.disconnect();
    m_spaceHoldFallback = Glib::signal_timeout().connect(
        [this] {
            m_isSpaceKeyDown = false;
            setSpaceHold(false);
            return false;
        },
        static_cast<unsigned>(spaceHoldFallback.count()));
}

// Tries image URLs, then image data, and pastes text when there is neither; the first kind found
// ends the paste. The read may finish after the view is gone, so the callback locks a weak
// reference and gives up if that fails.
void ChatInputTextView::pasteFrom(const Glib::RefPtr<Gdk::Clipboard>& clipboard)
{
    readImageContent(OfferedContent::clipboard(clipboard), ImageReadPurpose::paste,
        [weak = std::weak_ptr(m_self), clipboard](ImageReadResult result) {
            const auto self = weak.lock();
            if (!self)
                return;
            ChatInputTextView& view = **self;
            if (!result.urls.empty()) {
                if (view.onImageURLPaste)
                    view.onImageURLPaste(std::move(result.urls));
                return;
            }
            if (!result.payloads.empty()) {
                for (auto& payload : result.payloads)
                    if (view.onImageDataImport)
                        view.onImageDataImport(std::move(payload.data), payload.baseName, payload.pathExtension);
                return;
            }
            // Goes to the buffer directly, since emitting paste-clipboard again would lead
            // straight back into this method.
            gtk_text_buffer_paste_clipboard(view.get_buffer()->gobj(), clipboard->gobj(), nullptr, view.get_editable());
            view.scroll_to(view.get_buffer()->get_insert());
        });
}

void ChatInputTextView::dropContent(std::shared_ptr<OfferedContent> content, std::function<void(bool)> done)
{
    readImageContent(std::move(content), ImageReadPurpose::drop, [weak = std::weak_ptr(m_self), done = std::move(done)](ImageReadResult result) {
        const auto self = weak.lock();
        // Taken before the results are moved out below.
        const bool handled = !result.isEmpty();
        if (self) {
            ChatInputTextView& view = **self;
            std::erase(result.urls, std::string());
            if (!result.urls.empty() && view.onImageDrop)
                view.onImageDrop(std::move(result.urls));
            for (auto& payload : result.payloads)
                if (view.onImageDataImport)
                    view.onImageDataImport(std::move(payload.data), payload.baseName, payload.pathExtension);
        }
        // Runs even when the view no longer exists, because the caller may be holding a drop that
        // still has to be finished.
        if (done)
            done(handled);
    });
}

void ChatInputTextView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    Gtk::TextView::snapshot_vfunc(snapshot);
    if (!hasActiveGhostCompletion())
        return;
    Gdk::Rectangle caret;
    get_iter_location(get_buffer()->end(), caret);
    int x = 0;
    int y = 0;
    // The caret's position is in buffer coordinates, which ignore scrolling; converting it to
    // widget coordinates keeps the ghost text beside the caret in a scrolled composer.
    buffer_to_window_coords(Gtk::TextWindowType::WIDGET, caret.get_x(), caret.get_y(), x, y);
    auto layout = create_pango_layout(m_ghostSuffix);
    const GdkRGBA color = toolkitColor(ghostColor);
    // Saving and restoring confines the shift of origin to the ghost text, so later drawing is not
    // displaced.
    gtk_snapshot_save(snapshot->gobj());
    const graphene_point_t origin = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
    gtk_snapshot_translate(snapshot->gobj(), &origin);
    gtk_snapshot_append_layout(snapshot->gobj(), layout->gobj(), &color);
    gtk_snapshot_restore(snapshot->gobj());
}

} // namespace tolvin::desktop
