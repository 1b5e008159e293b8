// The Safari extension's native side: the reply to each kind of request, captures written
// as queue files of the active board or as capture results, the folders' trims, and the
// open-and-capture chain against a scripted Safari.
#include "BrowserHostTestSupport.hpp"

#include "TolvinHosts/SafariHandler/SafariExtensionHandler.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using bridge::AppGroupBridge;
using hosts::SafariAutomation;
using hosts::SafariExtensionHandler;

// The handler over a scratch app group, its log kept.
struct SafariScratch {
    // The order of these members matters: data and group draw on host, and make() reads automation
    // and hands out callbacks that use logs and ages, so handler has to stay last.
    HostScratch host;
    tolvin::testing::ScopedEnvironmentVariable data { "XDG_DATA_HOME", (host.folder.path() / "data").string() };
    AppGroupBridge group = host.makeGroup();
    std::vector<std::string> logs;
    // Ages by file name, where a smaller number means older. A file without an entry counts as
    // 1,000,000, younger than the ages the tests assign, so a capture just written is not the
    // first to be trimmed.
    std::map<std::string, int64_t> ages;
    // Not owned. The handler is given this pointer when it is built, so a test that sets it has to
    // call make() again.
    SafariAutomation* automation = nullptr;
    std::shared_ptr<SafariExtensionHandler> handler = make();

    // The callbacks capture this, so the scratch must stay where it is for as long as the handler
    // is used. The clock is fixed at a 13-digit number that the tests look for in queue file
    // names.
    std::shared_ptr<SafariExtensionHandler> make()
    {
        return SafariExtensionHandler::make({ .automation = automation,
            .log = [this](std::string_view line) { logs.emplace_back(line); },
            .now = [] { return int64_t(1'700'000'000'123); },
            .ageKey = [this](const fs::path& file) {
                // Only the file name is looked up, so files of the same name in two folders would
                // share an age.
                const auto found = ages.find(file.filename().string());
                return found == ages.end() ? int64_t(1'000'000) : found->second;
            } });
    }

    // The request of an extension item whose message is `message`.
    std::string request(std::string_view message) const { return R"([{"userInfo":{"SFExtensionMessageKey":)" + std::string(message) + "}}]"; }
    // Directory iteration has no set order, hence the sort. A folder that does not exist gives an
    // empty list, the same as an empty folder, and hidden files are listed too.
    std::vector<std::string> files(std::string_view folder) const
    {
        std::vector<std::string> names;
        if (fs::exists(group.container() / folder))
            for (const auto& file : fs::directory_iterator(group.container() / folder))
                names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(SafariHost, RepliesToEachKindOfRequest)
{
    SafariScratch safari;
    // Replies are compared as text, so the order of keys and the spacing count as part of the
    // expected answer.
    struct Case {
        const char* name;
        std::string request;
        std::string reply;
    };
    const std::string ping = R"({"ok":true,"pong":true})";
    // The rows share one handler and none of them sets an active board, which the last row depends
    // on to get its refusal.
    const Case cases[] = {
        { "no input item", "[]", R"({"ok":false,"error":"missing-item"})" },
        { "an item that is not one", "[5]", R"({"ok":false,"error":"missing-item"})" },
        { "no message", R"([{"userInfo":{}}])", R"({"ok":false,"error":"missing-message"})" },
        { "no user info", R"([{}])", R"({"ok":false,"error":"missing-message"})" },
        { "the message under \"message\"", R"([{"userInfo":{"message":{"type":"ping"}}}])", ping },
        { "a text", safari.request(R"("ping")"), R"({"ok":false,"error":"bad-format"})" },
        { "an array", safari.request("[]"), R"({"ok":false,"error":"bad-format"})" },
        { "kinds compare exactly", safari.request(R"({"type":"Ingest"})"), R"({"ok":false,"error":"unsupported"})" },
        { "the kind from \"command\"", safari.request(R"({"type":"","command":"ping"})"), ping },
        { "ingest with a text payload", safari.request(R"({"type":"ingest","payload":"page"})"), R"({"ok":false,"error":"missing-payload"})" },
        { "open-and-capture without a request id", safari.request(R"({"name":"tolvin-open-and-capture"})"),
            R"({"ok":true,"accepted":true,"requestId":"missing-request-id"})" },
        { "open-and-capture", safari.request(R"({"messageName":"tolvin-open-and-capture","url":"example.com","requestId":"r1"})"),
            R"({"ok":true,"accepted":true,"requestId":"r1"})" },
        { "ingest without an active board", safari.request(R"({"type":"ingest","payload":{"captureTarget":"fetch_url","requestId":"x"}})"),
            R"({"ok":false,"error":"enqueue-failed","message":"No active project"})" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(safari.handler->beginRequest(c.request), c.reply);
    }
    // Checked after all the rows, so the refused ingest requests must not have left a file behind
    // either.
    EXPECT_TRUE(safari.files("browser_ingestion_queue").empty());
    EXPECT_TRUE(safari.files("browser_capture_results").empty());

    // The harness serves a request the same way.
    const ProcessResult harness = safari.host.run(TOLVIN_SAFARI_HARNESS_PROGRAM, safari.request(R"({"type":"ping"})"));
    // The harness ends its reply with a newline, which beginRequest does not return.
    EXPECT_EQ(harness.standardOutput, ping + "\n");
}

TEST(SafariHost, CapturesBecomeQueueFilesOrCaptureResults)
{
    SafariScratch safari;
    // The spaces are there to separate two uses of the id: the file name takes its token from the
    // trimmed "b", which gives "Yg", while the stored project keeps " b " as it was set.
    safari.group.setString(AppGroupBridge::activeBoardKey, " b ");
    const std::string queued = safari.handler->beginRequest(
        safari.request(R"({"type":"ingest","payload":{ "captureTarget":" BOARD ","url":"https://example.com","n":2.5e3,"requestId":"abc"}})"));
    EXPECT_EQ(queued, R"({"ok":true,"queued":true,"queueCount":1})");
    const auto files = safari.files("browser_ingestion_queue");
    ASSERT_EQ(files.size(), 1u);
    // Three parts joined by double hyphens: a token in the URL alphabet of base64, 13 digits, and
    // 36 characters of lower-case hex and hyphens.
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(^[A-Za-z0-9_-]+--\d{13}--[0-9a-f-]{36}\.json$)"))) << files[0];
    EXPECT_TRUE(files[0].starts_with("Yg--1700000000123--")) << "the token of the trimmed id, the time in 13 digits";
    // The payload is carried over as text, losing only the space after its opening brace. 2.5e3
    // does not become 2500, and the spaces inside " BOARD " survive although the target is still
    // recognised as a board.
    const std::string payload = R"({"captureTarget":" BOARD ","url":"https://example.com","n":2.5e3,"requestId":"abc"})";
    EXPECT_EQ(FileSystem::readFile(safari.group.queueDirectory() / files[0]), R"({"project":" b ","payload":)" + payload + "}");
    // A board capture that has a request id is stored twice: wrapped with its project in the
    // queue, and bare as a result file named after the id.
    EXPECT_EQ(FileSystem::readFile(safari.group.container() / "browser_capture_results" / "abc.json"), payload);
    EXPECT_TRUE(fs::exists(safari.group.notificationDirectory() / AppGroupBridge::ingestNotification));
    // Removed so that the check after the next request can tell whether that request posted a
    // notice of its own.
    fs::remove(safari.group.notificationDirectory() / AppGroupBridge::ingestNotification);

    // For the application's capture services: a result file only, no queue file, no notice.
    EXPECT_EQ(safari.handler->beginRequest(safari.request(R"({"type":"ingest","payload":{"captureTarget":"fetch_url","requestId":"r2"}})")),
        R"({"ok":true,"queued":true,"queueCount":0})");
    // The first capture is still waiting here, although the reply above gave a queueCount of 0.
    EXPECT_EQ(safari.files("browser_ingestion_queue").size(), 1u);
    EXPECT_EQ(safari.files("browser_capture_results"), (std::vector<std::string> { "abc.json", "r2.json" }));
    EXPECT_FALSE(fs::exists(safari.group.notificationDirectory() / AppGroupBridge::ingestNotification));
    // A fetch_url capture goes only to a result file named after its request id, so without an id
    // there is nowhere to put it and the request fails.
    EXPECT_EQ(safari.handler->beginRequest(safari.request(R"({"type":"ingest","payload":{"captureTarget":"fetch_url"}})")),
        R"({"ok":false,"error":"enqueue-failed","message":"Missing requestId"})");

    // Request ids that would not name a file directly in the results folder write none.
    for (const char* id : { "   ", "a/b", "..", ".", ".hidden" }) {
        SCOPED_TRACE(id);
        // These payloads name no target and still go to the active board's queue. Each round
        // therefore adds one file, and the five ids take the count from 1 to 6.
        const size_t queued = safari.files("browser_ingestion_queue").size() + 1;
        EXPECT_EQ(safari.handler->beginRequest(safari.request(R"({"type":"ingest","payload":{"requestId":")" + std::string(id) + "\"}}")),
            R"({"ok":true,"queued":true,"queueCount":)" + std::to_string(queued) + "}");
    }
    EXPECT_EQ(safari.files("browser_capture_results"), (std::vector<std::string> { "abc.json", "r2.json" }));
    // The first request is the one that carried an address, so its host name is what would show up
    // in a log line.
    for (const std::string& line : safari.logs)
        EXPECT_EQ(line.find("example.com"), std::string::npos) << "no page content in the log: " << line;
}

TEST(SafariHost, FoldersKeepTheNewestTwoHundredByAge)
{
    SafariScratch safari;
    safari.group.setString(AppGroupBridge::activeBoardKey, "board");
    const fs::path queue = safari.group.queueDirectory();
    // 199 entries of another board and the oldest one, whose name sorts last.
    for (int index = 0; index < 199; ++index) {
        const std::string name = SafariExtensionHandler::queueFileName("other", 1000 + index, "u" + std::to_string(index));
        AppGroupBridge::writeFileAtomically(queue / name, "{}");
        // Ages run from 2000 to 2198, between the oldest entry's 1 and the 1,000,000 that the new
        // capture gets by default.
        safari.ages[name] = 2000 + index;
    }
    AppGroupBridge::writeFileAtomically(queue / "zzz-oldest.json", "{}");
    // The lowest age goes to the name that sorts last, so a trim that went by name would remove a
    // different file.
    safari.ages["zzz-oldest.json"] = 1;
    AppGroupBridge::writeFileAtomically(queue / ".hidden.json", "{}");
    AppGroupBridge::writeFileAtomically(queue / "notes.txt", "");
    // An age of 0 is lower than that of the oldest entry, so these two would be the first to go if
    // hidden files or files without the .json ending took part in the trim.
    safari.ages[".hidden.json"] = safari.ages["notes.txt"] = 0;

    // The folder holds 199 + 1 = 200 entries, and this capture makes 201, so exactly one has to
    // go. queueCount is 1 because the other board's files are not counted for this one.
    EXPECT_EQ(safari.handler->beginRequest(safari.request(R"({"type":"ingest","payload":{}})")), R"({"ok":true,"queued":true,"queueCount":1})");
    const auto files = safari.files("browser_ingestion_queue");
    EXPECT_EQ(files.size(), 202u) << "200 entries, the hidden file and the other one";
    EXPECT_FALSE(fs::exists(queue / "zzz-oldest.json"));
    EXPECT_TRUE(fs::exists(queue / ".hidden.json"));
    EXPECT_TRUE(fs::exists(queue / "notes.txt"));

    // 150 results: nothing goes.
    const fs::path results = safari.group.container() / "browser_capture_results";
    AppGroupBridge::ensurePrivateDirectory(results);
    for (int index = 0; index < 150; ++index)
        AppGroupBridge::writeFileAtomically(results / ("r" + std::to_string(index) + ".json"), "{}");
    // Called directly, since no capture is made here to set off a trim. With 150 files the folder
    // is under the limit of 200.
    safari.handler->trimFolder(results);
    EXPECT_EQ(safari.files("browser_capture_results").size(), 150u);

    // The real age key: a file made earlier is not younger than one made later.
    AppGroupBridge::writeFileAtomically(results / "first.json", "{}");
    AppGroupBridge::writeFileAtomically(results / "second.json", "{}");
    // Equality is allowed because two files made in quick succession can carry the same time.
    EXPECT_LE(SafariExtensionHandler::birthTime(results / "first.json"), SafariExtensionHandler::birthTime(results / "second.json"));
    EXPECT_GT(SafariExtensionHandler::birthTime(results / "first.json"), 0);
}

// Safari as a script: windows, tabs and pages answer as told; the retry timer is recorded.
class ScriptedSafari final : public SafariAutomation {
public:
    // Left empty, this stands for Safari without a window, which sends the handler to openWindow
    // instead of openTab.
    std::optional<Window> window;
    // The answers to activePage, used up from the front, one per ask. Once the list is empty, each
    // further ask finds no page.
    std::vector<std::optional<Page>> pages;
    std::vector<std::string> calls;
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::string> sent;

    // Like the other methods here, this answers before it returns, so the whole chain has run by
    // the time the handler's call comes back and the tests need no waiting.
    void activeWindow(std::function<void(std::optional<Window>)> answer) override
    {
        calls.push_back("activeWindow");
        answer(window);
    }
    void openWindow(const std::string& url, std::function<void(std::optional<Window>)> answer) override
    {
        calls.push_back("openWindow " + url);
        answer(7);
    }
    // Windows, tabs and pages are plain numbers, and those handed back are ignored. The tests
    // therefore check the order of the calls, not which tab or window was addressed.
    void openTab(Window, const std::string& url, std::function<void(std::optional<Tab>)> answer) override
    {
        calls.push_back("openTab " + url);
        answer(3);
    }
    void activeTab(Window, std::function<void(std::optional<Tab>)> answer) override
    {
        calls.push_back("activeTab");
        answer(4);
    }
    void activePage(Tab, std::function<void(std::optional<Page>)> answer) override
    {
        calls.push_back("activePage");
        // The page is copied and its entry erased before answer runs, because answer may ask again
        // at once, from inside this call, and must then find the next entry.
        const auto page = pages.empty() ? std::nullopt : pages.front();
        if (!pages.empty())
            pages.erase(pages.begin());
        answer(page);
    }
    void dispatchMessage(Page, const std::string& name, const std::string& userInfoJSON) override { sent.push_back(name + " " + userInfoJSON); }
    // Runs the work immediately and only notes the delay, so retries nest inside one another and
    // the test does not spend the time.
    void after(std::chrono::milliseconds delay, std::function<void()> work) override
    {
        delays.push_back(delay);
        work();
    }
};

TEST(SafariHost, OpenAndCaptureReachesThePageScriptRetryingForThePage)
{
    // Declared before safari so that it is destroyed after the handler that points to it.
    ScriptedSafari browser;
    SafariScratch safari;
    // The handler keeps this address. Assigning a fresh object to browser later clears the
    // recordings without moving it, so the handler need not be built again.
    safari.automation = &browser;
    safari.handler = safari.make();

    // No window: a new one, its active tab, the page there at the second ask.
    browser.pages = { std::nullopt, 5 };
    safari.handler->messageReceivedFromContainingApp("tolvin-open-and-capture", R"({"url":"example.com/a","requestId":"r1","closeTab":1})");
    EXPECT_EQ(browser.calls, (std::vector<std::string> { "activeWindow", "openWindow https://example.com/a", "activeTab", "activePage", "activePage" }));
    EXPECT_EQ(browser.delays, std::vector<std::chrono::milliseconds> { std::chrono::milliseconds(400) });
    // Compared as text, so the order of keys counts, and so do the slashes written as \/, which
    // mean the same as plain ones in JSON.
    EXPECT_EQ(browser.sent,
        std::vector<std::string> { R"(tolvin-open-and-capture {"command":"tolvin-open-and-capture","messageName":"tolvin-open-and-capture",)"
                                   R"("type":"tolvin-open-and-capture","url":"https:\/\/example.com\/a","mode":"page","closeTab":true,"requestId":"r1"})" });

    // A window: a new tab in it; a page that never comes is asked three times, 0.4 s apart.
    browser = {};
    browser.window = 1;
    safari.handler->messageReceivedFromContainingApp("tolvin-open-and-capture", R"({"url":"HTTPS://x","mode":"selection","closeTab":"yes"})");
    EXPECT_EQ(browser.calls, (std::vector<std::string> { "activeWindow", "openTab https://HTTPS://x", "activePage", "activePage", "activePage" }));
    // Three asks have two waits between them. After the third the handler sets no further timer,
    // sends nothing and logs the failure.
    EXPECT_EQ(browser.delays, (std::vector<std::chrono::milliseconds> { std::chrono::milliseconds(400), std::chrono::milliseconds(400) }));
    EXPECT_TRUE(browser.sent.empty());
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // text after the bracket open.
    EXPECT_EQ(safari.logs.back().rfind("Safari tab has no active page for capture command [", 0), 0u) << safari.logs.back();

    // Commands that open nothing.
    browser = {};
    safari.handler->messageReceivedFromContainingApp("open", R"({"url":"https://example.com"})");
    safari.handler->messageReceivedFromContainingApp("tolvin-open-and-capture", std::nullopt);
    safari.handler->messageReceivedFromContainingApp("tolvin-open-and-capture", R"({"url":5})");
    // One command has another name, one has no user info, and one has a url that is a number. Each
    // is dropped before Safari is even asked for its window.
    EXPECT_TRUE(browser.calls.empty());
}

} // namespace
} // namespace tolvin::desktop::testing
