// The interface every tool an agent can call implements; hosts hold tools only through it.
#pragma once

#include "Agent/AgentToolContext.hpp"
#include "Agent/AgentToolSpec.hpp"

#include <stop_token>

namespace tolvin {

// Contract for implementers:
// - spec() may be read any number of times, from any thread, also while calls run; hosts
//   use spec().name as the tool's identity. It must not call back into a registry.
// - run() blocks until the call is done and may be called from several threads at once
//   (the spec's execution mode tells hosts whether they may). It turns `input` into its
//   request record with decode<Request>() (AgentToolCoding.hpp) and its response into
//   the result with fromEncodable().
// - Invalid input throws AgentError::invalidPlan (or the decoder's DecodingError);
//   failures while working on valid input are reported inside the result where the
//   tool's contract says so. A call whose stop token fires throws CancellationError.
class AgentTool {
public:
    virtual ~AgentTool() = default;

    virtual AgentToolSpec spec() const = 0;
    virtual AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) = 0;

protected:
    AgentTool() = default;
    AgentTool(const AgentTool&) = default;
    AgentTool& operator=(const AgentTool&) = default;
};

} // namespace tolvin
