// Project discovery: the environment variable, then the heartbeats a running desktop
// application writes. Quiet by design: any heartbeat that cannot be used is skipped.
#include "TolvinCLI/TolvinCLI.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinCLI/RuntimeHeartbeatRecord.hpp"

#include <chrono>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view projectPathVariable = "TOLVIN_PROJECT_PATH";
constexpr std::string_view registryFileName = "active-runtime.json";
// The largest gap allowed between a heartbeat's timestamp and now, in either direction.
constexpr auto freshness = std::chrono::seconds(5);

bool isBlank(const std::optional<std::string>& text)
{
    return !text || unicode::trimmingWhitespace(*text).empty();
}

bool itemExists(const fs::path& path)
{
    // The error_code overload makes a path that cannot be examined count as absent instead of
    // throwing.
    std::error_code error;
    return fs::exists(path, error);
}

bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

fs::path projectHeartbeatPath(const fs::path& projectFolder)
{
    return projectFolder / ".tolvin-control" / "runtime.json";
}

std::optional<RuntimeHeartbeatRecord> readHeartbeat(const fs::path& file)
{
    // A file may vanish or be half written between the existence test and this read, so any
    // failure just means there is no heartbeat.
    try {
        const auto bytes = FileSystem::readRegularFile(file);
        return RuntimeHeartbeatRecord::fromJSON(AnyCodableValue::parse(bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Calls `visit` for every folder below `root` (not `root` itself), depth first in listing
// order. Hidden entries are skipped with everything below them; symbolic links are not
// followed, so a link cannot lead the walk out of the root or round in a loop.
template<typename Visitor>
void forEachFolderBelow(const fs::path& root, Visitor&& visit)
{
    std::error_code error;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
    if (error)
        return;
    for (auto end = fs::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        if (error)
            return;
        const fs::path& path = walk->path();
        // The control folder starts with a dot and so is itself skipped; its heartbeat is found by
        // probing from the project folder that holds it.
        if (path.filename().string().starts_with(".")) {
            walk.disable_recursion_pending();
            continue;
        }
        std::error_code statusError;
        // symlink_status describes the link and not its target, so a link to a folder fails the
        // directory test below.
        const auto status = walk->symlink_status(statusError);
        if (statusError || !fs::is_directory(status)) {
            walk.disable_recursion_pending();
            continue;
        }
        visit(path);
    }
}

} // namespace

std::optional<DiscoveredProject> TolvinCLI::discoverCurrentProject(const std::optional<std::string>& forAppBundlePath) const
{
    const auto value = environmentValue(m_context.environment, projectPathVariable);
    // A variable with text in it wins outright: no heartbeat is read and the app filter is
    // ignored. The value is passed on untrimmed and unchecked; resolveAgentProjectURL tests that
    // the folder exists.
    if (isBlank(value))
        return discoverProjectFromRuntime(forAppBundlePath);
    return DiscoveredProject {
        .projectPath = *value,
        .source = "env",
        .runtimeConnected = m_runtimeBridge->isRuntimeAvailable(fs::path(*value)),
    };
}

fs::path TolvinCLI::resolveAgentProjectURL(const std::optional<std::string>& explicitPath, const std::optional<std::string>& appBundlePath) const
{
    std::string path;
    // An explicit path comes first and skips discovery altogether, so it works with no application
    // running. A blank one counts as not given.
    if (!isBlank(explicitPath)) {
        path = *explicitPath;
    } else {
        const auto discovered = discoverCurrentProject(appBundlePath);
        if (!discovered)
            throw TolvinCLIError::runtimeUnavailable();
        path = discovered->projectPath;
    }
    fs::path url = path;
    // Relative paths are joined to the context's folder, not the live working folder, so a caller
    // that supplies its own context controls the result.
    if (url.is_relative())
        url = m_context.currentDirectory / url;
    url = FileSystem::standardized(url);
    if (!isDirectory(url))
        throw TolvinCLIError::invalidArguments("agent commands require an existing project directory.");
    return url;
}

std::optional<std::string> TolvinCLI::resolveBundleIdentifier(const std::optional<std::string>& forAppBundlePath)
{
    if (isBlank(forAppBundlePath))
        return std::nullopt;
    const fs::path entry = unicode::trimmingWhitespace(*forAppBundlePath);
    std::error_code error;
    // Only an existing desktop entry yields an identifier: "/apps/org.example.Tool.desktop" gives
    // "org.example.Tool". For anything else the result is empty, which discovery takes as no
    // filter.
    if (entry.extension() != ".desktop" || !fs::is_regular_file(entry, error))
        return std::nullopt;
    auto identifier = entry.stem().string();
    if (identifier.empty())
        return std::nullopt;
    return identifier;
}

std::vector<fs::path> TolvinCLI::candidateRuntimeRegistryURLs() const
{
    std::vector<fs::path> urls;
    if (!m_context.applicationSupportDirectory)
        return urls;
    const fs::path file = *m_context.applicationSupportDirectory / registryFileName;
    if (itemExists(file))
        urls.push_back(FileSystem::standardized(file));
    return urls;
}

std::vector<fs::path> TolvinCLI::candidateProjectRoots() const
{
    std::vector<fs::path> roots;
    if (m_context.applicationSupportDirectory && itemExists(*m_context.applicationSupportDirectory))
        roots.push_back(*m_context.applicationSupportDirectory);
    if (!m_context.currentDirectory.empty() && itemExists(m_context.currentDirectory))
        roots.push_back(m_context.currentDirectory);
    return roots;
}

std::optional<DiscoveredProject> TolvinCLI::discoverProjectFromRuntime(const std::optional<std::string>& forAppBundlePath) const
{
    const auto wantedIdentifier = resolveBundleIdentifier(forAppBundlePath);
    const auto wanted = wantedIdentifier ? std::optional(unicode::lowercased(*wantedIdentifier)) : std::nullopt;
    // The clock is read once, so all heartbeats are measured against the same moment, however long
    // the walk takes.
    const Date now = m_context.now();
    std::optional<RuntimeDiscoveryCandidate> best;

    const auto accept = [&](const fs::path& file, std::string_view source) {
        auto heartbeat = readHeartbeat(file);
        if (!heartbeat)
            return;
        // The gap is taken without sign, so a slightly fast clock is tolerated. A timestamp 5
        // seconds ahead or behind is still accepted; one 5.4 seconds old is not.
        const auto age = heartbeat->timestamp > now ? heartbeat->timestamp - now : now - heartbeat->timestamp;
        if (age > freshness)
            return;
        // With a filter set, a heartbeat that names no application is dropped too. Both sides are
        // lowercased, so case does not matter.
        if (wanted && (!heartbeat->bundleIdentifier || unicode::lowercased(*heartbeat->bundleIdentifier) != *wanted))
            return;
        fs::path project = heartbeat->projectPath;
        if (project.is_relative())
            project = m_context.currentDirectory / project;
        project = FileSystem::standardized(project);
        // A fresh heartbeat can still name a folder that has been moved or deleted, so the folder
        // is checked before the candidate can compete.
        if (!isDirectory(project))
            return;
        // The bridge's answer is recorded for the caller but does not filter: a project whose
        // runtime is not available can still be chosen.
        RuntimeDiscoveryCandidate candidate {
            .url = project,
            .heartbeat = std::move(*heartbeat),
            .runtimeConnected = m_runtimeBridge->isRuntimeAvailable(project),
            .source = std::string(source),
        };
        if (!best || candidate.outranks(*best))
            best = std::move(candidate);
    };

    // The registry goes first because an exact tie keeps the earlier candidate. If the scan meets
    // the same heartbeat again, unchanged, the source stays "runtime_registry".
    for (const auto& file : candidateRuntimeRegistryURLs())
        accept(file, "runtime_registry");
    for (const auto& root : candidateProjectRoots()) {
        forEachFolderBelow(root, [&](const fs::path& folder) {
            const auto heartbeat = projectHeartbeatPath(folder);
            if (itemExists(heartbeat))
                accept(heartbeat, "runtime_scan");
        });
    }

    if (!best)
        return std::nullopt;
    return DiscoveredProject {
        .projectPath = best->url.string(),
        .source = best->source,
        .runtimeConnected = best->runtimeConnected,
        .heartbeatAt = best->heartbeat.timestamp,
        .isForeground = best->heartbeat.isForeground,
        .bundleIdentifier = best->heartbeat.bundleIdentifier,
        .processID = best->heartbeat.processID,
    };
}

} // namespace tolvin
