/*
 * Drives URLCaptureService::capture with two fake capture methods, so no web view or browser is
 * involved. A test sets the answer a method should give, calls the capture helper, and then looks
 * at three things: the result, the recorded calls and the captured log lines. The service trims
 * and completes the address, picks one method, and merges that method's images with those found in
 * the page. An empty optional stands for failure throughout, both in the fake answers and in the
 * service's result.
 */
#include "Data/Capture/URLCaptureService.hpp"
#include "support/LogCapture.hpp"

#include "CaptureTestSupport.hpp"
#include "Data/Capture/HTMLSanitizer.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using namespace std::chrono_literals;
using testing::LogCapture;

TEST(URLCaptureService, UsesTheWebViewUnlessToldOtherwise)
{
    // No stored choice means the web view; an explicit choice is returned unchanged.
    EXPECT_EQ(URLCaptureService::selectedMethod(std::nullopt), LinkOpenWorkflowMethod::shadowWebview);
    EXPECT_EQ(URLCaptureService::selectedMethod(LinkOpenWorkflowMethod::safariExtension), LinkOpenWorkflowMethod::safariExtension);
    // Raw values are the snake_case spellings, which also appear in the log lines. The
    // enumerator's own name is not accepted.
    EXPECT_EQ(fromRawValue<URLCaptureTarget>("fetch_url"), URLCaptureTarget::fetchURL);
    EXPECT_EQ(fromRawValue<URLCaptureTarget>("extract_web_style"), URLCaptureTarget::extractWebStyle);
    EXPECT_FALSE(fromRawValue<URLCaptureTarget>("fetchURL"));
}

// Both methods answered by the test, with every call recorded.
class URLCaptureServiceTest : public ::testing::Test {
protected:
    struct WebViewCall {
        std::string url;
        bool includeScreenshot;
        bool includeComputedStyle;
        std::optional<std::chrono::steady_clock::time_point> deadline;
    };
    struct BrowserCall {
        std::string url;
        URLCaptureTarget target;
        double timeout;
        std::stop_token stop;
    };

    // The lambdas read the answer members at the time of the call, so a test can change an answer
    // between two captures. They hold a pointer to the fixture and must not outlive it.
    URLCaptureService::Capturers capturers()
    {
        return {
            .webView =
                [this](std::string_view url, bool screenshot, bool computed, std::optional<std::chrono::steady_clock::time_point> deadline) {
                    // The address arrives as a view, so it is copied to stay readable after the
                    // capture has returned.
                    webViewCalls.push_back({ std::string(url), screenshot, computed, deadline });
                    return webViewAnswer;
                },
            .browser =
                [this](std::string_view url, URLCaptureTarget target, double timeout, std::stop_token stop) {
                    browserCalls.push_back({ std::string(url), target, timeout, stop });
                    return browserAnswer;
                },
        };
    }

    // The defaults describe the plainest request: the board target, no chosen method, which
    // selects the web view, and no deadline or stop token.
    std::optional<URLCaptureResult> capture(std::string_view url, URLCaptureTarget target = URLCaptureTarget::board,
        std::optional<LinkOpenWorkflowMethod> method = std::nullopt, const URLCaptureService::Bounds& bounds = URLCaptureService::Bounds {})
    {
        return URLCaptureService::capture(url, method, target, bounds, capturers());
    }

    // Answers successfully by default and fills the extras too, so a test that expects no extras
    // has to get that from the service. Tests change single fields or reset the whole answer to
    // make the capture fail.
    std::optional<LinkHTMLCapturedPayload> webViewAnswer = LinkHTMLCapturedPayload {
        .rawHTML = "<html><head><title>T</title></head><body><p>Hello <b>there</b></p></body></html>",
        .images = { "https://cdn.e.com/a.jpg" },
        .screenshotDataURL = "data:image/png;base64,AAAA",
        .httpStatus = 200,
        .finalURL = "https://e.com/final#top",
        .computedStyleSnapshot = WebStyleComputedSnapshot { .sampledNodeCount = 3 },
    };
    // Empty by default, so the browser method fails until a test supplies an answer.
    std::optional<BrowserIngestionPayload> browserAnswer;
    // GoogleTest builds a new fixture for each test, so the records and the log start empty there.
    // Within one test they pile up over several captures.
    std::vector<WebViewCall> webViewCalls;
    std::vector<BrowserCall> browserCalls;
    LogCapture log;
};

TEST_F(URLCaptureServiceTest, AsksTheWebViewForExtrasOnlyWhenCapturingStyle)
{
    const struct {
        URLCaptureTarget target;
        bool extras;
    } cases[] = { { URLCaptureTarget::board, false }, { URLCaptureTarget::fetchURL, false }, { URLCaptureTarget::extractWebStyle, true } };
    for (const auto& testCase : cases) {
        // Clearing keeps index 0 pointing at the call made for the current target.
        webViewCalls.clear();
        ASSERT_TRUE(capture("https://e.com/", testCase.target));
        ASSERT_EQ(webViewCalls.size(), 1u);
        EXPECT_EQ(webViewCalls[0].includeScreenshot, testCase.extras);
        EXPECT_EQ(webViewCalls[0].includeComputedStyle, testCase.extras);
    }
    EXPECT_TRUE(browserCalls.empty());
}

TEST_F(URLCaptureServiceTest, FillsTheWebViewPayloadAndCarriesItsExtras)
{
    const auto before = std::chrono::system_clock::now();
    const auto result = capture(" \n e.com/start \t", URLCaptureTarget::extractWebStyle);

    ASSERT_TRUE(result);
    EXPECT_EQ(webViewCalls.at(0).url, "https://e.com/start");
    const auto& payload = result->payload;
    // The address the page ended on after redirects, not the one asked for.
    EXPECT_EQ(payload.url, "https://e.com/final#top");
    // The payload keeps the raw HTML, while the result's own text and html below come from the
    // sanitizer.
    EXPECT_EQ(payload.html, webViewAnswer->rawHTML);
    EXPECT_EQ(payload.mode, "page");
    EXPECT_EQ(payload.sourceApplication, "TolvinShadowWebView");
    ASSERT_TRUE(payload.capturedAt);
    EXPECT_GE(*payload.capturedAt, before);
    // The page does have a title, "T", but the service does not copy it into the payload. Each of
    // these fields has to be empty for the whole expression to be false.
    EXPECT_FALSE(payload.requestId || payload.title || payload.taskPrompt || payload.selection || payload.tabId || payload.windowId
        || payload.version || payload.userAgent);
    EXPECT_EQ(payload.images, std::optional(result->images));
    EXPECT_EQ(result->images.at(0), "https://cdn.e.com/a.jpg");
    EXPECT_EQ(result->text, HTMLSanitizer::sanitize(webViewAnswer->rawHTML).text);
    EXPECT_EQ(result->html, HTMLSanitizer::sanitize(webViewAnswer->rawHTML).html);
    EXPECT_EQ(result->screenshotDataURL, "data:image/png;base64,AAAA");
    EXPECT_EQ(result->httpStatus, 200);
    EXPECT_EQ(result->computedStyleSnapshot, webViewAnswer->computedStyleSnapshot);

    // One line names the chosen method and target, the other the path that delivered the page.
    EXPECT_EQ(log.matching("[Tolvin][url_capture]").size(), 2u);
    EXPECT_TRUE(log.contains("[Tolvin][url_capture] method=shadowWebview target=extract_web_style url=https://e.com/start"));
    EXPECT_TRUE(log.contains("[Tolvin][url_capture] path=shadowWebview url=https://e.com/start"));
}

TEST_F(URLCaptureServiceTest, WithoutAFinalAddressThePayloadNamesTheCandidate)
{
    webViewAnswer->finalURL.reset();
    // The candidate keeps its spelling: a scheme is already there, so nothing is prepended and the
    // upper case stays.
    EXPECT_EQ(capture("HTTPS://E.com/a")->payload.url, "HTTPS://E.com/a");
}

TEST_F(URLCaptureServiceTest, MergesTheCapturesImagesWithThoseThePageAdds)
{
    webViewAnswer->rawHTML = R"(<html><head><title>Trip photos</title></head><body><p>Photos of the trip</p>
        <img src="https://e.com/photos/2.jpg" width="1200" height="800" alt="trip">
        <img src="https://e.com/photos/3.jpg" width="1200" height="800" alt="trip"></body></html>)";

    // The capture's own addresses, trimmed and without repeats; the page's analysis keeps
    // to the family of those picks here and adds nothing already there.
    webViewAnswer->images = { " https://e.com/photos/3.jpg ", "https://e.com/photos/3.jpg", "", "https://cdn.e.com/x.jpg" };
    // Four entries shrink to two: the padded address and its repeat become one, and the empty
    // string is dropped. The page's 2.jpg is not added.
    auto result = capture("https://e.com/trip");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->images, (std::vector<std::string> { "https://e.com/photos/3.jpg", "https://cdn.e.com/x.jpg" }));
    EXPECT_EQ(result->payload.images, std::optional(result->images));

    // Without picks of its own the page's images follow.
    webViewAnswer->images.clear();
    result = capture("https://e.com/trip");
    ASSERT_TRUE(result);
    // The page's images come in document order.
    EXPECT_EQ(result->images, (std::vector<std::string> { "https://e.com/photos/2.jpg", "https://e.com/photos/3.jpg" }));
    EXPECT_EQ(result->payload.images, std::optional(result->images));
}

TEST_F(URLCaptureServiceTest, RefusesBlankAndUnparsableAddressesWithoutCapturing)
{
    // The last two fail to parse because of the space in the host and the malformed percent
    // escape.
    for (const std::string_view address : { "", " \n\t ", "https://exa mple.com/", "https://e.com/%zz" })
        EXPECT_FALSE(capture(address)) << address;
    EXPECT_TRUE(webViewCalls.empty());
    // A refused address is turned away before the first log line is written.
    EXPECT_TRUE(log.lines().empty());

    // Schemes are judged by the validation service, not here.
    EXPECT_TRUE(capture("ftp://files.e.com/readme"));
    EXPECT_EQ(webViewCalls.at(0).url, "ftp://files.e.com/readme");
}

TEST_F(URLCaptureServiceTest, AWebViewCaptureWithoutHTMLIsAFailure)
{
    // White space alone is treated like no answer at all, and both end in the same log line, hence
    // the count of two below.
    webViewAnswer->rawHTML = " \n ";
    EXPECT_FALSE(capture("https://e.com/"));
    webViewAnswer.reset();
    EXPECT_FALSE(capture("https://e.com/"));
    EXPECT_EQ(log.matching("[Tolvin][url_capture] shadowWebview-failed url=https://e.com/").size(), 2u);

    // HTML without text is still a page.
    webViewAnswer = LinkHTMLCapturedPayload { .rawHTML = "<div><img src=\"https://e.com/x.png\"></div>" };
    const auto result = capture("https://e.com/");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, HTMLSanitizer::sanitize(webViewAnswer->rawHTML).text);
}

TEST_F(URLCaptureServiceTest, TheBrowserMethodKeepsThePayloadAsSentAndAddsNoExtras)
{
    // The set fields must come back as they are, and the fields left out must stay empty.
    browserAnswer = BrowserIngestionPayload {
        .url = "https://e.com/page",
        .requestId = "abc",
        .title = "From the browser",
        .html = "<p>Browser text</p>",
        .images = std::vector<std::string> { "https://e.com/b.jpg" },
        .sourceApplication = "Safari",
    };

    const auto result = capture("e.com/page", URLCaptureTarget::board, LinkOpenWorkflowMethod::safariExtension);

    ASSERT_TRUE(result);
    EXPECT_TRUE(webViewCalls.empty());
    ASSERT_EQ(browserCalls.size(), 1u);
    EXPECT_EQ(browserCalls[0].url, "https://e.com/page");
    EXPECT_EQ(browserCalls[0].target, URLCaptureTarget::board);
    // Without a deadline the browser method gets 25 seconds.
    EXPECT_EQ(browserCalls[0].timeout, 25.0);
    auto expected = *browserAnswer;
    // Images are the one field the service may replace, since it merges the browser's list with
    // what the page holds. The comparison therefore takes the merged list and demands equality for
    // the rest.
    expected.images = result->images;
    EXPECT_EQ(result->payload, expected);
    EXPECT_EQ(result->images.at(0), "https://e.com/b.jpg");
    EXPECT_FALSE(result->screenshotDataURL || result->httpStatus || result->computedStyleSnapshot);
    EXPECT_TRUE(log.contains("[Tolvin][url_capture] method=safariExtension target=board url=https://e.com/page"));
    EXPECT_TRUE(log.contains("[Tolvin][url_capture] path=safariExtensionBrowser url=https://e.com/page"));

    browserAnswer.reset();
    EXPECT_FALSE(capture("e.com/page", URLCaptureTarget::board, LinkOpenWorkflowMethod::safariExtension));
    EXPECT_TRUE(log.contains("[Tolvin][url_capture] safariExtensionBrowser-failed url=https://e.com/page"));
}

TEST_F(URLCaptureServiceTest, PassesTheCallersBoundsToBothMethods)
{
    std::stop_source stop;
    // The web view receives this time point itself, whereas the browser method takes a number of
    // seconds. A deadline 5 seconds ahead thus becomes a timeout just under 5.0 by the time the
    // call is made.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    const URLCaptureService::Bounds bounds { .deadline = deadline, .stop = stop.get_token() };

    capture("https://e.com/", URLCaptureTarget::fetchURL, std::nullopt, bounds);
    capture("https://e.com/", URLCaptureTarget::fetchURL, LinkOpenWorkflowMethod::safariExtension, bounds);

    EXPECT_EQ(webViewCalls.at(0).deadline, deadline);
    ASSERT_EQ(browserCalls.size(), 1u);
    EXPECT_GT(browserCalls[0].timeout, 0.0);
    EXPECT_LE(browserCalls[0].timeout, 5.0);
    // The recorded token shares its state with this source, so a stop requested after the capture
    // is still visible through it. An unconnected token would stay false.
    stop.request_stop();
    EXPECT_TRUE(browserCalls[0].stop.stop_requested());

    // With the deadline a second in the past the remaining time would be -1; it is raised to 0 and
    // the browser method is still called.
    capture("https://e.com/", URLCaptureTarget::fetchURL, LinkOpenWorkflowMethod::safariExtension,
        { .deadline = std::chrono::steady_clock::now() - 1s });
    EXPECT_EQ(browserCalls.at(1).timeout, 0.0);
}

} // namespace
} // namespace tolvin
