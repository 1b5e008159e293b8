/*
 * Works out whether the agent and the `tolvin` tool can be used, by running a chain of probes and
 * reporting the first that fails. Callers enter through the cache, which is handed the full
 * evaluation to run when it needs a new answer. The evaluation finds or installs the agent, asks
 * its version and sign-in, settles the authentication mode, then finds the tool and runs its
 * self-check. The order matters, because later answers carry the paths and mode learned earlier.
 * Exceptions thrown by a probe run become answers instead of reaching the caller.
 */
#include "Claude/CoreClaudeCLIHealthChecker.hpp"

#include "Claude/CoreClaudeAuthSupport.hpp"
#include "Claude/CoreClaudeCLIExecutableResolver.hpp"
#include "Claude/CoreClaudeCLIInstaller.hpp"
#include "Claude/CoreClaudeFallbackKeyStore.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "Support/CorePropertyDefaults.hpp"

namespace tolvin {

namespace fs = std::filesystem;

// The cache is built from the member, since the parameter has already been moved from;
// `m_configuration` must therefore be declared before `m_cache` in the class.
CoreClaudeCLIHealthChecker::CoreClaudeCLIHealthChecker(Configuration configuration)
    : m_configuration(std::move(configuration))
    , m_logger(defaults::CoreClaudeCLIHealthChecker::logger.logger())
    , m_cache(m_configuration.ttlSeconds, m_configuration.now)
{
    auto& config = m_configuration;
    if (!config.configEnvironmentProvider)
        config.configEnvironmentProvider = [] { return LLMConfigFileLoader::mergedEnvironment(); };
    // The defaults below build on one another: the installer takes the process runner and the
    // resolver takes the installer, so each must be filled in before the next.
    if (!config.processRunner)
        config.processRunner = std::make_shared<CoreCodexCLIProcessRunner>();
    if (!config.fallbackKeyProvider)
        config.fallbackKeyProvider = std::make_shared<CoreClaudeFallbackKeyStore>();
    if (!config.installer)
        config.installer = std::make_shared<CoreClaudeCLIInstaller>(
            CoreClaudeCLIInstaller::Configuration { .processRunner = config.processRunner, .environmentProvider = config.environmentProvider });
    // The default resolver looks at the same installer that evaluate uses, so what one check
    // installs the next can find. A resolver passed in by the caller is not connected to the
    // installer here.
    if (!config.resolver)
        config.resolver = CoreClaudeCLIExecutableResolver::withInstaller(config.environmentProvider, config.installer);
}

CoreClaudeAgentAvailability CoreClaudeCLIHealthChecker::check(const std::optional<fs::path>& projectURL, bool force)
{
    // The callback holds `projectURL` by reference, so it must not be kept or run after this call
    // has returned.
    return m_cache.check(projectURL, force, [&] { return evaluate(projectURL); });
}

CoreClaudeAgentAvailability CoreClaudeCLIHealthChecker::evaluate(const std::optional<fs::path>& projectURL) const
{
    using Code = CoreClaudeAgentAvailabilityCode;
    // The time is read when the answer is built, so it marks the end of the probes, not their
    // start. The project and application paths come from the context passed in, which is why each
    // step passes the latest one it has.
    const auto answer = [&](Code code, std::string message, CoreClaudeAuthMode authMode, std::optional<std::string> claude,
                            std::optional<std::string> tolvin, const CoreClaudeRuntimeContext& context) {
        return CoreClaudeAgentAvailability(code, std::move(message), m_configuration.now(), authMode, std::move(claude), std::move(tolvin),
            context.projectPath, context.activeAppExecutablePath);
    };
    const auto unavailable = CoreClaudeAuthMode::unavailable;

    const auto environment = CoreClaudeAuthSupport::configuredClaudeEnvironment(
        CoreClaudeAuthSupport::withoutAPIKeys(m_configuration.environmentProvider()), m_configuration.configEnvironmentProvider());
    const auto firstContext = CoreClaudeRuntimeContext::detect(environment, projectURL, std::nullopt);

    // The installer is tried only when the resolver finds nothing, and the path it returns is used
    // directly, without a second search.
    auto claude = m_configuration.resolver->resolveClaudeExecutable();
    if (!claude)
        claude = m_configuration.installer->ensureInstalled();
    // An installer that does not install gives "missing"; one that does, yet returned no path,
    // gives "install failed".
    if (!claude && !m_configuration.installer->installsWhenMissing())
        return answer(Code::claudeMissing, "Claude CLI was not found.", unavailable, std::nullopt, std::nullopt, firstContext);
    if (!claude)
        return answer(Code::installFailed, "Claude CLI is missing and auto-install failed.", unavailable, std::nullopt, std::nullopt, firstContext);

    const auto probeContext = CoreClaudeRuntimeContext::detect(environment, projectURL, std::nullopt);
    // For "/opt/homebrew/bin/claude" this puts "/opt/homebrew/bin" first on the search path. Only
    // the agent's probes use this environment; the tool's probe below starts again from the plain
    // one.
    const auto probeEnvironment = probeContext.applying(CoreAgentCLISupport::withExecutableFolderFirst(environment, *claude));
    auto& runner = *m_configuration.processRunner;

    CoreCodexCLIProcessResult version;
    // A probe can fail in two ways. An exception leaves no result, so it is logged and answered
    // with a fixed message; a non-zero exit leaves output, whose detail goes into the message.
    try {
        version = runner.run(*claude, { "--version" }, probeEnvironment, projectURL, std::nullopt, probeTimeoutSeconds, {}, {});
    } catch (const std::exception& error) {
        m_logger.error("claude_version_probe_failed", { { "error", error.what() } });
        return answer(Code::probeFailed, "Failed to run Claude version probe.", unavailable, claude, std::nullopt, probeContext);
    }
    if (version.exitCode != 0)
        return answer(Code::probeFailed, "Claude version probe failed: " + CoreAgentCLISupport::probeFailureDetail(version), unavailable, claude,
            std::nullopt, probeContext);

    CoreCodexCLIProcessResult signIn;
    try {
        signIn = runner.run(*claude, { "auth", "status", "--text" }, probeEnvironment, projectURL, std::nullopt, probeTimeoutSeconds, {}, {});
    } catch (const std::exception& error) {
        m_logger.error("claude_auth_status_probe_failed", { { "error", error.what() } });
        return answer(Code::probeFailed, "Failed to run Claude auth status probe.", unavailable, claude, std::nullopt, probeContext);
    }
    // Unlike the version probe, a non-zero exit is no probe failure here: it may only mean that
    // nobody is signed in, so the output lines are read as well.
    const bool isSignedIn = CoreClaudeAuthSupport::isLoggedIn(signIn.exitCode, CoreAgentCLISupport::outputLines(signIn));

    const bool hasAuthToken = CoreClaudeAuthSupport::hasNonBlankValue(probeEnvironment, "ANTHROPIC_AUTH_TOKEN");
    // Runs even when the agent is signed in, so a key found only in the configuration is stored in
    // the provider either way.
    const bool hasFallbackKey = CoreClaudeAuthSupport::resolveFallbackAPIKey(*m_configuration.fallbackKeyProvider,
                                    m_configuration.configEnvironmentProvider())
                                    .has_value();
    // A sign-in wins over any key or token. Without one, a key or a token alone is enough: signed
    // out with only "ANTHROPIC_AUTH_TOKEN" set gives `companyKey`, and signed out with neither
    // ends the check here.
    CoreClaudeAuthMode authMode = CoreClaudeAuthMode::personalAuth;
    if (!isSignedIn) {
        if (!hasFallbackKey && !hasAuthToken)
            return answer(Code::companyKeyMissing, "Claude is not logged in and no company API key is set for this session.", unavailable,
                claude, std::nullopt, probeContext);
        authMode = CoreClaudeAuthMode::companyKey;
    }

    // From here on the authentication mode is settled, so even a failed answer reports how the
    // agent would sign in.
    const auto tolvin = m_configuration.resolver->resolveTolvinExecutable();
    if (!tolvin)
        return answer(Code::tolvinMissing, "Tolvin CLI was not found.", authMode, claude, std::nullopt, probeContext);

    // Detected again because the tool's path is now known; the earlier contexts were made without
    // it.
    const auto doctorContext = CoreClaudeRuntimeContext::detect(environment, projectURL, tolvin);
    CoreCodexCLIProcessResult doctor;
    try {
        doctor = runner.run(*tolvin, { "doctor" }, doctorContext.applying(environment), projectURL, std::nullopt, probeTimeoutSeconds, {}, {});
    } catch (const std::exception&) {
        return answer(Code::probeFailed, "Failed to run `tolvin doctor`.", authMode, claude, tolvin, doctorContext);
    }
    if (doctor.exitCode != 0)
        return answer(Code::probeFailed, "`tolvin doctor` failed: " + CoreAgentCLISupport::probeFailureDetail(doctor), authMode, claude, tolvin,
            doctorContext);
    // Reached only when both the version probe and the tool's self-check exited with 0 and some
    // form of authentication was found.
    return answer(Code::healthy, "Claude and Tolvin CLIs are ready.", authMode, claude, tolvin, doctorContext);
}

} // namespace tolvin
