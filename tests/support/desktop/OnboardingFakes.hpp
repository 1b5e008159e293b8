// Fakes of what the first-run tour reaches outside itself: the project controller (the
// test's canvas model and folders) and a chat model whose turns the test scripts.
#pragma once

#include "Model/Kit/Awaiters.hpp"
#include "Model/Onboarding/OnboardingChatPort.hpp"
#include "Model/Onboarding/OnboardingProjectControlling.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

class FakeOnboardingProjectController final : public OnboardingProjectControlling {
public:
    FakeOnboardingProjectController(CanvasViewModel& model, std::filesystem::path folder) : m_model(model), m_folder(std::move(folder)) { }

    CanvasViewModel* viewModel() override { return &m_model; }
    std::optional<std::filesystem::path> ensureOnboardingProject(const std::optional<std::string>& preferredPath) override
    {
        ensuredPaths.push_back(preferredPath);
        return m_folder;
    }
    std::optional<std::filesystem::path> restartOnboardingProject(const std::optional<std::string>&) override
    {
        ++restarts;
        return m_folder / ("restart-" + std::to_string(restarts));
    }
    Task<std::vector<Uuid>> importFilesViaOpenPanel(std::optional<Point> near) override
    {
        importPoints.push_back(near);
        co_return importedIDs;
    }

    std::vector<std::optional<std::string>> ensuredPaths;
    int restarts = 0;
    std::vector<std::optional<Point>> importPoints;
    std::vector<Uuid> importedIDs;

private:
    CanvasViewModel& m_model;
    std::filesystem::path m_folder;
};

// A chat model whose turns the test scripts: each takes `turnDuration` on the fake clock,
// runs `onTurn` first (cards the agent makes, its reply), and fails with `error` when set.
// A hung turn never stops sending.
class ScriptedOnboardingChat final : public OnboardingChatPort {
public:
    void attach(CanvasViewModel* board) override { this->board = board; }
    void selectClaudeAgent() override { ++claudeSelections; }
    Task<void> refreshClaudeAvailability(bool) override { co_return; }
    Task<void> sendQuickPrompt(std::string prompt) override
    {
        prompts.push_back(prompt);
        setSending(true);
        setThinking("  Looking up the company\n");
        if (onTurn)
            onTurn(prompt);
        if (hangs)
            co_return;
        co_await after(turnDuration);
        m_error = error;
        setThinking("");
        setSending(false);
    }
    void stopSending() override
    {
        ++stops;
        setSending(false);
    }
    bool isSending() const override { return m_sending; }
    std::optional<std::string> errorMessage() const override { return m_error; }
    std::string streamingThinking() const override { return m_thinking; }
    Signal<>& willChange() override { return m_willChange; }

    // Appends an assistant reply to the board's active chat.
    void reply(const std::string& text)
    {
        const auto chatId = board->activeChatCardId.get();
        board->updateCard(*chatId, [&](CardData& card) {
            auto chat = card.chat();
            node::ChatMessage message;
            message.role = node::ChatMessage::Role::assistant;
            message.text = text;
            chat->messages.push_back(message);
            card.setChat(chat);
        });
    }

    CanvasViewModel* board = nullptr;
    std::vector<std::string> prompts;
    std::function<void(const std::string&)> onTurn;
    std::optional<std::string> error;
    bool hangs = false;
    std::chrono::milliseconds turnDuration { 1000 };
    int claudeSelections = 0;
    int stops = 0;

private:
    void setSending(bool value)
    {
        m_willChange.emit();
        m_sending = value;
    }
    void setThinking(std::string value)
    {
        m_willChange.emit();
        m_thinking = std::move(value);
    }

    bool m_sending = false;
    std::optional<std::string> m_error;
    std::string m_thinking;
    Signal<> m_willChange;
};

} // namespace tolvin::desktop::testing
