// Carries an agent runner's events to the embedder's handler on the executor the embedder
// chose, in the order they are handed over, whatever thread hands them over.
#pragma once

#include "Agent/AgentRunnerEvent.hpp"
#include "Platform/Executor.hpp"

#include <functional>

namespace tolvin {

class AgentRunnerEventChannel {
public:
    using EventHandler = std::function<void(const AgentRunnerEvent&)>;
    using Now = std::function<Date()>;

    // `executor` must outlive every event posted to it; the handler must not throw.
    AgentRunnerEventChannel(EventHandler handler, Executor& executor, Now now);

    // Stamps the event with the current time, writes its stage log line and posts it.
    void emit(AgentRunnerEvent event) const;
    // Stamps and posts the event without a log line, for thinking deltas.
    void deliver(AgentRunnerEvent event) const;

    Date now() const { return m_now(); }

private:
    void post(AgentRunnerEvent event) const;

    const EventHandler m_handler;
    Executor& m_executor;
    const Now m_now;
};

} // namespace tolvin
