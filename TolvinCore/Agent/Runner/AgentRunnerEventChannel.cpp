#include "Agent/Runner/AgentRunnerEventChannel.hpp"

#include "Agent/Runner/AgentRunnerLog.hpp"

namespace tolvin {

AgentRunnerEventChannel::AgentRunnerEventChannel(EventHandler handler, Executor& executor, Now now)
    : m_handler(std::move(handler))
    , m_executor(executor)
    , m_now(std::move(now))
{
}

void AgentRunnerEventChannel::emit(AgentRunnerEvent event) const
{
    event.timestamp = m_now();
    AgentRunnerLog::stage(event);
    post(std::move(event));
}

void AgentRunnerEventChannel::deliver(AgentRunnerEvent event) const
{
    event.timestamp = m_now();
    post(std::move(event));
}

void AgentRunnerEventChannel::post(AgentRunnerEvent event) const
{
    if (!m_handler)
        return;
    // The handler is copied into the task, so events already posted still arrive after
    // the runner is gone.
    m_executor.post([handler = m_handler, event = std::move(event)] { handler(event); });
}

} // namespace tolvin
