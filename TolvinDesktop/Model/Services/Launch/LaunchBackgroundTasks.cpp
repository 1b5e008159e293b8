/*
 * Queues three independent launch jobs on a worker and logs how they went. The jobs arrive as
 * replaceable functions, and an empty one is skipped. Each job deals with its own exceptions, so
 * one failure does not keep the next from running. The skills' outcome is first turned into a
 * value on the worker and then logged on the main executor, while the other two log from the
 * worker.
 */
#include "Model/Services/Launch/LaunchBackgroundTasks.hpp"

#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstaller.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"
#include "Skills/BundledSkillInstaller.hpp"
#include "Skills/BundledSkillInstallerError.hpp"

#include <algorithm>
#include <variant>

namespace tolvin::desktop {

namespace {

// What the skills' install came to, carried to the main executor for logging.
struct SkillsSkipped { };
// Holds the message as a copy, because the exception is gone by the time the outcome is logged on
// the other executor.
struct SkillsFailed {
    std::string description;
};
using SkillsOutcome = std::variant<BundledSkillInstallReport, SkillsSkipped, SkillsFailed>;

// Turns each way the install can end into a value that can cross executors.
SkillsOutcome installSkills(const std::function<BundledSkillInstallReport()>& install)
{
    try {
        return install();
    } catch (const BundledSkillInstallerError& error) {
        // Having no bundled skills is an expected case and is logged only at debug level; other
        // kinds of installer error count as failures.
        if (error.kind() == BundledSkillInstallerError::Kind::bundledSkillsUnavailable)
            return SkillsSkipped {};
        return SkillsFailed { error.what() };
    } catch (const std::exception& error) {
        return SkillsFailed { error.what() };
    }
}

void logSkills(const SkillsOutcome& outcome)
{
    const Logger& log = LaunchBackgroundTasks::logger();
    if (const auto* report = std::get_if<BundledSkillInstallReport>(&outcome)) {
        // Counts skills, not actions: a skill changed for both agents adds 1, and one unchanged
        // for both adds 0.
        const auto changed = std::count_if(report->results.begin(), report->results.end(), [](const BundledSkillInstallResult& result) {
            return result.claudeAction != BundledSkillInstallAction::unchanged || result.codexAction != BundledSkillInstallAction::unchanged;
        });
        log.info("bundled_skill_install_complete",
            { { "source", report->sourceRootPath }, { "skills", static_cast<long>(report->results.size()) }, { "changed", static_cast<long>(changed) } });
    } else if (std::holds_alternative<SkillsSkipped>(outcome)) {
        log.debug("bundled_skill_install_skipped", { { "reason", "bundled_skills_unavailable" } });
    } else {
        log.error("bundled_skill_install_failed", { { "error", std::get<SkillsFailed>(outcome).description } });
    }
}

} // namespace

LaunchBackgroundJobs LaunchBackgroundJobs::standard()
{
    return {
        .preparePythonRuntime = [] { PythonRuntimeManager::shared().bootstrapOnLaunch(); },
        .installBundledSkills =
            [] {
                // The installer is given a vector, so the fixed list of names is copied into one.
                const std::vector<std::string> names(BundledSkillInstaller::managedSkillNames.begin(), BundledSkillInstaller::managedSkillNames.end());
                return BundledSkillInstaller().installManagedSkills(names);
            },
        .repairChromeNativeHost = [] { return ChromeNativeHostInstaller().repairInstallationIfNeeded(); },
    };
}

void LaunchBackgroundTasks::start(LaunchBackgroundJobs jobs, Executor& worker, Executor& main)
{
    worker.post([prepare = std::move(jobs.preparePythonRuntime)] {
        try {
            // Calling an empty std::function throws std::bad_function_call, which would be logged
            // as a failed bootstrap; the check prevents that.
            if (prepare)
                prepare();
        } catch (const std::exception& error) {
            logger().error("python_runtime_bootstrap_failed", { { "error", error.what() } });
        }
    });
    // The main executor is captured by reference and must still exist when this job runs.
    worker.post([install = std::move(jobs.installBundledSkills), &main] {
        if (!install)
            return;
        // The capture is evaluated while the closure is built, so the install runs here on the
        // worker. Only the logging of its finished outcome runs on the main executor.
        main.post([outcome = installSkills(install)] { logSkills(outcome); });
    });
    worker.post([repair = std::move(jobs.repairChromeNativeHost)] {
        if (!repair)
            return;
        try {
            ChromeNativeHostInstaller::log(repair());
        } catch (const std::exception& error) {
            ChromeNativeHostInstaller::logFailure(error);
        }
    });
}

const Logger& LaunchBackgroundTasks::logger()
{
    static const Logger log { "com.merisandu.TolvinDesktop", "startup" };
    return log;
}

} // namespace tolvin::desktop
