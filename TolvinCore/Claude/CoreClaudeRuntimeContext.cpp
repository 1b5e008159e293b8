/*
 * Works out which project, application and tool paths an agent is told about, and writes them into
 * an environment. detect() takes each path from the first source that yields one, and applying()
 * writes the results under the variable names detect() reads, so a program started with that
 * environment can recover them. Paths are normalised by text along the way.
 */
#include "Claude/CoreClaudeRuntimeContext.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace fs = std::filesystem;

// Inside each initialiser the argument is the parameter, which hides the member of the same name.
CoreClaudeRuntimeContext::CoreClaudeRuntimeContext(const std::optional<std::string>& projectPath,
    const std::optional<std::string>& activeAppExecutablePath, const std::optional<std::string>& tolvinExecutablePath)
    : projectPath(normalizedPath(projectPath))
    , activeAppExecutablePath(normalizedPath(activeAppExecutablePath))
    , tolvinExecutablePath(normalizedPath(tolvinExecutablePath))
{
}

std::optional<std::string> CoreClaudeRuntimeContext::normalizedPath(const std::optional<std::string>& path)
{
    const auto trimmed = unicode::trimmedUnlessBlank(path);
    if (!trimmed)
        return std::nullopt;
    const auto absolute = CoreAgentCLISupport::standardizedAbsolute(*trimmed);
    if (!absolute)
        return std::nullopt;
    return absolute->native();
}

bool CoreClaudeRuntimeContext::namesTolvin(std::string_view path)
{
    // "/opt/Tolvin" matches; "/opt/tolvin-cli" does not, nor does "/opt/tolvin/", whose last
    // component is empty.
    return unicode::lowercased(fs::path(path).filename().native()) == "tolvin";
}

CoreClaudeRuntimeContext CoreClaudeRuntimeContext::detect(const EnvironmentMap& baseEnvironment,
    const std::optional<fs::path>& projectURL, const std::optional<std::string>& tolvinExecutablePath)
{
    std::optional<std::string> project;
    if (projectURL)
        project = normalizedPath(FileSystem::standardized(*projectURL).native());
    // Tested after normalising, so a blank variable counts as absent and the next source is still
    // tried.
    if (!project)
        project = normalizedPath(environmentValue(baseEnvironment, tolvinProjectPathEnvKey));
    if (!project)
        project = normalizedPath(environmentValue(baseEnvironment, activeProjectPathEnvKey));

    auto tool = normalizedPath(tolvinExecutablePath);
    if (!tool) {
        // Only the inherited path must pass the name test; a path given by the caller is taken
        // whatever its name.
        tool = normalizedPath(environmentValue(baseEnvironment, tolvinCLIPathOverrideEnvKey));
        if (tool && !namesTolvin(*tool))
            tool.reset();
    }

    auto activeApp = normalizedPath(environmentValue(baseEnvironment, activeAppExecutablePathEnvKey));
    // Comes after the name test, so a rejected override cannot return as the application.
    if (!activeApp)
        activeApp = tool;
    if (!activeApp) {
        // The running program's path is already absolute, with no "." or ".." steps.
        if (const auto self = Paths::runningExecutable(); self && namesTolvin(self->native()))
            activeApp = self->native();
    }
    return CoreClaudeRuntimeContext(project, activeApp, tool);
}

EnvironmentMap CoreClaudeRuntimeContext::applying(EnvironmentMap environment) const
{
    if (projectPath) {
        environment.insert_or_assign(std::string(tolvinProjectPathEnvKey), *projectPath);
        environment.insert_or_assign(std::string(activeProjectPathEnvKey), *projectPath);
    }
    if (activeAppExecutablePath)
        environment.insert_or_assign(std::string(activeAppExecutablePathEnvKey), *activeAppExecutablePath);
    if (tolvinExecutablePath)
        environment.insert_or_assign(std::string(tolvinCLIPathOverrideEnvKey), *tolvinExecutablePath);
    else if (const auto found = environment.find(tolvinCLIPathOverrideEnvKey); found != environment.end())
        environment.erase(found);
    return environment;
}

} // namespace tolvin
