/*
 * Writes the running program's location into an environment map: current() feeds a process
 * snapshot and the executable's path to applying(), which changes its own copy and returns it.
 */
#include "Model/Services/ClaudeAgent/DesktopAgentEnvironment.hpp"

#include "Claude/CoreClaudeRuntimeContext.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"

namespace tolvin::desktop {

EnvironmentMap DesktopAgentEnvironment::current()
{
    return applying(ProcessEnvironment::snapshot(), Paths::runningExecutable());
}

EnvironmentMap DesktopAgentEnvironment::applying(EnvironmentMap environment, const std::optional<std::filesystem::path>& executable)
{
    if (!executable || executable->empty())
        return environment;
    const auto path = FileSystem::standardized(*executable);
    // The parent is empty when the path is a bare file name, and then an inherited folder value
    // stays. For /opt/x/tolvin the folder written is /opt/x.
    if (const auto folder = path.parent_path(); !folder.empty())
        environment.insert_or_assign(std::string(CoreClaudeRuntimeContext::desktopAppPathEnvKey), folder.native());
    environment.insert_or_assign(std::string(CoreClaudeRuntimeContext::activeAppExecutablePathEnvKey), path.native());
    if (CoreClaudeRuntimeContext::namesTolvin(path.native()))
        environment.insert_or_assign(std::string(CoreClaudeRuntimeContext::tolvinCLIPathOverrideEnvKey), path.native());
    return environment;
}

} // namespace tolvin::desktop
