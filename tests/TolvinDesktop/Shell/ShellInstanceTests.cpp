// The real program as the one instance of the session: links and folders handed to a
// second launch (here by `gio open`, through the desktop entry) reach the running one.
#include "Shell/ShellTestSupport.hpp"

#include "Canvas/TolvinCardDeepLink.hpp"
#include "Platform/MainExecutor.hpp"

#include "support/EventuallyOnMainContext.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gio/gio.h>

#include <regex>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::desktop::testing::ShellScratch;
namespace fs = std::filesystem;

namespace {

constexpr auto generousWait = std::chrono::seconds(90);

// A home of its own for the program and `gio`: settings, the desktop entry naming the
// program under test, and the default handler for "tolvin:" links and folders.
class ProgramHome {
public:
    ProgramHome()
    {
        const fs::path applications = scratch.root() / "data" / "applications";
        fs::create_directories(applications);
        const std::string entry = FileSystem::readFile(TOLVIN_DESKTOP_ENTRY);
        FileSystem::writeFileAtomically(applications / "com.tolvin.TolvinDesktop.desktop",
            std::regex_replace(entry, std::regex("\nExec=TolvinDesktop "), "\nExec=" TOLVIN_DESKTOP_PROGRAM " "));
        FileSystem::createDirectories(scratch.root() / "config");
        FileSystem::writeFileAtomically(scratch.root() / "config" / "mimeapps.list",
            "[Default Applications]\n"
            "x-scheme-handler/tolvin=com.tolvin.TolvinDesktop.desktop\n"
            "inode/directory=com.tolvin.TolvinDesktop.desktop\n");
        fs::create_directories(scratch.root() / "home");
    }

    // Starts `argv` with this home's environment, its standard error into `stderrFile`.
    std::unique_ptr<GSubprocess, decltype(&g_object_unref)> spawn(const std::vector<std::string>& argv, const fs::path& stderrFile) const
    {
        GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
        g_subprocess_launcher_setenv(launcher, "HOME", (scratch.root() / "home").c_str(), true);
        g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (scratch.root() / "data").c_str(), true);
        g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", (scratch.root() / "config").c_str(), true);
        g_subprocess_launcher_setenv(launcher, "XDG_CACHE_HOME", (scratch.root() / "cache").c_str(), true);
        g_subprocess_launcher_setenv(launcher, "TOLVIN_LOG", "info", true);
        // The runtime's warm-up would try to download an interpreter.
        g_subprocess_launcher_setenv(launcher, "TOLVIN_PYTHON_MANAGED_RUNTIME", "0", true);
        // GTK and fontconfig keep caches for the process's life, which LeakSanitizer reports.
        g_subprocess_launcher_setenv(launcher, "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", true);
        g_subprocess_launcher_set_stderr_file_path(launcher, stderrFile.c_str());
        std::vector<const char*> arguments;
        for (const auto& argument : argv)
            arguments.push_back(argument.c_str());
        arguments.push_back(nullptr);
        GError* error = nullptr;
        GSubprocess* process = g_subprocess_launcher_spawnv(launcher, arguments.data(), &error);
        g_object_unref(launcher);
        EXPECT_TRUE(process) << (error ? error->message : "");
        if (error)
            g_error_free(error);
        return { process, &g_object_unref };
    }

    std::optional<std::string> setting(std::string_view key) const
    {
        UserDefaults defaults(scratch.root() / "config" / "Tolvin" / "settings.json");
        return defaults.string(key);
    }

    ShellScratch scratch;
};

// The program and `gio` make their progress in processes of their own.
bool eventually(const std::function<bool()>& condition)
{
    return tolvin::testing::eventuallyOnMainContext(condition, generousWait);
}

bool logContains(const fs::path& log, const std::string& text)
{
    const auto content = FileSystem::readFileIfExists(log);
    return content && content->find(text) != std::string::npos;
}

bool hasExited(GSubprocess* process)
{
    // Reaped by GLib's child watch on the main context, which the wait below spins.
    return g_subprocess_get_identifier(process) == nullptr;
}

void watchExit(GSubprocess* process)
{
    g_subprocess_wait_async(process, nullptr, nullptr, nullptr);
}

void gioOpen(const ProgramHome& home, const std::string& target, const fs::path& log)
{
    const auto process = home.spawn({ "gio", "open", target }, log);
    ASSERT_TRUE(process);
    watchExit(process.get());
    ASSERT_TRUE(eventually([&] { return hasExited(process.get()); }));
    EXPECT_TRUE(g_subprocess_get_successful(process.get())) << FileSystem::readFileIfExists(log).value_or("");
}

} // namespace

TEST(ShellInstance, GioOpenOfATolvinLinkReachesTheRunningInstance)
{
    ProgramHome home;
    const fs::path board = home.scratch.board("board");
    const fs::path plain = home.scratch.plainFolder("plain");
    const fs::path log = home.scratch.root() / "primary.log";

    const auto primary = home.spawn({ TOLVIN_DESKTOP_PROGRAM }, log);
    ASSERT_TRUE(primary);
    watchExit(primary.get());
    // Ends the program if the test stops early.
    struct Stopper {
        GSubprocess* process;
        ~Stopper()
        {
            if (!hasExited(process))
                g_subprocess_force_exit(process);
        }
    } stopper { primary.get() };
    auto exited = [&] { return hasExited(primary.get()); };
    ASSERT_TRUE(eventually([&] { return logContains(log, "main_window_presented") || exited(); })) << FileSystem::readFileIfExists(log).value_or("");
    ASSERT_FALSE(exited()) << FileSystem::readFileIfExists(log).value_or("");
    // The launch's installs, for real, into this home: the skills, and the Chrome host the
    // build puts beside the program.
    ASSERT_TRUE(eventually([&] {
        return logContains(log, "chrome_native_host_install_complete") && logContains(log, "bundled_skill_install_complete source=");
    })) << FileSystem::readFileIfExists(log).value_or("");
    EXPECT_TRUE(fs::exists(home.scratch.root() / "home" / ".claude" / "skills" / "tolvin-research" / "SKILL.md"));
    EXPECT_TRUE(fs::exists(home.scratch.root() / "data" / "Tolvin" / "ChromeNativeHost" / "TolvinChromeHost"));
    EXPECT_TRUE(fs::exists(home.scratch.root() / "config" / "google-chrome" / "NativeMessagingHosts" / "com.merisandu.tolvin.json"));
    EXPECT_TRUE(logContains(log, "app_updates_disabled"));

    gioOpen(home, TolvinCardDeepLink::urlString(Url::fromFilePath(board)), home.scratch.root() / "gio-board.log");
    ASSERT_TRUE(eventually([&] { return logContains(log, "project_opened path=" + board.string()); }))
        << FileSystem::readFileIfExists(log).value_or("");
    EXPECT_EQ(home.setting("lastProjectPath"), board.string());

    gioOpen(home, TolvinCardDeepLink::urlString(Url::fromFilePath(plain)), home.scratch.root() / "gio-plain.log");
    ASSERT_TRUE(eventually([&] { return logContains(log, "open_request_refused path=" + plain.string()); }))
        << FileSystem::readFileIfExists(log).value_or("");
    EXPECT_FALSE(fs::exists(plain / ".tolvin")) << "nothing is made in a folder without a board";
    EXPECT_EQ(home.setting("lastProjectPath"), board.string()) << "the board stays open";

    // The application's quit action, over D-Bus: the board is written and the program ends.
    const fs::path quitLog = home.scratch.root() / "quit.log";
    const auto quit = home.spawn({ "gapplication", "action", "com.tolvin.TolvinDesktop", "quit" }, quitLog);
    ASSERT_TRUE(eventually(exited)) << FileSystem::readFileIfExists(quitLog).value_or("");
    EXPECT_TRUE(g_subprocess_get_successful(primary.get())) << FileSystem::readFileIfExists(log).value_or("");
    EXPECT_FALSE(logContains(log, "ERROR: AddressSanitizer"));
}
