/*
 * Finds the project folder a command should work on. A non-blank environment variable wins
 * outright; otherwise the registry file and then the folders below the candidate roots are
 * searched for heartbeats, which pass through one shared filter, and the best survivor becomes the
 * result. Resolving a folder for agent commands sits on top of this: it prefers an explicit path
 * and insists, whatever the source, that the folder exists. Nothing found is kept between calls,
 * so a later call can give a different answer.
 */
#include "TolvinCLI/ProjectDiscovery.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/FolderWalk.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinCLI/TolvinCLIError.hpp"

namespace tolvin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view projectPathVariable = "TOLVIN_PROJECT_PATH";
constexpr std::string_view registryFileName = "active-runtime.json";

bool isBlank(const std::optional<std::string>& text)
{
    return !text || unicode::trimmingWhitespace(*text).empty();
}

bool itemExists(const fs::path& path)
{
    // The error_code form keeps a path that cannot be examined from throwing; it counts as
    // missing, so discovery can pass over it.
    std::error_code error;
    return fs::exists(path, error);
}

bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

} // namespace

bool RuntimeDiscoveryCandidate::outranks(const RuntimeDiscoveryCandidate& best) const
{
    // A foreground heartbeat from 10:00 beats a background one from 10:05; when both flags are
    // equal, 10:05 beats 10:00.
    if (heartbeat.isForeground != best.heartbeat.isForeground)
        return heartbeat.isForeground;
    return heartbeat.timestamp > best.heartbeat.timestamp;
}

ProjectDiscovery::ProjectDiscovery(const TolvinCLIContext& context, std::shared_ptr<const RuntimeControlBridge> runtimeBridge)
    : m_context(context)
    , m_runtimeBridge(std::move(runtimeBridge))
{
}

std::optional<DiscoveredProject> ProjectDiscovery::discoverCurrentProject(const std::optional<std::string>& forAppBundlePath) const
{
    const auto value = environmentValue(m_context.environment, projectPathVariable);
    if (isBlank(value))
        return discoverProjectFromRuntime(forAppBundlePath);
    // The value is passed on untrimmed and without a folder check, so a caller that needs an
    // existing folder must test it, as resolveAgentProjectURL does.
    return DiscoveredProject {
        .projectPath = *value,
        .source = "env",
        .runtimeConnected = m_runtimeBridge->isRuntimeAvailable(fs::path(*value)),
    };
}

fs::path ProjectDiscovery::resolveAgentProjectURL(const std::optional<std::string>& explicitPath, const std::optional<std::string>& appBundlePath) const
{
    std::string path;
    if (!isBlank(explicitPath)) {
        path = *explicitPath;
    } else {
        const auto discovered = discoverCurrentProject(appBundlePath);
        if (!discovered)
            throw TolvinCLIError::runtimeUnavailable();
        path = discovered->projectPath;
    }
    fs::path url = path;
    // A relative path is joined to the context's current directory before it is standardized, so
    // "demo" under "/work" becomes "/work/demo", and the folder check sees the final path.
    if (url.is_relative())
        url = m_context.currentDirectory / url;
    url = FileSystem::standardized(url);
    if (!isDirectory(url))
        throw TolvinCLIError::invalidArguments("agent commands require an existing project directory.");
    return url;
}

std::optional<std::string> ProjectDiscovery::resolveBundleIdentifier(const std::optional<std::string>& forAppBundlePath)
{
    if (isBlank(forAppBundlePath))
        return std::nullopt;
    const fs::path entry = unicode::trimmingWhitespace(*forAppBundlePath);
    std::error_code error;
    if (entry.extension() != ".desktop" || !fs::is_regular_file(entry, error))
        return std::nullopt;
    // The stem drops only the last extension: "org.example.App.desktop" gives "org.example.App".
    auto identifier = entry.stem().string();
    if (identifier.empty())
        return std::nullopt;
    return identifier;
}

std::vector<fs::path> ProjectDiscovery::candidateRuntimeRegistryURLs() const
{
    std::vector<fs::path> urls;
    if (!m_context.applicationSupportDirectory)
        return urls;
    const fs::path file = *m_context.applicationSupportDirectory / registryFileName;
    if (itemExists(file))
        urls.push_back(FileSystem::standardized(file));
    return urls;
}

std::vector<fs::path> ProjectDiscovery::candidateProjectRoots() const
{
    // The order counts: the application support folder is scanned before the current directory,
    // and an exact tie in ranking keeps the earlier find.
    std::vector<fs::path> roots;
    if (m_context.applicationSupportDirectory && itemExists(*m_context.applicationSupportDirectory))
        roots.push_back(*m_context.applicationSupportDirectory);
    if (!m_context.currentDirectory.empty() && itemExists(m_context.currentDirectory))
        roots.push_back(m_context.currentDirectory);
    return roots;
}

std::optional<DiscoveredProject> ProjectDiscovery::discoverProjectFromRuntime(const std::optional<std::string>& forAppBundlePath) const
{
    // When no identifier can be resolved, `wanted` stays empty and heartbeats of any application
    // compete. When there is one, a heartbeat without an identifier is refused. Both sides are
    // lowercased, so case does not matter.
    const auto wantedIdentifier = resolveBundleIdentifier(forAppBundlePath);
    const auto wanted = wantedIdentifier ? std::optional(unicode::lowercased(*wantedIdentifier)) : std::nullopt;
    // Read once, so that all heartbeats are judged against the same instant, however long the scan
    // takes.
    const Date now = m_context.now();
    std::optional<RuntimeDiscoveryCandidate> best;

    const auto accept = [&](std::optional<RuntimeHeartbeat> heartbeat, std::string_view source) {
        if (!heartbeat || !heartbeat->isFresh(now))
            return;
        if (wanted && (!heartbeat->bundleIdentifier || unicode::lowercased(*heartbeat->bundleIdentifier) != *wanted))
            return;
        fs::path project = heartbeat->projectPath;
        if (project.is_relative())
            project = m_context.currentDirectory / project;
        project = FileSystem::standardized(project);
        if (!isDirectory(project))
            return;
        RuntimeDiscoveryCandidate candidate {
            .url = project,
            .heartbeat = std::move(*heartbeat),
            .runtimeConnected = m_runtimeBridge->isRuntimeAvailable(project),
            .source = std::string(source),
        };
        if (!best || candidate.outranks(*best))
            best = std::move(candidate);
    };

    // The registry goes first, so when the scan meets the same heartbeat again, with equal
    // timestamp and foreground flag, the result keeps "runtime_registry" as its source.
    for (const auto& file : candidateRuntimeRegistryURLs())
        accept(RuntimeHeartbeat::readFile(file, RuntimeHeartbeat::Reading::lenient), "runtime_registry");
    for (const auto& root : candidateProjectRoots()) {
        FolderWalk::forEachFolderBelow(root, [&](const fs::path& folder) {
            // Testing for the file first spares folders without a heartbeat the read.
            if (itemExists(RuntimeControlPaths::heartbeat(folder)))
                accept(RuntimeHeartbeat::read(folder, RuntimeHeartbeat::Reading::lenient), "runtime_scan");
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
