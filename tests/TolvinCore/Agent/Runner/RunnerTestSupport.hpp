// A scripted planner, fake tools and an event recorder for the agent runner's tests: runs
// happen on the test thread, events wait on a manual executor until the test asks for
// them, and time stands still.
#pragma once

#include "Agent/AnyAgentTool.hpp"
#include "Agent/Runner/AgentRunner.hpp"
#include "LLM/LLMClientError.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/ManualExecutor.hpp"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tolvin::testing {

// 2026-12-15T13:45:30Z.
inline Date fixedNow()
{
    return *DateTime::parseISO8601("2026-12-15T13:45:30Z");
}

// Answers planner requests from a script, one reply per request, and keeps the requests.
class ScriptedPlanner final : public LLMChatClient {
public:
    struct Reply {
        // The answer's text, read as the plan.
        std::string text;
        // Streamed before the answer.
        std::vector<LLMStreamChunk> chunks {};
        // Thrown instead of answering, when not empty.
        std::string failure {};
        // Writes the answer from the request, in place of `text`, when given.
        std::function<std::string(const ChatRequest&)> compose {};
    };

    void add(Reply reply)
    {
        std::lock_guard lock(m_mutex);
        m_replies.push_back(std::move(reply));
    }
    void addPlan(const AgentPlan& plan) { add({ plan.toJSON().serialized() }); }
    void addFailure(std::string message) { add({ .text = {}, .failure = std::move(message) }); }

    ChatResponse sendChat(const ChatRequest& request, std::stop_token) const override
    {
        return sendChatStream(request, [](const LLMStreamChunk&) { });
    }

    ChatResponse sendChatStream(const ChatRequest& request, const StreamHandler& onEvent, std::stop_token = {}) const override
    {
        Reply reply;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            if (m_replies.empty())
                throw LLMClientError::invalidResponse();
            reply = std::move(m_replies.front());
            m_replies.pop_front();
        }
        for (const auto& chunk : reply.chunks)
            onEvent(chunk);
        if (!reply.failure.empty())
            throw std::runtime_error(reply.failure);
        return { .rawText = reply.compose ? reply.compose(request) : reply.text };
    }

    std::vector<ChatRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // The user prompt of every request, in order.
    std::vector<std::string> userPrompts() const
    {
        std::vector<std::string> prompts;
        for (const auto& request : requests())
            prompts.push_back(request.messages.at(1).content);
        return prompts;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::deque<Reply> m_replies;
    mutable std::vector<ChatRequest> m_requests;
};

inline AgentPlan answerPlan(std::string answer, double confidence = 0.9)
{
    return { .decision = AgentPlanDecision::answer, .confidence = confidence, .answer = std::move(answer) };
}

inline AgentPlan callPlan(std::vector<AgentToolCall> calls, std::optional<AgentToolCallMode> mode = std::nullopt, double confidence = 0.6,
    bool needMoreInfo = false)
{
    return { .decision = AgentPlanDecision::callTool, .confidence = confidence, .needMoreInfo = needMoreInfo, .toolCalls = std::move(calls),
        .toolCallMode = mode };
}

inline AgentToolSpec toolSpec(std::string name, std::optional<AgentToolExecutionMode> execution = std::nullopt)
{
    return { .name = std::move(name), .summary = "Does a thing.", .execution = execution };
}

// A tool that answers every call with `output`.
inline std::shared_ptr<AnyAgentTool> constantTool(std::string name, AnyCodableValue output,
    std::optional<AgentToolExecutionMode> execution = std::nullopt)
{
    return std::make_shared<AnyAgentTool>(toolSpec(std::move(name), execution),
        [output](const AnyCodableValue&, const AgentToolContext&, std::stop_token) { return output; });
}

// The settings most tests use; each test changes what it is about.
inline AgentRunnerConfiguration::Parameters testParameters()
{
    return {
        .maxSteps = 6,
        .maxToolCalls = 20,
        .maxPlannerRetries = 0,
        .maxToolErrorRetries = 2,
        .maxObservationChars = 4000,
        .maxObservationArtifactChars = 4000,
        .maxObservationArtifacts = 8,
        .maxExpansionLevel = 2,
        .expansionToolNames = {},
        .plannerTemperature = 0.2,
        .plannerMaxTokens = 2048,
        .plannerVisionEnabled = false,
        .maxPlannerImageAttachments = 2,
        .plannerImageProjectURL = std::nullopt,
        .plannerObservationWindow = 6,
        .plannerHistoryWindow = 10,
        .plannerHistorySummaryEntries = 3,
        .maxConsecutiveNoProgressSteps = 3,
        .plannerPreloadedCoreToolNames = AgentRunnerConfiguration::defaultPreloadedCoreToolNames(),
    };
}

// One event per line: every field but the run id and the time.
inline std::string eventLine(const AgentRunnerEvent& event)
{
    const auto orDash = [](const auto& value) -> std::string {
        if (!value)
            return "-";
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, std::string>)
            return "\"" + *value + "\"";
        else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, int64_t>)
            return std::to_string(*value);
        else
            return std::string(rawValue(*value));
    };
    return std::string(rawValue(event.stage)) + " step=" + orDash(event.stepIndex) + " attempt=" + orDash(event.attempt) + " tool="
        + orDash(event.toolName) + " decision=" + orDash(event.decision) + " outcome=" + orDash(event.outcome) + " message="
        + orDash(event.message) + (event.thinkingDelta ? " thinking=" + orDash(event.thinkingDelta) : "");
}

// A registry, a scripted planner and a runner whose events wait on a manual executor.
struct RunnerHarness {
    explicit RunnerHarness(AgentRunnerConfiguration::Parameters parameters = testParameters())
        : config(std::move(parameters))
    {
    }

    AgentRunner& runner()
    {
        if (!m_runner) {
            m_runner = std::make_unique<AgentRunner>(planner, registry, config,
                [this](const AgentRunnerEvent& event) { events.push_back(event); },
                AgentRunnerEnvironment { .eventExecutor = &executor, .now = now, .currentTimeZone = timeZone });
        }
        return *m_runner;
    }

    AgentResult run(AgentRunRequest request = { .query = "Do the thing." })
    {
        auto result = runner().run(std::move(request));
        executor.runAll();
        return result;
    }

    // The delivered events, one line each, joined with line feeds and ending in one.
    std::string eventTranscript() const
    {
        std::string text;
        for (const auto& event : events)
            text += eventLine(event) + "\n";
        return text;
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> result;
        for (const auto& event : events) {
            if (event.message)
                result.push_back(*event.message);
        }
        return result;
    }

    FakeClock clock;
    ManualExecutor executor { clock };
    std::shared_ptr<ScriptedPlanner> planner = std::make_shared<ScriptedPlanner>();
    std::shared_ptr<AgentToolRegistry> registry = std::make_shared<AgentToolRegistry>();
    AgentRunnerConfiguration config;
    std::vector<AgentRunnerEvent> events;
    // Read when the runner is made; an empty zone means the host's (TZ).
    std::function<Date()> now = fixedNow;
    std::function<std::string()> timeZone = [] { return std::string("Europe/Berlin"); };

private:
    std::unique_ptr<AgentRunner> m_runner;
};

} // namespace tolvin::testing
