// Finding the project: the environment variable first, then fresh heartbeats, ranked
// foreground first, newest next, first found on a tie.
#include "CLITestSupport.hpp"

#include <sys/stat.h>

namespace tolvin::testing {
namespace {

using namespace std::chrono_literals;

// A fixed clock makes the heartbeat ages in these tests exact, so the limits can be checked to the
// second.
const Date fixedNow = DateTime::parseISO8601("2026-03-01T12:00:00Z").value();

// GoogleTest builds a new fixture for each test, so no heartbeat carries over from one test to the
// next. The support and work folders are siblings, which keeps a scan below the working folder
// from meeting the registry file.
class Discovery : public ::testing::Test {
protected:
    Discovery()
    {
        FileSystem::createDirectories(support());
        FileSystem::createDirectories(work());
    }

    fs::path support() const { return m_root.path() / "support"; }
    fs::path work() const { return m_root.path() / "work"; }

    // A board here is just an empty folder. That is enough for discovery, which wants the
    // heartbeat's project path to be an existing directory.
    fs::path makeBoard(const fs::path& folder) const
    {
        FileSystem::createDirectories(folder);
        return folder;
    }

    // Builds a new CLI for each call, so two calls in one test differ only by the files on disk
    // and the arguments. The environment defaults to empty, which keeps a project variable set on
    // the developer's machine out of the result.
    std::optional<DiscoveredProject> discover(EnvironmentMap environment = {}, std::optional<std::string> app = std::nullopt) const
    {
        CapturedCLI cli(TolvinCLI::Context {
            .environment = std::move(environment),
            .currentDirectory = work(),
            .applicationSupportDirectory = support(),
            .now = [] { return fixedNow; },
        });
        return cli->discovery().discoverCurrentProject(app);
    }

    TemporaryDirectory m_root;
};

TEST_F(Discovery, BlankEnvironmentValueFallsBackToHeartbeats)
{
    // A value of nothing but white space counts as unset. No heartbeat exists either, so nothing
    // is found.
    EXPECT_FALSE(discover({ { "TOLVIN_PROJECT_PATH", " \n\t" } }));
    // A value that is not blank is taken exactly as it stands, with its spaces, though it is
    // relative and no such folder exists. Discovery itself does not check it.
    const auto fromEnvironment = discover({ { "TOLVIN_PROJECT_PATH", " relative/board " } });
    ASSERT_TRUE(fromEnvironment);
    EXPECT_EQ(fromEnvironment->projectPath, " relative/board ");
    EXPECT_EQ(fromEnvironment->source, "env");
    EXPECT_FALSE(fromEnvironment->runtimeConnected);
    EXPECT_FALSE(fromEnvironment->heartbeatAt);
}

TEST_F(Discovery, HeartbeatsWithinFiveSecondsEitherWayAreFresh)
{
    const auto board = makeBoard(m_root.path() / "board");
    // The limit is inclusive on both sides: with the clock at 12:00:00, stamps of 11:59:55 and
    // 12:00:05 count and 11:59:54 and 12:00:06 do not. Stamps slightly in the future are accepted
    // just like past ones.
    for (const auto& [offset, fresh] : std::vector<std::pair<std::chrono::seconds, bool>> { { -5s, true }, { 5s, true }, { -6s, false }, { 6s, false } }) {
        SCOPED_TRACE(offset.count());
        // Each round overwrites the same registry file, so only one heartbeat exists at a time.
        // The board lies outside the working folder, so the scan adds nothing.
        writeHeartbeat(support() / "active-runtime.json", heartbeatJSON(board, fixedNow + offset));
        EXPECT_EQ(discover().has_value(), fresh);
    }
}

// "now - timestamp" of these would overflow a nanosecond count and wrap round to a small
// number; a stale heartbeat below the working folder must not name a project for ever.
TEST_F(Discovery, HeartbeatsFromCenturiesAwayAreNeverFresh)
{
    const auto board = makeBoard(work() / "board");
    // A signed 64-bit nanosecond count spans about 292 years. From 2026 the first three dates lie
    // further back than that, 1733-06-01 by only some months, so their difference does not fit.
    // The last lies about 236 years ahead, which fits but is still far from fresh.
    for (const char* timestamp : { "1700-01-01T00:00:00Z", "1678-01-01T00:00:00Z", "1733-06-01T00:00:00Z", "2261-12-31T00:00:00Z" }) {
        SCOPED_TRACE(timestamp);
        const Date date = DateTime::parseISO8601(timestamp).value();
        // Written in both places, so neither the scan nor the registry may accept the date.
        writeHeartbeat(board / ".tolvin-control/runtime.json", heartbeatJSON(board, date));
        writeHeartbeat(support() / "active-runtime.json", heartbeatJSON(board, date));
        EXPECT_FALSE(discover());
    }
}

TEST_F(Discovery, ForegroundBeatsNewerAndNewerBeatsFirstFound)
{
    // Both heartbeats are within the five seconds, so the ranking alone decides: "a" is two
    // seconds older but in the foreground.
    const auto olderForeground = makeBoard(work() / "a");
    const auto newerBackground = makeBoard(work() / "b");
    writeHeartbeat(olderForeground / ".tolvin-control/runtime.json", heartbeatJSON(olderForeground, fixedNow - 3s, true));
    writeHeartbeat(newerBackground / ".tolvin-control/runtime.json", heartbeatJSON(newerBackground, fixedNow - 1s, false));
    auto found = discover();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->projectPath, olderForeground.string());
    EXPECT_EQ(found->source, "runtime_scan");

    // With the foreground flag gone from "a", only age is left to compare, and "b" at one second
    // beats "a" at three.
    writeHeartbeat(olderForeground / ".tolvin-control/runtime.json", heartbeatJSON(olderForeground, fixedNow - 3s, false));
    EXPECT_EQ(discover()->projectPath, newerBackground.string());

    // The registry entry is found first and keeps an exact tie with the scan's copy.
    writeHeartbeat(support() / "active-runtime.json", heartbeatJSON(newerBackground, fixedNow - 1s, false));
    // Both copies name the same project, time and flag, so the source is the only field that shows
    // which one won.
    EXPECT_EQ(discover()->source, "runtime_registry");
}

TEST_F(Discovery, HeartbeatsThatCannotBeUsedAreSkipped)
{
    const auto board = makeBoard(work() / "board");
    const auto file = board / ".tolvin-control/runtime.json";
    const auto base = heartbeatJSON(board, fixedNow);
    // Each case pairs a file's contents with whether discovery accepts it. Only a lack of
    // capabilities is tolerated. Refused are a process id given as text, a timestamp without "T"
    // and zone, a lacking project path, a project path that is missing or is a plain file, and
    // broken JSON.
    const std::vector<std::pair<std::string, bool>> cases {
        { heartbeatJSON(board, fixedNow, false, std::nullopt, false), true },
        { R"({"project_path":")" + board.string() + R"(","timestamp":"2026-03-01T12:00:00Z","process_id":"12"})", false },
        { R"({"project_path":")" + board.string() + R"(","timestamp":"2026-03-01 12:00:00"})", false },
        { R"({"timestamp":"2026-03-01T12:00:00Z"})", false },
        { heartbeatJSON(board / "missing", fixedNow), false },
        { heartbeatJSON(board / "notes.txt", fixedNow), false },
        { "{not json", false },
    };
    // Must exist before the loop, or the notes.txt case would only repeat the one for a missing
    // folder.
    FileSystem::writeFileAtomically(board / "notes.txt", "x");
    for (const auto& [json, accepted] : cases) {
        SCOPED_TRACE(json);
        writeHeartbeat(file, json);
        EXPECT_EQ(discover().has_value(), accepted);
    }
    // A heartbeat without capabilities is found, but its project does not read as connected.
    writeHeartbeat(file, heartbeatJSON(board, std::chrono::system_clock::now(), false, std::nullopt, false));
    // This context sets no clock of its own, which is why the heartbeat just written carries the
    // real time and not fixedNow.
    CapturedCLI cli(TolvinCLI::Context { .currentDirectory = work() });
    const auto found = cli->discovery().discoverCurrentProject(std::nullopt);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->runtimeConnected);
}

// A heartbeat path that is a pipe (or a link to one) would block a reader for ever.
TEST_F(Discovery, HeartbeatThatIsNoRegularFileIsSkippedWithoutBlocking)
{
    const auto board = makeBoard(work() / "board");
    FileSystem::createDirectories(board / ".tolvin-control");
    // Opening a pipe for reading waits until some writer opens it, and none does here. A reader
    // that opened the file without checking its kind would hang this test.
    ASSERT_EQ(::mkfifo((board / ".tolvin-control/runtime.json").c_str(), 0600), 0);
    const auto other = makeBoard(work() / "other");
    FileSystem::createDirectories(other / ".tolvin-control");
    // The link covers a check that looks only at the entry itself: what counts is the kind of file
    // the link leads to.
    fs::create_symlink(board / ".tolvin-control/runtime.json", other / ".tolvin-control/runtime.json");
    EXPECT_FALSE(discover());
}

TEST_F(Discovery, ScanSkipsHiddenFoldersAndTheRootsOwnControlFolder)
{
    // Both heartbeats are fresh and name existing folders, so only their location can rule them
    // out: one lies below a folder whose name starts with a dot, the other directly in the scan's
    // root.
    const auto hidden = makeBoard(work() / ".cache" / "board");
    writeHeartbeat(hidden / ".tolvin-control/runtime.json", heartbeatJSON(hidden, fixedNow));
    writeHeartbeat(work() / ".tolvin-control/runtime.json", heartbeatJSON(work(), fixedNow));
    EXPECT_FALSE(discover());

    // Four levels below the root is still within the scan's reach. The two skipped heartbeats are
    // still in place and must not get in the way.
    const auto deep = makeBoard(work() / "a" / "b" / "c" / "board");
    writeHeartbeat(deep / ".tolvin-control/runtime.json", heartbeatJSON(deep, fixedNow));
    ASSERT_TRUE(discover());
    EXPECT_EQ(discover()->projectPath, deep.string());
}

TEST_F(Discovery, DesktopEntryNarrowsHeartbeatsToItsApplication)
{
    const auto board = makeBoard(work() / "board");
    // The identifier comes from the file name without its ".desktop" ending; the contents written
    // here do not mention it.
    const auto entry = m_root.path() / "com.merisandu.TolvinDesktop.desktop";
    FileSystem::writeFileAtomically(entry, "[Desktop Entry]\nName=Tolvin\n");
    // White space around the path is dropped first. A folder or a blank value gives no identifier.
    EXPECT_EQ(ProjectDiscovery::resolveBundleIdentifier(" " + entry.string() + " "), "com.merisandu.TolvinDesktop");
    EXPECT_FALSE(ProjectDiscovery::resolveBundleIdentifier(m_root.path().string()));
    EXPECT_FALSE(ProjectDiscovery::resolveBundleIdentifier(" "));

    const auto heartbeat = board / ".tolvin-control/runtime.json";
    // The identifiers differ only in letter case and still match.
    writeHeartbeat(heartbeat, heartbeatJSON(board, fixedNow, false, "COM.merisandu.tolvindesktop"));
    EXPECT_TRUE(discover({}, entry.string()));
    writeHeartbeat(heartbeat, heartbeatJSON(board, fixedNow, false, "org.other.App"));
    EXPECT_FALSE(discover({}, entry.string()));
    // The heartbeat still names another application here, yet it is found, because a path that
    // yields no identifier switches the filter off.
    EXPECT_TRUE(discover({}, work().string())) << "a path that is no desktop entry filters nothing";
    writeHeartbeat(heartbeat, heartbeatJSON(board, fixedNow));
    EXPECT_FALSE(discover({}, entry.string())) << "a heartbeat without an identifier does not match a wanted one";
}

TEST_F(Discovery, AgentCommandsNeedAnExistingFolder)
{
    // Plain discovery accepts a variable that names a missing folder, but agent commands check it
    // and refuse.
    CapturedCLI cli(TolvinCLI::Context { .environment = { { "TOLVIN_PROJECT_PATH", (work() / "missing").string() } }, .currentDirectory = work() });
    try {
        cli->discovery().resolveAgentProjectURL(std::nullopt, std::nullopt);
        ADD_FAILURE();
    } catch (const TolvinCLIError& error) {
        EXPECT_EQ(error.message(), "agent commands require an existing project directory.");
    }
    // An explicit path goes before the variable, which still names the missing folder. It is
    // resolved against the working folder, and the dots are removed although "x" was never
    // created.
    EXPECT_EQ(cli->discovery().resolveAgentProjectURL("./x/../", std::nullopt), work());
}

} // namespace
} // namespace tolvin::testing
