#include "UI/Views/Onboarding/OnboardingChatView.hpp"

#include "UI/Kit/DisplayStyle.hpp"
#include "UI/Views/Chat/ChatInputTextView.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"
#include "UI/Views/Chat/ThinkingLine.hpp"
#include "UI/Views/Components/SymbolView.hpp"
#include "UI/Views/Markdown/BlockSelectableMarkdownView.hpp"

#include <chrono>

namespace tolvin::desktop {

namespace {

constexpr Rgba ink { 19 / 255.0, 19 / 255.0, 19 / 255.0, 1 };
constexpr Rgba assistantText { 0.2, 0.2, 0.2, 1 };

// Entries wait invisible 8 points low; revealing one eases it in over its duration.
constexpr const char* css = R"css(
.onboarding-chat { background-color: white; }
.onboarding-entry { opacity: 0; transform: translateY(8px); }
.onboarding-entry.revealed { opacity: 1; transform: none; transition-property: opacity, transform; transition-timing-function: ease-out; }
.onboarding-entry.revealed.reveal-900 { transition-duration: 900ms; }
.onboarding-entry.revealed.reveal-450 { transition-duration: 450ms; }
.onboarding-entry.revealed.reveal-300 { transition-duration: 300ms; }
.onboarding-assistant { background-color: white; border-radius: 5px; padding: 10px 0; }
.onboarding-user { background-color: rgb(246,246,244); border-radius: 5px; padding: 10px 12px; }
.onboarding-system { background-color: rgba(0,0,0,0.06); border-radius: 999px; padding: 7px 10px; }
.onboarding-thinking { padding: 8px; }
.onboarding-text-composer { background-color: rgba(255,255,255,0.25); }
.onboarding-send { min-width: 36px; min-height: 36px; padding: 0; border: none; border-radius: 18px; box-shadow: none;
  background-color: rgba(0,0,0,0.12); }
.onboarding-send.ready { background-color: rgba(0,0,0,0.75); }
.onboarding-action { padding: 9px 12px; border-radius: 5px; border: 0.5px solid rgba(0,0,0,0.08); box-shadow: none;
  background-color: rgb(246,246,244); min-height: 0; }
.onboarding-action:disabled { background-color: rgba(0,0,0,0.06); }
.onboarding-divider { background-color: rgba(0,0,0,0.1); min-width: 1px; }
.onboarding-window-background { background-color: @window_bg_color; }
)css";

void installStyle()
{
    DisplayStyle::install(css);
}

const char* durationClass(Executor::Duration duration)
{
    using namespace std::chrono_literals;
    if (duration >= 900ms)
        return "reveal-900";
    return duration >= 450ms ? "reveal-450" : "reveal-300";
}

} // namespace

OnboardingChatView::OnboardingChatView(OnboardingFlowCoordinator& coordinator, TaskScheduler& scheduler, Executor& main)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0)
    , m_coordinator(coordinator)
    , m_scheduler(scheduler)
    , m_reveal(main)
{
    installStyle();
    add_css_class("onboarding-chat");
    set_hexpand(true);
    set_vexpand(true);

    m_transcriptBox.set_margin(16);
    m_transcriptBox.append(m_entriesBox);
    m_transcriptBox.append(m_thinkingBox);
    m_bottomAnchor.set_size_request(-1, 1);
    m_bottomAnchor.set_name(std::string(OnboardingChatPresentation::transcriptBottomAnchor));
    m_transcriptBox.append(m_bottomAnchor);
    m_transcriptScroll.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    m_transcriptScroll.set_child(m_transcriptBox);
    m_transcriptScroll.set_vexpand(true);
    append(m_transcriptScroll);
    append(m_divider);
    m_composer.set_size_request(-1, int(OnboardingChatPresentation::composerHeight));
    m_composer.set_vexpand(false);
    m_composer.set_valign(Gtk::Align::END);
    append(m_composer);

    m_reveal.onReveal = [this](const Uuid& id, Executor::Duration duration) { revealRow(id, duration); };
    m_connections.push_back(m_coordinator.objectWillChange.connect([this] { scheduleRefresh(); }));
    signal_map().connect([this] { transcriptDidAppear(); });
    refresh();
}

OnboardingChatView::~OnboardingChatView()
{
    m_reveal.onReveal = nullptr;
    m_idleRefresh.disconnect();
}

void OnboardingChatView::scheduleRefresh()
{
    if (m_isRefreshScheduled)
        return;
    m_isRefreshScheduled = true;
    m_idleRefresh = Glib::signal_idle().connect([this] {
        m_isRefreshScheduled = false;
        refresh();
        return false;
    });
}

void OnboardingChatView::refresh()
{
    syncTranscript();
    syncThinkingRows();
    syncComposer();
}

void OnboardingChatView::transcriptDidAppear()
{
    std::vector<Uuid> ids;
    for (const auto& entry : m_coordinator.transcript.get())
        ids.push_back(entry.id);
    for (const auto& [id, row] : m_rows)
        row->remove_css_class("revealed");
    m_reveal.schedule(ids, true);
    scrollToBottom();
}

// MARK: Transcript.

void OnboardingChatView::syncTranscript()
{
    const auto& transcript = m_coordinator.transcript.get();
    bool isPrefix = transcript.size() >= m_rowIDs.size();
    for (size_t i = 0; isPrefix && i < m_rowIDs.size(); ++i)
        isPrefix = transcript[i].id == m_rowIDs[i];
    if (!isPrefix) {
        for (const auto& [id, row] : m_rows)
            m_entriesBox.remove(*row);
        m_rows.clear();
        m_rowIDs.clear();
    }
    if (transcript.size() == m_rowIDs.size())
        return;
    std::vector<Uuid> ids;
    for (size_t i = 0; i < transcript.size(); ++i) {
        ids.push_back(transcript[i].id);
        if (i < m_rowIDs.size())
            continue;
        Gtk::Widget* row = makeRow(transcript[i]);
        m_entriesBox.append(*row);
        m_rows[transcript[i].id] = row;
        m_rowIDs.push_back(transcript[i].id);
        if (m_reveal.isRevealed(transcript[i].id))
            row->add_css_class("revealed");
    }
    if (get_mapped())
        m_reveal.schedule(ids, false);
    scrollToBottom();
}

Gtk::Widget* OnboardingChatView::makeRow(const OnboardingTranscriptEntry& entry)
{
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
    row->add_css_class("onboarding-entry");
    switch (entry.role) {
    case OnboardingTranscriptEntry::Role::assistant: {
        auto* markdown = Gtk::make_managed<BlockSelectableMarkdownView>(entry.text, BlockSelectableMarkdownView::Style { 1, std::nullopt, assistantText });
        markdown->add_css_class("onboarding-assistant");
        markdown->set_hexpand(true);
        markdown->set_halign(Gtk::Align::FILL);
        row->set_valign(Gtk::Align::END);
        row->append(*markdown);
        break;
    }
    case OnboardingTranscriptEntry::Role::user: {
        auto* spacer = Gtk::make_managed<Gtk::Box>();
        spacer->set_hexpand(true);
        spacer->set_size_request(42, -1);
        row->append(*spacer);
        Gtk::Label* label = makeChatLabel(entry.text, TextFont::system(16), ink, true, -0.15);
        setLineSpacing(*label, TextFont::system(16), 6);
        label->add_css_class("onboarding-user");
        // About 470 points of text at this size.
        label->set_max_width_chars(52);
        label->set_halign(Gtk::Align::END);
        row->append(*label);
        break;
    }
    case OnboardingTranscriptEntry::Role::system: {
        Gtk::Label* label = makeChatLabel(entry.text, TextFont::system(12, TextFont::medium), blackAt(0.55), false);
        label->add_css_class("onboarding-system");
        label->set_halign(Gtk::Align::START);
        row->append(*label);
        break;
    }
    }
    return row;
}

void OnboardingChatView::revealRow(const Uuid& id, Executor::Duration duration)
{
    const auto found = m_rows.find(id);
    if (found == m_rows.end())
        return;
    for (const char* name : { "reveal-900", "reveal-450", "reveal-300" })
        found->second->remove_css_class(name);
    found->second->add_css_class(durationClass(duration));
    found->second->add_css_class("revealed");
    scrollToBottom();
}

Gtk::Widget* OnboardingChatView::rowFor(const Uuid& entryID) const
{
    const auto found = m_rows.find(entryID);
    return found == m_rows.end() ? nullptr : found->second;
}

void OnboardingChatView::syncThinkingRows()
{
    const std::string& trace = m_coordinator.liveThinkingTrace.get();
    const bool showsTrace = OnboardingChatPresentation::showsThinkingRow(trace);
    const bool showsLoader = m_coordinator.stageTwoLoaderVisible.get();
    const auto makeLine = [this](std::string text) {
        auto* line = Gtk::make_managed<ThinkingLine>(std::move(text), OnboardingChatPresentation::rotatingWords);
        line->add_css_class("onboarding-thinking");
        m_thinkingBox.append(*line);
        return line;
    };
    if (showsTrace && !m_liveThinking)
        m_liveThinking = makeLine(trace);
    else if (showsTrace)
        m_liveThinking->setText(trace);
    else if (m_liveThinking) {
        m_thinkingBox.remove(*m_liveThinking);
        m_liveThinking = nullptr;
    }
    if (showsLoader && !m_loaderThinking)
        m_loaderThinking = makeLine(std::string(OnboardingChatPresentation::stageTwoLoaderText));
    else if (!showsLoader && m_loaderThinking) {
        m_thinkingBox.remove(*m_loaderThinking);
        m_loaderThinking = nullptr;
    }
    // The live trace comes before the loader.
    if (m_liveThinking && m_loaderThinking)
        m_thinkingBox.reorder_child_after(*m_loaderThinking, *m_liveThinking);
}

void OnboardingChatView::scrollToBottom()
{
    Glib::signal_idle().connect_once([adjustment = m_transcriptScroll.get_vadjustment()] {
        adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    });
}

// MARK: Composer.

void OnboardingChatView::syncComposer()
{
    const OnboardingComposerMode& mode = m_coordinator.composerMode.get();
    const ComposerKind kind = mode.asTextField() ? ComposerKind::textField : mode.isButtonRow() ? ComposerKind::buttonRow : ComposerKind::hidden;
    const auto buttons = kind == ComposerKind::buttonRow ? m_coordinator.buttonsForCurrentStage() : std::vector<OnboardingActionButton> {};
    if (kind == m_composerKind && mode == m_shownComposerMode && buttons == m_shownButtons) {
        updateSendButton();
        return;
    }
    while (Gtk::Widget* child = m_composer.get_first_child())
        m_composer.remove(*child);
    m_input = nullptr;
    m_placeholder = nullptr;
    m_sendButton = nullptr;
    m_actionButtons.clear();
    m_composerKind = kind;
    m_shownComposerMode = mode;
    m_shownButtons = buttons;
    if (const auto* field = mode.asTextField())
        buildTextField(*field);
    else if (kind == ComposerKind::buttonRow)
        buildButtonRow();
}

void OnboardingChatView::buildTextField(const OnboardingComposerMode::TextField& field)
{
    auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    stack->add_css_class("onboarding-text-composer");
    stack->set_vexpand(true);
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    overlay->set_size_request(-1, int(OnboardingChatPresentation::inputAreaHeight) - 16);
    overlay->set_margin_start(13);
    overlay->set_margin_end(13);
    overlay->set_margin_top(8);
    overlay->set_margin_bottom(8);
    // The placeholder lies behind the input, which draws no background.
    m_placeholder = makeChatLabel(field.placeholder, TextFont::system(16), Rgba { ink.red, ink.green, ink.blue, 0.2 }, false);
    m_placeholder->set_valign(Gtk::Align::START);
    m_placeholder->set_halign(Gtk::Align::START);
    m_placeholder->set_can_target(false);
    overlay->set_child(*m_placeholder);
    m_input = Gtk::make_managed<ChatInputTextView>();
    m_input->setText(m_draftText);
    m_input->onTextChange = [this](const std::string& text) {
        m_draftText = text;
        updateSendButton();
    };
    m_input->onSend = [this] { sendText(); };
    m_input->onImageDrop = [](std::vector<std::string>) { };
    m_input->onImageDataImport = [](std::string, std::string, std::string) { };
    m_input->onImageURLPaste = [](std::vector<std::string>) { };
    m_input->onSpaceHoldChange = [](bool) { };
    overlay->add_overlay(*m_input);
    stack->append(*overlay);

    auto* sendRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    sendRow->set_margin_start(13);
    sendRow->set_margin_end(13);
    sendRow->set_margin_bottom(12);
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    spacer->set_hexpand(true);
    sendRow->append(*spacer);
    m_sendButton = Gtk::make_managed<Gtk::Button>();
    m_sendButton->add_css_class("onboarding-send");
    m_sendButton->set_child(*Gtk::make_managed<SymbolView>("arrow.up", 14, Rgba { 1, 1, 1, 1 }));
    m_sendButton->signal_clicked().connect([this] { sendText(); });
    sendRow->append(*m_sendButton);
    stack->append(*sendRow);
    m_composer.append(*stack);
    updateSendButton();
}

void OnboardingChatView::buildButtonRow()
{
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::NEVER);
    scroll->set_propagate_natural_height(true);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    row->set_margin_start(12);
    row->set_margin_end(12);
    row->set_margin_top(11);
    row->set_margin_bottom(11);
    for (const auto& button : m_shownButtons) {
        auto* widget = Gtk::make_managed<Gtk::Button>();
        widget->add_css_class("onboarding-action");
        widget->set_child(*makeChatLabel(button.title, TextFont::system(13, TextFont::semibold), ink, false));
        widget->set_sensitive(!button.isDisabled);
        widget->signal_clicked().connect([this, action = button.action] { m_scheduler.start(m_coordinator.performAction(action)); });
        row->append(*widget);
        m_actionButtons.push_back(widget);
    }
    scroll->set_child(*row);
    m_composer.append(*scroll);
}

void OnboardingChatView::updateSendButton()
{
    if (m_placeholder)
        m_placeholder->set_visible(m_draftText.empty());
    if (!m_sendButton)
        return;
    const bool ready = canSendText();
    if (ready)
        m_sendButton->add_css_class("ready");
    else
        m_sendButton->remove_css_class("ready");
    if (auto* arrow = dynamic_cast<SymbolView*>(m_sendButton->get_child()))
        arrow->setColor(ready ? Rgba { 1, 1, 1, 1 } : blackAt(0.35));
    m_sendButton->set_sensitive(ready && !m_coordinator.isPerformingAction.get());
}

bool OnboardingChatView::canSendText() const
{
    return OnboardingChatPresentation::canSendText(m_draftText, m_coordinator.isPerformingAction.get());
}

void OnboardingChatView::setDraftText(std::string text)
{
    m_draftText = std::move(text);
    if (m_input)
        m_input->setText(m_draftText);
    updateSendButton();
}

void OnboardingChatView::sendText()
{
    const std::string trimmed = trimmedOnboardingText(m_draftText);
    if (trimmed.empty() || m_coordinator.isPerformingAction.get())
        return;
    setDraftText("");
    m_scheduler.start(m_coordinator.submitText(trimmed));
}

} // namespace tolvin::desktop
