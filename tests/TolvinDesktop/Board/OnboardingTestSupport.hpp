// The first-run tour on a real canvas model over a temporary project, with a fake project
// controller, a scripted chat model and a fake image transport, on a private main loop
// whose fake clock also drives the tour's wall clock.
#pragma once

#include "BoardTestSupport.hpp"
#include "support/desktop/OnboardingFakes.hpp"
#include "TolvinCore/Agent/Tools/ImageGeneration/ImageGenerationTestSupport.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Onboarding/OnboardingFlowCoordinator.hpp"
#include "Render/Media/SvgRasterizer.hpp"

#include "Platform/UserDefaults.hpp"

#include <functional>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

// A Gemini answer holding one image.
inline std::string geminiImageAnswer(const std::string& image)
{
    // The image travels as base64 text, since raw PNG bytes cannot be put in a JSON string.
    JsonArray parts { JsonObject { { "inlineData", JsonObject { { "mimeType", "image/png" }, { "data", tolvin::testing::base64(image) } } } } };
    return AnyCodableValue(JsonObject { { "candidates", JsonArray { JsonObject { { "content", JsonObject { { "parts", parts } } } } } } }).serialized();
}

// makeCoordinator() builds the tour on the fakes, and finish() drives a task while moving the fake
// time. The coordinator's callbacks capture this fixture, so a coordinator must not outlive it.
class OnboardingTest : public BoardModelTest {
protected:
    // The tour's wall clock: a fixed instant moved by the pump's fake clock.
    Date wallNow() const
    {
        // Adds the time elapsed since the fake clock's zero to the fixed start: at 90 seconds the
        // tour reads 09:06:30. The const_cast is there because the pump is reached from a const
        // method.
        return start + std::chrono::duration_cast<Date::duration>(const_cast<MainLoopPump&>(pump).clock().now() - Clock::TimePoint {});
    }

    std::unique_ptr<OnboardingFlowCoordinator> makeCoordinator(bool isEnabled = true)
    {
        auto chatPort = std::make_unique<ScriptedOnboardingChat>();
        // The pointer is taken before ownership moves into the executor. It stays usable as long
        // as that executor lives, and a second call replaces it.
        chat = chatPort.get();
        auto executor = std::make_unique<OnboardingAgentExecutor>(std::move(chatPort),
            OnboardingAgentExecutor::Services { .scheduler = &pump.scheduler(), .clock = &pump.clock() });
        OnboardingArtifactBuilder::Services artifacts {
            .imageConfiguration = [this]() -> std::optional<LLMConfiguration> {
                // Read when the configuration is asked for, not when the coordinator is built, so
                // a test can change the flag in between.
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
        // Work that is ready runs first, and time moves when the task is still waiting. After 200
        // rounds the assertion reports a stuck task instead of hanging.
        for (int round = 0; round < 200 && !done; ++round) {
            pump.runWorkersAndPending();
            if (!done)
                advance(0.5);
        }
        ASSERT_TRUE(done);
    }
    // Separate from the template because a task without a result calls its completion with no
    // argument.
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
        // Reads a snapshot, so the texts are those at the moment of the call and do not follow
        // later entries.
        for (const auto& entry : coordinator.snapshot().transcript)
            texts.push_back(entry.text);
        return texts;
    }

    // Fixed, so that times shown by the tour do not depend on the day the test runs.
    const Date start = *DateTime::parseISO8601("2026-01-31T09:05:00Z");
    // Declared before the store, which is constructed from it; members are initialised in order of
    // declaration.
    UserDefaults defaults { folder.path() / "settings.json" };
    OnboardingProgressStore store { defaults };
    std::shared_ptr<FakeOnboardingProjectController> controller = std::make_shared<FakeOnboardingProjectController>(model, folder.path());
    // Answers each request with the same 3 by 4 PNG, so image generation needs no network.
    tolvin::testing::RecordingTransport images { [](const HttpRequest&) {
        return tolvin::testing::jsonResponse(200, geminiImageAnswer(tolvin::testing::pngImage(3, 4)));
    } };
    bool hasImageConfiguration = true;
    // Null until makeCoordinator() has run; the object belongs to the executor.
    ScriptedOnboardingChat* chat = nullptr;
};

} // namespace tolvin::desktop::testing
