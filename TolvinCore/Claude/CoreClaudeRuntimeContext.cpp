#include "Claude/CoreClaudeRuntimeContext.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> runningExecutablePath()
{
    std::error_code error;
    const auto executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return std::nullopt;
    return FileSystem::standardized(executable).native();
}

} // namespace

CoreClaudeRuntimeContext::CoreClaudeRuntimeContext(const std::optional<std::string>& projectPath,
    const std::optional<std::string>& activeAppExecutablePath, const std::optional<std::string>& tolvinExecutablePath)
    : projectPath(normalizedPath(projectPath))
    , activeAppExecutablePath(normalizedPath(activeAppExecutablePath))
    , tolvinExecutablePath(normalizedPath(tolvinExecutablePath))
{
}

std::optional<std::string> CoreClaudeRuntimeContext::normalizedPath(const std::optional<std::string>& path)
{
    if (!path)
        return std::nullopt;
    const auto trimmed = CoreAgentCLISupport::trimmed(*path);
    if (trimmed.empty())
        return std::nullopt;
    fs::path absolute(trimmed);
    if (absolute.is_relative()) {
        std::error_code error;
        const auto workingDirectory = fs::current_path(error);
        if (error)
            return std::nullopt;
        absolute = workingDirectory / absolute;
    }
    return FileSystem::standardized(absolute).native();
}

bool CoreClaudeRuntimeContext::namesTolvin(std::string_view path)
{
    return unicode::lowercased(fs::path(path).filename().native()) == "tolvin";
}

CoreClaudeRuntimeContext CoreClaudeRuntimeContext::detect(const EnvironmentMap& baseEnvironment,
    const std::optional<fs::path>& projectURL, const std::optional<std::string>& tolvinExecutablePath)
{
    std::optional<std::string> project;
    if (projectURL)
        project = normalizedPath(FileSystem::standardized(*projectURL).native());
    if (!project)
        project = normalizedPath(environmentValue(baseEnvironment, tolvinProjectPathEnvKey));
    if (!project)
        project = normalizedPath(environmentValue(baseEnvironment, activeProjectPathEnvKey));

    auto tool = normalizedPath(tolvinExecutablePath);
    if (!tool) {
        tool = normalizedPath(environmentValue(baseEnvironment, tolvinCLIPathOverrideEnvKey));
        if (tool && !namesTolvin(*tool))
            tool.reset();
    }

    auto activeApp = normalizedPath(environmentValue(baseEnvironment, activeAppExecutablePathEnvKey));
    if (!activeApp)
        activeApp = tool;
    if (!activeApp) {
        if (auto self = runningExecutablePath(); self && namesTolvin(*self))
            activeApp = std::move(self);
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
