/*
 * Runs one Codex chat turn as a child process and maps its output to an AgentResult. run calls
 * runOnce and repeats it with fallback models when the agent reports the model as unavailable.
 * runOnce finds the executables, builds the environment, chooses model and effort, and then either
 * starts a new thread or resumes the one the session registry holds for the chat. Output lines go
 * to the event stream while the process runs; afterwards the thread id is recorded, and it is
 * forgotten again if the agent refused to resume it. The registry is the state that links one turn
 * to the next.
 */
#include "Codex/CoreCodexAgentRunner.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "AgentCLI/CoreAgentPrompt.hpp"
#include "AgentCLI/CoreAgentShell.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// A name usable as one segment of a configuration key ("mcp_servers.<name>.enabled").
bool isCodexConfigKeySegmentSafe(std::string_view name)
{
    // The dot is left out because it separates key segments: a server named "my.server" would be
    // read as the two segments "my" and "server".
    constexpr std::string_view allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    return !name.empty() && name.find_first_not_of(allowed) == std::string_view::npos;
}

std::string reasoningEffortOverride(const std::string& effort)
{
    // The quotes are part of the value, since Codex reads what follows the equals sign as TOML. An
    // effort of low gives model_reasoning_effort="low".
    return "model_reasoning_effort=\"" + effort + "\"";
}

// Whether a failed turn never reached the conversation: without a thread or a turn of
// its own, the agent refused the resume itself (an unknown or expired thread).
bool isRejectedResume(const CoreCodexCLIProcessResult& result, const CoreCodexJSONEventParser& parser)
{
    // Lines that do not parse as events are passed over, so a run that printed nothing at all also
    // counts as a rejected resume.
    return std::none_of(result.stdoutLines.begin(), result.stdoutLines.end(), [&](const std::string& line) {
        const auto event = parser.parseLine(line);
        return event && (event->as<CoreCodexJSONEvent::ThreadStarted>() || event->as<CoreCodexJSONEvent::TurnStarted>());
    });
}

} // namespace

const std::set<std::string, std::less<>>& CoreCodexAgentRunner::mcpAllowedServers()
{
    // Servers named here stay enabled when codexMCPDisableOverrides switches the others off.
    static const std::set<std::string, std::less<>> servers { "chrome-devtools" };
    return servers;
}

CoreCodexAgentRunner::CoreCodexAgentRunner(std::shared_ptr<const CoreCodexCLIResolving> resolver,
    std::shared_ptr<CoreCodexCLIProcessRunning> processRunner, CoreCodexJSONEventParser parser, EnvironmentProvider environmentProvider,
    double timeoutSeconds, InstructionTextProvider instructionText)
    : m_resolver(std::move(resolver))
    , m_processRunner(std::move(processRunner))
    , m_parser(parser)
    , m_environmentProvider(std::move(environmentProvider))
    , m_timeoutSeconds(timeoutSeconds)
    , m_instructionText(std::move(instructionText))
    , m_eventStream(parser)
{
}

// Tries at most three models: the requested one, the default and the ultimate fallback. Only a
// model-not-found failure leads to the next attempt; any other result, including another kind of
// failure, is returned as it is.
AgentResult CoreCodexAgentRunner::run(const CoreCodexAgentRunRequest& request, std::stop_token stop)
{
    // Worked out up front so that the fallbacks below can tell which model the first attempt used.
    // This holds only while effectiveModelIdentifier and requestedModelSelection check their
    // sources in the same order.
    const auto effectiveModel = effectiveModelIdentifier(request);
    auto first = runOnce(request, stop);
    if (!isModelNotFoundFailure(first))
        return first;
    const auto logUltimateFallback = [&] {
        m_logger.error("codex_runner_model_ultimate_fallback", { { "original", effectiveModel },
                                                                   { "fallback", ultimateFallbackCodexModel }, { "reason", "model_not_found" } });
    };
    if (effectiveModel != defaultCodexModel) {
        m_logger.error("codex_runner_model_fallback", { { "original", effectiveModel }, { "fallback", defaultCodexModel },
                                                          { "reason", "model_not_found" } });
        auto second = runOnce(requestOverridingModel(request, defaultCodexModel, defaultReasoningEffort), stop);
        // The comparisons prevent a repeat of a model that has already failed: if the request
        // asked for the ultimate fallback itself, the default is the last model left to try.
        if (!isModelNotFoundFailure(second) || effectiveModel == ultimateFallbackCodexModel || defaultCodexModel == ultimateFallbackCodexModel)
            return second;
        logUltimateFallback();
        // With no effort given, the last attempt takes it from the environment or the default, not
        // from the original request.
        return runOnce(requestOverridingModel(request, ultimateFallbackCodexModel, std::nullopt), stop);
    }
    // The request already used the default model, so when both constants name the same model
    // nothing is left to try.
    if (defaultCodexModel == ultimateFallbackCodexModel)
        return first;
    logUltimateFallback();
    return runOnce(requestOverridingModel(request, ultimateFallbackCodexModel, std::nullopt), stop);
}

// Makes one attempt with one model. Problems come back as failed results and not as exceptions
// where they are caught here: a missing executable ends the attempt before the session is read,
// and a failed launch ends it before anything is recorded.
AgentResult CoreCodexAgentRunner::runOnce(const CoreCodexAgentRunRequest& request, std::stop_token stop)
{
    m_logger.info("codex_runner_start", { { "chat_id", request.chatId.uppercaseString() }, { "run_id", request.runID.uppercaseString() },
                                            { "project", request.projectURL.native() }, { "allow_internet", true } });
    const auto codexPath = m_resolver->resolveCodexExecutable();
    if (!codexPath) {
        m_logger.error("codex_runner_missing_codex_executable");
        return CoreAgentCLISupport::failedResult("Codex CLI is not available.");
    }
    const auto tolvinPath = m_resolver->resolveTolvinExecutable();
    if (!tolvinPath) {
        m_logger.error("codex_runner_missing_tolvin_executable");
        return CoreAgentCLISupport::failedResult("Tolvin CLI is not available.");
    }

    // This one string goes into the environment, the "-C" argument and the session lookup. The
    // registry drops a chat's thread when the string differs from the stored one, so it has to be
    // formed the same way on every turn.
    const auto projectPath = FileSystem::standardized(request.projectURL).native();
    const auto environment = runEnvironment(*codexPath, *tolvinPath, projectPath);
    const auto model = requestedModelSelection(request, environment);
    const auto effort = requestedReasoningEffortSelection(request, environment);
    m_logger.info("codex_runner_model", { { "model", model.value }, { "model_source", model.source }, { "reasoning", effort.value },
                                            { "reasoning_source", effort.source } });
    // Listing the servers starts an extra Codex process, so it is done only when the overrides are
    // wanted.
    const auto mcpOverrides = shouldDisableExternalMCP(environment)
        ? codexMCPDisableOverrides(*codexPath, environment, request.projectURL, stop)
        : std::vector<std::string> {};

    const auto state = m_sessionRegistry.sessionState(request.chatId, projectPath);
    // Both parts are needed. A run that sent the seed prompt but reported no thread id leaves
    // nothing to resume, so the next turn starts a new thread and seeds it again.
    const bool isContinuation = state.hasSeededSystemPrompt && state.codexSessionID;
    std::vector<std::string> arguments;
    if (isContinuation) {
        arguments = codexResumeArguments(*state.codexSessionID, model.value, effort.value, mcpOverrides);
    } else {
        // Probed only for a new thread, because the resume arguments have no search flag.
        const bool supportsSearch = supportsSearchFlag(*codexPath, environment, request.projectURL, stop);
        arguments = codexExecArguments(model.value, effort.value, projectPath, mcpOverrides, supportsSearch);
        if (!supportsSearch)
            m_logger.info("codex_search_flag_unavailable; running_without_search");
    }
    // A resumed thread already contains the seed prompt from its first turn, so the second
    // argument asks for it only when a thread is being started.
    const auto prompt = CoreAgentPrompt::forRequest(request, !isContinuation, m_instructionText);
    m_logger.info("codex_runner_prompt_mode", { { "chat_id", request.chatId.uppercaseString() },
                                                  { "mode", isContinuation ? "continuation" : "seed" },
                                                  { "session_id", state.codexSessionID.value_or("nil") } });
    m_logger.info("codex_runner_command",
        { { "executable", *codexPath }, { "args", CoreAgentCLISupport::joined(arguments, " ") }, { "tolvin", *tolvinPath } });

    CoreCodexCLIProcessResult result;
    try {
        // The arguments end in "-", so Codex reads the prompt from standard input. The two
        // callbacks pass lines on as they arrive, while the complete output is also used below for
        // the thread id and the final result.
        result = m_processRunner->run(*codexPath, arguments, environment, request.projectURL, prompt, m_timeoutSeconds,
            [&](const std::string& line) { m_eventStream.handleStdoutLine(line, request); },
            [&](const std::string& line) { m_eventStream.handleStderrLine(line, request); }, stop);
    } catch (const CancellationError&) {
        // This handler has to stand before the general one, or a requested stop would be reported
        // as a launch failure. recordRun is skipped, so a thread started by the cancelled turn is
        // not remembered.
        m_logger.info("codex_runner_cancelled");
        return CoreAgentCLISupport::failedResult("Codex run cancelled.");
    } catch (const std::exception& error) {
        m_logger.error("codex_run_launch_failed", { { "error", error.what() } });
        return CoreAgentCLISupport::failedResult(std::string("Failed to run Codex CLI: ") + error.what());
    }

    // Done for failed runs too: if a turn fails after its thread was announced, the next turn can
    // resume that thread. It has to come before the check below, because recording afterwards
    // could bring back the conversation just forgotten.
    m_sessionRegistry.recordRun(request.chatId, projectPath, m_eventStream.extractThreadID(result.stdoutLines), !isContinuation);
    auto mapped = m_eventStream.mapResult(result);
    // Only a refusal of the thread itself may erase the conversation. A timeout says nothing about
    // the thread, and after a model-not-found failure run may try again with another model, which
    // can still use the same thread.
    if (isContinuation && mapped.outcome == AgentOutcome::failed && !result.timedOut && !isModelNotFoundFailure(mapped)
        && isRejectedResume(result, m_parser)) {
        // Keeping the refused thread would fail every later turn of the chat the same way.
        m_logger.error("codex_runner_resume_rejected", { { "chat_id", request.chatId.uppercaseString() },
                                                           { "session_id", *state.codexSessionID } });
        m_sessionRegistry.forgetConversation(request.chatId, projectPath);
    }
    return mapped;
}

// Goes through the same sources as requestedModelSelection: the request's identifier, its profile,
// the environment, the default. A blank identifier counts as absent, so "  " falls through to the
// profile.
std::string CoreCodexAgentRunner::effectiveModelIdentifier(const CoreCodexAgentRunRequest& request) const
{
    if (auto model = unicode::trimmedUnlessBlank(request.modelIdentifierOverride))
        return *model;
    if (request.modelProfile)
        return std::string(modelIdentifier(*request.modelProfile));
    if (auto model = unicode::trimmedUnlessBlank(environmentValue(m_environmentProvider(), codexModelEnvKey)))
        return *model;
    return std::string(defaultCodexModel);
}

// Returns the model together with a label of where it came from, which goes to the log. A request
// with the codexSpark profile and no identifier gives "gpt-5.5" and "request_profile:codex_spark".
CoreCodexAgentRunner::ModelSelection CoreCodexAgentRunner::requestedModelSelection(const CoreCodexAgentRunRequest& request,
    const EnvironmentMap& environment) const
{
    if (auto model = unicode::trimmedUnlessBlank(request.modelIdentifierOverride))
        return { *model, "request_identifier" };
    if (request.modelProfile)
        return { std::string(modelIdentifier(*request.modelProfile)), "request_profile:" + std::string(rawValue(*request.modelProfile)) };
    if (auto model = unicode::trimmedUnlessBlank(environmentValue(environment, codexModelEnvKey)))
        return { *model, "env_override" };
    return { std::string(defaultCodexModel), "default" };
}

// The effort is chosen separately from the model. A request with its own model identifier and the
// codexSpark profile runs that model with the profile's effort "low", unless the request also
// overrides the effort.
CoreCodexAgentRunner::ModelSelection CoreCodexAgentRunner::requestedReasoningEffortSelection(const CoreCodexAgentRunRequest& request,
    const EnvironmentMap& environment) const
{
    if (auto effort = unicode::trimmedUnlessBlank(request.reasoningEffortOverride))
        return { *effort, "request_override" };
    if (request.modelProfile)
        return { std::string(reasoningEffort(*request.modelProfile)), "request_profile:" + std::string(rawValue(*request.modelProfile)) };
    if (auto effort = unicode::trimmedUnlessBlank(environmentValue(environment, codexReasoningEffortEnvKey)))
        return { *effort, "env_override" };
    return { std::string(defaultReasoningEffort), "default" };
}

CoreCodexAgentRunRequest CoreCodexAgentRunner::requestOverridingModel(const CoreCodexAgentRunRequest& request, std::string_view model,
    std::optional<std::string_view> reasoning)
{
    auto copy = request;
    // The new identifier would win over the profile anyway, but a profile left in place would
    // still decide the effort when `reasoning` is absent.
    copy.modelProfile.reset();
    copy.modelIdentifierOverride = std::string(model);
    copy.reasoningEffortOverride = reasoning ? std::optional<std::string>(std::string(*reasoning)) : std::nullopt;
    return copy;
}

// Recognises the failure by phrases in the lower-cased message, so it depends on the wording
// mapResult passes on. A result that did not fail is never matched, even if its text contains one
// of the phrases.
bool CoreCodexAgentRunner::isModelNotFoundFailure(const AgentResult& result)
{
    if (result.outcome != AgentOutcome::failed)
        return false;
    const auto message = unicode::lowercased(result.message);
    return message.find("model_not_found") != std::string::npos || message.find("does not exist") != std::string::npos
        || message.find("does not have access to") != std::string::npos;
}

bool CoreCodexAgentRunner::shouldDisableExternalMCP(const EnvironmentMap& environment)
{
    // Disabling is the default: an unset variable reads as an empty string, which is not one of
    // the words below. " Off " is trimmed and lower-cased to "off" and keeps the servers on.
    const auto value = unicode::lowercased(CoreAgentCLISupport::trimmed(environmentValue(environment, codexDisableMCPEnvKey).value_or("")));
    return !(value == "0" || value == "false" || value == "no" || value == "off");
}

// Asks Codex for its configured servers and reads the names from the JSON. An absent value means
// the list could not be obtained, an empty one that it holds no usable name; the caller adds no
// overrides in either case, so a failed probe does not stop the turn.
std::optional<std::vector<std::string>> CoreCodexAgentRunner::fetchCodexMCPServerNames(const std::string& codexPath,
    const EnvironmentMap& environment, const fs::path& workingDirectory, std::stop_token stop) const
{
    CoreCodexCLIProcessResult result;
    try {
        result = m_processRunner->run(codexPath, { "mcp", "list", "--json" }, environment, workingDirectory, std::nullopt,
            probeTimeoutSeconds, {}, {}, stop);
    } catch (const std::exception& error) {
        m_logger.error("codex_runner_mcp_list_probe_failed", { { "error", error.what() } });
        return std::nullopt;
    }
    if (result.exitCode != 0) {
        const auto firstError = CoreAgentCLISupport::firstMeaningfulLine(result.stderrLines).value_or("");
        m_logger.error("codex_runner_mcp_list_failed", { { "exit_code", result.exitCode },
                                                           { "stderr", CoreCodexEventStream::truncated(firstError, CoreCodexEventStream::logTextLimit) } });
        return std::nullopt;
    }
    // The JSON may be spread over several lines, so it is put together again before parsing.
    const auto text = CoreAgentCLISupport::joined(result.stdoutLines, "\n");
    if (CoreAgentCLISupport::trimmed(text).empty())
        return std::nullopt;
    AnyCodableValue listing;
    try {
        listing = AnyCodableValue::parse(text);
    } catch (const std::exception& error) {
        m_logger.error("codex_runner_mcp_list_probe_failed", { { "error", error.what() } });
        return std::nullopt;
    }
    const auto* servers = listing.arrayValue();
    // One element that is not an object rejects the whole listing as an unknown format, whereas an
    // object without a text name is merely skipped below.
    if (!servers || !std::all_of(servers->begin(), servers->end(), [](const AnyCodableValue& server) { return server.isObject(); }))
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& server : *servers) {
        const auto* name = server["name"];
        if (!name || !name->stringValue())
            continue;
        auto trimmed = CoreAgentCLISupport::trimmed(*name->stringValue());
        // The check runs on the trimmed name, so "docs" and " docs" give one entry.
        if (!trimmed.empty() && std::find(names.begin(), names.end(), trimmed) == names.end())
            names.push_back(std::move(trimmed));
    }
    return names;
}

// Builds the values for "-c" that switch off each configured server not on the allowed list. For
// the names "zeta", "my.server", "chrome-devtools" and "alpha" it returns three values for alpha
// and three for zeta; chrome-devtools stays on, and my.server is logged because its name cannot be
// used in a key.
std::vector<std::string> CoreCodexAgentRunner::codexMCPDisableOverrides(const std::string& codexPath, const EnvironmentMap& environment,
    const fs::path& workingDirectory, std::stop_token stop) const
{
    auto names = fetchCodexMCPServerNames(codexPath, environment, workingDirectory, stop);
    if (!names || names->empty())
        return {};
    // Sorting makes the arguments independent of the order in which Codex lists the servers.
    std::sort(names->begin(), names->end());
    std::vector<std::string> overrides;
    std::vector<std::string> unsupported;
    for (const auto& name : *names) {
        if (mcpAllowedServers().contains(name))
            continue;
        if (!isCodexConfigKeySegmentSafe(name)) {
            unsupported.push_back(name);
            continue;
        }
        overrides.push_back("mcp_servers." + name + ".enabled=false");
        // Besides being disabled, the entry gets "true" as its command, the standard program that
        // does nothing and exits with 0.
        overrides.push_back("mcp_servers." + name + ".transport=\"stdio\"");
        overrides.push_back("mcp_servers." + name + ".command=\"true\"");
    }
    if (!unsupported.empty())
        m_logger.error("codex_runner_mcp_disable_skipped", { { "unsupported_names", CoreAgentCLISupport::joined(unsupported, ",") } });
    // The count is of override strings, three for each disabled server.
    if (!overrides.empty())
        m_logger.info("codex_runner_mcp_disable_applied", { { "count", overrides.size() }, { "names", CoreAgentCLISupport::joined(*names, ",") } });
    return overrides;
}

// Looks for the flag in the help text of "codex exec", since a command line with an unknown option
// would be refused. If the probe fails, the answer is no and the turn runs without search.
bool CoreCodexAgentRunner::supportsSearchFlag(const std::string& codexPath, const EnvironmentMap& environment,
    const fs::path& workingDirectory, std::stop_token stop) const
{
    CoreCodexCLIProcessResult result;
    try {
        result = m_processRunner->run(codexPath, { "exec", "--help" }, environment, workingDirectory, std::nullopt, probeTimeoutSeconds,
            {}, {}, stop);
    } catch (const std::exception& error) {
        m_logger.error("codex_search_help_probe_failed", { { "error", error.what() } });
        return false;
    }
    if (result.exitCode != 0)
        return false;
    const auto output = CoreAgentCLISupport::joined(CoreAgentCLISupport::outputLines(result), "\n");
    return unicode::lowercased(output).find("--search") != std::string::npos;
}

// Builds the command line for a new thread. Each "-c" must stand directly before its value, and
// the closing "-" takes the place of the prompt, which then comes from standard input.
std::vector<std::string> CoreCodexAgentRunner::codexExecArguments(const std::string& requestedModel,
    const std::string& requestedReasoningEffort, const std::string& projectPath, const std::vector<std::string>& mcpDisableOverrides,
    bool supportsSearch)
{
    std::vector<std::string> arguments { "exec", "--json", "--sandbox", std::string(defaultSandboxMode), "--skip-git-repo-check",
        "--model", requestedModel, "-c", reasoningEffortOverride(requestedReasoningEffort) };
    for (const auto& override : mcpDisableOverrides) {
        arguments.push_back("-c");
        arguments.push_back(override);
    }
    if (supportsSearch)
        arguments.push_back("--search");
    arguments.push_back("-C");
    arguments.push_back(projectPath);
    arguments.push_back("-");
    return arguments;
}

// Builds the command line for a further turn of a known thread. The two positional arguments come
// last and in this order, the session id and then "-" for the prompt. There is no "-C" here;
// runOnce starts the process in the project folder.
std::vector<std::string> CoreCodexAgentRunner::codexResumeArguments(const std::string& sessionID, const std::string& requestedModel,
    const std::string& requestedReasoningEffort, const std::vector<std::string>& mcpDisableOverrides)
{
    std::vector<std::string> arguments { "exec", "resume", "--json", "--skip-git-repo-check", "--dangerously-bypass-approvals-and-sandbox",
        "--model", requestedModel, "-c", reasoningEffortOverride(requestedReasoningEffort) };
    for (const auto& override : mcpDisableOverrides) {
        arguments.push_back("-c");
        arguments.push_back(override);
    }
    arguments.push_back(sessionID);
    arguments.push_back("-");
    return arguments;
}

EnvironmentMap CoreCodexAgentRunner::runEnvironment(const std::string& codexPath, const std::string& tolvinPath,
    const std::string& projectPath) const
{
    auto environment = m_environmentProvider();
    // Read before PATH is replaced further down, so that the user's own folders can go into the
    // new search path.
    const auto previousPath = environmentValue(environment, "PATH");
    // Limits the log output of Codex, a Rust program, to errors.
    environment["RUST_LOG"] = "error";
    environment[std::string(tolvinProjectPathEnvKey)] = projectPath;
    environment[std::string(tolvinActiveProjectPathEnvKey)] = projectPath;
    environment[std::string(tolvinCLIPathOverrideEnvKey)] = tolvinPath;
    environment["__CFBundleIdentifier"] = "com.merisandu.TolvinDesktopCLI";
    // The running program is the application agents call back into.
    if (const auto executable = Paths::runningExecutable())
        environment[std::string(tolvinActiveAppExecutablePathEnvKey)] = executable->native();
    // Linux programs have no bundle folder, so TOLVIN_DESKTOP_APP_PATH is left out.
    environment["PATH"] = CoreAgentCLISupport::agentSearchPath(codexPath, tolvinPath, previousPath);
    // The agent runs its commands in login shells, whose profile sets PATH afresh.
    return CoreAgentShell::applying(std::move(environment), tolvinPath);
}

CoreCodexAgentRunner::SessionState CoreCodexAgentRunner::SessionRegistry::sessionState(const Uuid& chatID, const std::string& projectPath)
{
    std::lock_guard lock(m_lock);
    // An unknown chat gets an empty state here, whose project path then differs from the given one
    // and is filled in by the next step. The same step drops the thread of a chat that has moved
    // to another folder.
    auto& state = m_sessionStateByChatID[chatID];
    if (state.projectPath != projectPath)
        state = SessionState { .projectPath = projectPath };
    // The caller gets a copy, so a change made by recordRun does not alter the state a running
    // turn started with.
    return state;
}

void CoreCodexAgentRunner::SessionRegistry::recordRun(const Uuid& chatID, const std::string& projectPath,
    const std::optional<std::string>& resolvedThreadID, bool seededPrompt)
{
    std::lock_guard lock(m_lock);
    auto& state = m_sessionStateByChatID[chatID];
    // The path is compared again because the stored state may have changed while the process ran
    // without the lock held; a thread id from another folder must not be kept under this one.
    if (state.projectPath != projectPath)
        state = SessionState { .projectPath = projectPath };
    // A missing or blank id leaves the stored one in place, so a resumed run that reports no
    // thread keeps its conversation.
    if (auto threadID = unicode::trimmedUnlessBlank(resolvedThreadID))
        state.codexSessionID = std::move(threadID);
    // Once set, the flag stays set: a continuation passes false here and must not cause the prompt
    // to be seeded again.
    state.hasSeededSystemPrompt = state.hasSeededSystemPrompt || seededPrompt;
}

void CoreCodexAgentRunner::SessionRegistry::forgetConversation(const Uuid& chatID, const std::string& projectPath)
{
    std::lock_guard lock(m_lock);
    // The new state has no thread id and is unseeded, so the chat's next turn starts a new thread
    // with the full prompt. The turn that was refused still returns its failure.
    m_sessionStateByChatID[chatID] = SessionState { .projectPath = projectPath };
}

} // namespace tolvin
