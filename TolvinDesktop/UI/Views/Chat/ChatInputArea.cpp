/*
 * Builds the chat input widgets and keeps them in step with a ChatInputAreaModel. Control runs in
 * a circle: clicks, keys and drops call into the model or its chat, the model's objectWillChange
 * queues one idle pass, and refresh() copies the model's state back to the widgets. The idle step
 * lets a burst of notifications cost one pass and keeps widgets from being rebuilt inside the
 * click handler that caused the change. ChatInputArea and ChatInputSelectionLayer meet through the
 * model: the triggers toggle a popover there and the layer shows the active one. Both hold the
 * model by reference, so it must outlive them.
 */
#include "UI/Views/Chat/ChatInputArea.hpp"

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Models/DedicatedAgentAccentPreset.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"
#include "Model/ViewModels/ChatPanel/ChatAttachments.hpp"
#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Kit/SymbolIcons.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Views/Chat/ChatAttachmentImageGrid.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"

#include "Platform/Enum.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

// The same grey as the rgb(78,78,78) of .chat-plain-button, written as fractions of one (78 / 255
// is about 0.306) because styleLabel takes an Rgba. Change both together to keep the row's text
// and icons alike.
constexpr Rgba buttonGrey { 78 / 255.0, 78 / 255.0, 78 / 255.0, 1 };

// Both widgets' constructors call this, since the area and the drop-down layer draw on the same
// sheet. The class names are a contract with the code below: refresh() swaps the classes of the
// dot and the send button by these exact strings, so a rule renamed here loses its colour without
// an error.
void installInputAreaStyle()
{
    DisplayStyle::install(R"css(
.chat-input-area { border-radius: 10px; outline: 1.6px dashed transparent; outline-offset: -6px; }
.chat-input-area.drop-targeted { outline-color: alpha(@accent_color, 0.7); }
.chat-plain-button { background: none; border: none; box-shadow: none; min-width: 0; min-height: 0; padding: 0; color: rgb(78,78,78); }
.chat-trigger { border-radius: 6px; min-width: 30px; min-height: 30px; }
.chat-trigger:hover, .chat-trigger.active { background-color: rgb(246,246,246); }
.chat-status-dot { border-radius: 3px; min-width: 6px; min-height: 6px; }
.chat-status-dot.checking { background-color: rgba(255,149,0,0.8); }
.chat-status-dot.healthy { background-color: rgba(52,199,89,0.85); }
.chat-status-dot.unavailable { background-color: rgba(255,59,48,0.85); }
.chat-send { border-radius: 18px; min-width: 36px; min-height: 36px; padding: 0; border: none; box-shadow: none; color: white; }
.chat-send.fill-55 { background-color: rgba(0,0,0,0.55); }
.chat-send.fill-75 { background-color: rgba(0,0,0,0.75); }
.chat-send.fill-12 { background-color: rgba(0,0,0,0.12); color: rgba(0,0,0,0.35); }
.chat-chip { background-color: rgba(0,0,0,0.05); border-radius: 8px; padding: 6px 8px; }
.chat-chip-placeholder { background-color: rgba(0,0,0,0.06); border-radius: 6px; }
.chat-click-catcher { background-color: rgba(0,0,0,0.001); }
.chat-dropdown { background-color: white; border-radius: 8px; padding: 6px; box-shadow: 0 8px 16px rgba(0,0,0,0.18); }
.chat-dropdown-row { background: none; border: none; box-shadow: none; border-radius: 6px; padding: 8px; min-height: 0; }
.chat-dropdown-row.selected { background-color: rgb(246,246,244); }
)css");
}

// The image comes from the caller because some icons change later: refresh() redraws the feedback
// icon through a member, while icons that stay as they are can be managed widgets. The tooltip
// puts into words what the icon alone shows.
void makePlainButton(Gtk::Button& button, Gtk::Image& image, std::string_view symbol, int size, const std::string& tooltip)
{
    button.add_css_class("chat-plain-button");
    button.set_has_frame(false);
    SymbolIcons::show(image, symbol, size);
    button.set_child(image);
    button.set_tooltip_text(tooltip);
    button.set_valign(Gtk::Align::CENTER);
}

// The status dot's class, and what its colour says for those who cannot see it.
struct TintLook {
    const char* cssClass;
    const char* description;
};

// The unavailable case shares the final return with values outside the enumerators, so an unknown
// state never shows as healthy. Each cssClass needs a .chat-status-dot rule in the sheet and an
// entry in the list that refresh() clears.
TintLook tintLook(ChatInputAreaModel::AvailabilityTint tint)
{
    switch (tint) {
    case ChatInputAreaModel::AvailabilityTint::checking:
        return { "checking", "Checking availability" };
    case ChatInputAreaModel::AvailabilityTint::healthy:
        return { "healthy", "Available" };
    case ChatInputAreaModel::AvailabilityTint::unavailable:
        break;
    }
    return { "unavailable", "Unavailable" };
}

// The URI list covers dragged files and the image types cover pixel data dragged straight out of
// another program. The constructor turns this list into the drop target's accepted formats, so a
// type missing here is not offered to the area as a drop.
std::vector<std::string> chatImageMimeTypes()
{
    return { "text/uri-list", "image/png", "image/jpeg", "image/gif", "image/tiff", "image/heic", "image/heif", "image/webp" };
}

// An image chip of the draft: thumbnail or placeholder, label and a remove button.
Gtk::Box* makeChip(const std::string& path, DesktopLauncher* launcher, std::function<void()> onRemove)
{
    auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    chip->add_css_class("chat-chip");
    chip->set_valign(Gtk::Align::CENTER);
    // A path without a URL still gets a chip, so it stays visible and can be removed. The
    // placeholder asks for 32 by 32, the size handed to the thumbnail; with 6 of padding above and
    // below that makes 44, which fits the strip's height of 56.
    if (const auto url = ChatAttachments::url(path))
        chip->append(*Gtk::make_managed<ChatAttachmentThumbnail>(*url, 32, launcher));
    else {
        auto* placeholder = Gtk::make_managed<Gtk::Box>();
        placeholder->add_css_class("chat-chip-placeholder");
        placeholder->set_size_request(32, 32);
        auto* photo = Gtk::make_managed<Gtk::Image>();
        SymbolIcons::show(*photo, "photo", 13);
        // Expanding gives the icon the placeholder's full width to be centred in; otherwise the
        // box would place it at its start.
        photo->set_hexpand(true);
        photo->set_halign(Gtk::Align::CENTER);
        placeholder->append(*photo);
        chip->append(*placeholder);
    }
    auto* label = makeChatLabel(ChatAttachments::displayLabel(path), TextFont::system(12, TextFont::medium), blackAt(0.75), false);
    // Cutting in the middle keeps both the start of a long name and its extension readable.
    label->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    label->set_max_width_chars(18);
    chip->append(*label);
    auto* remove = Gtk::make_managed<Gtk::Button>();
    auto* removeImage = Gtk::make_managed<Gtk::Image>();
    makePlainButton(*remove, *removeImage, "xmark.circle.fill", 12, "Remove");
    remove->signal_clicked().connect(std::move(onRemove));
    chip->append(*remove);
    return chip;
}

} // namespace

// Builds the widgets top to bottom, wires the handlers once and ends with refresh(), so the first
// display already matches the model. The handlers hold this object or the chat by reference; the
// chat therefore has to live as long as the composer can call back.
ChatInputArea::ChatInputArea(ChatInputAreaModel& model, DesktopLauncher* launcher, ModalRunner* modalRunner)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_model(model)
    , m_launcher(launcher)
    , m_modalRunner(modalRunner)
{
    installInputAreaStyle();
    set_name("chat-input-area");
    add_css_class("chat-input-area");

    styleLabel(m_error, TextFont::system(12), Rgba { 1, 0.23, 0.19, 0.8 });
    m_error.set_halign(Gtk::Align::START);
    m_error.set_wrap(true);
    m_error.set_margin_start(13);
    m_error.set_margin_end(13);
    m_error.set_margin_top(8);
    m_error.set_margin_bottom(8);
    append(m_error);

    // EXTERNAL lets the strip be narrower than its chips without showing a scrollbar. With NEVER,
    // a row of many chips would force the whole panel wider.
    m_strip.set_policy(Gtk::PolicyType::EXTERNAL, Gtk::PolicyType::NEVER);
    m_strip.set_size_request(-1, 56);
    m_strip.set_child(m_stripBox);
    m_strip.set_margin_start(13);
    m_strip.set_margin_end(13);
    m_strip.set_margin_bottom(8);
    append(m_strip);

    // The composer over its placeholder.
    styleLabel(m_placeholder, TextFont::system(16), Rgba { 19 / 255.0, 19 / 255.0, 19 / 255.0, 0.2 }, -0.2);
    m_placeholder.set_text("Ask Tolvin about anything...");
    m_placeholder.set_halign(Gtk::Align::START);
    m_placeholder.set_valign(Gtk::Align::START);
    // The placeholder lies over the composer, so without this a click on its words would not reach
    // the text view below.
    m_placeholder.set_can_target(false);
    m_composerScroller.set_child(m_composer);
    m_composerScroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::NEVER);
    m_composerScroller.set_has_frame(false);
    m_composerScroller.set_valign(Gtk::Align::START);
    // The height is set by refresh() from the model's visible text height. If the scroller also
    // passed on the composer's natural height, long text could stretch the area beyond that limit.
    m_composerScroller.set_propagate_natural_height(false);
    m_composerBox.set_child(m_composerScroller);
    m_composerBox.add_overlay(m_placeholder);
    m_composerBox.set_size_request(-1, static_cast<int>(ChatInputAreaModel::composerMinimumHeight));
    m_composerBox.set_margin_start(13);
    m_composerBox.set_margin_end(13);
    m_composerBox.set_margin_top(8);
    m_composerBox.set_margin_bottom(8);
    append(m_composerBox);

    ChatViewModel& chat = m_model.panel().chat();
    // One half of the draft loop: typed text goes to the chat here, and refresh() hands the draft
    // back through setText(). That returns early on equal text, so ordinary typing neither moves
    // the caret nor calls this again.
    m_composer.onTextChange = [&chat](const std::string& text) { chat.setDraft(text); };
    m_composer.onSend = [this] { m_model.sendMessageWithFeedbackDrawingIfNeeded(); };
    m_composer.onEscape = [this] { m_model.handleEscape(); };
    m_composer.onImageDrop = [this](std::vector<std::string> urls) { m_model.addImageURLs(urls); };
    m_composer.onImageURLPaste = [this](std::vector<std::string> urls) { m_model.addImageURLs(urls); };
    m_composer.onImageDataImport = [this](std::string data, std::string baseName, std::string extension) {
        m_model.importImageData(data, baseName, extension);
    };
    m_composer.onSpaceHoldChange = [this](bool active) { m_model.handleSpaceHoldChange(active); };
    // The composer reports the height its text needs, the model turns it into a visible height,
    // and refresh() applies that to the scroller.
    m_composer.onMeasuredHeightChange = [this](double height) { m_model.scheduleMeasuredInputTextHeightUpdate(height); };
    m_composer.onFocusChange = [this](bool focused) { m_model.panel().isInputFocused = focused; };
    // The chat's missing suffix becomes an empty string, which the composer reads as having
    // nothing to offer.
    m_composer.ghostCompletionSuffixProvider = [&chat](const std::string& text) {
        return chat.sidebarDedicatedAgentInlineAutocompleteSuffix(text).value_or(std::string());
    };

    // The button row.
    m_buttons.set_margin_start(13);
    m_buttons.set_margin_end(13);
    m_buttons.set_margin_bottom(12);
    makePlainButton(m_feedbackButton, m_feedbackImage, "pencil.tip.crop.circle", 15, "Feedback Drawing");
    m_feedbackButton.set_name("chat-feedback-button");
    m_feedbackButton.signal_clicked().connect([this] { m_model.handleFeedbackButtonTap(); });
    m_buttons.append(m_feedbackButton);
    auto* importImage = Gtk::make_managed<Gtk::Image>();
    makePlainButton(m_importButton, *importImage, "plus", 14, "Add Images");
    m_importButton.signal_clicked().connect([this] { openImageImportPanel(); });
    m_buttons.append(m_importButton);
    styleLabel(m_selectionCount, TextFont::system(14), buttonGrey);
    m_selectionCount.set_ellipsize(Pango::EllipsizeMode::END);
    // The label takes the spare width even when its text is empty, which pushes the triggers and
    // the send button to the trailing edge.
    m_selectionCount.set_hexpand(true);
    m_selectionCount.set_halign(Gtk::Align::START);
    m_buttons.append(m_selectionCount);

    // Builds one of the three drop-down triggers and appends it, so the order of the calls below
    // is the order on screen. It captures popover by value in the click handler, because the
    // parameter is gone by the time of a click.
    const auto makeTrigger = [this](Gtk::Button& trigger, InputSelectionPopover popover, std::string_view symbol, const char* name) {
        trigger.add_css_class("chat-plain-button");
        trigger.add_css_class("chat-trigger");
        trigger.set_name(name);
        trigger.set_has_frame(false);
        auto* overlay = Gtk::make_managed<Gtk::Overlay>();
        auto* image = Gtk::make_managed<Gtk::Image>();
        SymbolIcons::show(*image, symbol, 14);
        image->set_size_request(30, 30);
        overlay->set_child(*image);
        // There is a single status dot and a widget can have just one parent, so it goes to the
        // provider trigger alone. It is laid over the icon, 4 in from the trailing edge and 5
        // down, and takes no pointer input of its own.
        if (popover == InputSelectionPopover::provider) {
            m_statusDot.add_css_class("chat-status-dot");
            m_statusDot.set_halign(Gtk::Align::END);
            m_statusDot.set_valign(Gtk::Align::START);
            m_statusDot.set_margin_end(4);
            m_statusDot.set_margin_top(5);
            m_statusDot.set_size_request(6, 6);
            m_statusDot.set_can_target(false);
            overlay->add_overlay(m_statusDot);
        }
        trigger.set_child(*overlay);
        trigger.set_valign(Gtk::Align::CENTER);
        trigger.signal_clicked().connect([this, popover] { m_model.toggleInputSelectionPopover(popover); });
        m_buttons.append(trigger);
    };
    makeTrigger(m_providerTrigger, InputSelectionPopover::provider, "terminal", "chat-provider-trigger");
    makeTrigger(m_modelTrigger, InputSelectionPopover::model, "cpu", "chat-model-trigger");
    makeTrigger(m_reasoningTrigger, InputSelectionPopover::reasoning, "brain.head.profile", "chat-reasoning-trigger");

    m_sendButton.set_name("chat-send-button");
    m_sendButton.add_css_class("chat-send");
    m_sendButton.set_has_frame(false);
    m_sendButton.set_valign(Gtk::Align::CENTER);
    m_sendButton.set_child(m_sendImage);
    m_sendButton.signal_clicked().connect([this] { m_model.handleSendButtonTap(); });
    m_buttons.append(m_sendButton);
    append(m_buttons);

    // Dropped images anywhere on the area.
    GdkContentFormatsBuilder* builder = gdk_content_formats_builder_new();
    for (const auto& type : chatImageMimeTypes())
        gdk_content_formats_builder_add_mime_type(builder, type.c_str());
    gdk_content_formats_builder_add_gtype(builder, GDK_TYPE_TEXTURE);
    // Ownership passes along this line: free_to_formats consumes the builder and returns the
    // formats, and the new drop target takes those over. Neither may be unreferenced afterwards.
    auto drop = Glib::wrap(gtk_drop_target_async_new(gdk_content_formats_builder_free_to_formats(builder), GDK_ACTION_COPY));
    // Passing false connects the handler ahead of the default one, so the COPY returned here is
    // the answer the drag source gets.
    drop->signal_drag_enter().connect([this](const Glib::RefPtr<Gdk::Drop>&, double, double) {
        m_isDropTargeted = true;
        add_css_class("drop-targeted");
        return Gdk::DragAction::COPY;
    }, false);
    drop->signal_drag_leave().connect([this](const Glib::RefPtr<Gdk::Drop>&) {
        m_isDropTargeted = false;
        remove_css_class("drop-targeted");
    });
    drop->signal_drop().connect([this](const Glib::RefPtr<Gdk::Drop>& dropped, double, double) {
        m_isDropTargeted = false;
        remove_css_class("drop-targeted");
        // Reading the content may end after this handler returns, so the callback keeps its own
        // reference to the drop. An asynchronous drop target has to finish each drop it accepts:
        // COPY reports success, and action 0 tells the source that nothing was taken.
        dropContent(OfferedContent::drop(dropped), [dropped](bool handled) { dropped->finish(handled ? Gdk::DragAction::COPY : Gdk::DragAction(0)); });
        return true;
    }, false);
    add_controller(drop);

    const auto schedule = [this] { scheduleRefresh(); };
    // Connected before the first refresh(), so a change raised during that pass still queues
    // another one.
    m_connections.push_back(m_model.objectWillChange.connect(schedule));
    refresh();
}

ChatInputArea::~ChatInputArea()
{
    // The queued idle callback captures this object and would otherwise run after it is gone.
    m_idleRefresh.disconnect();
}

Gtk::Button& ChatInputArea::trigger(InputSelectionPopover popover)
{
    switch (popover) {
    case InputSelectionPopover::provider:
        return m_providerTrigger;
    case InputSelectionPopover::model:
        return m_modelTrigger;
    case InputSelectionPopover::reasoning:
        return m_reasoningTrigger;
    }
    // Reached just for a value outside the three enumerators; a reference has to be returned, so
    // the provider trigger stands in.
    return m_providerTrigger;
}

// The area's own drop controller and outside callers both come through here, and the composer does
// the reading. A drop beside the text field is thus handled like one on it; done receives whether
// the content held anything usable.
void ChatInputArea::dropContent(std::shared_ptr<OfferedContent> content, std::function<void(bool)> done)
{
    m_composer.dropContent(std::move(content), std::move(done));
}

void ChatInputArea::openImageImportPanel()
{
    // A null runner is allowed and turns the import button into a no-op.
    if (!m_modalRunner)
        return;
    ModalRunner* runner = m_modalRunner;
    ChatInputAreaModel* model = &m_model;
    // The lambda is a coroutine, so it takes the runner and the model as parameters, which are
    // copied into the coroutine's frame. Captures would live in the temporary lambda and be gone
    // after the first suspension. Not passing this also means the area may be destroyed while the
    // dialog is open; the runner and the model may not.
    m_model.panel().scheduler().start(
        [](ModalRunner* runner, ChatInputAreaModel* model) -> Task<void> {
            const auto files = co_await runner->chooseFiles(OpenFilesPanel { .title = "Select Images", .prompt = "Open", .allowsMultipleSelection = true });
            std::vector<std::string> paths;
            for (const auto& file : files)
                paths.push_back(file.string());
            // When no file comes back, the model is left untouched.
            if (!paths.empty())
                model->addImageURLs(paths);
        }(runner, model));
}

void ChatInputArea::scheduleRefresh()
{
    // Ten changes in a row queue one idle callback: the first sets the flag and the other nine
    // return here. refresh() clears the flag again.
    if (m_isRefreshScheduled)
        return;
    m_isRefreshScheduled = true;
    m_idleRefresh = Glib::signal_idle().connect(
        [this] {
            refresh();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

void ChatInputArea::rebuildStrip()
{
    // Compares with the paths last shown, because refresh() runs for every model change and
    // rebuilding each time would reload thumbnails and drop focus from a remove button.
    const auto& paths = m_model.panel().chat().draftImagePaths();
    if (paths == m_stripPaths)
        return;
    m_stripPaths = paths;
    // Removing a managed chip also frees it, so the loop takes the first child until none is left.
    while (auto* child = m_stripBox.get_first_child())
        m_stripBox.remove(*child);
    // Each remove button holds its position in the list. Any difference in the paths rebuilds all
    // the chips, which renumbers them: after the first of three goes, the old second chip comes
    // back as index 0.
    for (size_t index = 0; index < paths.size(); ++index)
        m_stripBox.append(*makeChip(paths[index], m_launcher, [this, index] { m_model.panel().chat().removeDraftImage(index); }));
}

// Copies the complete state instead of tracking what changed, so it can be called at any time.
// Steps that would disturb the user when repeated, such as setting the text or rebuilding chips,
// compare first and do nothing when equal.
void ChatInputArea::refresh()
{
    // Cleared before the work, not after it, so that a change raised while the widgets are being
    // updated can queue a further pass.
    m_isRefreshScheduled = false;
    ChatViewModel& chat = m_model.panel().chat();

    const auto& error = chat.errorMessage();
    m_error.set_visible(error.has_value());
    m_error.set_text(error.value_or(std::string()));
    m_strip.set_visible(!chat.draftImagePaths().empty());
    rebuildStrip();

    // The text goes in before the chip, because the composer checks the chip's range against the
    // text it currently holds.
    m_composer.setText(chat.draft());
    m_placeholder.set_visible(chat.draft().empty());
    // Range and colour are looked up separately, and the composer draws a chip only when it has
    // both. A preset value that matches no enumerator leaves the colour empty, so the token then
    // shows as plain text.
    std::optional<std::pair<size_t, size_t>> chipRange;
    if (const auto token = chat.sidebarLeadingDedicatedAgentToken())
        chipRange = std::pair { token->location, token->length };
    std::optional<Rgba> chipColor;
    if (const auto preset = chat.sidebarTokenAccentPreset())
        if (const auto value = fromRawValue<DedicatedAgentAccentPreset>(*preset))
            chipColor = tokenHighlightColor(*value);
    m_composer.setDedicatedAgentChip(chipRange, chipColor);
    const double visible = m_model.visibleInputTextHeight();
    m_composerScroller.set_size_request(-1, static_cast<int>(visible));
    // Scrolling starts once the measured text no longer fits the visible height. Until then the
    // policy is EXTERNAL: it shows no scrollbar, yet does not tie the scroller's size to its
    // content as NEVER would.
    const bool scrolls = ChatComposerLayoutMetrics::usesInternalScrolling(m_model.measuredInputTextHeight.get(), visible);
    m_composerScroller.set_policy(Gtk::PolicyType::NEVER, scrolls ? Gtk::PolicyType::AUTOMATIC : Gtk::PolicyType::EXTERNAL);
    // Text that fits again after a deletion could otherwise stay shifted upwards by the old scroll
    // offset.
    if (!scrolls)
        m_composerScroller.get_vadjustment()->set_value(0);

    SymbolIcons::show(m_feedbackImage, m_model.isFeedbackDrawingMode() ? "pencil.tip.crop.circle.badge.plus.fill" : "pencil.tip.crop.circle", 15);
    m_selectionCount.set_text(m_model.selectionCountText());
    // A trigger shows just an icon, so its label is given twice: as a tooltip for pointer users
    // and as the accessible name for screen readers. The -1 ends the property list.
    for (auto popover : { InputSelectionPopover::provider, InputSelectionPopover::model, InputSelectionPopover::reasoning }) {
        Gtk::Button& button = trigger(popover);
        const auto label = m_model.triggerLabel(popover);
        button.set_tooltip_text(label);
        gtk_accessible_update_property(GTK_ACCESSIBLE(button.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
        if (m_model.activeInputSelectionPopover.get() == popover)
            button.add_css_class("active");
        else
            button.remove_css_class("active");
    }
    // The class from the last pass is not remembered, so all three are removed before the current
    // one is added; two tints at once would leave the colour to rule order.
    for (const char* tint : { "checking", "healthy", "unavailable" })
        m_statusDot.remove_css_class(tint);
    const TintLook look = tintLook(m_model.inputModeStatusTint());
    m_statusDot.add_css_class(look.cssClass);
    gtk_accessible_update_property(GTK_ACCESSIBLE(trigger(InputSelectionPopover::provider).gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, look.description, -1);

    SymbolIcons::show(m_sendImage, m_model.sendButtonIconName(), 14);
    for (const char* fill : { "fill-55", "fill-75", "fill-12" })
        m_sendButton.remove_css_class(fill);
    const double opacity = m_model.sendButtonFillOpacity();
    // The sheet has three fixed fills, so the model's opacity is sorted into the nearest band:
    // 0.12 is below 0.2 and gives fill-12, 0.55 is below 0.6 and gives fill-55, and 0.75 falls
    // through to fill-75.
    m_sendButton.add_css_class(opacity < 0.2 ? "fill-12" : opacity < 0.6 ? "fill-55" : "fill-75");
    m_sendButton.set_sensitive(!m_model.isSendButtonDisabled());
}

void ChatInputArea::on_unmap()
{
    // The panel leaving the screen closes its drop-down.
    if (m_model.isSelectionPopoverPresented())
        m_model.closeInputSelectionPopover();
    Gtk::Box::on_unmap();
}

// Stacks the drop-down over a catcher that fills the layer. The two are siblings in the overlay,
// so a press on the drop-down does not reach the catcher's gesture, while a press beside it closes
// the popover.
ChatInputSelectionLayer::ChatInputSelectionLayer(ChatInputAreaModel& model)
    : m_model(model)
{
    installInputAreaStyle();
    set_name("chat-selection-layer");
    set_hexpand(true);
    set_vexpand(true);
    m_catcher.add_css_class("chat-click-catcher");
    m_catcher.set_name("chat-click-catcher");
    m_catcher.set_hexpand(true);
    m_catcher.set_vexpand(true);
    auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect([this](int, double, double) { m_model.closeInputSelectionPopover(); });
    m_catcher.add_controller(click);
    m_dropdown.add_css_class("chat-dropdown");
    m_dropdown.set_name("chat-dropdown");
    m_dropdown.set_halign(Gtk::Align::END);
    m_dropdown.set_valign(Gtk::Align::END);
    m_dropdown.set_margin_bottom(static_cast<int>(ChatInputAreaModel::dropdownBottomPadding));
    m_overlay.set_child(m_catcher);
    m_overlay.add_overlay(m_dropdown);
    m_overlay.set_hexpand(true);
    m_overlay.set_vexpand(true);
    append(m_overlay);
    // Coalesces changes as the area does, but asks the connection instead of a flag: returning
    // false from the idle callback ends the connection, which lets the next change queue a new
    // one.
    m_connections.push_back(m_model.objectWillChange.connect([this] {
        if (!m_idleRefresh.connected())
            m_idleRefresh = Glib::signal_idle().connect(
                [this] {
                    refresh();
                    return false;
                },
                Glib::PRIORITY_HIGH_IDLE);
    }));
    refresh();
}

ChatInputSelectionLayer::~ChatInputSelectionLayer()
{
    // As in the area, the pending callback must not outlive the object it captures.
    m_idleRefresh.disconnect();
}

void ChatInputSelectionLayer::refresh()
{
    const auto popover = m_model.activeInputSelectionPopover.get();
    // The layer covers the whole panel, so it has to be hidden when nothing is open, or its
    // catcher would swallow every click meant for the chat.
    set_visible(popover.has_value());
    if (!popover) {
        // Forgetting the popover makes the next opening rebuild the list, even if the same one
        // opens with the same rows.
        m_shown.reset();
        return;
    }
    auto rows = m_model.dropdownRows(*popover);
    // Unrelated model changes also arrive here. Keeping the buttons when popover and rows are
    // unchanged preserves hover and keyboard focus while the list is open.
    if (m_shown == popover && rows == m_shownRows)
        return;
    m_shown = popover;
    m_shownRows = rows;
    while (auto* child = m_dropdown.get_first_child())
        m_dropdown.remove(*child);
    // The drop-down's outer width: 6 of padding each side inside the fixed width.
    m_dropdown.set_size_request(static_cast<int>(ChatInputAreaModel::selectionDropdownWidth(*popover)), -1);
    m_dropdown.set_margin_end(static_cast<int>(ChatInputAreaModel::selectionDropdownTrailingPadding(*popover)));
    auto* header = makeChatLabel(m_model.dropdownHeader(*popover), TextFont::system(10, TextFont::semibold), blackAt(0.35), false, 0.5);
    header->set_margin_start(8);
    header->set_margin_end(8);
    header->set_margin_top(2);
    m_dropdown.append(*header);
    for (size_t index = 0; index < rows.size(); ++index) {
        const auto& row = rows[index];
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->add_css_class("chat-dropdown-row");
        button->set_has_frame(false);
        button->set_name("chat-dropdown-row-" + row.id);
        if (row.isSelected)
            button->add_css_class("selected");
        auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
        auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
        // Short natural widths: the drop-down's fixed width decides, and subtitles wrap in
        // it. Both fill their row (text at its start): left at their short natural width,
        // a title would show as "…" alone.
        auto* title = makeChatLabel(row.title, TextFont::system(13, TextFont::medium), blackAt(0.85), false);
        title->set_ellipsize(Pango::EllipsizeMode::END);
        title->set_max_width_chars(1);
        auto* subtitle = makeChatLabel(row.subtitle, TextFont::system(12), blackAt(0.3), true);
        subtitle->set_max_width_chars(1);
        for (auto* label : { title, subtitle }) {
            label->set_halign(Gtk::Align::FILL);
            label->set_xalign(0);
        }
        texts->append(*title);
        texts->append(*subtitle);
        texts->set_hexpand(true);
        content->append(*texts);
        if (row.isSelected) {
            auto* check = Gtk::make_managed<Gtk::Image>();
            SymbolIcons::show(*check, "checkmark", 11);
            check->set_valign(Gtk::Align::START);
            check->set_margin_top(2);
            check->set_margin_start(12);
            content->append(*check);
        }
        button->set_child(*content);
        // Copied out of the optional so the handler keeps the popover its row was built for. The
        // index is the row's position in that same list; changed rows rebuild the buttons and so
        // renew it.
        const InputSelectionPopover shown = *popover;
        button->signal_clicked().connect([this, shown, index] { m_model.chooseDropdownRow(shown, index); });
        m_dropdown.append(*button);
    }
}

} // namespace tolvin::desktop
