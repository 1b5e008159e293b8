// Finding a usable interpreter on disk and checking that it runs.
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Process.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

bool isWithin(const std::string& path, const std::vector<std::string>& roots)
{
    return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
        return path == root || path.starts_with(root.ends_with('/') ? root : root + '/');
    });
}

bool grantsExecution(const fs::path& path)
{
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error)
        return false;
    constexpr auto anyExecute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & anyExecute) != fs::perms::none;
}

std::optional<fs::path> resolvedIfPossible(const fs::path& path)
{
    try {
        return FileSystem::standardized(FileSystem::resolvingSymlinks(path));
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool isExistingDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// Up to 40 names of the folder in plain order, "," between them; "<unavailable>" when the
// folder cannot be listed.
std::string folderEntries(const fs::path& folder)
{
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator(); entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error)
        return "<unavailable>";
    std::sort(names.begin(), names.end());
    names.resize(std::min<size_t>(names.size(), 40));
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

// The kind of error and its number, for the health check's diagnostic.
std::string domainAndCode(const std::exception& error)
{
    if (const auto* runtimeError = dynamic_cast<const PythonRuntimeError*>(&error))
        return "TolvinCore.PythonRuntimeError (" + std::to_string(static_cast<int>(runtimeError->kind())) + ")";
    if (const auto* processError = dynamic_cast<const ProcessError*>(&error))
        return "TolvinCore.ProcessError (" + std::to_string(processError->code().value()) + ")";
    return "TolvinCore.Error (0)";
}

} // namespace

std::optional<std::string> PythonRuntimeManager::resolveExecutablePathIfPresent(const Path& candidateURL,
    const std::optional<Path>& confinedTo)
{
    const auto candidate = FileSystem::standardized(fs::absolute(candidateURL));
    std::vector<std::string> roots;
    if (confinedTo) {
        const auto folder = FileSystem::standardized(fs::absolute(*confinedTo));
        roots.push_back(folder.string());
        if (const auto resolvedFolder = resolvedIfPossible(folder))
            roots.push_back(resolvedFolder->string());
    }
    std::vector<fs::path> paths;
    if (const auto resolved = resolvedIfPossible(candidate); resolved && *resolved != candidate)
        paths.push_back(*resolved);
    paths.push_back(candidate);
    for (const auto& path : paths) {
        if (confinedTo && !isWithin(path.string(), roots))
            continue;
        std::error_code error;
        if (!fs::exists(path, error) || fs::is_directory(path, error))
            continue;
        if (isExecutableFile(path) || grantsExecution(path))
            return path.string();
    }
    return std::nullopt;
}

std::optional<std::string> PythonRuntimeManager::bundledInterpreterPathIfPresent(const PythonRuntimeArchiveDescriptor& descriptor) const
{
    if (!m_host.resourcesDirectory)
        return std::nullopt;
    const auto& resources = *m_host.resourcesDirectory;
    auto name = unicode::trimmingWhitespace(descriptor.url);
    name = name.size() >= 9 ? name.substr(9) : std::string();
    const size_t first = name.find_first_not_of('/');
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of('/') - first + 1);
    bool droppedEnding = false;
    for (const std::string_view ending : { ".tar.gz", ".tgz", ".zip" }) {
        if (name.ends_with(ending)) {
            name.resize(name.size() - ending.size());
            droppedEnding = true;
            break;
        }
    }
    if (!name.empty() || droppedEnding) {
        const auto root = resources / name;
        if (auto path = resolveExecutablePathIfPresent(PythonRuntimePaths::appending(root, descriptor.pythonPath), root))
            return path;
    }
    return resolveExecutablePathIfPresent(PythonRuntimePaths::appending(resources, descriptor.pythonPath), resources);
}

std::string PythonRuntimeManager::healthCheck(const std::string& executablePath, double timeoutSeconds, std::stop_token stop) const
{
    const auto executable = FileSystem::standardized(fs::absolute(executablePath));
    const auto binFolder = FileSystem::standardized(executable.parent_path());
    std::error_code error;
    if (!fs::exists(executable, error) || fs::is_directory(executable, error))
        throw PythonRuntimeError::healthcheckFailed("Interpreter missing before health check at " + executable.string());

    std::vector<fs::path> folders { binFolder, FileSystem::standardized(m_paths.baseURL) };
    try {
        folders.push_back(FileSystem::standardized(Paths::homeDirectory()));
    } catch (const Error&) {
    }
    const auto found = std::find_if(folders.begin(), folders.end(), isExistingDirectory);
    const auto workingFolder = found == folders.end() ? binFolder : *found;

    try {
        const auto execution = m_host.processRunner.run(executable, { "-c", "import platform;print(platform.python_version())" },
            workingFolder, m_host.environment(), timeoutSeconds, 2000, stop);
        if (execution.exitCode != 0)
            throw PythonRuntimeError::healthcheckFailed(execution.standardError.empty() ? execution.standardOutput : execution.standardError);
        auto version = unicode::trimmingWhitespace(execution.standardOutput);
        if (version.empty())
            throw PythonRuntimeError::healthcheckFailed("Empty version output");
        return version;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& failure) {
        const bool exists = fs::exists(executable, error);
        throw PythonRuntimeError::healthcheckFailed("Interpreter launch failed at " + executable.string()
            + " cwd=" + workingFolder.string() + " exists=" + (exists ? "true" : "false")
            + " bin_entries=" + folderEntries(binFolder) + ": " + domainAndCode(failure) + " " + failure.what());
    }
}

} // namespace tolvin
