// The core library's own agent loop: a planner LLM answers each step with a JSON plan,
// the plan's tools run from a tool registry, and their compacted observations go into the
// next planner prompt, until the planner answers or asks, or a limit ends the run with an
// apology.
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/AgentResult.hpp"
#include "Agent/AgentRunnerEvent.hpp"
#include "Agent/AgentToolRegistry.hpp"
#include "Agent/Runner/AgentRunnerConfiguration.hpp"
#include "Agent/Tools/RunState/AgentConversationMemoryStore.hpp"
#include "LLM/LLMChatClient.hpp"
#include "Platform/Executor.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace tolvin {

class AgentRunnerEventChannel;

// Where an agent runner's events go and what time it is; the defaults serve an
// application.
struct AgentRunnerEnvironment {
    // Runs the event handler; must outlive every run. Null means Executor::main().
    Executor* eventExecutor = nullptr;
    // The wall clock of event times, observations, stores and the planner's dates.
    std::function<Date()> now {};
    // The identifier of the zone the planner's local dates are told in, asked on every
    // planner call. Empty means the host's zone.
    std::function<std::string()> currentTimeZone {};
};

// One agent run's inputs.
struct AgentRunRequest {
    std::string query {};
    // The conversation before the query, oldest first.
    std::vector<AgentHistoryItem> history {};
    std::vector<std::string> queryImageSources {};
    // Names the conversation for its memory and the prompt cache.
    std::optional<std::string> conversationID {};
    // Memory of the conversation's earlier runs; used only with a conversation id.
    std::shared_ptr<AgentConversationMemoryStore> conversationMemoryStore {};
    // Standing instructions for the conversation (markdown).
    std::optional<std::string> conversationGuide {};
};

// Holds only what it was created with, so it can serve any number of runs, one after
// another or overlapping (they share the registry). Nothing creates one but embedders.
class AgentRunner {
public:
    // Called on the event executor, in the order the run reaches its events.
    using EventHandler = std::function<void(const AgentRunnerEvent&)>;

    using Environment = AgentRunnerEnvironment;
    using Request = AgentRunRequest;

    // Starts nothing. The handler must not throw.
    AgentRunner(std::shared_ptr<const LLMChatClient> plannerClient, std::shared_ptr<AgentToolRegistry> toolRegistry,
        AgentRunnerConfiguration config, EventHandler eventHandler = {}, Environment environment = {});
    ~AgentRunner();
    AgentRunner(const AgentRunner&) = delete;
    AgentRunner& operator=(const AgentRunner&) = delete;

    // Blocks the calling thread (a worker of the caller's choosing, never the event
    // executor's) until the run ends, and never throws: every limit and failure ends in an
    // answer with the apology text, the reason only in the log. The outcome is `answer`
    // or `askUser`. A triggered `stopToken` is handed to the planner client and the tools,
    // whose failures then end the run like any other.
    AgentResult run(Request request, std::stop_token stopToken = {}) const;

    // The message of every fallback result.
    static constexpr std::string_view apologyMessage = "Sorry, something went wrong while processing your request. Please try again.";

    const AgentRunnerConfiguration& config() const { return m_config; }

private:
    class Run;

    const std::shared_ptr<const LLMChatClient> m_plannerClient;
    const std::shared_ptr<AgentToolRegistry> m_toolRegistry;
    const AgentRunnerConfiguration m_config;
    const std::function<Date()> m_now;
    const std::function<std::string()> m_currentTimeZone;
    // Thinking relays hold it weakly: text that arrives after the runner is gone is dropped.
    std::shared_ptr<const AgentRunnerEventChannel> m_events;
};

} // namespace tolvin
