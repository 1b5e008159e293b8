// The first-run tour on a real canvas model over a temporary project, with a fake project
// controller, a scripted chat model and a fake image transport, on a private main loop
// whose fake clock also drives the tour's wall clock.
#pragma once

#include "BoardTestSupport.hpp"
#include "TolvinCore/Agent/Tools/ImageGeneration/ImageGenerationTestSupport.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"
#include "Render/Media/SvgRasterizer.hpp"

#include "Platform/UserDefaults.hpp"

#include <functional>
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

// A Gemini answer holding one image.
inline std::string geminiImageAnswer(const std::string& image)
{
    JsonArray parts { JsonObject { { "inlineData", JsonObject { { "mimeType", "image/png" }, { "data", tolvin::testing::base64(image) } } } } };
    return AnyCodableValue(JsonObject { { "candidates", JsonArray { JsonObject { { "content", JsonObject { { "parts", parts } } } } } } }).serialized();
}

class OnboardingTest : public BoardModelTest {
protected:
    // The tour's wall clock: a fixed instant moved by the pump's fake clock.
    Date wallNow() const
    {
        return start + std::chrono::duration_cast<Date::duration>(const_cast<MainLoopPump&>(pump).clock().now() - Clock::TimePoint {});
    }

    std::unique_ptr<OnboardingFlowCoordinator> makeCoordinator(bool isEnabled = true)
    {
        auto chatPort = std::make_unique<ScriptedOnboardingChat>();
        chat = chatPort.get();
        auto executor = std::make_unique<OnboardingAgentExecutor>(std::move(chatPort),
            OnboardingAgentExecutor::Services { .scheduler = &pump.scheduler(), .clock = &pump.clock() });
        OnboardingArtifactBuilder::Services artifacts {
            .imageConfiguration = [this]() -> std::optional<LLMConfiguration> {
                if (!hasImageConfiguration)
                    return std::nullopt;
                return tolvin::testing::geminiConfiguration();
            },
            .transport = images.transport(),
            .rasterizeSVG = SvgRasterizer::renderPNG,
        };
        auto coordinator = std::make_unique<OnboardingFlowCoordinator>(store, std::move(executor), isEnabled,
            OnboardingFlowCoordinator::Services { .scheduler = &pump.scheduler(), .now = [this] { return wallNow(); }, .artifacts = std::move(artifacts) });
        coordinator->setProjectController(controller);
        return coordinator;
    }

    // Runs the task to its end, with the worker's calls.
    template<typename T>
    void finish(Task<T> task)
    {
        bool done = false;
        pump.scheduler().start(std::move(task), [&](auto&&...) { done = true; });
        for (int round = 0; round < 200 && !done; ++round) {
            pump.runWorkersAndPending();
            if (!done)
                advance(0.5);
        }
        ASSERT_TRUE(done);
    }
    void finish(Task<void> task)
    {
        bool done = false;
        pump.scheduler().start(std::move(task), [&] { done = true; });
        for (int round = 0; round < 200 && !done; ++round) {
            pump.runWorkersAndPending();
            if (!done)
                advance(0.5);
        }
        ASSERT_TRUE(done);
    }

    // A link card the agent makes during its turn.
    Uuid addAgentLinkCard(const std::string& title, std::vector<CardRowItem> rows = {})
    {
        CardCreationParameters parameters;
        parameters.link = "https://example.com";
        parameters.note = "Makes things.";
        CardData data = CardData::create(CardKind::link, title, parameters);
        data.setRowItems(std::move(rows));
        return model.addCardData(std::move(data), Point { 45000, 45000 }, false, false);
    }

    std::vector<std::string> transcriptTexts(const OnboardingFlowCoordinator& coordinator) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : coordinator.snapshot().transcript)
            texts.push_back(entry.text);
        return texts;
    }

    const Date start = *DateTime::parseISO8601("2026-01-31T09:05:00Z");
    UserDefaults defaults { folder.path() / "settings.json" };
    OnboardingProgressStore store { defaults };
    std::shared_ptr<FakeOnboardingProjectController> controller = std::make_shared<FakeOnboardingProjectController>(model, folder.path());
    tolvin::testing::RecordingTransport images { [](const HttpRequest&) {
        return tolvin::testing::jsonResponse(200, geminiImageAnswer(tolvin::testing::pngImage(3, 4)));
    } };
    bool hasImageConfiguration = true;
    ScriptedOnboardingChat* chat = nullptr;
};

} // namespace tolvin::desktop::testing
