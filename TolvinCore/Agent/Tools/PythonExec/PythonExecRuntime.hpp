// What `python_exec` asks of the managed Python runtime: the children's environment, the
// interpreter, the runtime's status and installs of missing modules. In the programs this
// is the process's runtime manager; tests put their own runtime in its place.
#pragma once

#include "Agent/Tools/PythonRuntime/PythonDependencyInstallResult.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeStatus.hpp"
#include "Platform/Environment.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace tolvin {

class PythonRuntimeManager;

class PythonExecRuntime {
public:
    virtual ~PythonExecRuntime() = default;

    // `base` with the project's package folder on the module search path.
    virtual EnvironmentMap enrichedEnvironment(EnvironmentMap base, const std::filesystem::path& workingDirectory) = 0;
    // Never throws; decides itself whether installs are allowed.
    virtual PythonDependencyInstallResult installMissingModulesIfAllowed(const std::vector<std::string>& modules,
        const std::string& executable, const std::filesystem::path& workingDirectory, const EnvironmentMap& baseEnvironment,
        int64_t maxOutputChars, std::stop_token stop)
        = 0;
    // The interpreter's path, or absent when no ready runtime can be had within the wait.
    virtual std::optional<std::string> managedInterpreter(double waitForReadySeconds, bool triggerPreparationIfNeeded) = 0;
    virtual PythonRuntimeStatus statusSnapshot() = 0;

    // `manager` behind this interface; without one, PythonRuntimeManager::shared(), made
    // only when first asked for.
    static std::shared_ptr<PythonExecRuntime> managed(PythonRuntimeManager* manager = nullptr);

protected:
    PythonExecRuntime() = default;
};

} // namespace tolvin
