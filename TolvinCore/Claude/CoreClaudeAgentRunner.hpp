// Runs one chat turn through the outside Claude Code agent: finds (or installs) it,
// checks its sign-in, starts or resumes the chat's agent session in the project folder
// with streamed JSON output, hands every output line to the chat while the agent works,
// and maps the agent's final output to an agent result.
#pragma once

#include "Claude/CoreClaudeAgentRunning.hpp"
#include "Claude/CoreClaudeCLIInstalling.hpp"
#include "Claude/CoreClaudeCLIResolving.hpp"
#include "Claude/CoreClaudeFallbackKeyProviding.hpp"
#include "Claude/CoreClaudeRuntimeContext.hpp"
#include "Claude/CoreClaudeSessionRegistry.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Log.hpp"
#include "Support/CorePropertyDefaults.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// Several chats may run at once; turns of one chat run one after another. Nothing but
// the session registry changes after construction.
class CoreClaudeAgentRunner final : public CoreClaudeAgentRunning {
public:
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    // The login shell's search path for an environment; absent when it has none.
    using ShellPathResolver = std::function<std::optional<std::string>(const EnvironmentMap& environment)>;
    using DebugAssertionHandler = std::function<void(const std::string& message)>;

    static constexpr std::string_view defaultClaudeModel = defaults::CoreClaudeAgentRunner::defaultClaudeModel;
    static constexpr std::string_view claudeModelEnvKey = defaults::CoreClaudeAgentRunner::claudeModelEnvKey;
    static constexpr std::string_view anthropicModelEnvKey = defaults::CoreClaudeAgentRunner::anthropicModelEnvKey;
    static constexpr std::string_view anthropicAPIKeyEnvKey = defaults::CoreClaudeAgentRunner::anthropicAPIKeyEnvKey;
    static constexpr std::string_view anthropicAuthTokenEnvKey = defaults::CoreClaudeAgentRunner::anthropicAuthTokenEnvKey;
    static constexpr std::string_view tolvinAnthropicAPIKeyEnvKey = defaults::CoreClaudeAgentRunner::tolvinAnthropicAPIKeyEnvKey;
    // Idle limit of the sign-in check before a turn.
    static constexpr double loginCheckTimeoutSeconds = 12;

    struct Configuration {
        // Null: a CoreClaudeCLIExecutableResolver over `environmentProvider` that also
        // looks at the installer's managed install.
        std::shared_ptr<const CoreClaudeCLIResolving> resolver {};
        // Null: a CoreClaudeCLIInstaller on `processRunner` and `environmentProvider`.
        std::shared_ptr<CoreClaudeCLIInstalling> installer {};
        // Required; shared with the Codex side.
        std::shared_ptr<CoreCodexCLIProcessRunning> processRunner {};
        // Required: the company API key used when the agent is not signed in.
        std::shared_ptr<CoreClaudeFallbackKeyProviding> fallbackKeyProvider {};
        // The base environment of every run.
        EnvironmentProvider environmentProvider = ProcessEnvironment::snapshot;
        // The merged LLM settings; empty: LLMConfigFileLoader::mergedEnvironment().
        EnvironmentProvider configEnvironmentProvider {};
        // Empty: CoreClaudeShellPathResolver::shared().
        ShellPathResolver shellPathResolver {};
        // Idle limit of an agent run (0 or less: none), not a limit on its total time.
        double timeoutSeconds = 420;
        // The wait between stopping a stale run of a session and retrying it.
        std::chrono::nanoseconds resumeRetryDelay = std::chrono::seconds(2);
        // Told of conditions that should never happen; empty: ignored.
        DebugAssertionHandler debugAssertionHandler {};
        // Where the agent keeps its session files (under ".claude/projects"); empty: the
        // user's home folder.
        std::filesystem::path homeDirectory {};
    };

    explicit CoreClaudeAgentRunner(Configuration configuration);

    // One turn. A requested stop ends the agent; the result then reads
    // "Claude run cancelled.".
    AgentResult run(const CoreClaudeAgentRunRequest& request, std::stop_token stop = {}) override;

    // The turn's prompt: the instruction text, scope, guide, history and query to start a
    // session; the guide, scope (with cards) and query to continue one.
    static std::string buildPrompt(const CoreClaudeAgentRunRequest& request, bool seedPrompt);
    // Whether the agent has a session file "<SESSION-ID>.jsonl" for the project under
    // "<home>/.claude/projects": in the project's own folder (the path with "/", " " and
    // "." turned into "-") or in any other folder there.
    static bool claudeSessionExistsOnDisk(const Uuid& sessionID, const std::string& projectPath, const std::filesystem::path& homeDirectory);
    // The agent's folder name for a project path: "/tmp/a b/c.d" is "-tmp-a-b-c-d".
    static std::string sessionFolderName(const std::string& projectPath);
    // A failed run whose output says its "session id" is "already in use".
    static bool hasSessionIDCollision(const CoreCodexCLIProcessResult& result);
    // Whether the agent refused "--resume" because it has no such session ("No
    // conversation found with session ID: …"), before any of the turn ran.
    static bool isRefusedResume(const CoreCodexCLIProcessResult& result);
    static std::string modelIdentifier(const CoreClaudeAgentRunRequest& request, const EnvironmentMap& environment);
    static std::string reasoningEffort(const CoreClaudeAgentRunRequest& request);
    static AgentResult mapResult(const CoreCodexCLIProcessResult& result);
    static std::optional<std::string> extractResultText(const JsonObject& object);
    static std::optional<std::string> extractContentText(const JsonObject& object);
    static std::optional<JsonObject> parseJSONObject(std::string_view line);
    // `directory` (trimmed) first on `path`, once; a blank directory leaves the path.
    static std::string prependPath(std::string_view directory, const std::optional<std::string>& path);

private:
    struct AgentRun;

    EnvironmentMap configuredClaudeEnvironment(EnvironmentMap environment) const;
    bool isClaudeLoggedIn(const std::string& claudePath, const EnvironmentMap& environment, const std::filesystem::path& workingDirectory,
        std::stop_token stop) const;
    std::optional<std::string> resolveFallbackAPIKey() const;
    CoreCodexCLIProcessResult runClaudeProcess(const AgentRun& run, const std::string& prompt, const Uuid& sessionID,
        bool resumeExistingSession, std::stop_token stop) const;
    // Stops the agent runs this process started for the session and waits for them to end.
    // Processes started by anyone else are never signalled.
    void terminateClaudeProcesses(const Uuid& sessionID) const;
    void debugAssertion(const std::string& message) const;

    Configuration m_configuration;
    Logger m_logger;
    std::unique_ptr<CoreClaudeSessionRegistry> m_sessionRegistry;
};

} // namespace tolvin
