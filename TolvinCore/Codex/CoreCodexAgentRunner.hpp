// Runs one chat turn through the outside Codex agent: `codex exec --json` in the project
// folder with the prompt on standard input, resuming the chat's conversation on later
// turns, with live events while it works and an agent result at the end.
#pragma once

#include "AgentCLI/CoreAgentInstructionText.hpp"
#include "Codex/CoreCodexAgentRunning.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Codex/CoreCodexCLIResolving.hpp"
#include "Codex/CoreCodexEventStream.hpp"
#include "Codex/CoreCodexJSONEventParser.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace tolvin {

// Several chats may run at once; only the per-chat conversation registry changes after
// construction, one operation at a time under its lock.
class CoreCodexAgentRunner final : public CoreCodexAgentRunning {
public:
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    // The instruction text that opens every seed prompt, for a project path (as given,
    // not standardised). Empty: the seed prompt starts with the turn's own parts.
    using InstructionTextProvider = std::function<std::string(std::string_view projectPath)>;

    static constexpr std::string_view defaultCodexModel = "gpt-5.5";
    static constexpr std::string_view defaultReasoningEffort = "medium";
    static constexpr std::string_view ultimateFallbackCodexModel = "gpt-5";
    static constexpr std::string_view defaultSandboxMode = "danger-full-access";
    static constexpr std::string_view codexModelEnvKey = "TOLVIN_CODEX_MODEL";
    static constexpr std::string_view codexReasoningEffortEnvKey = "TOLVIN_CODEX_REASONING_EFFORT";
    static constexpr std::string_view codexDisableMCPEnvKey = "TOLVIN_DISABLE_CODEX_MCP";
    // MCP servers of the user's own configuration that stay on.
    static const std::set<std::string, std::less<>>& mcpAllowedServers();
    static constexpr std::string_view tolvinProjectPathEnvKey = "TOLVIN_PROJECT_PATH";
    static constexpr std::string_view tolvinActiveProjectPathEnvKey = "TOLVIN_ACTIVE_PROJECT_PATH";
    static constexpr std::string_view tolvinCLIPathOverrideEnvKey = "TOLVIN_TOLVIN_CLI_PATH";
    static constexpr std::string_view tolvinActiveAppExecutablePathEnvKey = "TOLVIN_ACTIVE_APP_EXECUTABLE_PATH";
    static constexpr std::string_view tolvinDesktopAppPathEnvKey = "TOLVIN_DESKTOP_APP_PATH";
    // Idle limit of the two probes that precede a turn.
    static constexpr double probeTimeoutSeconds = 8;

    // `timeoutSeconds` bounds the agent's silence (0 or less: no limit), not its total time.
    CoreCodexAgentRunner(std::shared_ptr<const CoreCodexCLIResolving> resolver, std::shared_ptr<CoreCodexCLIProcessRunning> processRunner,
        CoreCodexJSONEventParser parser, EnvironmentProvider environmentProvider, double timeoutSeconds,
        InstructionTextProvider instructionText = CoreAgentInstructionText::text);

    // Retries with fallback models when the chosen one does not exist. A requested stop
    // ends the agent; the result then reads "Codex run cancelled.".
    AgentResult run(const CoreCodexAgentRunRequest& request, std::stop_token stop = {}) override;

private:
    struct ModelSelection {
        std::string value;
        std::string source;
    };
    struct SessionState {
        std::optional<std::string> codexSessionID;
        bool hasSeededSystemPrompt = false;
        std::string projectPath;
    };
    // The Codex conversation of each chat, in memory only.
    class SessionRegistry {
    public:
        SessionState sessionState(const Uuid& chatID, const std::string& projectPath);
        void recordRun(const Uuid& chatID, const std::string& projectPath, const std::optional<std::string>& resolvedThreadID,
            bool seededPrompt);
        // The next turn of the chat opens a new conversation.
        void forgetConversation(const Uuid& chatID, const std::string& projectPath);

    private:
        std::mutex m_lock;
        std::map<Uuid, SessionState> m_sessionStateByChatID;
    };

    AgentResult runOnce(const CoreCodexAgentRunRequest& request, std::stop_token stop);
    std::string effectiveModelIdentifier(const CoreCodexAgentRunRequest& request) const;
    ModelSelection requestedModelSelection(const CoreCodexAgentRunRequest& request, const EnvironmentMap& environment) const;
    ModelSelection requestedReasoningEffortSelection(const CoreCodexAgentRunRequest& request, const EnvironmentMap& environment) const;
    static CoreCodexAgentRunRequest requestOverridingModel(const CoreCodexAgentRunRequest& request, std::string_view model,
        std::optional<std::string_view> reasoning);
    static bool isModelNotFoundFailure(const AgentResult& result);
    static bool shouldDisableExternalMCP(const EnvironmentMap& environment);
    // "-c" overrides that switch off the user's MCP servers except the allowed ones: three
    // per server, in name order. Names that cannot be written as a configuration key are
    // left on and logged.
    std::vector<std::string> codexMCPDisableOverrides(const std::string& codexPath, const EnvironmentMap& environment,
        const std::filesystem::path& workingDirectory, std::stop_token stop) const;
    std::optional<std::vector<std::string>> fetchCodexMCPServerNames(const std::string& codexPath, const EnvironmentMap& environment,
        const std::filesystem::path& workingDirectory, std::stop_token stop) const;
    bool supportsSearchFlag(const std::string& codexPath, const EnvironmentMap& environment,
        const std::filesystem::path& workingDirectory, std::stop_token stop) const;
    static std::vector<std::string> codexExecArguments(const std::string& requestedModel, const std::string& requestedReasoningEffort,
        const std::string& projectPath, const std::vector<std::string>& mcpDisableOverrides, bool supportsSearch);
    static std::vector<std::string> codexResumeArguments(const std::string& sessionID, const std::string& requestedModel,
        const std::string& requestedReasoningEffort, const std::vector<std::string>& mcpDisableOverrides);
    EnvironmentMap runEnvironment(const std::string& codexPath, const std::string& tolvinPath, const std::string& projectPath) const;

    std::shared_ptr<const CoreCodexCLIResolving> m_resolver;
    std::shared_ptr<CoreCodexCLIProcessRunning> m_processRunner;
    CoreCodexJSONEventParser m_parser;
    EnvironmentProvider m_environmentProvider;
    double m_timeoutSeconds;
    InstructionTextProvider m_instructionText;
    Logger m_logger { "com.TolvinCore.codex", "runner" };
    CoreCodexEventStream m_eventStream;
    SessionRegistry m_sessionRegistry;
};

} // namespace tolvin
