/*
 * Brings the installed host program and the browser manifests in line with what the application
 * ships. repairInstallationIfNeeded checks the locations, synchronizes the helper and then each
 * manifest, and collects the actions into a report that log can write out. Both synchronizing
 * steps compare the bytes on disk with the wanted ones and write only on a difference, so a
 * repeated run with nothing changed reports unchanged. Failures leave as exceptions, and the
 * installer keeps no state but its locations.
 */
#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstaller.hpp"

#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstallerError.hpp"

#include "Data/Capture/ChromeNativeHostConfiguration.hpp"
#include "Data/Capture/ChromeNativeHostManifest.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Uuid.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

using Action = ChromeNativeHostInstallAction;

constexpr fs::perms executablePermissions = fs::perms(0755);
// A host manifest is a few hundred bytes; anything far larger is not one.
constexpr size_t manifestReadLimit = size_t(1) << 20;

// Links are not followed, so a dangling link counts as existing and replacing it is reported as
// updated, not installed.
bool existsOrIsLink(const fs::path& path)
{
    std::error_code error;
    const auto type = fs::symlink_status(path, error).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

// A link is refused even when it points to a regular file. An installed helper or manifest that is
// a link therefore counts as different and gets replaced.
bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// The file's bytes when it is a regular file that can be read; a failed read only counts
// as a difference.
std::optional<std::string> readIfPossible(const fs::path& path, size_t limit = FileSystem::defaultReadLimit)
{
    if (!isRegularFile(path))
        return std::nullopt;
    try {
        return FileSystem::readRegularFile(path, limit);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// True when it had to change them.
bool ensureExecutablePermissions(const fs::path& path)
{
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    if (error)
        throw FileSystemError("read the attributes of the file", path, error);
    // The mask also covers the set-user-ID, set-group-ID and sticky bits, so 04755 is corrected to
    // 0755 just as 0644 is.
    if ((status.permissions() & fs::perms::mask) == executablePermissions)
        return false;
    fs::permissions(path, executablePermissions, fs::perm_options::replace, error);
    if (error)
        throw FileSystemError("set the permissions of the file", path, error);
    return true;
}

Action synchronizeHelper(const fs::path& source, const fs::path& destination)
{
    FileSystem::createDirectories(destination.parent_path());
    const std::string shipped = FileSystem::readFile(source);
    // An absent or unreadable copy gives an empty optional, which equals no string, so it takes
    // the replacement path below. With equal bytes only the permissions may need work.
    if (readIfPossible(destination) == shipped)
        return ensureExecutablePermissions(destination) ? Action::updated : Action::unchanged;

    // The copy is complete and executable before it takes the installed one's place.
    const fs::path fresh = destination.parent_path() / ("." + destination.filename().string() + ".install-" + Uuid::random().uppercaseString());
    try {
        FileSystem::writeFileAtomically(fresh, shipped, 0755);
        ensureExecutablePermissions(fresh);
        // Asked before the replacement, because afterwards the destination exists in either case.
        const bool existed = existsOrIsLink(destination);
        FileSystem::replaceItem(destination, fresh);
        return existed ? Action::updated : Action::installed;
    } catch (...) {
        // The error-code form of remove does not throw, so a failed clean-up cannot hide the
        // failure being rethrown.
        std::error_code ignored;
        fs::remove(fresh, ignored);
        throw;
    }
}

Action synchronizeManifest(const fs::path& manifestURL, const fs::path& installedHelper)
{
    // Only our published extension may start the host: origins another program added to
    // the manifest are not carried over.
    const std::string bytes = ChromeNativeHostManifest::make(installedHelper.string()).jsonData();
    FileSystem::createDirectories(manifestURL.parent_path());
    // Compared byte for byte, so an added origin, another helper path or mere reformatting leads
    // to a rewrite.
    if (readIfPossible(manifestURL, manifestReadLimit) == bytes)
        return Action::unchanged;
    const bool existed = existsOrIsLink(manifestURL);
    FileSystem::writeFileAtomically(manifestURL, bytes, 0644);
    return existed ? Action::updated : Action::installed;
}

} // namespace

ChromeNativeHostLocations ChromeNativeHostLocations::current()
{
    ChromeNativeHostLocations locations;
    // When the running program's path is unknown, bundledHelper stays empty and the repair throws
    // bundledHostUnavailable.
    if (const auto executable = Paths::runningExecutable())
        locations.bundledHelper = shippedHelperURL(*executable);
    try {
        locations.applicationSupportDirectory = Paths::applicationSupportDirectory();
        locations.manifestDirectories = ChromeNativeHostConfiguration::manifestDirectories();
    } catch (const Error&) {
        // No home folder: the run reports the missing data folder.
    }
    return locations;
}

ChromeNativeHostInstaller::ChromeNativeHostInstaller(ChromeNativeHostLocations locations)
    : m_locations(std::move(locations))
{
}

// For "/opt/app/bin/Tolvin" this names "/opt/app/libexec/tolvin/TolvinChromeHost". The path is
// only computed here; the repair checks that the file exists.
fs::path ChromeNativeHostLocations::shippedHelperURL(const fs::path& executable)
{
    return FileSystem::standardized(executable.parent_path() / ".." / "libexec" / "tolvin" / ChromeNativeHostInstaller::helperFileName);
}

fs::path ChromeNativeHostInstaller::installedHelperURL(const fs::path& applicationSupportDirectory)
{
    return FileSystem::standardized(applicationSupportDirectory / helperFolderName / helperFileName);
}

ChromeNativeHostInstallReport ChromeNativeHostInstaller::repairInstallationIfNeeded() const
{
    // Both checks come before the first write, so a run that fails here leaves the disk as it was.
    if (!m_locations.bundledHelper || !isRegularFile(*m_locations.bundledHelper))
        throw ChromeNativeHostInstallerError::bundledHostUnavailable();
    if (!m_locations.applicationSupportDirectory)
        throw ChromeNativeHostInstallerError::userApplicationSupportUnavailable();

    ChromeNativeHostInstallReport report;
    report.installedHelperURL = installedHelperURL(*m_locations.applicationSupportDirectory);
    // The helper goes first so that no manifest is written to name a program that could not be put
    // in place. If a later manifest fails, the finished steps stay, and the next run finds them
    // unchanged and carries on.
    report.helperAction = synchronizeHelper(*m_locations.bundledHelper, report.installedHelperURL);
    for (const auto& folder : m_locations.manifestDirectories) {
        const fs::path manifestURL = FileSystem::standardized(folder / ChromeNativeHostConfiguration::manifestFilename);
        report.manifests.push_back({ manifestURL, synchronizeManifest(manifestURL, report.installedHelperURL) });
    }
    return report;
}

const Logger& ChromeNativeHostInstaller::logger()
{
    static const Logger log { "com.merisandu.TolvinDesktop", "ChromeNativeHostInstaller" };
    return log;
}

void ChromeNativeHostInstaller::log(const ChromeNativeHostInstallReport& report)
{
    // The helper's result is repeated with each manifest, so a report without manifests logs
    // nothing.
    for (const auto& manifest : report.manifests) {
        logger().info("chrome_native_host_install_complete",
            { { "helper", rawValue(report.helperAction) }, { "manifest", rawValue(manifest.manifestAction) },
                { "helper_path", report.installedHelperURL.string() }, { "manifest_path", manifest.manifestURL.string() } });
    }
}

void ChromeNativeHostInstaller::logFailure(const std::exception& error)
{
    logger().error("chrome_native_host_install_failed", { { "error", error.what() } });
}

} // namespace tolvin::desktop
