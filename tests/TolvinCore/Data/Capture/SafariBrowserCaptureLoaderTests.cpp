/*
 * Tests the round trip in which a page is opened in the browser with markers in its address and
 * the capture comes back as a JSON file named after the request. The loader tags the address,
 * opens it, and polls the results folder until a matching file appears, time runs out or it is
 * stopped. A fake opener writes the answer, and a fake sleep advances a fake clock, so waits take
 * no real time. Most tests then check three things: the returned payload, whether the file is
 * gone, and which message was logged.
 */
#include "Data/Capture/SafariBrowserCaptureLoader.hpp"
#include "support/LogCapture.hpp"

#include "CaptureTestSupport.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <future>

namespace tolvin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::LogCapture;
using testing::FakeUrlOpener;

// A fixed id for the tests of the tagging alone. A real capture makes its own, which tests read
// back from the opened address.
constexpr std::string_view requestId = "0f8e2a4c-1b3d-4e5f-8a9b-0c1d2e3f4a5b";

// The order of the markers matters, because the expected addresses are compared as whole strings.
std::string markers(std::string_view closeTab, std::string_view target)
{
    return "tolvin_open_and_capture=1&tolvin_request_id=" + std::string(requestId) + "&tolvin_close_tab=" + std::string(closeTab)
        + "&tolvin_capture_target=" + std::string(target);
}

TEST(SafariBrowserCaptureLoader, TagsTheFragmentAndLeavesTheQueryAlone)
{
    const auto fetch = markers("1", "fetch_url");
    // The separator depends on the existing fragment. An empty or missing one needs none, one
    // without a question mark gets "?", and one that already has a query gets "&". If it ends in
    // "?" or "&", nothing more is added. Text before the fragment, tracking parameters included,
    // and existing percent escapes stay as they are.
    const struct {
        std::string_view address;
        std::string expected;
    } cases[] = {
        { "https://e.com/a?x=1&utm_source=y", "https://e.com/a?x=1&utm_source=y#" + fetch },
        { "https://e.com/a#", "https://e.com/a#" + fetch },
        { "https://e.com/a#section", "https://e.com/a#section?" + fetch },
        { "https://e.com/#/route?tab=2", "https://e.com/#/route?tab=2&" + fetch },
        { "https://e.com/#frag?", "https://e.com/#frag?" + fetch },
        { "https://e.com/#a&", "https://e.com/#a&" + fetch },
        { "https://e.com/#caf%C3%A9", "https://e.com/#caf%C3%A9?" + fetch },
    };
    for (const auto& testCase : cases) {
        const auto tagged = SafariBrowserCaptureLoader::taggedSafariCaptureURL(*Url::parse(testCase.address), requestId, true, URLCaptureTarget::fetchURL);
        ASSERT_TRUE(tagged) << testCase.address;
        EXPECT_EQ(tagged->string(), testCase.expected);
    }

    const auto url = *Url::parse("https://e.com/");
    EXPECT_EQ(SafariBrowserCaptureLoader::taggedSafariCaptureURL(url, requestId, false, URLCaptureTarget::board)->string(),
        "https://e.com/#" + markers("0", "board"));
    EXPECT_EQ(SafariBrowserCaptureLoader::taggedSafariCaptureURL(url, requestId, true, URLCaptureTarget::extractWebStyle)->string(),
        "https://e.com/#" + markers("1", "extract_web_style"));
}

// The browser side is played by the opener: it reads the request id from the tagged
// address and, like the extension and its host, writes the result file.
class SafariBrowserCaptureLoaderTest : public ::testing::Test {
protected:
    // The result points into the fixture through the clock and the lambdas, so it must not be used
    // after the test has ended.
    SafariBrowserCaptureLoader::Environment environment()
    {
        return {
            .opener = opener,
            .containerDirectory = [this] { return std::optional(container.path()); },
            .clock = &clock,
            .sleep =
                [this](Clock::Duration duration, std::stop_token) {
                    // The count goes up before the hook runs, so a hook sees 1 during the first
                    // sleep. The clock moves only afterwards, so a file written by the hook is
                    // there before the loader next looks at the time.
                    ++sleepCount;
                    if (onSleep)
                        onSleep();
                    clock.advance(duration);
                },
        };
    }

    std::optional<BrowserIngestionPayload> capture(double timeout = 1.0, std::stop_token stop = {})
    {
        return SafariBrowserCaptureLoader::capture("https://e.com/page?q=1", URLCaptureTarget::fetchURL, timeout, stop, environment());
    }

    fs::path resultsFolder() const { return container.path() / "browser_capture_results"; }
    fs::path resultFile(std::string_view id) const { return resultsFolder() / (std::string(id) + ".json"); }

    // The id of the last address opened.
    std::string openedRequestId() const
    {
        // Needs at least one opened address. It is also called from inside onOpen, so it relies on
        // the opener recording the address before it calls the hook.
        const auto& address = opener->opened.back();
        // The id ends at the next "&", which is there because the close-tab marker follows it.
        const auto start = address.find("tolvin_request_id=") + std::string_view("tolvin_request_id=").size();
        return address.substr(start, address.find('&', start) - start);
    }

    void writeResult(std::string_view id, const std::string& json) const
    {
        FileSystem::createDirectories(resultsFolder());
        // The atomic write keeps the loader from ever reading half a file, which it would take for
        // an undecodable one.
        FileSystem::writeFileAtomically(resultFile(id), json);
    }
    // The producer answers the request it was sent with `json`, "%ID%" replaced by its id.
    void answerWith(std::string json)
    {
        // The answer is written while the address is being opened, so it is already waiting at the
        // first poll. Only the first "%ID%" is replaced.
        opener->onOpen = [this, json](const Url&) {
            auto text = json;
            const auto id = openedRequestId();
            if (const auto at = text.find("%ID%"); at != std::string::npos)
                text.replace(at, 4, id);
            writeResult(id, text);
        };
    }

    TemporaryDirectory container;
    FakeClock clock;
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();
    std::function<void()> onSleep;
    int sleepCount = 0;
    LogCapture log;
};

TEST_F(SafariBrowserCaptureLoaderTest, ReturnsTheCaptureOfItsRequestAndConsumesTheFile)
{
    // The id comes back with white space around it and must still match, while the HTML has to
    // keep its own.
    answerWith(R"({"url":"https://e.com/page?q=1","requestId":" %ID%\n","html":"  <p>Hello</p> ","mode":"page"})");

    const auto payload = capture();

    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->html, "  <p>Hello</p> ");
    EXPECT_EQ(payload->mode, "page");
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_TRUE(opener->opened[0].starts_with("https://e.com/page?q=1#tolvin_open_and_capture=1&tolvin_request_id="));
    EXPECT_TRUE(opener->opened[0].ends_with("&tolvin_close_tab=1&tolvin_capture_target=fetch_url"));
    EXPECT_TRUE(Uuid::fromString(openedRequestId()));
    // The id is produced in lower case. That matters because it names the file and is compared
    // exactly.
    EXPECT_EQ(openedRequestId(), unicode::lowercased(openedRequestId()));
    EXPECT_FALSE(fs::exists(resultFile(openedRequestId())));
    // The first look at the folder comes before any sleep, so an answer that is already there
    // costs no waiting.
    EXPECT_EQ(sleepCount, 0);
}

TEST_F(SafariBrowserCaptureLoaderTest, PollsUntilTheCaptureArrives)
{
    // The file appears during the third sleep and is found by the poll right after it, so exactly
    // three intervals pass on the fake clock.
    onSleep = [this] {
        if (sleepCount == 3)
            writeResult(openedRequestId(), R"({"url":"https://e.com/","requestId":")" + openedRequestId() + R"(","html":"<p>x</p>"})");
    };

    ASSERT_TRUE(capture());
    EXPECT_EQ(sleepCount, 3);
    EXPECT_EQ(clock.now(), Clock::TimePoint {} + 3 * SafariBrowserCaptureLoader::pollInterval);
}

TEST_F(SafariBrowserCaptureLoaderTest, RemovesAnswersToOtherRequestsAndWaitsOn)
{
    // The second answer has no id at all. It is treated as a mismatch too and logged as "nil".
    const struct {
        std::string json;
        std::string actual;
    } cases[] = {
        { R"({"url":"https://e.com/","requestId":"another","html":"<p>x</p>"})", "another" },
        { R"({"url":"https://e.com/","html":"<p>x</p>"})", "nil" },
    };
    for (const auto& testCase : cases) {
        answerWith(testCase.json);
        EXPECT_FALSE(capture());
        const auto id = openedRequestId();
        EXPECT_FALSE(fs::exists(resultFile(id)));
        // Exactly one message, although polling goes on until the time-out: the wrong file is
        // removed when first seen and cannot be reported again.
        EXPECT_EQ(log.matching("[SafariBrowserCapture] requestId-mismatch expected=" + id + " actual=" + testCase.actual).size(), 1u);
        EXPECT_TRUE(log.contains("[SafariBrowserCapture] timed out requestId=" + id));
    }

    // The id is compared exactly: an upper-case copy of it is somebody else's.
    opener->onOpen = [this](const Url&) {
        const auto id = openedRequestId();
        writeResult(id, R"({"url":"https://e.com/","requestId":")" + unicode::uppercased(id) + R"(","html":"<p>x</p>"})");
    };
    EXPECT_FALSE(capture());
    EXPECT_TRUE(log.contains("requestId-mismatch expected=" + openedRequestId() + " actual=" + unicode::uppercased(openedRequestId())));
}

TEST_F(SafariBrowserCaptureLoaderTest, DeletesAnUndecodableFileAtTheFirstPoll)
{
    // The first answer is valid JSON with the right id but a number for capturedAt, which the
    // payload does not accept. The second is not JSON at all. Both end the same way.
    for (const std::string& json : { std::string(R"({"url":"https://e.com/","requestId":"%ID%","capturedAt":1700000000})"), std::string("not json") }) {
        answerWith(json);
        sleepCount = 0;
        onSleep = [this] {
            // By the first sleep the file must already be gone. The loader still waits out its
            // time, so a good answer could follow.
            if (sleepCount == 1) {
                EXPECT_FALSE(fs::exists(resultFile(openedRequestId())));
            }
        };
        EXPECT_FALSE(capture(0.5));
        EXPECT_EQ(sleepCount, 2);
        EXPECT_TRUE(log.contains("[SafariBrowserCapture] decode-failed requestId=" + openedRequestId()));
    }
}

TEST_F(SafariBrowserCaptureLoaderTest, ZeroOrNegativeTimeOutsWaitForNothing)
{
    // NaN needs a case of its own because every ordering comparison with it is false, so a plain
    // check for "zero or less" would let it through.
    for (const double timeout : { 0.0, -3.0, std::nan("") }) {
        answerWith(R"({"url":"https://e.com/","requestId":"%ID%","html":"<p>x</p>"})");
        EXPECT_FALSE(capture(timeout));
        EXPECT_EQ(sleepCount, 0);
        // The value of the query parameter is replaced in the log, while the path and the
        // parameter's name remain readable.
        EXPECT_TRUE(log.contains("[SafariBrowserCapture] timed out requestId=" + openedRequestId() + " url=https://e.com/page?q=<redacted>"));
        // The capture came too late for anyone to collect: it is not left behind.
        EXPECT_FALSE(fs::exists(resultFile(openedRequestId())));
    }
}

TEST_F(SafariBrowserCaptureLoaderTest, ACaptureLandingAsTheWaitEndsIsRemoved)
{
    // The second sleep is the last within half a second, so the file lands just as the time runs
    // out. It is not returned, but it must not stay in the folder either.
    onSleep = [this] {
        if (sleepCount == 2)
            writeResult(openedRequestId(), R"({"url":"https://e.com/","requestId":")" + openedRequestId() + R"(","html":"<p>x</p>"})");
    };

    EXPECT_FALSE(capture(0.5));
    EXPECT_EQ(sleepCount, 2);
    EXPECT_FALSE(fs::exists(resultFile(openedRequestId())));
}

TEST_F(SafariBrowserCaptureLoaderTest, RemovesStaleResultsOfEarlierCapturesBeforeWaiting)
{
    // Three files separate the two conditions for removal. The stale one is old and named by an
    // id, the fresh one has such a name but is new, and "notes" is old but not named like a
    // result. Only the first may go.
    const std::string stale = "11111111-2222-4333-8444-555555555555";
    const std::string fresh = "66666666-7777-4888-9999-aaaaaaaaaaaa";
    writeResult(stale, "{}");
    writeResult(fresh, "{}");
    writeResult("notes", "{}");
    // File times come from the file system's clock, not the fixture's fake one, so the age is set
    // on the file itself. Twice the limit stays clear of the boundary.
    const auto old = fs::file_time_type::clock::now() - 2 * SafariBrowserCaptureLoader::staleResultAge;
    fs::last_write_time(resultFile(stale), old);
    fs::last_write_time(resultFile("notes"), old);

    // With no time to wait, the call comes down to opening the page and cleaning the folder.
    EXPECT_FALSE(capture(0));

    EXPECT_FALSE(fs::exists(resultFile(stale)));
    EXPECT_TRUE(fs::exists(resultFile(fresh)));
    EXPECT_TRUE(fs::exists(resultFile("notes")));
}

TEST_F(SafariBrowserCaptureLoaderTest, ReadsOnlyRegularFilesInsideTheContainer)
{
    const TemporaryDirectory elsewhere;
    // The linked file holds a valid answer with the right id, so being a symbolic link is the only
    // reason to refuse it. Its target must survive, which means that tidying up may not reach
    // through the link.
    opener->onOpen = [&](const Url&) {
        const auto outside = elsewhere.path() / "capture.json";
        FileSystem::writeFileAtomically(outside, R"({"url":"https://e.com/","requestId":")" + openedRequestId() + R"(","html":"<p>x</p>"})");
        FileSystem::createDirectories(resultsFolder());
        fs::create_symlink(outside, resultFile(openedRequestId()));
    };

    EXPECT_FALSE(capture(0.5));
    EXPECT_TRUE(fs::exists(elsewhere.path() / "capture.json"));
    EXPECT_TRUE(log.contains("timed out"));
}

TEST_F(SafariBrowserCaptureLoaderTest, ACaptureWithoutHTMLIsConsumedAndRefused)
{
    // The id matches, so this is the answer to the request and no other will follow. The loader
    // takes the file and gives up at once with its own message instead of waiting for the
    // time-out.
    answerWith(R"({"url":"https://e.com/","requestId":"%ID%","html":" \n\t"})");

    EXPECT_FALSE(capture());

    EXPECT_FALSE(fs::exists(resultFile(openedRequestId())));
    EXPECT_TRUE(log.contains("[SafariBrowserCapture] empty html requestId=" + openedRequestId() + " url=https://e.com/page"));
    EXPECT_FALSE(log.contains("timed out"));
}

TEST_F(SafariBrowserCaptureLoaderTest, FailuresBeforeWaitingEndAtOnceWithTheirOwnMessage)
{
    // An error thrown by the opener is caught and its text logged; the caller just gets no
    // payload.
    opener->onOpen = [](const Url&) { throw Error("no browser here"); };
    EXPECT_FALSE(capture());
    EXPECT_TRUE(log.contains("[SafariBrowserCapture] failed to open Safari requestId=" + openedRequestId() + " err=no browser here"));

    // The space in the host makes the address invalid. It is refused before the opener is called,
    // so the count of opened pages stays at one.
    EXPECT_FALSE(SafariBrowserCaptureLoader::capture("https://exa mple.com/", URLCaptureTarget::board, 1.0, {}, environment()));
    EXPECT_TRUE(log.contains("[SafariBrowserCapture] invalid url=https://exa mple.com/"));
    EXPECT_EQ(opener->opened.size(), 1u);

    auto noContainer = environment();
    noContainer.containerDirectory = [] { return std::optional<fs::path>(); };
    EXPECT_FALSE(SafariBrowserCaptureLoader::capture("https://e.com/", URLCaptureTarget::board, 1.0, {}, noContainer));
    EXPECT_TRUE(log.contains("[SafariBrowserCapture] app-group-container-missing requestId="));
    // Reported as what it is, and no browser tab is opened for a capture nobody can collect.
    EXPECT_EQ(opener->opened.size(), 1u);
    EXPECT_FALSE(log.contains("timed out"));
    EXPECT_EQ(sleepCount, 0);
}

TEST_F(SafariBrowserCaptureLoaderTest, CancellingStopsThePolling)
{
    std::stop_source stop;
    // The stop arrives during the first sleep of a 25 second wait. The loader must notice it right
    // after that sleep and log a cancellation, not a time-out.
    onSleep = [&] { stop.request_stop(); };

    EXPECT_FALSE(capture(25.0, stop.get_token()));

    EXPECT_EQ(sleepCount, 1);
    EXPECT_TRUE(log.contains("[SafariBrowserCapture] cancelled requestId=" + openedRequestId()));
    EXPECT_FALSE(log.contains("timed out"));
}

TEST(SafariBrowserCaptureLoader, TheRealWaitBetweenPollsEndsWhenStopped)
{
    // Uses the real sleep with a wait of 24 hours, so the test can only finish if the stop request
    // interrupts it. The request may come before or during the sleep, and both must end it.
    std::stop_source stop;
    auto sleeping = std::async(std::launch::async, [&] { SafariBrowserCaptureLoader::Environment::standard().sleep(24h, stop.get_token()); });
    stop.request_stop();
    sleeping.get();
}

} // namespace
} // namespace tolvin
