/*
 * Sets up one journey's temporary folder, home and artifact folder, starts the application in
 * them, drives it with X input, and clears up afterwards. Widgets are looked up in the
 * accessibility tree, turned into screen rectangles and clicked at their centres, while the camera
 * and the cards are read through the command-line tool. The board in m_shownBoard ties the two
 * together: launchOn sets it and canvas() asks for its camera, so a journey that uses launch()
 * directly must call showsBoard before canvas(). Each run logs to its own numbered file, which
 * TearDown copies out before deleting the work folder.
 */
#include "journeys/support/Journey.hpp"

#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>

namespace tolvin::journeys {

namespace {

// Gives "Suite/Test"; the slash makes SetUp's artifact path one folder per suite with one per test
// inside. GoogleTest has a current test only while one is running, so this must not be called
// outside it.
std::string testName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "/" + info->name();
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

FolderFiles cardFiles(const std::filesystem::path& board)
{
    FolderFiles files;
    // The iterator is spelled out because disable_recursion_pending is a member of the iterator,
    // which a range-based loop would hide.
    for (auto entry = std::filesystem::recursive_directory_iterator(board); entry != std::filesystem::recursive_directory_iterator(); ++entry) {
        const std::string relative = std::filesystem::relative(entry->path(), board).string();
        // The comparison is with the path relative to the board, so only these two folders at the
        // top are skipped; "notes/.tolvin" would still be walked.
        if (entry->is_directory() && (relative == ".tolvin" || relative == ".tolvin-control")) {
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->is_regular_file())
            files[relative] = FileSystem::readFile(entry->path());
    }
    return files;
}

void Journey::SetUp()
{
    // Short paths: the application and its helpers make sockets inside the home.
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/tolvin-journey.XXXXXX";
    // mkdtemp replaces the X's inside the string itself, so from here on `pattern` holds the real
    // folder name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make the journey's folder");
    m_work = pattern;
    m_artifacts = std::make_unique<ArtifactFolder>(std::filesystem::path(TOLVIN_JOURNEY_ARTIFACTS) / testName());
    m_home = std::make_unique<JourneyHome>(m_work / "user");
    // The first call to display() in the test program starts the shared desktop; later journeys
    // reuse its connection.
    m_input = XInput(display().connection());
}

void Journey::TearDown()
{
    // Covers a journey that ends with the application still open; after a quit, expectCleanExit
    // makes the same check.
    if (m_app && m_app->isRunning()) {
        const auto faults = m_app->faultLines(m_expectedWarnings);
        EXPECT_TRUE(faults.empty()) << "the application reported faults on standard error:\n" << joined(faults);
    }
    // Comes after the fault check, so that a fault reported there also counts as a failure and
    // brings the evidence with it. It must also stay ahead of m_app.reset(), because the tree dump
    // needs the application's process id.
    if (HasFailure()) {
        const auto shot = m_artifacts->path() / "screen.png";
        ScreenImage::capture(display().connection()).savePNG(shot);
        if (m_app) {
            std::cerr << "application tree at the failure:\n";
            if (const auto root = AccessibleNode::application(m_app->pid()))
                std::cerr << root->dump();
        }
        for (const auto& board : m_boards)
            std::filesystem::copy(board, m_artifacts->path() / ("board-" + board.filename().string()), std::filesystem::copy_options::recursive);
        std::cerr << "journey evidence (screenshot, standard error, boards): " << m_artifacts->path().string() << "\n";
    }
    m_app.reset();
    // Numbers run from 1, as launch() counts before it starts anything. That count also rises when
    // a start throws, so a log may be absent. Logs are kept for passing journeys too.
    for (int i = 1; i <= m_launches; ++i) {
        const auto log = m_work / ("application-" + std::to_string(i) + ".stderr");
        if (std::filesystem::exists(log))
            std::filesystem::copy_file(log, m_artifacts->path() / log.filename(), std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(m_work);
}

// Starts from the test program's own environment and then overrides the home, XDG, display and
// session bus entries, so the tool looks in this journey's folders and not in those of whoever
// runs the tests.
CommandLineTool Journey::tool() const
{
    EnvironmentMap environment = ProcessEnvironment::snapshot();
    home().addTo(environment);
    display().addTo(environment);
    return CommandLineTool(std::move(environment));
}

std::filesystem::path Journey::copyBoard(const std::string& name)
{
    const std::filesystem::path source = name == "welcome" ? std::filesystem::path(TOLVIN_SOURCE_DIR "/examples/welcome")
                                                           : std::filesystem::path(TOLVIN_SOURCE_DIR "/tests/journeys/boards") / name;
    const std::filesystem::path destination = m_work / "boards" / name;
    // Only the parent is made here; the recursive copy creates the board folder itself. Copying
    // the same board twice in one journey throws, because existing files are not overwritten.
    std::filesystem::create_directories(destination.parent_path());
    std::filesystem::copy(source, destination, std::filesystem::copy_options::recursive);
    // Remembered so that TearDown can keep the board as the journey left it.
    m_boards.push_back(destination);
    return destination;
}

// Checks the faults of the run before, then replaces it. The reference returned is valid only
// until the next launch, which destroys the object behind it.
DesktopApp& Journey::launch(LaunchOptions options)
{
    if (m_app && m_app->isRunning())
        throw std::logic_error("the previous run of the application is still going");
    if (m_app) {
        const auto faults = m_app->faultLines(m_expectedWarnings);
        EXPECT_TRUE(faults.empty()) << "the application reported faults on standard error:\n" << joined(faults);
    }
    // Counted before the name is built: the first run logs to application-1.stderr and the second
    // to application-2.stderr, so a restart does not write over the earlier log.
    ++m_launches;
    m_app = std::make_unique<DesktopApp>(display(), home(), std::move(options), m_work / ("application-" + std::to_string(m_launches) + ".stderr"));
    return *m_app;
}

DesktopApp& Journey::launchOn(const std::filesystem::path& board, EnvironmentMap environment)
{
    // This writes the whole settings file, so settings a journey wrote beforehand do not survive;
    // one that needs its own has to use launch().
    home().writeReturningUserSettings();
    m_shownBoard = board;
    DesktopApp& started = launch({ .arguments = { board.string() }, .environment = std::move(environment) });
    if (!started.waitForWindow(board.filename().string()))
        throw std::runtime_error("the main window did not show " + board.filename().string() + ": " + started.describeVisibility());
    const CommandLineTool channel = tool();
    if (!waitUntil([&] { return channel.viewport(board).has_value(); }, DesktopApp::patience))
        throw std::runtime_error("the application never answered on its control channel");
    // Called for its checks alone: it throws unless the canvas can be found and located and the
    // camera read. It relies on m_shownBoard having been set above.
    canvas();
    return started;
}

// Also returns a run that has already ended, which lets expectCleanExit read its exit status and
// faults.
DesktopApp& Journey::app()
{
    if (!m_app)
        throw std::logic_error("the application has not been started");
    return *m_app;
}

// Must come before the check that would meet the warning, since each check passes the list as it
// stands at that moment. Entries stay for the rest of the journey, across launches.
void Journey::expectWarning(std::string fragment, std::string reason)
{
    m_expectedWarnings.push_back({ std::move(fragment), std::move(reason) });
}

AccessibleNode Journey::require(const std::string& role, const std::string& name)
{
    const auto node = app().waitFor(role, name);
    if (!node)
        throw std::runtime_error("no " + role + " '" + name + "' appeared; " + app().describeVisibility());
    return *node;
}

Point Journey::centreOf(const AccessibleNode& node)
{
    const auto rect = app().screenRect(node);
    if (!rect)
        throw std::runtime_error("cannot tell where " + node.role() + " '" + node.name() + "' is on the screen");
    return centre(*rect);
}

void Journey::click(const std::string& role, const std::string& name)
{
    input().click(centreOf(require(role, name)));
}

void Journey::chooseFromMenuBar(std::initializer_list<std::string> path)
{
    // Each item is looked up only after the one before it was clicked, so an entry that appears
    // when its menu opens is waited for: "File" is clicked first, then "Open…" is sought.
    for (const std::string& item : path)
        click("menu item", item);
}

// Pairs the widget's screen rectangle with the camera at this moment. The result is a snapshot:
// after the window moves or the camera changes, a new one is needed for correct screen points.
CanvasView Journey::canvas()
{
    const AccessibleNode widget = require("", "Canvas");
    const auto rect = app().screenRect(widget);
    if (!rect)
        throw std::runtime_error("the canvas is not on the screen");
    const std::optional<Viewport> camera = tool().viewport(m_shownBoard);
    if (!camera)
        throw std::runtime_error("the application does not report its camera");
    return { *rect, *camera };
}

bool Journey::waitUntilCardsDrawn(const CanvasView& view, const std::vector<CardLayout>& cards)
{
    const auto empty = view.emptyScreenPoint(cards, view.onScreen);
    if (!empty) {
        ADD_FAILURE() << "the cards cover the whole canvas: no background to tell them from";
        return false;
    }
    // A square of 9 by 9 pixels centred on the empty point: for (500, 300) it covers 496 to 504
    // across and 296 to 304 down.
    const Rect backgroundSample { { empty->x - 4, empty->y - 4 }, { 9, 9 } };
    // The background is sampled again from every capture, so the comparison stays within one
    // picture even if the canvas was not yet painted at the first try.
    return waitUntil([&] {
        const ScreenImage screen = ScreenImage::capture(display().connection());
        const Rgb background = screen.dominantColour(backgroundSample);
        return std::all_of(cards.begin(), cards.end(), [&](const CardLayout& card) {
            // Cards with a parent pass without a look at the screen; an empty list passes on the
            // first capture.
            return card.parentId || !(screen.dominantColour(view.toScreen(card.frame)) == background);
        });
    });
}

bool Journey::waitForCards(const std::filesystem::path& board, const std::function<bool(const std::vector<CardLayout>&)>& condition)
{
    const CommandLineTool reader = tool();
    std::vector<CardLayout> last;
    // `last` is assigned inside the condition, so after a timeout it holds the very layouts that
    // were last refused, and those are printed below.
    if (waitUntil([&] { return condition(last = reader.layouts(board)); }))
        return true;
    std::cerr << "the board file's cards when the wait ended:\n";
    for (const CardLayout& card : last) {
        std::cerr << "  " << card.id << " at " << card.frame.origin.x << "," << card.frame.origin.y << " " << card.frame.size.width << "x"
                  << card.frame.size.height << " z " << card.zIndex << (card.parentId ? " in " + *card.parentId : std::string()) << "\n";
    }
    return false;
}

void Journey::chooseInFileDialog(const std::string& title, const std::filesystem::path& path)
{
    // A failed ASSERT leaves only this helper, not the test that called it. It stands before the
    // keys because they go to whichever window has the focus.
    ASSERT_TRUE(app().focusWindow(title)) << "no dialog '" << title << "' appeared; " << app().describeVisibility();
    input().keys("ctrl+l");
    // Whatever the field holds goes: a save dialog proposes a name.
    input().keys("ctrl+a");
    input().type(path.string());
    input().keys("Return");
    ASSERT_TRUE(app().waitUntilWindowGone(title)) << "the dialog '" << title << "' did not take " << path.string();
}

void Journey::cancelFileDialog(const std::string& title)
{
    ASSERT_TRUE(app().focusWindow(title)) << "no dialog '" << title << "' appeared; " << app().describeVisibility();
    input().keys("Escape");
    ASSERT_TRUE(app().waitUntilWindowGone(title)) << "Escape did not close the dialog '" << title << "'";
}

void Journey::quitWithKeyboard()
{
    ASSERT_TRUE(app().focusWindow());
    input().keys("ctrl+q");
    expectCleanExit();
}

// Waits for the exit before reading the faults, so what the application prints while shutting down
// is included. The status has to be asserted first, as the next check dereferences it.
void Journey::expectCleanExit()
{
    const auto status = app().waitForExit();
    ASSERT_TRUE(status.has_value()) << "the application did not quit";
    EXPECT_TRUE(status->isSuccess()) << "the application ended with " << status->description();
    const auto faults = app().faultLines(m_expectedWarnings);
    EXPECT_TRUE(faults.empty()) << "the application reported faults on standard error:\n" << joined(faults);
}

// An existing picture of the same name is replaced, and "screen" is the name TearDown uses for its
// failure screenshot.
std::filesystem::path Journey::keepScreenshot(const std::string& name)
{
    const auto path = m_artifacts->path() / (name + ".png");
    ScreenImage::capture(display().connection()).savePNG(path);
    return path;
}

} // namespace tolvin::journeys
