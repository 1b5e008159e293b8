// The installs started at launch, headless: their order, that starting them runs nothing,
// their log lines, and the Chrome native-messaging host installer over a temporary home.
#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstaller.hpp"
#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstallerError.hpp"
#include "Model/Services/Launch/LaunchBackgroundTasks.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include "Data/Capture/ChromeNativeHostConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/ManualExecutor.hpp"
#include "Skills/BundledSkillInstallerError.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::desktop;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

// Log lines without their time stamp: "[subsystem:category] level event key=value".
struct LogRecorder {
    // The level must be in force and the list must exist before the sink takes its first line.
    // Members go in reverse order, so the sink is gone before the list it writes to.
    tolvin::testing::ScopedEnvironmentVariable level { "TOLVIN_LOG", "debug" };
    std::vector<std::string> lines;
    // The cut keeps everything from the bracket on, so "STAMP [a:b] info x" becomes "[a:b] info
    // x". A line without " [" is kept whole, because npos + 1 wraps to 0. The lambda holds this,
    // so a recorder must stay where it was made.
    ScopedLogSink sink { [this](std::string_view line) { lines.emplace_back(line.substr(line.find(" [") + 1)); } };
};

// Three skills, of which two have an action other than unchanged: tolvin-slides in its second
// place and tolvin-learn in its first. One changed action is enough to count a skill, which gives
// the "skills=3 changed=2" expected in the log.
BundledSkillInstallReport skillsReport()
{
    using Action = BundledSkillInstallAction;
    return { .sourceRootPath = "/opt/tolvin/BundledSkills",
        .results = { { "tolvin-research", Action::unchanged, Action::unchanged }, { "tolvin-slides", Action::unchanged, Action::installed },
            { "tolvin-learn", Action::updated, Action::unchanged } } };
}

} // namespace

TEST(LaunchTasks, StartRunsNothingThenRunsTheJobsInOrderOnTheWorker)
{
    FakeClock clock;
    // Two separate executors that run only when told to, so the test can tell which of them a log
    // line came from.
    ManualExecutor worker(clock);
    ManualExecutor main(clock);
    std::vector<std::string> ran;
    LogRecorder log;
    // The jobs hold references to the locals above, so they have to be run before this test
    // returns.
    LaunchBackgroundTasks::start(
        { .preparePythonRuntime = [&] { ran.push_back("python"); },
            .installBundledSkills =
                [&] {
                    ran.push_back("skills");
                    return skillsReport();
                },
            .repairChromeNativeHost =
                [&] {
                    ran.push_back("chrome");
                    return ChromeNativeHostInstallReport { .helperAction = ChromeNativeHostInstallAction::installed,
                        .installedHelperURL = "/data/Tolvin/ChromeNativeHost/TolvinChromeHost",
                        .manifests = { { "/config/google-chrome/NativeMessagingHosts/com.merisandu.tolvin.json",
                            ChromeNativeHostInstallAction::unchanged } } };
                } },
        worker, main);
    EXPECT_TRUE(ran.empty()) << "starting the installs waits for none of them";

    // One job for each of the three installs. The skills' follow-up is not among them, since it
    // waits on the main executor.
    EXPECT_EQ(worker.runAll(), 3u);
    EXPECT_THAT(ran, ElementsAre("python", "skills", "chrome"));
    // The skills job has already run here, yet its line is missing: the list must hold the host's
    // line alone until the main executor gets its turn.
    EXPECT_THAT(log.lines,
        ElementsAre("[com.merisandu.TolvinDesktop:ChromeNativeHostInstaller] info chrome_native_host_install_complete helper=installed "
                    "manifest=unchanged helper_path=/data/Tolvin/ChromeNativeHost/TolvinChromeHost "
                    "manifest_path=/config/google-chrome/NativeMessagingHosts/com.merisandu.tolvin.json"))
        << "the skills' outcome is logged on the main executor, the host's on the worker";
    // Running the main executor delivers the skills' report, so its line comes last although the
    // skills were installed before the host.
    main.runAll();
    EXPECT_EQ(log.lines.back(),
        "[com.merisandu.TolvinDesktop:startup] info bundled_skill_install_complete source=/opt/tolvin/BundledSkills skills=3 changed=2");
}

// In each case all three jobs throw, so a job that let its exception out would keep the later ones
// from running or lose their lines.
TEST(LaunchTasks, FailuresAreLoggedAndTheOtherJobsStillRun)
{
    struct Case {
        std::string name;
        std::function<BundledSkillInstallReport()> skills;
        // Only the start of the expected line, which lets a case leave out text that depends on
        // the system.
        std::string skillsLine;
    };
    // Having no skills at all is a skip logged at debug level, which shows up only because
    // LogRecorder lowers the level. One missing skill or a refused folder is an error.
    const std::vector<Case> cases {
        { "no skills shipped", []() -> BundledSkillInstallReport { throw BundledSkillInstallerError::bundledSkillsUnavailable(); },
            "[com.merisandu.TolvinDesktop:startup] debug bundled_skill_install_skipped reason=bundled_skills_unavailable" },
        { "a skill missing", []() -> BundledSkillInstallReport { throw BundledSkillInstallerError::missingSkill("tolvin-learn"); },
            "[com.merisandu.TolvinDesktop:startup] error bundled_skill_install_failed error=\"Missing bundled skill `tolvin-learn`.\"" },
        { "the file system refuses",
            []() -> BundledSkillInstallReport { throw FileSystemError("create the folder", "/home/u/.claude/skills", std::make_error_code(std::errc::permission_denied)); },
            "[com.merisandu.TolvinDesktop:startup] error bundled_skill_install_failed error=" },
    };
    for (const auto& testCase : cases) {
        FakeClock clock;
        ManualExecutor worker(clock);
        ManualExecutor main(clock);
        LogRecorder log;
        bool repaired = false;
        LaunchBackgroundTasks::start({ .preparePythonRuntime = [] { throw Error("no runtime"); },
                                         .installBundledSkills = testCase.skills,
                                         .repairChromeNativeHost =
                                             [&]() -> ChromeNativeHostInstallReport {
                                                 // Set before the throw, so it proves that the job
                                                 // was reached after the two earlier failures.
                                                 repaired = true;
                                                 throw ChromeNativeHostInstallerError::bundledHostUnavailable();
                                             } },
            worker, main);
        // The worker goes first because its skills job is what gives the main executor something
        // to log. The lines therefore read python, host, skills, though the skills job runs
        // second.
        worker.runAll();
        main.runAll();
        EXPECT_TRUE(repaired) << testCase.name;
        // Stops the test here on a wrong count, since the lines below are read by index.
        ASSERT_EQ(log.lines.size(), 3u) << testCase.name;
        EXPECT_EQ(log.lines[0], "[com.merisandu.TolvinDesktop:startup] error python_runtime_bootstrap_failed error=\"no runtime\"");
        EXPECT_EQ(log.lines[1],
            "[com.merisandu.TolvinDesktop:ChromeNativeHostInstaller] error chrome_native_host_install_failed "
            "error=\"Bundled Chrome native host is unavailable in the app resources.\"");
        // The refused folder's case ends at "error=", because the rest carries the system's own
        // wording.
        EXPECT_THAT(log.lines[2], ::testing::StartsWith(testCase.skillsLine)) << testCase.name;
    }
}

namespace {

// A home with a shipped host program and the two browsers' folders.
struct HostHome {
    // Comes first because the paths below are built from it while the members are initialised.
    TemporaryDirectory root { "tolvin-chrome-host" };
    fs::path shipped = root.path() / "resources" / "ChromeNativeHost" / "TolvinChromeHost";
    // Holds its own copy of the paths. A test that wants other locations changes this member
    // before calling run().
    ChromeNativeHostLocations locations {
        .bundledHelper = shipped,
        .applicationSupportDirectory = root.path() / "data" / "Tolvin",
        .manifestDirectories = { root.path() / "config" / "google-chrome" / "NativeMessagingHosts",
            root.path() / "config" / "chromium" / "NativeMessagingHosts" },
    };

    // Creates only the shipped program and its folder. The data and config folders are left out,
    // so the installer has to make them, and their absence proves that a refused run wrote
    // nothing.
    HostHome()
    {
        FileSystem::createDirectories(shipped.parent_path());
        // Deliberately not executable, so an executable copy must owe its mode to the installer.
        FileSystem::writeFileAtomically(shipped, "#!/bin/sh\necho host v1\n", 0644);
    }

    // Spelled out from the root instead of read from locations, so it checks where the installer
    // puts the copy.
    fs::path installed() const { return root.path() / "data" / "Tolvin" / "ChromeNativeHost" / "TolvinChromeHost"; }
    fs::path manifest(size_t index) const { return locations.manifestDirectories[index] / "com.merisandu.tolvin.json"; }
    // Each run uses a new installer, so a second run can know about the first only from what is on
    // disk.
    ChromeNativeHostInstallReport run() const { return ChromeNativeHostInstaller(locations).repairInstallationIfNeeded(); }

    static mode_t mode(const fs::path& path)
    {
        struct stat info {};
        // lstat does not follow a link, so a link in place of the copy would show its own mode.
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky.
        EXPECT_EQ(::lstat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    }
    // Expects a manifest with an array of strings under allowed_origins, and dereferences each
    // step without a check.
    static std::vector<std::string> origins(const fs::path& manifest)
    {
        std::vector<std::string> result;
        const AnyCodableValue json = AnyCodableValue::parse(FileSystem::readFile(manifest));
        for (const auto& origin : *json["allowed_origins"]->arrayValue())
            result.push_back(*origin.stringValue());
        return result;
    }
    // Anything below the root whose name starts with a dot counts as left behind. The root itself
    // is not visited, so its own name does not matter.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> hidden;
        for (const auto& entry : fs::recursive_directory_iterator(root.path()))
            if (entry.path().filename().string().starts_with('.'))
                hidden.push_back(entry.path().string());
        return hidden;
    }
};

} // namespace

TEST(ChromeNativeHostInstaller, InstallsTheHostAndBothManifestsThenLeavesThemAlone)
{
    using Action = ChromeNativeHostInstallAction;
    HostHome home;
    const auto first = home.run();
    EXPECT_EQ(first.helperAction, Action::installed);
    EXPECT_EQ(first.installedHelperURL, home.installed());
    ASSERT_EQ(first.manifests.size(), 2u);
    // The report lists the manifests in the order of manifestDirectories, so one index serves
    // both.
    for (size_t index = 0; index < 2; ++index) {
        EXPECT_EQ(first.manifests[index].manifestURL, home.manifest(index));
        EXPECT_EQ(first.manifests[index].manifestAction, Action::installed);
        const AnyCodableValue manifest = AnyCodableValue::parse(FileSystem::readFile(home.manifest(index)));
        EXPECT_EQ(*manifest["path"]->stringValue(), home.installed().string()) << "the copy, never the shipped program";
        EXPECT_EQ(*manifest["name"]->stringValue(), ChromeNativeHostConfiguration::hostName);
    }
    EXPECT_EQ(FileSystem::readFile(home.installed()), FileSystem::readFile(home.shipped));
    EXPECT_EQ(HostHome::mode(home.installed()), 0755u) << "executable although the shipped file is not";

    // The time stamp shows that "unchanged" means the file was not written again, even with the
    // same content.
    const auto writtenAt = fs::last_write_time(home.manifest(0));
    const auto second = home.run();
    EXPECT_EQ(second.helperAction, Action::unchanged);
    EXPECT_EQ(second.manifests[0].manifestAction, Action::unchanged);
    EXPECT_EQ(second.manifests[1].manifestAction, Action::unchanged);
    EXPECT_EQ(fs::last_write_time(home.manifest(0)), writtenAt);

    // Only the permissions differ: they are corrected, nothing is copied.
    fs::permissions(home.installed(), fs::perms(0700), fs::perm_options::replace);
    // Equal content is not enough for "unchanged": going from 0755 to 0700 alone makes the next
    // run report an update.
    EXPECT_EQ(home.run().helperAction, Action::updated);
    EXPECT_EQ(HostHome::mode(home.installed()), 0755u);

    // A new release ships another program.
    FileSystem::writeFileAtomically(home.shipped, "#!/bin/sh\necho host v2\n");
    // The v1 and v2 scripts have the same length, so comparing sizes would miss the upgrade. The
    // manifests stay unchanged because they name the path of the copy and not its content.
    const auto upgraded = home.run();
    EXPECT_EQ(upgraded.helperAction, Action::updated);
    EXPECT_EQ(upgraded.manifests[0].manifestAction, Action::unchanged);
    EXPECT_EQ(FileSystem::readFile(home.installed()), "#!/bin/sh\necho host v2\n");
    EXPECT_EQ(HostHome::mode(home.installed()), 0755u);
    EXPECT_TRUE(home.leftovers().empty()) << ::testing::PrintToString(home.leftovers());
}

TEST(ChromeNativeHostInstaller, LeavesOnlyThePublishedOriginInAnEarlierManifest)
{
    HostHome home;
    // Has the form of a real extension origin, 32 letters from a to p, so it is dropped for not
    // being the published one and not for being malformed.
    const std::string other = "chrome-extension://abcdefghijklmnopabcdefghijklmnop/";
    FileSystem::createDirectories(home.locations.manifestDirectories[0]);
    // Three origins go in: a well-formed one, the same in capitals and one that is too short. None
    // of them may survive the repair.
    FileSystem::writeFileAtomically(home.manifest(0),
        R"({"name":"com.merisandu.tolvin","path":"/old/TolvinChromeHost","allowed_origins":[")" + other
            + R"(","chrome-extension://ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP/","chrome-extension://short/"]})");
    FileSystem::createDirectories(home.locations.manifestDirectories[1]);
    FileSystem::writeFileAtomically(home.manifest(1), "not json");

    const auto report = home.run();
    // Both files existed before the run, so they count as updated and not installed, even the one
    // that could not be parsed.
    EXPECT_EQ(report.manifests[0].manifestAction, ChromeNativeHostInstallAction::updated);
    EXPECT_EQ(report.manifests[1].manifestAction, ChromeNativeHostInstallAction::updated);
    // Another extension another program allowed may not start our host.
    EXPECT_THAT(HostHome::origins(home.manifest(0)), ElementsAre(std::string(ChromeNativeHostConfiguration::publishedAllowedOrigin)));
    EXPECT_THAT(HostHome::origins(home.manifest(1)), ElementsAre(std::string(ChromeNativeHostConfiguration::publishedAllowedOrigin)));
}

TEST(ChromeNativeHostInstaller, WritesNothingWithoutTheShippedHostOrADataFolder)
{
    HostHome home;
    fs::remove(home.shipped);
    try {
        // Has to throw, as the next line is reached only when it does not. An exception of another
        // type passes the handler and fails the test too.
        home.run();
        ADD_FAILURE() << "no shipped host";
    } catch (const ChromeNativeHostInstallerError& error) {
        EXPECT_EQ(error.kind(), ChromeNativeHostInstallerError::Kind::bundledHostUnavailable);
        EXPECT_STREQ(error.what(), "Bundled Chrome native host is unavailable in the app resources.");
    }
    // Puts a folder at the program's path, so a check that something merely exists there would not
    // be enough.
    fs::create_directories(home.shipped);
    EXPECT_THROW(home.run(), ChromeNativeHostInstallerError) << "a folder is no host program";

    HostHome noData;
    // The shipped program is still present in this home, so the missing data folder is the only
    // reason left to refuse.
    noData.locations.applicationSupportDirectory.reset();
    try {
        noData.run();
        ADD_FAILURE() << "no data folder";
    } catch (const ChromeNativeHostInstallerError& error) {
        EXPECT_EQ(error.kind(), ChromeNativeHostInstallerError::Kind::userApplicationSupportUnavailable);
        EXPECT_STREQ(error.what(), "User Application Support directory is unavailable.");
    }
    // HostHome makes neither folder, so finding one would mean that the installer wrote something
    // before it had checked everything it needs.
    EXPECT_FALSE(fs::exists(home.root.path() / "data"));
    EXPECT_FALSE(fs::exists(home.root.path() / "config"));
    EXPECT_FALSE(fs::exists(noData.root.path() / "config"));
}
