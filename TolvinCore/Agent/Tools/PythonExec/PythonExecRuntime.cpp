/*
 * Puts the runtime manager behind the interface that `python_exec` works with. Each call is passed
 * straight on, with no state of its own except the pointer to the manager, which is looked up anew
 * for every call.
 */
#include "Agent/Tools/PythonExec/PythonExecRuntime.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

namespace tolvin {

namespace {

class ManagedRuntime final : public PythonExecRuntime {
public:
    // The manager is not owned: one that is passed in must outlive this object.
    explicit ManagedRuntime(PythonRuntimeManager* manager) : m_manager(manager) { }

    EnvironmentMap enrichedEnvironment(EnvironmentMap base, const std::filesystem::path& workingDirectory) override
    {
        return manager().enrichedEnvironment(std::move(base), workingDirectory);
    }

    PythonDependencyInstallResult installMissingModulesIfAllowed(const std::vector<std::string>& modules,
        const std::string& executable, const std::filesystem::path& workingDirectory, const EnvironmentMap& baseEnvironment,
        int64_t maxOutputChars, std::stop_token stop) override
    {
        return manager().installMissingModulesIfAllowed(modules, executable, workingDirectory, baseEnvironment, maxOutputChars, std::move(stop));
    }

    std::optional<std::string> managedInterpreter(double waitForReadySeconds, bool triggerPreparationIfNeeded) override
    {
        return manager().managedInterpreter(waitForReadySeconds, triggerPreparationIfNeeded);
    }

    PythonRuntimeStatus statusSnapshot() override { return manager().statusSnapshot(); }

private:
    // Null means the shared manager, which is asked for here and not in the constructor, so
    // creating the adapter does not touch it.
    PythonRuntimeManager& manager() { return m_manager ? *m_manager : PythonRuntimeManager::shared(); }

    PythonRuntimeManager* m_manager;
};

} // namespace

std::shared_ptr<PythonExecRuntime> PythonExecRuntime::managed(PythonRuntimeManager* manager)
{
    return std::make_shared<ManagedRuntime>(manager);
}

} // namespace tolvin
