/*
 * Runs one Claude chat turn by starting the Claude CLI as a child process and reducing its JSON
 * lines to a single AgentResult. A turn first takes its place in the session registry, then finds
 * the executables, builds the child's environment and settles how it authenticates. It then either
 * seeds a new session or resumes the chat's earlier one, with at most one retry for a session in
 * use and one for a refused resume. A process-wide table of running agents lets one runner stop
 * another's run of the same session. The last functions are pure readers of the output and of the
 * request.
 */
#include "Claude/CoreClaudeAgentRunner.hpp"

#include "Agent/GuidanceTransportEnvelope.hpp"
#include "Claude/CoreClaudeAuthSupport.hpp"
#include "Claude/CoreClaudeCLIExecutableResolver.hpp"
#include "Claude/CoreClaudeCLIInstaller.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "Claude/CoreClaudeShellPathResolver.hpp"
#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "AgentCLI/CoreAgentInstructionText.hpp"
#include "AgentCLI/CoreAgentPrompt.hpp"
#include "AgentCLI/CoreAgentShell.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Support/CorePropertyDefaults.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <system_error>
#include <variant>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view cancelledMessage = "Claude run cancelled.";
// How long stopping the runs of a stale session may take before the retry goes ahead:
// the process runner needs up to about 1.6 s to end a child.
constexpr auto staleRunStopLimit = std::chrono::seconds(5);

// Sleeps for `duration`; false when `stop` was requested first.
bool sleepUnlessStopped(std::chrono::nanoseconds duration, std::stop_token stop)
{
    // The mutex guards nothing shared and no one notifies: the predicate stays false, so the wait
    // ends only by timeout or by the stop token. The wait's own result would be false either way,
    // hence the separate test of the token.
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock held(lock);
    wake.wait_for(held, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

// The agent runs this process has under way, by session id, so that a session found in
// use can be freed by stopping our own run of it, never a process someone else started.
// Shared by every runner in the process.
class OwnAgentRuns {
public:
    // Keeps a run in the table for as long as this object lives. It can't be copied, because the
    // first copy to be destroyed would remove a run that is still going.
    class Registration {
    public:
        Registration(OwnAgentRuns& owner, uint64_t id) : m_owner(owner), m_id(id) { }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration() { m_owner.remove(m_id); }

    private:
        OwnAgentRuns& m_owner;
        uint64_t m_id;
    };

    static OwnAgentRuns& shared()
    {
        static OwnAgentRuns runs;
        return runs;
    }

    // The caller must hold the result in a named variable for the whole run; a discarded one would
    // take the run out of the table again at once.
    Registration add(const Uuid& sessionID, std::stop_source stopper)
    {
        std::lock_guard lock(m_lock);
        const auto id = ++m_lastID;
        m_runs.emplace(id, Run { sessionID, std::move(stopper) });
        return Registration(*this, id);
    }

    // Asks every run of the session to stop; how many there were.
    size_t stopRuns(const Uuid& sessionID)
    {
        // This only requests the stop. An entry stays until the thread that owns the run destroys
        // its Registration, which is why waitUntilEnded exists as a second step.
        std::lock_guard lock(m_lock);
        size_t count = 0;
        for (auto& [id, run] : m_runs) {
            if (run.sessionID == sessionID) {
                run.stopper.request_stop();
                ++count;
            }
        }
        return count;
    }

    // True once no run of the session is left, false when `limit` passed first.
    bool waitUntilEnded(const Uuid& sessionID, std::chrono::steady_clock::duration limit)
    {
        std::unique_lock lock(m_lock);
        // The wait gives up the lock while it sleeps, so remove() can get in. The predicate is
        // tested before the first sleep, so a session without runs returns true at once.
        return m_ended.wait_for(lock, limit, [&] {
            return std::none_of(m_runs.begin(), m_runs.end(), [&](const auto& entry) { return entry.second.sessionID == sessionID; });
        });
    }

private:
    struct Run {
        Uuid sessionID;
        // Shares its stop state with the source held in runClaudeProcess, so a request made here
        // reaches the token given to the process runner.
        std::stop_source stopper;
    };

    void remove(uint64_t id)
    {
        {
            std::lock_guard lock(m_lock);
            m_runs.erase(id);
        }
        // Notified after the lock is released, so a woken waiter need not block on it. All waiters
        // are woken because each may be waiting for a different session.
        m_ended.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_ended;
    // Keyed by a running number and not by session, since two runs of one session can overlap and
    // each must remove only its own entry.
    std::map<uint64_t, Run> m_runs;
    uint64_t m_lastID = 0;
};

} // namespace

// What stays the same across the agent runs of one turn.
struct CoreClaudeAgentRunner::AgentRun {
    // A reference, so an AgentRun must not outlive the call to run() that made it.
    const CoreClaudeAgentRunRequest& request;
    std::string claudePath;
    std::string model;
    std::string effort;
    EnvironmentMap environment;
};

// Fills in each collaborator the caller left out. The order matters: the default installer takes
// the process runner, and the default resolver takes the installer, so each must be set before the
// next is built. The environment provider gets no default here.
CoreClaudeAgentRunner::CoreClaudeAgentRunner(Configuration configuration)
    : m_configuration(std::move(configuration))
    , m_logger(defaults::CoreClaudeAgentRunner::logger.logger())
    , m_sessionRegistry(std::make_unique<CoreClaudeSessionRegistry>())
{
    auto& config = m_configuration;
    if (!config.processRunner)
        config.processRunner = std::make_shared<CoreCodexCLIProcessRunner>();
    if (!config.fallbackKeyProvider)
        config.fallbackKeyProvider = std::make_shared<CoreClaudeFallbackKeyStore>();
    if (!config.configEnvironmentProvider)
        config.configEnvironmentProvider = [] { return LLMConfigFileLoader::mergedEnvironment(); };
    if (!config.shellPathResolver)
        config.shellPathResolver = [](const EnvironmentMap& environment) { return CoreClaudeShellPathResolver::shared().resolve(environment); };
    if (!config.installer)
        config.installer = std::make_shared<CoreClaudeCLIInstaller>(
            CoreClaudeCLIInstaller::Configuration { .processRunner = config.processRunner, .environmentProvider = config.environmentProvider });
    if (!config.resolver)
        config.resolver = CoreClaudeCLIExecutableResolver::withInstaller(config.environmentProvider, config.installer);
    if (config.homeDirectory.empty()) {
        try {
            config.homeDirectory = Paths::homeDirectory();
        } catch (const Error&) {
            // Without a home folder no session file is found, so every first turn seeds.
        }
    }
}

// Reports a state that should not occur. Without a handler it does nothing, and the turn goes on
// to its normal result either way.
void CoreClaudeAgentRunner::debugAssertion(const std::string& message) const
{
    if (m_configuration.debugAssertionHandler)
        m_configuration.debugAssertionHandler(message);
}

// A missing executable or key, a cancelled turn and an exception from the agent's process run all
// come back as a failed result with a text for the user. The agent is started at most three times:
// the first attempt, one after a session collision and one after a refused resume.
AgentResult CoreClaudeAgentRunner::run(const CoreClaudeAgentRunRequest& request, std::stop_token stop)
{
    // Held until the function returns, so it covers the retries as well as the first attempt. No
    // turn is given when the stop came first.
    const auto turn = m_sessionRegistry->beginTurn(request.chatId, stop);
    if (!turn)
        return CoreAgentCLISupport::failedResult(std::string(cancelledMessage));

    auto claudePath = m_configuration.resolver->resolveClaudeExecutable();
    if (!claudePath)
        claudePath = m_configuration.installer->ensureInstalled();
    if (!claudePath) {
        m_logger.error("claude_runner_missing_executable");
        return CoreAgentCLISupport::failedResult("Claude CLI is not available.");
    }
    const auto tolvinPath = m_configuration.resolver->resolveTolvinExecutable();
    if (!tolvinPath) {
        m_logger.error("claude_runner_missing_tolvin_executable");
        return CoreAgentCLISupport::failedResult("Tolvin CLI is not available.");
    }

    // Inherited API keys are dropped before the configured values are merged in. A fallback key is
    // added further down, only once the login check has failed and no auth token is set.
    auto environment = configuredClaudeEnvironment(CoreClaudeAuthSupport::withoutAPIKeys(m_configuration.environmentProvider()));
    const auto context = CoreClaudeRuntimeContext::detect(environment, request.projectURL, *tolvinPath);
    m_logger.info("claude_runner_start", { { "chat_id", request.chatId.uppercaseString() }, { "run_id", request.runID.uppercaseString() },
                                             { "project", context.projectPath.value_or("nil") },
                                             { "active_app", context.activeAppExecutablePath.value_or("nil") }, { "claude", *claudePath },
                                             { "tolvin", *tolvinPath }, { "allow_internet", true } });
    environment = context.applying(std::move(environment));
    environment.insert_or_assign("__CFBundleIdentifier", "com.merisandu.TolvinDesktopCLI");
    // The search path is worked out from the environment with the context already applied, and
    // falls back to that environment's own PATH when the resolver has no answer. The shell
    // settings come last, so they are applied on top of the final PATH.
    auto searchPath = m_configuration.shellPathResolver(environment);
    if (!searchPath)
        searchPath = environmentValue(environment, "PATH");
    environment.insert_or_assign("PATH", CoreAgentCLISupport::agentSearchPath(*claudePath, *tolvinPath, searchPath));
    environment = CoreAgentShell::applying(std::move(environment), *tolvinPath);

    // Asked with the environment and folder the turn itself will use, so the answer is about the
    // login this turn would get.
    const bool isLoggedIn = isClaudeLoggedIn(*claudePath, environment, request.projectURL, stop);
    // A stop during the check can look just like a missing login, so it is tested before the
    // answer is used; otherwise a cancelled turn could tell the user to log in.
    if (stop.stop_requested())
        return CoreAgentCLISupport::failedResult(std::string(cancelledMessage));
    // A login or a non-blank auth token is enough by itself; the fallback key is not even looked
    // up then.
    if (!isLoggedIn && !CoreClaudeAuthSupport::hasNonBlankValue(environment, anthropicAuthTokenEnvKey)) {
        const auto key = resolveFallbackAPIKey();
        if (!key)
            return CoreAgentCLISupport::failedResult("Claude is not logged in and no company API key is set for this session.");
        environment.insert_or_assign(std::string(anthropicAPIKeyEnvKey), *key);
    }

    // Braces evaluate their items from left to right, so the model is read from the environment
    // before the last item moves it away. Moving that item forward, or using a call with
    // parentheses, would lose this guarantee.
    const AgentRun agentRun { request, *claudePath, modelIdentifier(request, environment), reasoningEffort(request), std::move(environment) };

    // The same standardised path keys the registry and names the session folder on disk, so two
    // spellings of one folder, such as "/work/a" and "/work/./a", share a session.
    const auto projectKey = FileSystem::standardized(request.projectURL).native();
    const auto state = m_sessionRegistry->sessionState(request.chatId, projectKey);
    auto sessionID = state.sessionID;
    bool isSeeding = !state.hasSeededSystemPrompt;
    // The registry may not know of a session that already has a file, for example one written by
    // an earlier process. Such a session is resumed, since its history is already there.
    if (isSeeding && claudeSessionExistsOnDisk(sessionID, projectKey, m_configuration.homeDirectory)) {
        m_logger.info("claude_runner_session_exists_on_disk", { { "chat_id", request.chatId.uppercaseString() },
                                                                  { "session_id", sessionID.uppercaseString() } });
        isSeeding = false;
    }
    auto prompt = buildPrompt(request, isSeeding);
    m_logger.info("claude_runner_prompt_mode", { { "chat_id", request.chatId.uppercaseString() }, { "session_id", sessionID.uppercaseString() },
                                                   { "mode", isSeeding ? "seed" : "continuation" } });

    // A seeding run may have created the session even when it failed, so the next turn
    // resumes it.
    const auto recordIfSeeding = [&] {
        if (isSeeding)
            m_sessionRegistry->recordSeededSession(request.chatId, projectKey, sessionID);
    };
    const auto sendStatus = [&](std::string text) {
        if (request.streamEventHandler)
            request.streamEventHandler(CoreClaudeAgentStreamEvent::status(std::move(text)));
    };
    using Attempt = std::variant<CoreCodexCLIProcessResult, AgentResult>;
    // Captures by reference: changing prompt, sessionID or isSeeding between calls changes what
    // the next attempt runs. The variant holds the process result when the agent ran to its end,
    // and a finished AgentResult when the turn is already over.
    const auto attempt = [&]() -> Attempt {
        try {
            return runClaudeProcess(agentRun, prompt, sessionID, !isSeeding, stop);
        } catch (const CancellationError&) {
            recordIfSeeding();
            return CoreAgentCLISupport::failedResult(std::string(cancelledMessage));
        } catch (const std::exception& error) {
            recordIfSeeding();
            return CoreAgentCLISupport::failedResult(std::string("Failed to run Claude CLI: ") + error.what());
        }
    };

    auto outcome = attempt();
    if (const auto* failed = std::get_if<AgentResult>(&outcome))
        return *failed;
    auto result = std::get<CoreCodexCLIProcessResult>(std::move(outcome));

    // The attempt that just failed has already left the table of runs, so the termination below
    // can only reach other runs of this session. The retry keeps the same session id, prompt and
    // mode.
    if (hasSessionIDCollision(result)) {
        const auto id = sessionID.uppercaseString();
        m_logger.info("claude_runner_collision_killing_stale", { { "chat_id", request.chatId.uppercaseString() }, { "session_id", id } });
        sendStatus("Terminating previous session process…");
        terminateClaudeProcesses(sessionID);
        // Waits even when there was no run of our own to stop, which gives a holder outside this
        // process time to let go of the session.
        if (!sleepUnlessStopped(m_configuration.resumeRetryDelay, stop)) {
            recordIfSeeding();
            return CoreAgentCLISupport::failedResult(std::string(cancelledMessage));
        }
        outcome = attempt();
        if (const auto* failed = std::get_if<AgentResult>(&outcome))
            return *failed;
        result = std::get<CoreCodexCLIProcessResult>(std::move(outcome));
        // A second collision ends the turn; there is no further retry and no switch to a new
        // session id.
        if (hasSessionIDCollision(result)) {
            m_logger.fault("claude_runner_collision_persists_after_kill", { { "chat_id", request.chatId.uppercaseString() }, { "session_id", id } });
            debugAssertion("Session collision persists after killing previous Claude process for session " + id
                + ". This is a bug — the process was not properly terminated.");
            return CoreAgentCLISupport::failedResult(
                "Claude session " + id + " is still locked after terminating the previous process. Please report this bug.");
        }
    }

    // Only a resume the agent refused falls back to a fresh session. A resumed run that
    // failed any other way (an API error, an idle limit) did resume: starting afresh would
    // repeat the turn's tool calls and leave the chat's history behind, so that failure is
    // the turn's answer and the session stays.
    if (!isSeeding && result.exitCode != 0 && !result.timedOut) {
        // Every failed resume is logged, also one that goes on to be the turn's answer; only the
        // next block decides about a fresh session.
        const auto id = sessionID.uppercaseString();
        m_logger.error("claude_runner_resume_failed", { { "chat_id", request.chatId.uppercaseString() }, { "session_id", id },
                                                          { "exit_code", result.exitCode } });
    }
    if (!isSeeding && result.exitCode != 0 && !result.timedOut && isRefusedResume(result)) {
        const auto id = sessionID.uppercaseString();
        debugAssertion("Claude --resume failed unexpectedly for session " + id + " with exit code " + std::to_string(result.exitCode)
            + ". Falling back to fresh session.");
        // The new session has no history, so the id, the mode and the full seed prompt must all
        // change before attempt() is called again. Changing the id alone would try to resume a
        // session that does not exist.
        sessionID = m_sessionRegistry->freshSessionID(request.chatId, projectKey, sessionID);
        isSeeding = true;
        prompt = buildPrompt(request, true);
        sendStatus("Could not resume previous session. Starting fresh…");
        outcome = attempt();
        if (const auto* failed = std::get_if<AgentResult>(&outcome))
            return *failed;
        result = std::get<CoreCodexCLIProcessResult>(std::move(outcome));
    }

    // Reads isSeeding as it stands now, so a turn that began as a resume and fell back is recorded
    // under its fresh id, while a plain resume records nothing.
    recordIfSeeding();
    return mapResult(result);
}

EnvironmentMap CoreClaudeAgentRunner::configuredClaudeEnvironment(EnvironmentMap environment) const
{
    return CoreClaudeAuthSupport::configuredClaudeEnvironment(std::move(environment), m_configuration.configEnvironmentProvider());
}

std::optional<std::string> CoreClaudeAgentRunner::resolveFallbackAPIKey() const
{
    return CoreClaudeAuthSupport::resolveFallbackAPIKey(*m_configuration.fallbackKeyProvider, m_configuration.configEnvironmentProvider());
}

bool CoreClaudeAgentRunner::isClaudeLoggedIn(const std::string& claudePath, const EnvironmentMap& environment,
    const fs::path& workingDirectory, std::stop_token stop) const
{
    CoreCodexCLIProcessResult result;
    // A check that can't be carried out counts as not logged in, so the turn moves on to the token
    // or the fallback key instead of failing here.
    try {
        result = m_configuration.processRunner->run(claudePath, { "auth", "status", "--text" }, environment, workingDirectory, std::nullopt,
            loginCheckTimeoutSeconds, {}, {}, stop);
    } catch (const std::exception& error) {
        m_logger.error("claude_auth_status_check_failed", { { "error", error.what() } });
        return false;
    }
    return CoreClaudeAuthSupport::isLoggedIn(result.exitCode, CoreAgentCLISupport::outputLines(result));
}

CoreCodexCLIProcessResult CoreClaudeAgentRunner::runClaudeProcess(const AgentRun& run, const std::string& prompt, const Uuid& sessionID,
    bool resumeExistingSession, std::stop_token stop) const
{
    // "--resume" continues the session with this id, while "--session-id" creates one under it, so
    // the flag has to agree with the kind of prompt passed. The id is written in upper case here
    // and in the file name claudeSessionExistsOnDisk looks for; the two must stay alike.
    const std::vector<std::string> arguments { "-p", prompt, "--output-format", "stream-json", "--model", run.model, "--effort", run.effort,
        resumeExistingSession ? "--resume" : "--session-id", sessionID.uppercaseString(), "--verbose", "--include-partial-messages",
        "--dangerously-skip-permissions", "--add-dir", run.request.projectURL.native(), "--allowedTools", "WebSearch,mcp__chrome-devtools__*" };

    // The run stops when the caller asks, or when a later turn finds its session in use.
    std::stop_source stopper;
    // If the caller's stop was already requested, the callback fires right here and the process
    // runner receives a token that is already stopped.
    const std::stop_callback forwardStop(stop, [&stopper] { stopper.request_stop(); });
    // Declared after the stopper and the callback, so it is destroyed first: the run leaves the
    // table when the process runner has returned or thrown, and only then can a waiting turn
    // proceed.
    const auto registration = OwnAgentRuns::shared().add(sessionID, stopper);

    const auto& handler = run.request.streamEventHandler;
    CoreCodexCLIProcessRunning::LineHandler onStdout;
    CoreCodexCLIProcessRunning::LineHandler onStderr;
    // The line handlers refer to the handler inside the request, which outlives this blocking
    // call. Without one they stay empty, and the output is read only from the returned result.
    if (handler) {
        onStdout = [&handler](const std::string& line) { handler(CoreClaudeAgentStreamEvent::stdoutLine(line)); };
        onStderr = [&handler](const std::string& line) { handler(CoreClaudeAgentStreamEvent::stderrLine(line)); };
    }
    return m_configuration.processRunner->run(run.claudePath, arguments, run.environment, run.request.projectURL, std::nullopt,
        m_configuration.timeoutSeconds, onStdout, onStderr, stopper.get_token());
}

// Returns once the other runs of the session have ended or the time limit has passed. Passing the
// limit is only logged; the caller retries anyway and finds out from the agent whether the session
// is free.
void CoreClaudeAgentRunner::terminateClaudeProcesses(const Uuid& sessionID) const
{
    const auto session = sessionID.uppercaseString();
    auto& runs = OwnAgentRuns::shared();
    const auto stopped = runs.stopRuns(sessionID);
    if (stopped == 0) {
        m_logger.info("claude_runner_no_killable_processes", { { "session", session } });
        return;
    }
    m_logger.info("claude_runner_stopping_own_runs", { { "session", session }, { "count", stopped } });
    if (!runs.waitUntilEnded(sessionID, staleRunStopLimit))
        m_logger.error("claude_runner_stale_runs_still_running", { { "session", session } });
}

std::string CoreClaudeAgentRunner::prependPath(std::string_view directory, const std::optional<std::string>& path)
{
    return CoreAgentCLISupport::prependPath(directory, path);
}

std::string CoreClaudeAgentRunner::buildPrompt(const CoreClaudeAgentRunRequest& request, bool seedPrompt)
{
    return CoreAgentPrompt::forRequest(request, seedPrompt, CoreAgentInstructionText::text);
}

// Turns "/", spaces and dots into "-": "/work/My App.v2" becomes "-work-My-App-v2". Different
// paths can give the same name ("/a b" and "/a.b" are both "-a-b"), which does no harm here
// because the file looked for carries the session's UUID.
std::string CoreClaudeAgentRunner::sessionFolderName(const std::string& projectPath)
{
    std::string name = projectPath;
    std::replace_if(name.begin(), name.end(), [](char character) { return character == '/' || character == ' ' || character == '.'; }, '-');
    return name;
}

// Tries the folder named after the project first and then every project folder, so a session is
// still found when its folder is named by another rule. File system errors go to error codes and
// count as not found, so a missing projects folder just gives false.
bool CoreClaudeAgentRunner::claudeSessionExistsOnDisk(const Uuid& sessionID, const std::string& projectPath, const fs::path& homeDirectory)
{
    if (homeDirectory.empty())
        return false;
    const auto fileName = sessionID.uppercaseString() + ".jsonl";
    const auto projects = homeDirectory / ".claude/projects";
    std::error_code error;
    if (fs::exists(projects / sessionFolderName(projectPath) / fileName, error))
        return true;
    for (fs::directory_iterator entry(projects, error), end; !error && entry != end; entry.increment(error)) {
        // Separate from the loop's own error, so a folder that can't be looked into is skipped and
        // does not end the scan.
        std::error_code existsError;
        if (fs::exists(entry->path() / fileName, existsError))
            return true;
    }
    return false;
}

namespace {

// Everything a failed run printed, lower-cased, for looking up the agent's own refusals.
std::string loweredOutput(const CoreCodexCLIProcessResult& result)
{
    std::string text;
    // Lines are joined by a space, so a phrase broken across two lines is still found: "Session"
    // and "ID" on consecutive lines read "session id".
    for (const auto* lines : { &result.stderrLines, &result.stdoutLines }) {
        for (const auto& line : *lines) {
            if (!text.empty())
                text += ' ';
            text += line;
        }
    }
    return unicode::lowercased(text);
}

} // namespace

bool CoreClaudeAgentRunner::hasSessionIDCollision(const CoreCodexCLIProcessResult& result)
{
    if (result.exitCode == 0)
        return false;
    const auto lowered = loweredOutput(result);
    // Looks for two phrases because the id itself stands between them, as in "Session ID 1234 is
    // already in use". The text is lower-cased, so the phrases here must be too.
    return lowered.find("session id") != std::string::npos && lowered.find("already in use") != std::string::npos;
}

bool CoreClaudeAgentRunner::isRefusedResume(const CoreCodexCLIProcessResult& result)
{
    return result.exitCode != 0 && loweredOutput(result).find("no conversation found") != std::string::npos;
}

// The first usable source wins: the request's override, its profile, the two environment variables
// in turn, then the default. A blank value counts as absent, so an override of "  " with the
// profile sonnet46 gives "claude-sonnet-4-6".
std::string CoreClaudeAgentRunner::modelIdentifier(const CoreClaudeAgentRunRequest& request, const EnvironmentMap& environment)
{
    if (auto model = unicode::trimmedUnlessBlank(request.modelIdentifierOverride))
        return *model;
    // The namespace is spelled out because this member function has the same name and would hide
    // the free one.
    if (request.modelProfile)
        return std::string(tolvin::modelIdentifier(*request.modelProfile));
    for (const auto name : { anthropicModelEnvKey, claudeModelEnvKey }) {
        if (auto model = unicode::trimmedUnlessBlank(environmentValue(environment, name)))
            return *model;
    }
    return std::string(defaultClaudeModel);
}

std::string CoreClaudeAgentRunner::reasoningEffort(const CoreClaudeAgentRunRequest& request)
{
    return unicode::trimmedUnlessBlank(request.reasoningEffortOverride).value_or("low");
}

// Valid JSON that is not an object, such as a number or an array, is absent just like plain text,
// so callers can skip every line without fields.
std::optional<JsonObject> CoreClaudeAgentRunner::parseJSONObject(std::string_view line)
{
    const auto trimmed = CoreAgentCLISupport::trimmed(line);
    if (trimmed.empty())
        return std::nullopt;
    try {
        auto value = AnyCodableValue::parse(trimmed);
        if (auto* object = value.objectValue())
            return std::move(*object);
    } catch (const std::exception&) {
        // Not JSON: a plain line of the agent's output.
    }
    return std::nullopt;
}

// A blank text is absent and not empty, so it can't replace an earlier answer in mapResult.
std::optional<std::string> CoreClaudeAgentRunner::extractResultText(const JsonObject& object)
{
    const auto* result = object.find("result");
    if (!result)
        return std::nullopt;
    if (const auto* text = result->stringValue()) {
        auto trimmed = CoreAgentCLISupport::trimmed(*text);
        return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
    }
    if (const auto* nested = result->objectValue())
        return extractContentText(*nested);
    return std::nullopt;
}

// Tries a string "content", then the nested "message", then an array of content blocks. A line
// such as {"message":{"content":[{"text":"Hi"}]}} has no content of its own, so the call repeats
// on the message and finds "Hi" in its block.
std::optional<std::string> CoreClaudeAgentRunner::extractContentText(const JsonObject& object)
{
    const auto* content = object.find("content");
    if (content && content->stringValue()) {
        auto trimmed = CoreAgentCLISupport::trimmed(*content->stringValue());
        return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
    }
    if (const auto* message = object.find("message"); message && message->objectValue()) {
        if (auto text = extractContentText(*message->objectValue()))
            return text;
    }
    const auto* blocks = content ? content->arrayValue() : nullptr;
    if (!blocks)
        return std::nullopt;
    std::string joined;
    for (const auto& block : *blocks) {
        const auto* fields = block.objectValue();
        if (!fields)
            continue;
        // A block's "text" is preferred, with a string "content" as the second choice. Blocks with
        // neither are passed over, and so are blank ones, so the texts " a ", "" and "b" give "a"
        // and "b" on two lines.
        const auto* piece = fields->find("text");
        if (!piece || !piece->stringValue())
            piece = fields->find("content");
        if (!piece || !piece->stringValue())
            continue;
        const auto text = CoreAgentCLISupport::trimmed(*piece->stringValue());
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += '\n';
        joined += text;
    }
    return joined.empty() ? std::nullopt : std::optional(std::move(joined));
}

// Checks in order of precedence: a timeout, then an error the agent flagged, then a failing exit
// status without any text, and last the text itself. A flagged error therefore fails the turn even
// with exit status 0, while a non-zero status with text still yields that text.
AgentResult CoreClaudeAgentRunner::mapResult(const CoreCodexCLIProcessResult& result)
{
    const auto failed = CoreAgentCLISupport::failedResult;
    if (result.timedOut)
        return failed("Claude run timed out.");

    std::optional<std::string> errorText;
    std::optional<std::string> latestText;
    for (const auto& line : result.stdoutLines) {
        const auto object = parseJSONObject(line);
        if (!object)
            continue;
        if (const auto* isError = object->find("is_error"); isError && isError->boolValue() == true) {
            auto text = extractResultText(*object);
            if (!text)
                text = extractContentText(*object);
            errorText = text.value_or("Claude run failed.");
        }
        // Each later text replaces the one before, so the answer is the last text printed and not
        // the whole conversation.
        if (auto text = extractResultText(*object); text && !text->empty())
            latestText = std::move(text);
        else if (auto content = extractContentText(*object); content && !content->empty())
            latestText = std::move(content);
    }
    if (errorText)
        return failed(*errorText);
    if (result.exitCode != 0 && !latestText)
        return failed(CoreAgentCLISupport::firstMeaningfulOutputLine(result).value_or(
            "Claude CLI exited with status " + std::to_string(result.exitCode) + "."));

    // Guidance is looked for before the text is sanitised, since the visible text may no longer
    // show it.
    const auto finalText = CoreAgentCLISupport::trimmed(latestText.value_or(""));
    const bool hasGuidance = GuidanceTransportEnvelope::containsPayload(finalText);
    auto visible = GuidanceTransportEnvelope::sanitizeVisibleAssistantText(finalText);
    if (!visible.empty())
        return { .outcome = hasGuidance ? AgentOutcome::askUser : AgentOutcome::answer, .message = std::move(visible) };
    // A message that holds nothing but guidance is still a question to the user, so it passes with
    // an empty visible text. Without this case it would be reported as a missing response.
    if (hasGuidance)
        return { .outcome = AgentOutcome::askUser, .message = std::move(visible) };
    return failed("Claude run completed without a final response message.");
}

} // namespace tolvin
