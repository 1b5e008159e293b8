/*
 * Tests the verdicts and fetched content of URLValidationService. An address is checked first,
 * then the browser is started, then the page is captured through a fake that the test answers;
 * when that capture is unusable and the target is fetchURL, a plain HTTP request follows. That
 * request goes to a real loopback server, whose counter shows whether a fallback took place. The
 * same deadline covers capture and fallback, and the clock can be replaced to test when it begins.
 */
#include "Data/Capture/URLValidationService.hpp"

#include "Data/Capture/HTMLSanitizer.hpp"
#include "Platform/Unicode.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace tolvin {

// Verdicts read in failure messages.
void PrintTo(const URLValidationResult& result, std::ostream* out)
{
    *out << "{ isValid: " << result.isValid << ", normalizedURL: " << result.normalizedURL.value_or("-") << ", httpStatus: "
         << (result.httpStatus ? std::to_string(*result.httpStatus) : "-") << ", errorCode: " << result.errorCode.value_or("-")
         << ", message: " << result.message << " }";
}

namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

// Builds a capture as the service would receive it. An empty status means that none is known,
// which matters for the fallback decision. The payload's raw HTML is fixed and differs from the
// html argument, so a result that used the wrong one would not match.
URLCaptureResult pageCapture(std::string url, std::optional<int> status, std::string text, std::string html = {})
{
    return {
        .payload = { .url = std::move(url), .html = "<p>raw</p>" },
        .text = std::move(text),
        .html = std::move(html),
        .images = { "https://e.com/i.jpg" },
        .httpStatus = status,
    };
}

// The web-view capture is answered by the test; the plain HTTP fallback goes to a
// loopback server that counts what reaches it.
class URLValidationServiceTest : public ::testing::Test {
protected:
    // Built anew for each call, so answers, callbacks and the clock have to be set before validate
    // or fetch is called. The lambdas and pointers refer to fixture members.
    URLValidationService::Dependencies dependencies()
    {
        return {
            .startCapture =
                [this] {
                    // Counted before the callback runs, so a test can tell that the start was
                    // asked for even if the callback does nothing.
                    ++startCount;
                    if (onStart)
                        onStart();
                },
            .capture =
                [this](std::string_view url, URLCaptureTarget target, const URLCaptureService::Bounds& bounds) {
                    // The deadline is noted before the answer is worked out, so a callback that
                    // sleeps does not affect the record.
                    captureCalls.push_back({ std::string(url), target, bounds.deadline });
                    // A callback takes precedence over the fixed answer. Setting it to nullptr
                    // brings the fixed answer back.
                    return onCapture ? onCapture(bounds) : captureAnswer;
                },
            .httpClient = &client,
            .clock = clock,
        };
    }

    // The timeout is in seconds, and the stop token is an empty one that cannot be triggered. A
    // test about stopping has to call the service directly.
    URLValidationResult validate(std::string_view url, double timeout = 10)
    {
        return URLValidationService::validateLinkURL(url, timeout, {}, dependencies());
    }
    URLValidatedFetchContent fetch(std::string_view url, URLCaptureTarget target = URLCaptureTarget::fetchURL)
    {
        return URLValidationService::fetchValidatedContent(url, target, 10, {}, dependencies());
    }

    // Counts requests that reached the server. Zero shows that the verdict came from the capture
    // alone.
    int fallbackRequests() const { return requestCount.load(); }

    struct CaptureCall {
        std::string url;
        URLCaptureTarget target;
        std::optional<std::chrono::steady_clock::time_point> deadline;
    };

    // Handlers run on the server's threads while the test reads the count, so it is atomic. The
    // counter, the mutex and the headers are declared before the server: members are destroyed in
    // reverse order, so they outlast the server whose handler uses them.
    std::atomic<int> requestCount = 0;
    std::mutex headersMutex;
    httplib::Headers lastHeaders;
    LoopbackServer server { [this](httplib::Server& routes) {
        // Runs before routing, so requests for unknown paths are counted as well. Returning
        // Unhandled lets the routes below answer as usual.
        routes.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            ++requestCount;
            const std::lock_guard lock(headersMutex);
            lastHeaders = request.headers;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // One relative and one absolute image, to show that only the relative one is resolved
        // against the page's address.
        routes.Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<html><body><p>Plain page</p><img src="/pic.jpg"><img src="https://cdn.e.com/b.png"></body></html>)", "text/html");
        });
        // The error pages carry readable text, so an invalid verdict can only come from their
        // status.
        routes.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<p>Not here</p>", "text/html");
        });
        routes.Get("/removed", [](const httplib::Request&, httplib::Response& response) {
            response.status = 410;
            response.set_content("<p>Removed</p>", "text/html");
        });
        routes.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("<p>Something failed, sorry</p>", "text/html");
        });
        routes.Get("/empty", [](const httplib::Request&, httplib::Response& response) { response.set_content("", "text/html"); });
        routes.Get("/latin1", [](const httplib::Request&, httplib::Response& response) {
            // These bytes are Latin-1 and not valid UTF-8, and the content type names no charset.
            response.set_content(std::string("<p>Caf\xe9 cr\xe8me</p>"), "text/html");
        });
        // The target carries a tracking parameter, a real parameter and a fragment. Only "id=7"
        // should survive in the verdict.
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/page?utm_source=x&id=7#frag"); });
        // Never finishes, but never falls silent either: only a bound on the whole
        // exchange ends it.
        routes.Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
            // One space every 50 ms keeps a limit on silence from firing. The result of the write
            // is passed on, so the provider ends once the client has gone.
            response.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(50ms);
                return sink.write(" ", 1);
            });
        });
    } };
    HttpClient client { HttpClient::Options { .proxy = "" } };
    // Empty by default, which stands for a failed capture and leads a fetchURL check to the
    // fallback.
    std::optional<URLCaptureResult> captureAnswer;
    std::function<std::optional<URLCaptureResult>(const URLCaptureService::Bounds&)> onCapture;
    std::vector<CaptureCall> captureCalls;
    std::function<void()> onStart;
    int startCount = 0;
    Clock* clock = &SystemClock::shared();
};

TEST_F(URLValidationServiceTest, RefusesAddressesThatAreNotHTTPWithoutCapturing)
{
    // The javascript address is written with "//" and so resembles an address with a host; it is
    // refused all the same, as are ftp and file.
    for (const std::string_view address : { "", "   \n", "ftp://files.e.com/readme", "file:///etc/hosts", "javascript://alert(1)", "https://exa mple.com/" }) {
        const auto result = validate(address);
        EXPECT_EQ(result, (URLValidationResult { .errorCode = "invalid_url", .message = "URL must be a valid http(s) URL." })) << address;
    }
    EXPECT_TRUE(captureCalls.empty());
    EXPECT_EQ(startCount, 0) << "no browser is started for an address that is never captured";
    EXPECT_EQ(fallbackRequests(), 0);
}

TEST_F(URLValidationServiceTest, CapturesTheNormalisedAddressForTheFetchTarget)
{
    captureAnswer = pageCapture("https://e.com/", 200, "text");
    validate("  e.com/a?b=1 ");
    validate("HTTPS://E.com/B");
    ASSERT_EQ(captureCalls.size(), 2u);
    EXPECT_EQ(captureCalls[0].url, "https://e.com/a?b=1");
    EXPECT_EQ(captureCalls[1].url, "HTTPS://E.com/B");
    // Validation asks for the fetch target, the one that permits a fallback.
    EXPECT_EQ(captureCalls[0].target, URLCaptureTarget::fetchURL);
}

TEST_F(URLValidationServiceTest, JudgesTheWebViewCaptureWithoutFallingBack)
{
    // Points at a page the server would answer, so an unwanted fallback would succeed and show up
    // in the count.
    const std::string address = server.url("/page");
    // 404 and 410 are invalid even with readable text, while 500 with text passes. Markup alone is
    // enough when the text is empty. White space in both text and markup counts as no content. The
    // verdict names the captured page's address without tracking parameters and fragment, as in
    // "?utm_source=x&id=1#f" becoming "?id=1".
    const struct {
        URLCaptureResult captured;
        URLValidationResult expected;
    } cases[] = {
        { pageCapture("https://e.com/final?utm_source=x&id=1#f", 404, "Readable anyway"),
            { .normalizedURL = "https://e.com/final?id=1", .httpStatus = 404, .errorCode = "url_http_error", .message = "URL returned HTTP status 404." } },
        { pageCapture("https://e.com/x", 410, "Readable anyway"),
            { .normalizedURL = "https://e.com/x", .httpStatus = 410, .errorCode = "url_http_error", .message = "URL returned HTTP status 410." } },
        { pageCapture("https://e.com/x", 500, "Server error text"),
            { .isValid = true, .normalizedURL = "https://e.com/x", .httpStatus = 500, .message = "URL validated." } },
        { pageCapture("https://e.com/x", std::nullopt, "", "<body>markup only</body>"),
            { .isValid = true, .normalizedURL = "https://e.com/x", .message = "URL validated." } },
        { pageCapture("https://e.com/x", 200, " \n", "\t"),
            { .normalizedURL = "https://e.com/x", .httpStatus = 200, .errorCode = "url_empty_content",
                .message = "URL returned HTTP 200, but no readable content." } },
    };
    for (const auto& testCase : cases) {
        captureAnswer = testCase.captured;
        EXPECT_EQ(validate(address), testCase.expected) << testCase.expected.message;
    }
    EXPECT_EQ(fallbackRequests(), 0);
}

TEST_F(URLValidationServiceTest, FallsBackToPlainHTTPOnlyForTheFetchTarget)
{
    // Both captures are unusable: the first is absent, the second has neither a status nor
    // readable content. The known status makes the difference: the blank capture with status 200
    // in the test above is judged as an empty page instead of being retried over HTTP.
    for (const auto& captured : { std::optional<URLCaptureResult>(), std::optional(pageCapture("https://e.com/x", std::nullopt, " ", "")) }) {
        captureAnswer = captured;
        for (const auto target : { URLCaptureTarget::board, URLCaptureTarget::extractWebStyle }) {
            const auto content = fetch(server.url("/page"), target);
            EXPECT_EQ(content.validation,
                (URLValidationResult { .normalizedURL = server.url("/page"), .errorCode = "url_capture_failed",
                    .message = "Failed to capture readable content from background browser." }));
        }
        EXPECT_EQ(fallbackRequests(), 0);

        const auto result = validate(server.url("/page"));
        EXPECT_EQ(result, (URLValidationResult { .isValid = true, .normalizedURL = server.url("/page"), .httpStatus = 200, .message = "URL validated." }));
        EXPECT_EQ(fallbackRequests(), 1);
        // Reset so that the second round can again expect zero and then one.
        requestCount = 0;
    }
    // The handler writes the headers under the same lock. They belong to the last request, the
    // fallback of the second round.
    const std::lock_guard lock(headersMutex);
    EXPECT_EQ(lastHeaders.find("Accept")->second, URLValidationService::fallbackAccept);
    EXPECT_EQ(lastHeaders.find("User-Agent")->second, URLValidationService::fallbackUserAgent);
}

TEST_F(URLValidationServiceTest, JudgesTheFallbackCaptureLikeAnyOther)
{
    // The rules match those for a web-view capture. Two rows differ in kind: the Latin-1 page is
    // valid although its bytes are not UTF-8, and "/nowhere" has no route, so its 404 comes from
    // the HTTP library itself.
    const struct {
        std::string path;
        URLValidationResult expected;
    } cases[] = {
        { "/gone", { .normalizedURL = server.url("/gone"), .httpStatus = 404, .errorCode = "url_http_error", .message = "URL returned HTTP status 404." } },
        { "/removed", { .normalizedURL = server.url("/removed"), .httpStatus = 410, .errorCode = "url_http_error", .message = "URL returned HTTP status 410." } },
        { "/broken", { .isValid = true, .normalizedURL = server.url("/broken"), .httpStatus = 500, .message = "URL validated." } },
        { "/empty", { .normalizedURL = server.url("/empty"), .httpStatus = 200, .errorCode = "url_empty_content",
                        .message = "URL returned HTTP 200, but no readable content." } },
        { "/latin1", { .isValid = true, .normalizedURL = server.url("/latin1"), .httpStatus = 200, .message = "URL validated." } },
        // Judged at the address the redirects ended on, without fragment and tracking.
        { "/moved", { .isValid = true, .normalizedURL = server.url("/page?id=7"), .httpStatus = 200, .message = "URL validated." } },
        { "/nowhere", { .normalizedURL = server.url("/nowhere"), .httpStatus = 404, .errorCode = "url_http_error", .message = "URL returned HTTP status 404." } },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(validate(server.url(testCase.path)), testCase.expected) << testCase.path;

    // No server at all: nothing usable, judged at the address asked for.
    EXPECT_EQ(validate("http://127.0.0.1:9/closed?q=1"),
        (URLValidationResult { .normalizedURL = "http://127.0.0.1:9/closed?q=1", .errorCode = "url_capture_failed",
            .message = "Failed to capture readable content from background browser." }));
}

TEST_F(URLValidationServiceTest, HandsBackTheFallbackPageDecodedWithItsImages)
{
    const auto page = fetch(server.url("/page"));
    EXPECT_TRUE(page.validation.isValid);
    EXPECT_EQ(page.text, HTMLSanitizer::sanitize(R"(<html><body><p>Plain page</p><img src="/pic.jpg"><img src="https://cdn.e.com/b.png"></body></html>)").text);
    // "/pic.jpg" is resolved against the server's address, and the absolute address stays as it
    // is.
    EXPECT_EQ(page.images, (std::vector<std::string> { server.url("/pic.jpg"), "https://cdn.e.com/b.png" }));

    const auto latin1 = fetch(server.url("/latin1"));
    // The Latin-1 bytes arrive as UTF-8 text, with no replacement characters.
    EXPECT_EQ(latin1.text, "Café crème");
}

TEST_F(URLValidationServiceTest, TheTimeOutBoundsTheWholeCheck)
{
    // The capture is handed the check's own deadline.
    const auto start = std::chrono::steady_clock::now();
    validate(server.url("/page"), 2.0);
    ASSERT_TRUE(captureCalls.at(0).deadline);
    // The exact deadline cannot be known from outside, so it is bracketed: it was set after start
    // and before this line, and has to lie between start + 2s and now + 2s.
    EXPECT_LE(*captureCalls[0].deadline, std::chrono::steady_clock::now() + 2s);
    EXPECT_GE(*captureCalls[0].deadline, start + 2s);

    // A capture that used up the time leaves none for the fallback.
    requestCount = 0;
    // Sleeps right up to the deadline and then fails, which leaves a fetchURL check wanting a
    // fallback with no time to run it.
    onCapture = [](const URLCaptureService::Bounds& bounds) {
        std::this_thread::sleep_until(*bounds.deadline);
        return std::optional<URLCaptureResult>();
    };
    // 0.05 seconds keeps the sleep short. The page would answer at once, so the zero count below
    // comes from the spent time and not from a slow server.
    EXPECT_EQ(validate(server.url("/page"), 0.05).errorCode, "url_capture_failed");
    EXPECT_EQ(fallbackRequests(), 0);

    // A fallback answer that never ends is cut off at the deadline.
    onCapture = nullptr;
    const auto trickle = validate(server.url("/trickle"), 0.5);
    // The spaces received before the cut are not judged as an empty page, which would give
    // url_empty_content.
    EXPECT_EQ(trickle.errorCode, "url_capture_failed");
    EXPECT_EQ(trickle.normalizedURL, server.url("/trickle"));
}

// Starting the background browser costs the same for every page, and seconds on a busy
// machine: the page's time begins once it has started.
TEST_F(URLValidationServiceTest, TheBrowsersStartIsNotCountedInTheTimeOut)
{
    // The browser's start takes five seconds of a clock that moves only when told to.
    FakeClock fake;
    // dependencies() reads this pointer when validate is called, so the fake has to be in place
    // before that.
    clock = &fake;
    Clock::TimePoint startedAt;
    // Holds references to the locals above and runs inside validate, while both are still alive.
    onStart = [&] {
        fake.advance(5s);
        startedAt = fake.now();
    };
    validate(server.url("/page"), 2.0);
    EXPECT_EQ(startCount, 1);
    ASSERT_EQ(captureCalls.size(), 1u);
    ASSERT_TRUE(captureCalls[0].deadline);
    // If the time ran from before the start, the deadline would be 2 seconds after that moment,
    // and startedAt is 5 seconds after it. The deadline would then lie 3 seconds before startedAt
    // and this check would fail.
    EXPECT_GE(*captureCalls[0].deadline, startedAt + 2s);
}

TEST_F(URLValidationServiceTest, AStoppedCheckSendsNoFallback)
{
    std::stop_source stop;
    // Requested before the check begins. The fixture's capture ignores the stop and returns
    // nothing, so the missing fallback is the service's own decision.
    stop.request_stop();
    const auto result = URLValidationService::validateLinkURL(server.url("/page"), 10, stop.get_token(), dependencies());
    EXPECT_EQ(result.errorCode, "url_capture_failed");
    EXPECT_EQ(fallbackRequests(), 0);
}

TEST_F(URLValidationServiceTest, FetchedContentFollowsTheCapturedTextOrItsSanitisedHTML)
{
    const std::string address = server.url("/page");
    const std::vector<std::string> images { "https://e.com/i.jpg" };

    captureAnswer = pageCapture("https://e.com/x", 200, "  Text as captured \n", "<body>Text</body>");
    // Captured text is handed back with its white space; trimming applies only to text derived
    // from markup. The second validate call gets the same answer and so yields the same verdict.
    EXPECT_EQ(fetch(address), (URLValidatedFetchContent { .validation = validate(address), .text = "  Text as captured \n", .html = "<body>Text</body>", .images = images }));

    captureAnswer = pageCapture("https://e.com/x", 200, "  Text as captured \n", " ");
    // Blank markup becomes an absent value and not a blank string, while the readable text keeps
    // the page valid.
    EXPECT_EQ(fetch(address).html, std::nullopt);

    const std::string markup = "<div><p> From the markup </p></div>";
    captureAnswer = pageCapture("https://e.com/x", 200, " ", markup);
    const auto fromMarkup = fetch(address);
    // With blank text both fields come from the sanitised markup. The text is trimmed, and the
    // captured markup itself is not returned.
    EXPECT_EQ(fromMarkup.text, unicode::trimmingWhitespace(HTMLSanitizer::sanitize(markup).text));
    EXPECT_EQ(fromMarkup.html, HTMLSanitizer::sanitize(markup).html);
    EXPECT_EQ(fromMarkup.images, images);

    // Valid, yet nothing to hand back.
    captureAnswer = pageCapture("https://e.com/x", 200, " ", "<script>var a = 1;</script>");
    // The script element is not blank, so the verdict is valid, but sanitising leaves nothing to
    // read.
    const auto empty = fetch(address);
    EXPECT_TRUE(empty.validation.isValid);
    // The images are dropped as well, although the capture had one: without text nothing but the
    // verdict is returned.
    EXPECT_EQ(empty, (URLValidatedFetchContent { .validation = empty.validation }));

    captureAnswer = pageCapture("https://e.com/x", 404, "Gone");
    const auto invalid = fetch(address);
    // An invalid verdict holds back the captured text "Gone" and the image too.
    EXPECT_EQ(invalid, (URLValidatedFetchContent { .validation = invalid.validation }));
    EXPECT_EQ(invalid.validation.errorCode, "url_http_error");
    // Each capture in this test carried a status, so none of them led to a fallback, even with
    // blank text.
    EXPECT_EQ(fallbackRequests(), 0);
}

} // namespace
} // namespace tolvin
