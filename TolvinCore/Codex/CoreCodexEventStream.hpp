// The output side of a Codex chat turn: each line the agent writes becomes a log line and
// a live event, and the finished run's JSON events become the turn's result.
#pragma once

#include "Agent/AgentResult.hpp"
#include "Codex/CoreCodexAgentRunRequest.hpp"
#include "AgentCLI/CoreCodexCLIProcessResult.hpp"
#include "Codex/CoreCodexJSONEventParser.hpp"
#include "Platform/Log.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Stateless apart from its logger: lines may arrive from two streams at once.
class CoreCodexEventStream {
public:
    // Length of agent output quoted in a log line.
    static constexpr size_t logTextLimit = 220;
    // Observations kept per turn; later ones are dropped.
    static constexpr size_t observationLimit = 80;

    explicit CoreCodexEventStream(CoreCodexJSONEventParser parser = {}) : m_parser(parser) { }

    // A non-blank line (trimmed) is logged, then handed over as a JSON event when it
    // parses as one, else as a stdout line. Blank lines are dropped without a log line.
    void handleStdoutLine(std::string_view line, const CoreCodexAgentRunRequest& request) const;
    // A non-blank line (trimmed) is logged and handed over as a stderr line; never parsed.
    void handleStderrLine(std::string_view line, const CoreCodexAgentRunRequest& request) const;

    // The last non-blank id of a "thread.started" event, trimmed.
    std::optional<std::string> extractThreadID(const std::vector<std::string>& stdoutLines) const;
    // The turn's result: a time-out, an error event or a failed turn fail it; otherwise
    // the last completed agent message answers it, once the turn completed.
    AgentResult mapResult(const CoreCodexCLIProcessResult& result) const;

    // A record of a completed "reasoning" item with text, or of a "command_execution" item.
    static std::optional<AgentObservation> observation(const CoreCodexJSONItem& item);
    // Line feeds and carriage returns written as "\n" and "\r", trimmed, and cut to
    // `maxLength` characters followed by "…" when longer.
    static std::string truncated(std::string_view text, size_t maxLength);
    static std::string describe(const CoreCodexJSONEvent& event);
    static std::string describe(const CoreCodexJSONItem& item);
    static std::string sanitizeFinalAssistantMessage(std::string_view text);

private:
    CoreCodexJSONEventParser m_parser;
    Logger m_logger { "com.TolvinCore.codex", "runner" };
};

} // namespace tolvin
