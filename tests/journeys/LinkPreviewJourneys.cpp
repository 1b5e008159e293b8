// Links pasted on the canvas with Ctrl+V: with an LLM provider configured through the
// environment the card fills in with the page's own title, description and picture by
// way of the model; without a usable one it is the card made from the address alone.
// The pages and the model are loopback servers of the journey.
// cpp-httplib before Xlib, whose macros (None, Status) its declarations would meet.
#include "support/FakeChatCompletions.hpp"
#include "support/LoopbackServer.hpp"

#include "journeys/support/BackgroundProcess.hpp"
#include "journeys/support/Journey.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace tolvin::journeys {

namespace {

namespace fs = std::filesystem;

constexpr const char* pageTitle = "Tidal Gardens of the North Sea";
constexpr const char* pageDescription = "How volunteers replant seagrass meadows along the coast, one tide at a time.";

// A page with a title, a meta description and an og:image, and that image: a drawing.
class ArticleSite {
public:
    ArticleSite()
        : m_server([this](httplib::Server& server) {
            server.Get("/tidal-gardens", [this](const httplib::Request&, httplib::Response& response) {
                ++m_pageRequests;
                {
                    std::unique_lock lock(m_mutex);
                    m_released.wait(lock, [this] { return !m_isHeld; });
                }
                response.set_content(page(), "text/html; charset=utf-8");
            });
            server.Get("/hero.svg", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="630" viewBox="0 0 1200 630">)"
                                     R"(<rect width="1200" height="630" fill="#1f7a5c"/><circle cx="600" cy="315" r="200" fill="#f2c14e"/></svg>)",
                    "image/svg+xml");
            });
        })
    {
    }

    // Lets the page's requests go (the server cannot stop while one is held).
    ~ArticleSite() { release(); }

    std::string articleURL() const { return m_server.url("/tidal-gardens"); }
    int pageRequests() const { return m_pageRequests; }
    // The page is answered only once release() is called.
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_isHeld = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_isHeld = false;
        }
        m_released.notify_all();
    }

private:
    std::string page() const
    {
        return std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + pageTitle + "</title>"
            + "<meta name=\"description\" content=\"" + pageDescription + "\">"
            + "<meta property=\"og:image\" content=\"" + m_server.url("/hero.svg") + "\">"
            + "</head><body><article><h1>" + pageTitle + "</h1><p>Seagrass meadows store carbon and shelter young fish. "
            + "Each spring, volunteers plant seeds by hand along the shore.</p></article></body></html>";
    }

    std::atomic<int> m_pageRequests = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_isHeld = false;
    testing::LoopbackServer m_server;
};

// The board file's record of one card.
std::optional<AnyCodableValue> storedEntry(const fs::path& board, const std::string& id)
{
    std::string text;
    try {
        text = FileSystem::readFile(board / ".tolvin" / "workspace.json");
    } catch (const std::exception&) {
        return std::nullopt;
    }
    AnyCodableValue workspace;
    try {
        workspace = AnyCodableValue::parse(text);
    } catch (const std::exception&) {
        // Caught between two writes: the next look reads the whole file.
        return std::nullopt;
    }
    const JsonObject* root = workspace.objectValue();
    const AnyCodableValue* entries = root ? root->find("entries") : nullptr;
    if (!entries || !entries->arrayValue())
        return std::nullopt;
    for (const auto& entry : *entries->arrayValue()) {
        const JsonObject* fields = entry.objectValue();
        const AnyCodableValue* entryId = fields ? fields->find("id") : nullptr;
        if (entryId && entryId->stringValue() && *entryId->stringValue() == id)
            return entry;
    }
    return std::nullopt;
}

std::string text(const AnyCodableValue& value, std::initializer_list<std::string_view> path)
{
    const AnyCodableValue* at = &value;
    for (const auto key : path) {
        const JsonObject* fields = at->objectValue();
        at = fields ? fields->find(key) : nullptr;
        if (!at)
            return {};
    }
    return at->stringValue() ? *at->stringValue() : at->serialized();
}

// The first of a link card's images; empty when it has none.
std::string firstImage(const AnyCodableValue& entry)
{
    const JsonObject* fields = entry.objectValue();
    const AnyCodableValue* payload = fields ? fields->find("payload") : nullptr;
    const AnyCodableValue* link = payload && payload->objectValue() ? payload->objectValue()->find("link") : nullptr;
    const AnyCodableValue* images = link && link->objectValue() ? link->objectValue()->find("images") : nullptr;
    if (!images || !images->arrayValue() || images->arrayValue()->empty() || !images->arrayValue()->front().stringValue())
        return {};
    return *images->arrayValue()->front().stringValue();
}

// The page processes WebKit runs for the application: the processes of that name among
// its descendants (WebKit may start them inside a sandbox of their own).
std::set<pid_t> webProcessesOf(pid_t application)
{
    struct Entry {
        pid_t parent = 0;
        std::string name;
    };
    std::map<pid_t, Entry> processes;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        std::ifstream stat(process.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces, so read from its end.
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 > line.size())
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        Entry entry { 0, line.substr(open + 1, close - open - 1) };
        rest >> state >> entry.parent;
        processes.emplace(std::stoi(line.substr(0, open)), std::move(entry));
    }
    const auto descends = [&](pid_t pid) {
        for (int depth = 0; depth < 16 && pid > 1; ++depth) {
            const auto found = processes.find(pid);
            if (found == processes.end())
                return false;
            pid = found->second.parent;
            if (pid == application)
                return true;
        }
        return false;
    };
    std::set<pid_t> found;
    for (const auto& [pid, entry] : processes) {
        if (entry.name.starts_with("WebKitWebProces") && descends(pid))
            found.insert(pid);
    }
    return found;
}

// A board of one browser card showing `address`, where the notes board has its middle card.
fs::path boardWithBrowserCard(const fs::path& board, const std::string& id, const std::string& address)
{
    const fs::path file = board / ".tolvin" / "workspace.json";
    AnyCodableValue workspace = AnyCodableValue::parse(FileSystem::readFile(file));
    JsonObject browser {
        { "id", id },
        { "kindRawValue", "browser" },
        { "title", "Tide tables" },
        { "shadowEnabled", true },
        { "createdAt", "2026-01-05T09:00:00Z" },
        { "layout",
            JsonObject { { "id", id }, { "position", JsonObject { { "x", 44800 }, { "y", 44780 } } }, { "zIndex", 0 }, { "actualWidth", 400 },
                { "actualHeight", 300 } } },
        { "payload", JsonObject { { "type", "browser" }, { "browser", JsonObject { { "current_url", address } } } } },
    };
    workspace.objectValue()->set("entries", JsonArray { AnyCodableValue(std::move(browser)) });
    FileSystem::writeFileAtomically(file, workspace.serialized());
    for (const auto* note : { "alpha.md", "beta.md", "gamma.md" })
        fs::remove(board / note);
    return board;
}

} // namespace

class LinkPreviewJourneys : public Journey {
protected:
    // As launchOn, with variables of the journey's own for the application.
    DesktopApp& launchOn(const fs::path& board, EnvironmentMap environment)
    {
        home().writeReturningUserSettings();
        showsBoard(board);
        environment["no_proxy"] = "127.0.0.1,localhost";
        DesktopApp& started = launch({ .arguments = { board.string() }, .environment = std::move(environment) });
        if (!started.waitForWindow(board.filename().string()))
            throw std::runtime_error("the main window did not show " + board.filename().string() + ": " + started.describeVisibility());
        const CommandLineTool channel = tool();
        if (!waitUntil([&] { return channel.viewport(board).has_value(); }, DesktopApp::patience))
            throw std::runtime_error("the application never answered on its control channel");
        return started;
    }

    // Copies the address as another program would: xclip holds the clipboard until the
    // journey ends.
    void copyToClipboard(const std::string& address)
    {
        const fs::path file = work() / "clipboard.txt";
        std::ofstream(file) << address;
        EnvironmentMap environment = ProcessEnvironment::snapshot();
        display().addTo(environment);
        m_clipboard = std::make_unique<BackgroundProcess>(ProcessOptions {
            .executable = "/usr/bin/xclip",
            .arguments = { "-quiet", "-selection", "clipboard", "-in", file.string() },
            .environment = std::move(environment),
        });
    }

    // Pastes with Ctrl+V on an empty point of the canvas and gives back the new card's id.
    std::string pasteLink(const fs::path& board)
    {
        const auto before = tool().layouts(board);
        const CanvasView view = canvas();
        const auto empty = view.emptyScreenPoint(before, view.onScreen);
        if (!empty)
            throw std::runtime_error("the canvas has no empty point to click");
        input().click(*empty);
        input().keys("ctrl+v");
        std::string added;
        const bool placed = waitForCards(board, [&](const std::vector<CardLayout>& now) {
            for (const auto& card : now) {
                if (!cardWithId(before, card.id))
                    added = card.id;
            }
            return !added.empty();
        });
        if (!placed)
            throw std::runtime_error("Ctrl+V put no card on the board");
        return added;
    }

    // Waits until the card's record holds what `finished` looks for; the last record read.
    std::optional<AnyCodableValue> waitForEntry(const fs::path& board, const std::string& id,
        const std::function<bool(const AnyCodableValue&)>& finished)
    {
        std::optional<AnyCodableValue> entry;
        std::optional<AnyCodableValue> last;
        waitUntil([&] {
            entry = storedEntry(board, id);
            if (entry)
                last = entry;
            return entry && finished(*entry);
        });
        return last;
    }

private:
    std::unique_ptr<BackgroundProcess> m_clipboard;
};

// With the model configured through the environment, the pasted page's card shows
// "Loading..." (the page answers only once the journey has seen it), then the page's title
// and description from the model's answer, and its picture, drawn from the page's SVG, is
// a file of the board.
TEST_F(LinkPreviewJourneys, APastedLinkBecomesTheModelsPreview)
{
    ArticleSite site;
    const testing::FakeChatCompletions model;
    const auto board = copyBoard("notes");
    launchOn(board, model.environment());
    copyToClipboard(site.articleURL());

    // While the page has not answered, the card is the "Loading..." placeholder.
    site.hold();
    const auto started = std::chrono::steady_clock::now();
    const std::string id = pasteLink(board);
    const auto placeholder = waitForEntry(board, id, [](const AnyCodableValue& entry) { return text(entry, { "title" }) == "Loading..."; });
    site.release();
    ASSERT_TRUE(placeholder && text(*placeholder, { "title" }) == "Loading...") << "the pasted link showed no \"Loading...\" card";
    // The model's answer alone names the publication; the page's drawing becomes a PNG of
    // the board's own.
    const auto imageFile = [&](const AnyCodableValue& entry) -> std::optional<fs::path> {
        const auto url = Url::parse(firstImage(entry));
        const auto path = url ? url->filePath() : std::nullopt;
        return path && fs::exists(*path) ? path : std::nullopt;
    };
    const auto previewed = [&](const AnyCodableValue& entry) {
        return text(entry, { "payload", "link", "isLoading" }) == "false" && text(entry, { "payload", "link", "availableFields" }).find(testing::FakeChatCompletions::publication) != std::string::npos
            && imageFile(entry);
    };
    const auto entry = waitForEntry(board, id, previewed);
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(entry && previewed(*entry)) << "the pasted link never showed the model's preview: " << (entry ? entry->serialized() : "no record");
    std::cout << "paste to preview: " << elapsed << " s\n";
    keepScreenshot("preview");

    EXPECT_EQ(text(*entry, { "title" }), pageTitle);
    EXPECT_EQ(text(*entry, { "payload", "link", "note" }), pageDescription);
    EXPECT_EQ(text(*entry, { "payload", "link", "url" }), site.articleURL());
    const auto image = imageFile(*entry);
    EXPECT_EQ(fs::weakly_canonical(*image).parent_path(), fs::weakly_canonical(board / "resources"));
    EXPECT_EQ(FileSystem::readFile(*image).substr(1, 3), "PNG");
    const auto requests = model.requests();
    ASSERT_EQ(requests.size(), 2u) << "the classification and the preview go to the configured model";
    for (const auto& request : requests)
        EXPECT_EQ(request.authorization, std::string("Bearer ") + testing::FakeChatCompletions::apiKey);
}

// A provider without a key serves no previews: the card is made from the address alone,
// its host as the title and the address as the note, and neither the page nor the model
// is asked anything.
TEST_F(LinkPreviewJourneys, WithoutAUsableModelTheCardComesFromTheAddress)
{
    const ArticleSite site;
    const testing::FakeChatCompletions model;
    EnvironmentMap keyless = model.environment();
    keyless.erase("Tolvin_LLM_API_KEY");
    const auto board = copyBoard("notes");
    launchOn(board, keyless);
    copyToClipboard(site.articleURL());

    const std::string id = pasteLink(board);
    const auto entry = waitForEntry(board, id, [](const AnyCodableValue& entry) { return text(entry, { "payload", "link", "isLoading" }) == "false"; });
    ASSERT_TRUE(entry && text(*entry, { "payload", "link", "isLoading" }) == "false") << "the pasted link never finished";
    EXPECT_EQ(text(*entry, { "title" }), "127.0.0.1");
    EXPECT_EQ(text(*entry, { "payload", "link", "note" }), site.articleURL());
    EXPECT_EQ(firstImage(*entry), "");
    EXPECT_EQ(site.pageRequests(), 0);
    EXPECT_TRUE(model.requests().empty());
}

// The sample board's link card draws its preview: its title, note and address.
TEST_F(LinkPreviewJourneys, TheSampleBoardsLinkCardDrawsItsPreview)
{
    const auto board = copyBoard("welcome");
    launchOn(board, {});
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* link = cardWithId(cards, "7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E03");
    ASSERT_TRUE(link);
    ASSERT_TRUE(waitUntilCardsDrawn(view, { *link }));
    keepScreenshot("sample");
    // Below the picture box: the card's white with the dark strokes of its title, not
    // the box's gray.
    const Rect frame = view.toScreen(link->frame);
    const Rect text { { frame.origin.x, frame.origin.y + frame.size.height * 0.6 }, { frame.size.width, frame.size.height * 0.4 } };
    const ScreenImage screen = ScreenImage::capture(display().connection());
    const Rgb white { 255, 255, 255 };
    EXPECT_EQ(screen.dominantColour(text), white);
    EXPECT_GT(screen.shareDifferingFrom(text, white, 120), 0.01) << "no text drawn below the picture box";
}

// A browser card's page runs in a WebKit process of its own; deleting the card ends it.
TEST_F(LinkPreviewJourneys, DeletingABrowserCardEndsItsPageProcess)
{
    const ArticleSite site;
    const std::string id = "0A5E7C11-1111-4C2B-8D3E-0000000000B1";
    const auto board = boardWithBrowserCard(copyBoard("notes"), id, site.articleURL());
    launchOn(board, {});
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    ASSERT_EQ(cards.size(), 1u);

    std::set<pid_t> pages;
    ASSERT_TRUE(waitUntil([&] {
        pages = webProcessesOf(app().pid());
        return !pages.empty() && site.pageRequests() > 0;
    })) << "the browser card never loaded its page";
    keepScreenshot("browser-card");

    // Selected with a rubber band from the empty canvas around it, deleted with the key.
    const Rect frame = view.toScreen(cards.front().frame);
    input().drag({ frame.origin.x - 40, frame.origin.y - 40 }, { frame.origin.x + frame.size.width + 40, frame.origin.y + frame.size.height + 40 });
    ASSERT_TRUE(app().focusWindow());
    input().keys("BackSpace");
    ASSERT_TRUE(waitForCards(board, [](const std::vector<CardLayout>& now) { return now.empty(); })) << "the browser card was not deleted";
    EXPECT_TRUE(waitUntil([&] {
        const auto now = webProcessesOf(app().pid());
        return std::none_of(pages.begin(), pages.end(), [&](pid_t page) { return now.contains(page); });
    })) << "the deleted card's page process still runs";
}

} // namespace tolvin::journeys
