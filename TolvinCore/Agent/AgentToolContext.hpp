// What a host tells a tool about the call it is making.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace tolvin {

// Deliberately thin: a tool that needs a project, a board or services receives them when
// it is constructed, not per call.
struct AgentToolContext {
    // Receives progress text a long-running tool wants shown while it works. Called from
    // any thread; empty when the host shows none.
    using ThinkingHandler = std::function<void(const std::string&)>;

    AgentToolContext(Uuid runID, int64_t stepIndex, int64_t attempt, Date startedAt, ThinkingHandler thinkingHandler)
        : runID(runID)
        , stepIndex(stepIndex)
        , attempt(attempt)
        , startedAt(startedAt)
        , thinkingHandler(std::move(thinkingHandler))
    {
    }

    // The context of one call made outside any agent run: a fresh random run id, step 0,
    // attempt 1, now, and no thinking handler.
    static AgentToolContext forIsolatedCall()
    {
        return { Uuid::random(), 0, 1, std::chrono::system_clock::now(), {} };
    }

    Uuid runID;
    int64_t stepIndex;
    // Counted from 1 within the step.
    int64_t attempt;
    Date startedAt;
    ThinkingHandler thinkingHandler;
};

} // namespace tolvin
