// The three installs the application starts at launch and never waits for: the managed
// Python runtime's warm-up, the built-in agent skills for the outside coding agents, and
// the Chrome extension's native-messaging host. Each runs on a worker; their failures are
// logged and change nothing else.
#pragma once

#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstallReport.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Log.hpp"
#include "Skills/BundledSkillInstallReport.hpp"

#include <functional>

namespace tolvin::desktop {

// The work itself, replaceable in tests.
struct LaunchBackgroundJobs {
    // Starts the runtime's preparation when it is on; returns at once.
    std::function<void()> preparePythonRuntime;
    // Installs the managed skills for the current user; throws what the installer throws.
    std::function<BundledSkillInstallReport()> installBundledSkills;
    // Installs or repairs the host and its manifests; throws what the installer throws.
    std::function<ChromeNativeHostInstallReport()> repairChromeNativeHost;

    // The process's: the shared runtime manager, the skills shipped with the core library
    // into the user's home, and the host shipped among the resources.
    static LaunchBackgroundJobs standard();
};

struct LaunchBackgroundTasks {
    LaunchBackgroundTasks() = delete;

    // Posts the three jobs to `worker` in the order above and returns. The skills'
    // outcome is logged on `main`: "bundled_skill_install_complete source=… skills=…
    // changed=…" (info), "bundled_skill_install_skipped
    // reason=bundled_skills_unavailable" (debug) or "bundled_skill_install_failed
    // error=…" (error); the host's is logged on the worker by its installer.
    static void start(LaunchBackgroundJobs jobs, Executor& worker, Executor& main);

    // The application's launch log.
    static const Logger& logger();
};

} // namespace tolvin::desktop
