// The tour's chat column: the transcript (entries fading in and rising on the reveal
// schedule, the live thinking row and the stage-two loader row), a divider, and the
// composer, always 152 points high: the chat input with a placeholder and a send button,
// the stage's action buttons, or nothing. Everything it shows comes from the coordinator,
// and the user's text and clicks go back to it in tasks of their own.
#pragma once

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Onboarding/OnboardingChatPresentation.hpp"
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"

#include <gtkmm.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

class ChatInputTextView;
class ThinkingLine;

class OnboardingChatView final : public Gtk::Box {
public:
    // `coordinator` and `scheduler` outlive the view; the reveal's timers run on `main`.
    OnboardingChatView(OnboardingFlowCoordinator& coordinator, TaskScheduler& scheduler, Executor& main);
    ~OnboardingChatView() override;

    // Submits the trimmed draft, clearing it, unless it is blank or the tour is busy.
    void sendText();
    bool canSendText() const;
    const std::string& draftText() const { return m_draftText; }
    void setDraftText(std::string text);

    // Brings the view in line with the coordinator now (normally an idle refresh does).
    void refresh();
    // What `transcriptDidAppear` does when the view comes on screen.
    void transcriptDidAppear();

    OnboardingMessageReveal& reveal() { return m_reveal; }
    Gtk::Widget* rowFor(const Uuid& entryID) const;
    Gtk::Widget& composerArea() { return m_composer; }
    Gtk::Button* sendButton() const { return m_sendButton; }
    std::vector<Gtk::Button*> actionButtons() const { return m_actionButtons; }
    ThinkingLine* liveThinkingRow() const { return m_liveThinking; }
    ThinkingLine* stageTwoLoaderRow() const { return m_loaderThinking; }
    ChatInputTextView* inputView() const { return m_input; }

private:
    enum class ComposerKind { none, textField, buttonRow, hidden };

    void scheduleRefresh();
    void syncTranscript();
    void syncThinkingRows();
    void syncComposer();
    void buildTextField(const OnboardingComposerMode::TextField& field);
    void buildButtonRow();
    void updateSendButton();
    void scrollToBottom();
    Gtk::Widget* makeRow(const OnboardingTranscriptEntry& entry);
    void revealRow(const Uuid& id, Executor::Duration duration);

    OnboardingFlowCoordinator& m_coordinator;
    TaskScheduler& m_scheduler;
    OnboardingMessageReveal m_reveal;
    std::string m_draftText;

    Gtk::ScrolledWindow m_transcriptScroll;
    Gtk::Box m_transcriptBox { Gtk::Orientation::VERTICAL, 8 };
    Gtk::Box m_entriesBox { Gtk::Orientation::VERTICAL, 8 };
    Gtk::Box m_thinkingBox { Gtk::Orientation::VERTICAL, 8 };
    Gtk::Box m_bottomAnchor;
    Gtk::Separator m_divider { Gtk::Orientation::HORIZONTAL };
    Gtk::Box m_composer { Gtk::Orientation::VERTICAL };

    std::vector<Uuid> m_rowIDs;
    std::map<Uuid, Gtk::Widget*> m_rows;
    ThinkingLine* m_liveThinking = nullptr;
    ThinkingLine* m_loaderThinking = nullptr;
    ComposerKind m_composerKind = ComposerKind::none;
    OnboardingComposerMode m_shownComposerMode;
    std::vector<OnboardingActionButton> m_shownButtons;
    ChatInputTextView* m_input = nullptr;
    Gtk::Label* m_placeholder = nullptr;
    Gtk::Button* m_sendButton = nullptr;
    std::vector<Gtk::Button*> m_actionButtons;
    bool m_isRefreshScheduled = false;
    sigc::connection m_idleRefresh;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
