#include "Data/Capture/WebRenderer.hpp"

#include "Data/Capture/ComputedStyleSampling.hpp"
#include "Data/Capture/LinkContentBlocker.hpp"
#include "support/FakeWebEngine.hpp"
#include "Platform/Base64.hpp"
#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

#include <array>

namespace tolvin {
namespace {

using namespace std::chrono_literals;
using testing::FakeWebEngine;
using testing::FakeWebViewState;

constexpr std::string_view pageHTML = R"(<html lang="en"><head><title> Page </title>
<meta name="description" content="About it"><meta property="og:site_name" content="Site"></head>
<body><img src="/a.jpg" width="800" height="600" alt="A"></body></html>)";

// One renderer over the fake engine, with time and posted work driven by the test.
class WebRendererTest : public ::testing::Test {
protected:
    WebRendererTest()
    {
        view().answer = [](const std::string& script) -> std::optional<WebView::ScriptResult> {
            if (script == "document.documentElement.outerHTML")
                return AnyCodableValue(std::string(pageHTML));
            if (script == WebRenderer::visualReadinessScript())
                return AnyCodableValue(true);
            return AnyCodableValue::null();
        };
    }

    FakeWebViewState& view() { return *engine.views.front(); }

    void render(std::string_view url = "https://example.com/start", std::chrono::duration<double> timeout = 10s, bool screenshot = false,
        bool styles = false)
    {
        renderer->render(*Url::parse(url), timeout, screenshot, styles, [this](WebRenderer::Outcome result) {
            ++completions;
            outcome = std::move(result);
        });
        executor.runAll();
    }

    // The rule list compiles, the page loads and the page reports itself idle.
    void loadPage(std::optional<int> status = 200)
    {
        engine.store.finish();
        executor.runAll();
        view().delegate->webViewDidReceiveResponse(true, status);
        view().delegate->webViewDidCommit();
        view().delegate->webViewDidFinish();
        executor.runAll();
    }

    void advance(Executor::Duration duration)
    {
        clock.advance(duration);
        executor.runAll();
    }

    const NormalizedPayload& payload() const { return std::get<NormalizedPayload>(*outcome); }
    const WebError& error() const { return std::get<WebError>(*outcome); }

    FakeClock clock;
    ManualExecutor executor { clock };
    FakeWebEngine engine { executor };
    std::shared_ptr<WebRenderer> renderer = WebRenderer::create(engine, executor);
    std::optional<WebRenderer::Outcome> outcome;
    int completions = 0;
};

TEST_F(WebRendererTest, ConfiguresItsViewForOffScreenRendering)
{
    EXPECT_EQ(WebRenderer::customUserAgent.size(), 125u);
    EXPECT_EQ(view().userAgent, WebRenderer::customUserAgent);
    ASSERT_TRUE(engine.lastPreferences);
    EXPECT_TRUE(engine.lastPreferences->allowsContentJavaScript);
    EXPECT_TRUE(engine.lastPreferences->mediaPlaybackRequiresUserAction);
    EXPECT_FALSE(engine.lastPreferences->javaScriptCanOpenWindowsAutomatically);
    EXPECT_EQ(engine.lastPreferences->websiteData, WebViewPreferences::WebsiteData::shared);
    ASSERT_EQ(view().userScripts.size(), 1u);
    EXPECT_EQ(view().userScripts[0].source, WebRenderer::instrumentationScript());
    EXPECT_EQ(view().userScripts[0].time, WebView::UserScriptInjectionTime::atDocumentStart);
    EXPECT_TRUE(view().userScripts[0].isForMainFrameOnly);
    EXPECT_TRUE(view().handlers.contains("kxReady"));
    ASSERT_EQ(engine.store.requests.size(), 1u);
    EXPECT_EQ(engine.store.requests[0].identifier, "kx_blockers");
    EXPECT_EQ(engine.store.requests[0].encodedRules, LinkContentBlocker::rulesJSON());

    // A renderer for addresses an agent gave keeps nothing and sends no user cookies.
    const auto ephemeral = WebRenderer::create(engine, executor, WebViewPreferences::WebsiteData::ephemeral);
    EXPECT_EQ(engine.lastPreferences->websiteData, WebViewPreferences::WebsiteData::ephemeral);
}

TEST_F(WebRendererTest, NavigatesOnlyOnceTheRuleListIsInForce)
{
    render();
    EXPECT_TRUE(view().loads.empty());
    engine.store.finish();
    executor.runAll();
    ASSERT_EQ(view().ruleLists.size(), 1u);
    EXPECT_EQ(view().loads, std::vector<std::string> { "https://example.com/start (reload)" });
}

TEST_F(WebRendererTest, NavigatesWithoutBlockingWhenTheRuleListFailsToCompile)
{
    render();
    engine.store.finish(WebError("WKErrorDomain", 6, "bad rules"));
    executor.runAll();
    EXPECT_TRUE(view().ruleLists.empty());
    EXPECT_EQ(view().loads.size(), 1u);
}

TEST_F(WebRendererTest, RendersTheRequestedAddressIntoAPayload)
{
    render("https://example.com/start?x=1#top");
    loadPage();
    view().url = "https://example.com/final";
    view().postReady();
    executor.runAll();

    ASSERT_EQ(completions, 1);
    const auto& page = payload();
    EXPECT_EQ(page.url, "https://example.com/start?x=1#top");
    EXPECT_EQ(page.canonical, "https://example.com/start?x=1#top");
    EXPECT_EQ(page.title, "Page");
    EXPECT_EQ(page.summary, "About it");
    EXPECT_EQ(page.siteName, "Site");
    EXPECT_EQ(page.language, "en");
    EXPECT_EQ(page.html, std::string(pageHTML));
    ASSERT_EQ(page.images.size(), 1u);
    EXPECT_EQ(page.images[0], (NormalizedImage { .url = "https://example.com/a.jpg", .width = 800, .height = 600, .alt = "A" }));
    EXPECT_EQ(page.rawMeta.at("description"), "About it");
    EXPECT_EQ(renderer->finalURL(), "https://example.com/final");
    EXPECT_EQ(renderer->mainFrameHTTPStatus(), 200);
    EXPECT_EQ(view().frame, Rect());
    EXPECT_FALSE(renderer->computedStyleSnapshot());
    EXPECT_FALSE(renderer->screenshotDataURL());
}

TEST_F(WebRendererTest, RecordsTheLastMainFrameHTTPStatusOnly)
{
    render();
    engine.store.finish();
    executor.runAll();
    view().delegate->webViewDidReceiveResponse(true, 301);
    view().delegate->webViewDidReceiveResponse(true, 404);
    view().delegate->webViewDidReceiveResponse(false, 500);
    view().delegate->webViewDidReceiveResponse(true, std::nullopt);
    EXPECT_EQ(renderer->mainFrameHTTPStatus(), 404);
}

TEST_F(WebRendererTest, ANavigationThatOutlivesItsTimeOutFailsWithCodeMinusOneAndIsStopped)
{
    render("https://example.com/slow", 2s);
    engine.store.finish();
    executor.runAll();
    advance(1999ms);
    EXPECT_FALSE(outcome);
    advance(1ms);
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(error().domain(), "WebRenderer");
    EXPECT_EQ(error().code(), -1);
    EXPECT_STREQ(error().what(), "Navigation timeout");
    EXPECT_EQ(view().stopCount, 1);

    // A finish that comes later only starts the idle watcher again.
    const auto idleStarts = view().evaluationsOf(WebRenderer::startIdleWatcherScript());
    view().delegate->webViewDidFinish();
    executor.runAll();
    EXPECT_EQ(view().evaluationsOf(WebRenderer::startIdleWatcherScript()), idleStarts + 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(WebRendererTest, TheTimeOutAlsoCoversARuleListThatNeverCompiles)
{
    render("https://example.com/", 1s);
    advance(1s);
    EXPECT_EQ(error().code(), -1);
    engine.store.finish();
    executor.runAll();
    EXPECT_TRUE(view().loads.empty());
}

TEST_F(WebRendererTest, PassesTheWebViewsOwnNavigationErrorsThrough)
{
    for (const bool isProvisional : { true, false }) {
        FakeWebEngine otherEngine { executor };
        auto other = WebRenderer::create(otherEngine, executor);
        std::optional<WebRenderer::Outcome> result;
        other->render(*Url::parse("https://example.com/"), 10s, false, false, [&](WebRenderer::Outcome outcome) { result = std::move(outcome); });
        otherEngine.store.finish();
        executor.runAll();
        const WebError failure("WebKitNetworkError", 302, "Load request cancelled");
        if (isProvisional)
            otherEngine.views[0]->delegate->webViewDidFailProvisionalNavigation(failure);
        else
            otherEngine.views[0]->delegate->webViewDidFail(failure);
        executor.runAll();
        ASSERT_TRUE(result);
        const auto& error = std::get<WebError>(*result);
        EXPECT_EQ(error.domain(), "WebKitNetworkError");
        EXPECT_EQ(error.code(), 302);
        EXPECT_STREQ(error.what(), "Load request cancelled");
    }
}

TEST_F(WebRendererTest, ReadinessEndsAtTheFirstSignalOrAfterFiveSeconds)
{
    render();
    loadPage();
    // Started when the navigation finished and again when the wait began.
    EXPECT_EQ(view().evaluationsOf(WebRenderer::startIdleWatcherScript()), 2);
    advance(4999ms);
    EXPECT_FALSE(outcome);
    advance(1ms);
    EXPECT_TRUE(outcome);

    // Later signals change nothing.
    view().postReady();
    executor.runAll();
    EXPECT_EQ(completions, 1);
}

TEST_F(WebRendererTest, ASignalTakenBeforeTheWaitLeavesTheWaitToItsLimit)
{
    render();
    view().postReady();
    loadPage();
    view().postReady();
    executor.runAll();
    EXPECT_FALSE(outcome);
    advance(5s);
    EXPECT_TRUE(outcome);
}

TEST_F(WebRendererTest, AnHTMLAnswerThatIsNoStringFailsWithCodeMinusThree)
{
    view().answer = [](const std::string& script) -> std::optional<WebView::ScriptResult> {
        if (script == "document.documentElement.outerHTML")
            return AnyCodableValue(42);
        return AnyCodableValue::null();
    };
    render();
    loadPage();
    view().postReady();
    executor.runAll();
    EXPECT_EQ(error().domain(), "WebRenderer");
    EXPECT_EQ(error().code(), -3);
    EXPECT_STREQ(error().what(), "Failed to get HTML");
}

TEST_F(WebRendererTest, AnHTMLEvaluationErrorPassesThrough)
{
    view().answer = [](const std::string& script) -> std::optional<WebView::ScriptResult> {
        if (script == "document.documentElement.outerHTML")
            return WebError("WebKitJavascriptError", 699, "script failed");
        return AnyCodableValue::null();
    };
    render();
    loadPage();
    view().postReady();
    executor.runAll();
    EXPECT_EQ(error().code(), 699);
}

TEST_F(WebRendererTest, CollectsTheComputedStyleSampleWithTheNodeLimitOf220)
{
    view().answer = [](const std::string& script) -> std::optional<WebView::ScriptResult> {
        if (script == "document.documentElement.outerHTML")
            return AnyCodableValue("<html></html>");
        if (script == ComputedStyleSampling::computedStyleCollectionScript(220))
            return AnyCodableValue(JsonObject { { "declaration_counts", JsonObject { { "color\x1f#000", 3 } } }, { "sampled_node_count", 3 } });
        return AnyCodableValue::null();
    };
    render("https://example.com/", 10s, false, true);
    loadPage();
    view().postReady();
    executor.runAll();
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(renderer->computedStyleSnapshot());
    EXPECT_EQ(renderer->computedStyleSnapshot()->sampledNodeCount, 3);
    EXPECT_EQ(renderer->computedStyleSnapshot()->declarations, (std::vector<WebStyleObservation> { { "color", "#000", 3 } }));
    EXPECT_FALSE(renderer->screenshotDataURL());
}

TEST_F(WebRendererTest, ASampleThatFailsLeavesTheSnapshotAbsentAndTheRenderWhole)
{
    view().answer = [](const std::string& script) -> std::optional<WebView::ScriptResult> {
        if (script == "document.documentElement.outerHTML")
            return AnyCodableValue("<html></html>");
        if (script.starts_with("(function (maxNodes)"))
            return WebError("WebKitJavascriptError", 699, "boom");
        return AnyCodableValue::null();
    };
    render("https://example.com/", 10s, false, true);
    loadPage();
    view().postReady();
    executor.runAll();
    EXPECT_TRUE(std::holds_alternative<NormalizedPayload>(*outcome));
    EXPECT_FALSE(renderer->computedStyleSnapshot());
}

RasterImage uniform(uint8_t red, uint8_t green, uint8_t blue, uint32_t width = 16, uint32_t height = 12)
{
    RasterImage image { width, height, std::vector<uint8_t>(size_t(width) * height * 4, 255) };
    for (size_t offset = 0; offset < image.rgba.size(); offset += 4) {
        image.rgba[offset] = red;
        image.rgba[offset + 1] = green;
        image.rgba[offset + 2] = blue;
    }
    return image;
}

// A left half in one colour and a right half in another.
RasterImage halves(std::array<uint8_t, 3> left, std::array<uint8_t, 3> right, uint32_t width = 16, uint32_t height = 12)
{
    RasterImage image { width, height, {} };
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto& colour = x < width / 2 ? left : right;
            image.rgba.insert(image.rgba.end(), { colour[0], colour[1], colour[2], 255 });
        }
    }
    return image;
}

TEST(WebRendererBlankDetection, JudgesSyntheticBitmaps)
{
    RasterImage threeGreys = halves({ 250, 250, 250 }, { 251, 251, 251 });
    // Columns 0-7 of the grid: put a third grey into the last column only.
    for (uint32_t y = 0; y < threeGreys.height; ++y)
        std::fill_n(&threeGreys.rgba[(y * threeGreys.width + threeGreys.width - 1) * 4], 3, uint8_t(252));

    struct Case {
        const char* name;
        RasterImage bitmap;
        bool isBlank;
    };
    const Case cases[] = {
        { "no pixels", RasterImage { 0, 0, {} }, true },
        { "one pixel", uniform(10, 20, 30, 1, 1), true },
        { "all white", uniform(255, 255, 255), true },
        { "all black", uniform(0, 0, 0, 1366, 900), true },
        { "two close greys", halves({ 250, 250, 250 }, { 252, 252, 252 }), true },
        { "black and white halves", halves({ 0, 0, 0 }, { 255, 255, 255 }), false },
        { "three close greys", threeGreys, false },
        { "pixels missing", RasterImage { 4, 4, std::vector<uint8_t>(8, 0) }, true },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(WebRenderer::isLikelyBlank(testCase.bitmap), testCase.isBlank) << testCase.name;
}

class WebRendererScreenshotTest : public WebRendererTest {
protected:
    void renderToScreenshot()
    {
        render("https://example.com/", 10s, true, false);
        loadPage();
        view().postReady();
        executor.runAll();
    }

    static std::optional<RasterImage> decodedScreenshot(const std::string& dataURL)
    {
        constexpr std::string_view prefix = "data:image/png;base64,";
        if (!dataURL.starts_with(prefix))
            return std::nullopt;
        const auto png = Base64::decode(std::string_view(dataURL).substr(prefix.size()));
        if (!png)
            return std::nullopt;
        return ImageCodec::decodeFirstFrame(std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    }
};

TEST_F(WebRendererScreenshotTest, SizesTheViewAndWaitsForVisualReadinessBeforeTheSnapshot)
{
    int visualChecks = 0;
    view().answer = [&](const std::string& script) -> std::optional<WebView::ScriptResult> {
        if (script == WebRenderer::visualReadinessScript())
            return AnyCodableValue(++visualChecks == 3);
        if (script == "document.documentElement.outerHTML")
            return AnyCodableValue("<html></html>");
        return AnyCodableValue::null();
    };
    view().snapshot = [](int) { return halves({ 0, 0, 0 }, { 255, 255, 255 }); };
    renderToScreenshot();
    EXPECT_EQ(view().frame, Rect(0, 0, 1366, 900));
    EXPECT_EQ(visualChecks, 1);
    advance(350ms);
    EXPECT_EQ(visualChecks, 2);
    EXPECT_EQ(view().snapshotCount, 0);
    advance(350ms);
    EXPECT_EQ(visualChecks, 3);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(view().snapshotCount, 1);
    ASSERT_TRUE(renderer->screenshotDataURL());
    const auto decoded = decodedScreenshot(*renderer->screenshotDataURL());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 16u);
}

TEST_F(WebRendererScreenshotTest, VisualReadinessGivesUpAfterEightSeconds)
{
    view().answer = [](const std::string& script) -> std::optional<WebView::ScriptResult> {
        if (script == WebRenderer::visualReadinessScript())
            return WebError("WebKitJavascriptError", 699, "not yet");
        if (script == "document.documentElement.outerHTML")
            return AnyCodableValue("<html></html>");
        return AnyCodableValue::null();
    };
    view().snapshot = [](int) { return halves({ 0, 0, 0 }, { 255, 255, 255 }); };
    renderToScreenshot();
    advance(7999ms);
    EXPECT_EQ(view().snapshotCount, 0);
    advance(1ms);
    EXPECT_EQ(view().snapshotCount, 1);
    EXPECT_TRUE(outcome);
}

TEST_F(WebRendererScreenshotTest, RetriesBlankSnapshotsAndKeepsTheThirdEvenWhenBlank)
{
    view().snapshot = [](int) { return uniform(255, 255, 255); };
    renderToScreenshot();
    EXPECT_EQ(view().snapshotCount, 1);
    advance(599ms);
    EXPECT_EQ(view().snapshotCount, 1);
    advance(1ms);
    EXPECT_EQ(view().snapshotCount, 2);
    advance(600ms);
    EXPECT_EQ(view().snapshotCount, 3);
    ASSERT_TRUE(outcome);
    const auto decoded = decodedScreenshot(renderer->screenshotDataURL().value_or(""));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(WebRenderer::isLikelyBlank(*decoded));
}

TEST_F(WebRendererScreenshotTest, FailedSnapshotsAreRetriedAndThenLeftOut)
{
    renderToScreenshot();
    advance(450ms);
    advance(450ms);
    EXPECT_EQ(view().snapshotCount, 3);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(std::holds_alternative<NormalizedPayload>(*outcome));
    EXPECT_FALSE(renderer->screenshotDataURL());
}

TEST_F(WebRendererTest, ARendererDroppedMidRenderNeverCompletes)
{
    render();
    loadPage();
    renderer.reset();
    EXPECT_TRUE(view().isDestroyed);
    advance(10s);
    EXPECT_EQ(completions, 0);
}

TEST_F(WebRendererTest, ASecondRenderWhileOneRunsIsRefused)
{
    render();
    EXPECT_THROW(renderer->render(*Url::parse("https://example.com/b"), 1s, false, false, [](WebRenderer::Outcome) { }), std::logic_error);
}

} // namespace
} // namespace tolvin
