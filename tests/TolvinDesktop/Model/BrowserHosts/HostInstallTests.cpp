// The installer that keeps the Chrome host usable for the user: the built host copied in
// beside the user's data, executable, and a manifest naming that copy in each browser's
// folder, written only when something differs. And the installation holding the host.
#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstaller.hpp"
#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstallerError.hpp"
#include "BrowserHostTestSupport.hpp"

#include "Data/Capture/ChromeNativeHostConfiguration.hpp"
#include "Data/Capture/ChromeNativeHostManifest.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using Action = ChromeNativeHostInstallAction;

// Everything the installer writes falls under one temporary folder, while the bundled helper is
// the real host program from the build. Members are initialised in declaration order, so folder
// has to stay above locations, whose paths are built from it. The data and manifest folders are
// only named here, not created, which lets a test see whether the installer made them.
struct InstallScratch {
    tolvin::testing::TestFolder folder { "tolvin-host-install" };
    ChromeNativeHostLocations locations {
        .bundledHelper = fs::path(TOLVIN_CHROME_HOST_PROGRAM),
        .applicationSupportDirectory = folder.path() / "data" / "Tolvin",
        .manifestDirectories = { folder.path() / "config" / "google-chrome" / "NativeMessagingHosts",
            folder.path() / "config" / "chromium" / "NativeMessagingHosts" },
    };

    // Builds a new installer from the current locations on each call, so a test can change a path
    // beforehand, and a second run can learn about the first only from the files on disk.
    ChromeNativeHostInstallReport run() const { return ChromeNativeHostInstaller(locations).repairInstallationIfNeeded(); }
    fs::path manifest(size_t index) const { return locations.manifestDirectories[index] / ChromeNativeHostConfiguration::manifestFilename; }
    // The dereference needs applicationSupportDirectory to be set; the initialiser above sets it
    // and no test clears it.
    fs::path installedHost() const { return ChromeNativeHostInstaller::installedHelperURL(*locations.applicationSupportDirectory); }
};

// Flattens a report into the host's action followed by one action per manifest. With the two
// manifest folders above that gives three entries: host, google-chrome, chromium.
std::vector<Action> actions(const ChromeNativeHostInstallReport& report)
{
    std::vector<Action> all { report.helperAction };
    for (const auto& manifest : report.manifests)
        all.push_back(manifest.manifestAction);
    return all;
}

fs::file_time_type modified(const fs::path& path) { return fs::last_write_time(path); }

TEST(HostInstall, InstallsOnceRepairsWhatDiffersAndKeepsOnlyThePublishedOrigin)
{
    InstallScratch scratch;
    const auto first = scratch.run();
    EXPECT_EQ(actions(first), (std::vector<Action> { Action::installed, Action::installed, Action::installed }));
    EXPECT_EQ(FileSystem::readFile(scratch.installedHost()), FileSystem::readFile(*scratch.locations.bundledHelper));
    struct stat info { };
    // Asserted rather than expected, because the mode check below means nothing if stat failed.
    ASSERT_EQ(::stat(scratch.installedHost().c_str(), &info), 0);
    // The mask 07777 keeps the set-user-ID, set-group-ID and sticky bits along with the
    // permissions, so a stray special bit fails the comparison too.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    const auto manifest = ChromeNativeHostManifest::fromJSON(AnyCodableValue::parse(FileSystem::readFile(scratch.manifest(0))));
    EXPECT_EQ(manifest.path, scratch.installedHost().string()) << "the manifest names the user's copy";
    EXPECT_EQ(manifest.allowedOrigins, std::vector<std::string> { std::string(ChromeNativeHostConfiguration::publishedAllowedOrigin) });

    // Nothing changed: nothing is written.
    const auto hostTime = modified(scratch.installedHost());
    const auto manifestTime = modified(scratch.manifest(0));
    EXPECT_EQ(actions(scratch.run()), (std::vector<Action> { Action::unchanged, Action::unchanged, Action::unchanged }));
    // The times are compared as well as the actions: rewriting identical bytes would move them
    // even if the report said unchanged.
    EXPECT_EQ(modified(scratch.installedHost()), hostTime);
    EXPECT_EQ(modified(scratch.manifest(0)), manifestTime);

    // Permissions repaired; a foreign origin another program added is dropped.
    fs::permissions(scratch.installedHost(), fs::perms(0700), fs::perm_options::replace);
    // A copy of the valid manifest that differs by one added origin, so nothing but the origin
    // list can cause the update.
    auto widened = manifest;
    widened.allowedOrigins.push_back("chrome-extension://abcdefghijklmnopabcdefghijklmnop/");
    FileSystem::writeFileAtomically(scratch.manifest(0), widened.jsonData());
    // The host counts as updated although its bytes still match, since its mode went from 0755 to
    // 0700. The second manifest was not touched and stays unchanged.
    EXPECT_EQ(actions(scratch.run()), (std::vector<Action> { Action::updated, Action::updated, Action::unchanged }));
    ASSERT_EQ(::stat(scratch.installedHost().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(ChromeNativeHostManifest::fromJSON(AnyCodableValue::parse(FileSystem::readFile(scratch.manifest(0)))).allowedOrigins,
        std::vector<std::string> { std::string(ChromeNativeHostConfiguration::publishedAllowedOrigin) });

    // A host of another version replaces the copy.
    FileSystem::writeFileAtomically(scratch.installedHost(), "#!/bin/sh\n", 0755);
    // The replacement was written with mode 0755, so only its contents can trigger this update.
    EXPECT_EQ(scratch.run().helperAction, Action::updated);
    EXPECT_EQ(FileSystem::readFile(scratch.installedHost()), FileSystem::readFile(*scratch.locations.bundledHelper));
}

TEST(HostInstall, WithoutTheShippedHostNothingIsWritten)
{
    InstallScratch scratch;
    scratch.locations.bundledHelper = scratch.folder.path() / "missing" / "TolvinChromeHost";
    try {
        scratch.run();
        // Reached only when run returns normally; FAIL then ends the test.
        FAIL() << "expected the installer to refuse";
    } catch (const ChromeNativeHostInstallerError& error) {
        EXPECT_STREQ(error.what(), "Bundled Chrome native host is unavailable in the app resources.");
    }
    // Not even the parent folders may exist, so the missing helper has to be noticed before any
    // directory is created.
    EXPECT_FALSE(fs::exists(scratch.folder.path() / "data"));
    EXPECT_FALSE(fs::exists(scratch.folder.path() / "config"));
    // The application looks for it where the build tree and an installation put it.
    EXPECT_EQ(ChromeNativeHostLocations::shippedHelperURL("/opt/tolvin/bin/TolvinDesktop"), "/opt/tolvin/libexec/tolvin/TolvinChromeHost");
}

TEST(HostInstall, AnInstallationHoldsTheExecutableHost)
{
    tolvin::testing::TestFolder prefix { "tolvin-host-prefix" };
    // Runs the build tree's own install step for the browser-hosts component alone, into a
    // temporary prefix. The host must already be built for this to succeed.
    const ProcessResult install = Process::runToCompletion(
        ProcessOptions { .executable = TOLVIN_CMAKE_PROGRAM,
            .arguments = { "--install", TOLVIN_BUILD_DIR, "--prefix", prefix.path().string(), "--component", "browser-hosts" } },
        std::chrono::minutes(5));
    ASSERT_TRUE(install.status.isSuccess()) << install.standardOutput << install.standardError;
    const fs::path installed = prefix.path() / "libexec" / "tolvin" / "TolvinChromeHost";
    struct stat info { };
    ASSERT_EQ(::stat(installed.c_str(), &info), 0) << install.standardOutput;
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    // It runs from there.
    HostScratch scratch;
    // Comparing the whole list demands exactly one reply, so an extra frame would fail as well.
    EXPECT_EQ(framesOf(scratch.run(installed.string(), frame(R"({"type":"ping"})")).standardOutput),
        std::vector<std::string> { R"({"ok":true,"pong":true})" });
}

} // namespace
} // namespace tolvin::desktop::testing
