/*
 * Renders loopback pages with the real web engine and checks when the renderer decides a page is
 * ready, what it reports about navigation, what its blocker stops, and the screenshot and style
 * extras. Timing is observed through a marker that a page sets on itself after a chosen delay: its
 * presence in the captured HTML shows that the renderer was still waiting then. Blocking and
 * pending fetches are observed through request counts on the server. Each test gets a new server
 * and counter from the fixture, but the engine stays loaded in the process.
 */
#include "WebTestSupport.hpp"

#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace tolvin {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::renderPage;
using testing::RequestCounter;

void serve(httplib::Response& response, const std::string& html)
{
    response.set_content(html, "text/html; charset=utf-8");
}

// Marks the document `delay` milliseconds after the page starts, so a test can tell from
// the HTML whether the renderer read it before or after then.
std::string markerScript(int delay)
{
    return "<script>setTimeout(function () { document.documentElement.setAttribute('data-marker', 'late'); }, " + std::to_string(delay)
        + ");</script>";
}

// Call this only after a successful render, since it reads the page's HTML unconditionally. The
// script writes the attribute with single quotes, but serialized HTML uses double quotes, hence
// the search text.
bool hasMarker(const testing::RenderResult& result)
{
    return result.page().html->find("data-marker=\"late\"") != std::string::npos;
}

// Pages whose requests a test counts, served with connections closed after each answer
// so the server stops at once when the test ends.
class WebRendererLiveTest : public ::testing::Test {
protected:
    WebRendererLiveTest()
        : server([this](httplib::Server& http) { addRoutes(http); })
    {
    }

    // The handlers capture `this` and touch `server` only when a request arrives, so registering
    // them does not depend on the server being fully built.
    void addRoutes(httplib::Server& http)
    {
        http.set_keep_alive_max_count(1);
        // Counted on arrival: some answers are held until the test ends.
        http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            requests.count(request.path);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http.Get("/static", [](const httplib::Request&, httplib::Response& response) {
            serve(response, "<html><head><title>Static</title></head><body><p>Hello</p>" + markerScript(4000) + "</body></html>");
        });
        http.Get("/hold", [this](const httplib::Request&, httplib::Response& response) {
            // Keeps the page's fetch pending for the whole test; the small answer after it only
            // completes the request at shutdown.
            server.holdUntilShutdown();
            response.set_content("{}", "application/json");
        });
        http.Get("/long-poll", [](const httplib::Request&, httplib::Response& response) {
            // The fetch never completes during the test, while the marker comes after one second,
            // so a renderer that ignores pending requests would read the page unmarked.
            serve(response, "<html><body><p>Waiting</p><script>fetch('/hold');</script>" + markerScript(1000) + "</body></html>");
        });
        http.Get("/posts-ready", [](const httplib::Request&, httplib::Response& response) {
            // Three timings work together: the fetch never ends, the ready message is posted one
            // second after load, and the marker appears at four seconds. An unmarked result
            // therefore means that the message, not network silence, ended the wait.
            serve(response, R"(<html><body><p>Busy</p><script>
fetch('/hold');
window.addEventListener('load', function () {
  setTimeout(function () { window.webkit.messageHandlers.kxReady.postMessage('ready'); }, 1000);
});
</script>)" + markerScript(4000) + "</body></html>");
        });
        http.Get("/never", [this](const httplib::Request&, httplib::Response& response) {
            // Holding before any response leaves the navigation itself unanswered, unlike
            // "/long-poll", where the page arrives and only its fetch hangs.
            server.holdUntilShutdown();
            serve(response, "<html></html>");
        });
        http.Get("/redirect", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/final?from=redirect", 302); });
        http.Get("/final", [](const httplib::Request&, httplib::Response& response) {
            serve(response, "<html><head><title>Final</title></head><body>Arrived</body></html>");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            serve(response, "<html><head><title>Not found</title></head><body>Nothing here</body></html>");
        });
        http.Get("/segment-article", [](const httplib::Request&, httplib::Response& response) { serve(response, assetPage()); });
        // One pattern catches everything under /asset/, so whatever slips past the blocker is
        // still answered and counted. Only app.js has content, because a test checks that it ran.
        http.Get(R"(/asset/(.*))", [](const httplib::Request& request, httplib::Response& response) {
            if (request.path == "/asset/app.js")
                return response.set_content("document.documentElement.setAttribute('data-app', 'ran');", "text/javascript");
            response.set_content("", "application/octet-stream");
        });
        http.Get("/computed-style", [](const httplib::Request&, httplib::Response& response) {
            serve(response, FileSystem::readFile(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Web" / "computed-style.html"));
        });
    }

    // A long article whose images, font and analytics script the blocker must stop.
    static std::string assetPage()
    {
        // Builds photo0.png to photo5.png; the blocking test checks the first and the last of
        // them.
        std::string images;
        for (int image = 0; image < 6; ++image)
            images += "<img src=\"/asset/photo" + std::to_string(image) + ".png\" width=\"400\" height=\"300\">";
        std::string text;
        for (int paragraph = 0; paragraph < 30; ++paragraph)
            text += "<p>The article goes on for a while, long enough to fill the viewport and more.</p>";
        // segment.js and app.js share a host and folder, so the blocker has to tell them apart by
        // something other than origin. The five-second marker exposes a renderer that waits for
        // the stopped images.
        return R"(<html><head><title>Article</title><style>
@font-face { font-family: Custom; src: url(/asset/font.woff2) format('woff2'); }
body { font-family: Custom, sans-serif; background: #fff url(/asset/background.png); }
</style><script src="/asset/segment.js"></script><script src="/asset/app.js"></script></head><body>)"
            + images + text + markerScript(5000) + "</body></html>";
    }

    // Has to precede the server, whose handlers write to it: reverse destruction order then stops
    // the server first.
    testing::RequestCounter requests;
    LoopbackServer server;
};

TEST_F(WebRendererLiveTest, TheEngineModuleIsLoadedOnlyForTheFirstRenderer)
{
    // Meaningful only in a process that has rendered nothing yet: ctest runs it alone,
    // without the warm-up render (TOLVIN_WEB_TESTS_COLD=1).
    if (void* loaded = dlopen("libwebkitgtk-6.0.so.4", RTLD_LAZY | RTLD_NOLOAD)) {
        // RTLD_NOLOAD never loads the library, but a successful call still takes a reference,
        // which has to be given back.
        dlclose(loaded);
        GTEST_SKIP() << "an earlier render in this process loaded the web engine";
    }
    // The engine starts within this render, however long a busy machine makes that take.
    const auto result = renderPage(server.url("/static"), testing::renderWaitLimit / 2);
    EXPECT_TRUE(result.succeeded());
    // The same probe as before the render: it was empty then, so a handle now shows that rendering
    // brought the engine in.
    void* webkit = dlopen("libwebkitgtk-6.0.so.4", RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(webkit, nullptr);
    if (webkit)
        dlclose(webkit);
}

TEST_F(WebRendererLiveTest, AStaticPageIsReadyLongBeforeTheReadinessLimit)
{
    const auto result = renderPage(server.url("/static"));
    ASSERT_TRUE(result.succeeded());
    const auto& page = result.page();
    EXPECT_EQ(page.url, server.url("/static"));
    EXPECT_EQ(page.title, "Static");
    EXPECT_NE(page.html->find("<p>Hello</p>"), std::string::npos);
    // Read well before the page's own four-second timer.
    EXPECT_FALSE(hasMarker(result));
    EXPECT_EQ(result.status, 200);
    // The default call asks for no extras, so both must be absent rather than present and empty.
    EXPECT_FALSE(result.screenshotDataURL);
    EXPECT_FALSE(result.computedStyleSnapshot);
}

TEST_F(WebRendererLiveTest, ARequestInFlightHoldsTheIdleWait)
{
    const auto result = renderPage(server.url("/long-poll"));
    ASSERT_TRUE(result.succeeded());
    // Still waiting when the page marked itself after one second.
    EXPECT_TRUE(hasMarker(result));
    // Confirms that the fetch really reached the server, so the marker was seen because of a
    // pending request and not a script that failed to start it.
    EXPECT_EQ(requests["/hold"], 1);
}

TEST_F(WebRendererLiveTest, ThePagesOwnReadyMessageEndsTheWait)
{
    const auto result = renderPage(server.url("/posts-ready"));
    ASSERT_TRUE(result.succeeded());
    // The pending fetch alone would have held the wait past the marker, as the long-poll test
    // shows.
    EXPECT_FALSE(hasMarker(result));
}

TEST_F(WebRendererLiveTest, ANavigationPastItsTimeOutFailsWithCodeMinusOne)
{
    const auto result = renderPage(server.url("/never"), 1s);
    // An outcome must exist before it can be a failure: this separates the renderer reporting its
    // time-out from a render that never reported at all.
    ASSERT_TRUE(result.outcome);
    ASSERT_FALSE(result.succeeded());
    EXPECT_EQ(result.error().domain(), "WebRenderer");
    EXPECT_EQ(result.error().code(), -1);
    EXPECT_STREQ(result.error().what(), "Navigation timeout");
}

TEST_F(WebRendererLiveTest, AfterARedirectTheURLIsTheRequestedAndTheFinalURLTheLast)
{
    const auto result = renderPage(server.url("/redirect"));
    ASSERT_TRUE(result.succeeded());
    // The page declares no canonical link, so the canonical address equals the requested one; only
    // finalURL follows the redirect, query included.
    EXPECT_EQ(result.page().url, server.url("/redirect"));
    EXPECT_EQ(result.page().canonical, server.url("/redirect"));
    EXPECT_EQ(result.page().title, "Final");
    EXPECT_EQ(result.finalURL, server.url("/final?from=redirect"));
    EXPECT_EQ(result.status, 200);
}

TEST_F(WebRendererLiveTest, AnErrorStatusIsRecordedAndItsPageRendered)
{
    const auto result = renderPage(server.url("/missing"));
    ASSERT_TRUE(result.succeeded());
    // An HTTP error still counts as a successful render: callers have to look at the status to
    // tell a 404 page from a good one.
    EXPECT_EQ(result.status, 404);
    EXPECT_NE(result.page().html->find("Nothing here"), std::string::npos);
}

TEST_F(WebRendererLiveTest, APageWithoutAnHTTPResponseHasNoStatus)
{
    // The percent-encoded part decodes to <title>Inline</title><p>Data</p>; no server is involved,
    // so the status stays empty instead of taking a default number.
    const auto result = renderPage("data:text/html,%3Ctitle%3EInline%3C/title%3E%3Cp%3EData%3C/p%3E");
    ASSERT_TRUE(result.succeeded());
    EXPECT_FALSE(result.status);
    EXPECT_EQ(result.page().title, "Inline");
}

TEST_F(WebRendererLiveTest, TheBlockerStopsImagesFontsAndTrackersButNotThePageItself)
{
    const auto result = renderPage(server.url("/segment-article"));
    // error() is evaluated only if the assertion fails, so reading it is no problem after a
    // success.
    ASSERT_TRUE(result.succeeded()) << result.error().what();
    EXPECT_EQ(result.page().title, "Article");
    EXPECT_EQ(requests["/segment-article"], 1);
    EXPECT_EQ(requests["/asset/app.js"], 1);
    // The attribute is set by app.js itself, which proves that the script ran and was not merely
    // fetched.
    EXPECT_NE(result.page().html->find("data-app=\"ran\""), std::string::npos);
    for (const char* blocked : { "/asset/photo0.png", "/asset/photo5.png", "/asset/background.png", "/asset/font.woff2", "/asset/segment.js" })
        EXPECT_EQ(requests[blocked], 0) << blocked;
}

TEST_F(WebRendererLiveTest, AScreenshotRenderDoesNotWaitForImagesTheBlockerStopped)
{
    // The last two arguments ask for the screenshot and the computed styles, in that order; here
    // only the screenshot.
    const auto result = renderPage(server.url("/segment-article"), 18s, true, false);
    ASSERT_TRUE(result.succeeded());
    // Visually ready long before the eight-second limit, and before the five-second mark.
    EXPECT_FALSE(hasMarker(result));
    ASSERT_TRUE(result.screenshotDataURL);
    constexpr std::string_view prefix = "data:image/png;base64,";
    ASSERT_TRUE(result.screenshotDataURL->starts_with(prefix));
    // Drops the 22 characters of the data URL prefix, since only the rest is Base64.
    const auto png = Base64::decode(std::string_view(*result.screenshotDataURL).substr(prefix.size()));
    ASSERT_TRUE(png);
    const auto image = ImageCodec::decodeFirstFrame(std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    ASSERT_TRUE(image);
    // The image has the size of the viewport, 1366 by 900, so one CSS pixel gives one image pixel
    // and the long article is cut at the viewport.
    EXPECT_EQ(image->width, 1366u);
    EXPECT_EQ(image->height, 900u);
    // With its images stopped the page still paints text, so a blank picture would mean that the
    // screenshot was taken too early.
    EXPECT_FALSE(WebRenderer::isLikelyBlank(*image));
}

TEST_F(WebRendererLiveTest, SamplesTheComputedStylesOfAFixturePage)
{
    const auto result = renderPage(server.url("/computed-style"), 18s, true, true);
    ASSERT_TRUE(result.succeeded());
    ASSERT_TRUE(result.computedStyleSnapshot);
    const auto& snapshot = *result.computedStyleSnapshot;

    // body, main and three paragraphs; the hidden block and its paragraph have no box.
    EXPECT_EQ(snapshot.sampledNodeCount, 5);
    EXPECT_EQ(snapshot.viewportWidth, 1366);
    EXPECT_EQ(snapshot.viewportHeight, 900);
    // This is the background of main, not the white of body: the visible canvas is judged by what
    // covers it.
    EXPECT_EQ(snapshot.visualCanvasBackground, "rgb(0,0,128)");
    // html has a role entry although it is not among the five sampled nodes, so the two lists are
    // gathered separately.
    const std::vector<WebStyleComputedSnapshot::SemanticRole> roles {
        { "html", "rgb(250,250,250)", "rgb(17,17,17)", "georgia,serif", "16px", "24px" },
        { "body", "rgb(255,255,255)", "rgb(17,17,17)", "georgia,serif", "16px", "24px" },
        { "main", "rgb(0,0,128)", "rgb(255,255,255)", "georgia,serif", "20px", "30px" },
    };
    EXPECT_EQ(snapshot.semanticRoles, roles);
    // Each entry is a pair of name and value with its count, so --gap appears once for 4px and
    // once for 8px. Comparing vectors checks the order too.
    const std::vector<WebStyleVariableObservation> variables { { "--brand-color", "#fff", 2 }, { "--gap", "4px", 1 }, { "--gap", "8px", 1 } };
    EXPECT_EQ(snapshot.cssVariables, variables);

    // Gives 0 for a pair that was not recorded, so a missing declaration fails with a readable
    // number. The explicit return type lets both returns agree.
    const auto count = [&](std::string_view property, std::string_view value) -> int64_t {
        for (const auto& declaration : snapshot.declarations)
            if (declaration.property == property && declaration.value == value)
                return declaration.count;
        return 0;
    };
    EXPECT_EQ(count("font-family", "georgia,serif"), 5);
    // The two text colours add up to the five nodes: white for main and its three paragraphs, dark
    // for body alone.
    EXPECT_EQ(count("color", "rgb(255,255,255)"), 4);
    EXPECT_EQ(count("color", "rgb(17,17,17)"), 1);
    EXPECT_EQ(count("margin-bottom", "12px"), 3);
    EXPECT_EQ(count("padding", "10px"), 1);
    // With five nodes sampled, five is the highest count expected, so the most frequent
    // declarations come first.
    EXPECT_EQ(snapshot.declarations.front().count, 5);
}

} // namespace
} // namespace tolvin
