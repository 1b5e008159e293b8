/*
 * Runs HTML card compiles against fake page views and a main loop pumped by hand, so a timeout
 * passes when a test advances the clock. A test starts a compile through the fixture, plays the
 * page's part by posting diagnostics or calling the view's navigation delegate, and then compares
 * the answer as JSON text. The answer arrives in a shared slot, whose emptiness shows that the
 * service is still waiting. Two tests go on past the answer, because the service holds on to the
 * page for a grace period.
 */
#include "Model/Services/HTMLCard/HTMLCardCompileService.hpp"

#include "Platform/CodingError.hpp"

#include "support/desktop/FakePageView.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;

namespace {

class HTMLRuntimeCompileTest : public ::testing::Test {
protected:
    // Starts a compile; the result lands in the returned slot.
    std::shared_ptr<std::optional<HTMLCardCompileResult>> compile(HTMLCardCompileSource source, std::optional<int64_t> timeout = std::nullopt)
    {
        auto result = std::make_shared<std::optional<HTMLCardCompileResult>>();
        pump.scheduler().start(service.compile(std::move(source), "/boards/first", timeout),
            std::function<void(HTMLCardCompileResult)>([result](HTMLCardCompileResult value) { *result = std::move(value); }));
        // This runs the work that is ready without moving the clock, so an answer that needs no
        // waiting is in the slot on return, while a compile waiting for its page leaves it empty.
        pump.runPending();
        return result;
    }

    void post(const std::string& json) const { pages.views.back()->post("tolvin_html_compile_diagnostics", AnyCodableValue::parse(json)); }

    // The order of these three members matters: the factory takes the pump's executor and the
    // service is given pointers to both, so each must be built after what it uses and is destroyed
    // before it.
    MainLoopPump pump;
    FakePageViewFactory pages { pump.executor() };
    HTMLCardCompileService service { { .pageViews = &pages, .mainExecutor = &pump.executor() } };
};

std::string compact(const HTMLCardCompileResult& result)
{
    return result.toJSON().serialized();
}

} // namespace

TEST_F(HTMLRuntimeCompileTest, ClampsTheTimeout)
{
    // A missing timeout becomes 1500 ms, while a given one is forced into 100 to 10000. Zero and
    // negative values count as given, so -5 becomes 100 and not 1500; 2500 passes unchanged.
    const std::vector<std::pair<std::optional<int64_t>, int64_t>> cases {
        { std::nullopt, 1500 }, { 0, 100 }, { -5, 100 }, { 50, 100 }, { 100, 100 }, { 2500, 2500 }, { 20000, 10000 },
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(HTMLCardCompileService::clampTimeout(given), expected);
}

TEST_F(HTMLRuntimeCompileTest, RefusesNonCanonicalReferencesWithoutAPage)
{
    // The stray brace and the throwing script add nothing to the expected answer, which holds one
    // diagnostic, for the first image reference: the check on the markup settles the result before
    // a page could run either.
    const auto result = compile({ .html = R"(<img src="resources/a.png"><img src="/b.png">)", .css = "}", .js = "throw 1" });
    ASSERT_TRUE(*result);
    EXPECT_TRUE(pages.views.empty());
    EXPECT_EQ(compact(**result),
        R"({"status":"error","error_count":1,"warning_count":0,"message":"HTML compile finished with 1 error(s) and 0 warning(s).",)"
        R"("diagnostics":[{"severity":"error","phase":"html","code":"invalid_resource_reference","message":"Unsupported local HTML asset reference 'resources\/a.png'. )"
        R"(Use canonical tolvin-resource:\/\/resources\/<percent-encoded-relative-path>."}]})");
}

TEST_F(HTMLRuntimeCompileTest, RunsThePageInItsOwnSessionUntilTheTimeout)
{
    const auto result = compile({ .html = "", .css = "a { b: </script> }", .js = "", .allowRemoteAssets = false, .persistedStateJSON = "{}" }, 300);
    ASSERT_EQ(pages.views.size(), 1u);
    const auto& page = *pages.views[0];
    EXPECT_EQ(page.configuration.kind, PageViewKind::htmlCompile);
    EXPECT_TRUE(page.configuration.blocksRemoteContent);
    ASSERT_EQ(page.loads.size(), 1u);
    EXPECT_EQ(page.loads[0].baseURL, "tolvin-resource://resources/");
    const std::string& document = page.lastDocument();
    EXPECT_NE(document.find("const storedState = \"{}\";"), std::string::npos);
    EXPECT_EQ(document.find("TolvinSizeBridge"), std::string::npos);
    // The same CSS appears twice under different rules. Inside the style element a closing script
    // tag is plain text and stays raw; inside the script it would end the element early, so the
    // copy in the string literal has its slash escaped.
    EXPECT_NE(document.find("<style>a { b: </script> }</style>\n<script>\n(function () {\n  const bridgeName = \"tolvin_html_compile_diagnostics\";\n"
                            "  const userCSS = \"a { b: <\\/script> }\";"),
        std::string::npos)
        << "the diagnostics bridge comes last in the head";

    // Only the page's own load goes anywhere.
    EXPECT_EQ(page.delegate->decidePolicyForNavigationAction({ .url = "tolvin-resource://resources/", .isOwnLoad = true }), PageNavigationPolicy::allow);
    EXPECT_EQ(page.delegate->decidePolicyForNavigationAction({ .url = "https://example.com/", .isUserGesture = true }), PageNavigationPolicy::cancel);
    // The address lies under the page's own base URL, yet the request is refused: being the page's
    // own load is what counts here, not the URL.
    EXPECT_EQ(page.delegate->decidePolicyForNavigationAction({ .url = "tolvin-resource://resources/b.html" }), PageNavigationPolicy::cancel);

    // 299 ms leaves the slot empty and the next one fills it, which pins the deadline at exactly
    // 300 ms.
    pump.advance(std::chrono::milliseconds(299));
    EXPECT_FALSE(*result);
    pump.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(*result);
    EXPECT_EQ(compact(**result), R"({"status":"ok","error_count":0,"warning_count":0,"message":"HTML compile passed with no diagnostics.","diagnostics":[]})");
    EXPECT_TRUE(page.isDetached);
    EXPECT_EQ(page.stopCount, 1);
    EXPECT_TRUE(page.handlers.empty());
    // The page gives way to an empty document, the one load it may still make; the view
    // is kept until the time for that is over.
    ASSERT_EQ(page.loads.size(), 2u);
    EXPECT_EQ(page.loads[1].html, "");
    EXPECT_EQ(page.loads[1].baseURL, "about:blank");
    ASSERT_NE(page.delegate, nullptr);
    EXPECT_EQ(page.delegate->decidePolicyForNavigationAction({ .url = "tolvin-resource://resources/b.html" }), PageNavigationPolicy::cancel);
    EXPECT_EQ(page.delegate->decidePolicyForNavigationAction({ .url = "about:blank", .isOwnLoad = true }), PageNavigationPolicy::allow);
    // Allowing the empty document and then seeing a commit tells the service that the page gave
    // way, which is why the process count at the end is still zero. The order of the two calls
    // matters, as the next test shows.
    page.delegate->webViewDidCommit();
    EXPECT_FALSE(page.isDestroyed);
    pump.advance(HTMLCardCompileService::busyPageGrace);
    EXPECT_TRUE(page.isDestroyed);
    EXPECT_EQ(page.delegate, nullptr);
    EXPECT_EQ(page.endedProcesses, 0);
}

// A page that has not given way to the empty document once its compile has answered (a
// script that never returns holds its process) has its process ended, and only then lets
// go of its view. A commit that came before the empty document was let in is the page's
// own.
TEST_F(HTMLRuntimeCompileTest, APageStillBusyAfterItsAnswerHasItsProcessEnded)
{
    const auto result = compile({ .html = "<p>x</p>", .js = "for (;;) {}" }, 100);
    ASSERT_EQ(pages.views.size(), 1u);
    auto& page = *pages.views[0];
    pump.advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(*result);
    page.delegate->webViewDidCommit();
    EXPECT_EQ(page.endedProcesses, 0);
    pump.advance(HTMLCardCompileService::busyPageGrace);
    EXPECT_EQ(page.endedProcesses, 1);
    EXPECT_TRUE(page.isDestroyed);
}

TEST_F(HTMLRuntimeCompileTest, CollectsWellFormedDiagnosticsOnce)
{
    const auto result = compile({ .html = "<p>x</p>", .allowRemoteAssets = true });
    EXPECT_FALSE(pages.views[0]->configuration.blocksRemoteContent);
    const std::string failedImage = R"({"severity":"warning","phase":"resource","code":"resource_load_failed","message":"Failed to load img: tolvin-resource://resources/a.png","line":null,"column":null,"source_url":"tolvin-resource://resources/a.png"})";
    post(failedImage);
    post(failedImage);
    // A fractional line is cut to a whole number, 3.9 to 3, and a column that is a string is
    // dropped while the rest is kept. The next message differs from this one by its line, 4, and
    // so becomes an entry of its own.
    post(R"({"severity":"error","phase":"runtime","code":"runtime_error","message":"boom","line":3.9,"column":"7","source_url":null})");
    post(R"({"severity":"error","phase":"runtime","code":"runtime_error","message":"boom","line":4,"column":null,"source_url":null})");
    post(R"({"severity":"warning","phase":"js","code":"anything","message":""})");
    // The next five are dropped without ending the compile: an unlisted severity, an unlisted
    // phase, no message, a code that is not a string, and a payload that is not an object. Ten
    // posts thus leave four diagnostics, two errors and two warnings.
    post(R"({"severity":"fatal","phase":"runtime","code":"x","message":"m"})");
    post(R"({"severity":"error","phase":"layout","code":"x","message":"m"})");
    post(R"({"severity":"error","phase":"runtime","code":"x"})");
    post(R"({"severity":"error","phase":"runtime","code":7,"message":"m"})");
    post(R"(["error"])");
    pump.advance(std::chrono::milliseconds(1500));
    ASSERT_TRUE(*result);
    EXPECT_EQ(compact(**result),
        R"({"status":"error","error_count":2,"warning_count":2,"message":"HTML compile finished with 2 error(s) and 2 warning(s).","diagnostics":[)"
        R"({"severity":"warning","phase":"resource","code":"resource_load_failed","message":"Failed to load img: tolvin-resource:\/\/resources\/a.png","source_url":"tolvin-resource:\/\/resources\/a.png"},)"
        R"({"severity":"error","phase":"runtime","code":"runtime_error","message":"boom","line":3},)"
        R"({"severity":"error","phase":"runtime","code":"runtime_error","message":"boom","line":4},)"
        R"({"severity":"warning","phase":"js","code":"anything","message":""}]})");
}

TEST_F(HTMLRuntimeCompileTest, EndsAtTheFirstNavigationFailure)
{
    const auto result = compile({ .html = "<p>x</p>" });
    const auto& page = *pages.views[0];
    post(R"({"severity":"warning","phase":"resource","code":"resource_load_failed","message":"Failed to load script.","line":null,"column":null,"source_url":null})");
    // A failed navigation ends the compile at once, even when the failure is a cancellation. It is
    // added after what was already collected, takes its message from the error and names the
    // page's base URL as source.
    page.delegate->webViewDidFailProvisionalNavigation(WebError("WebKitNetworkError", 302, "Load request cancelled"));
    pump.runPending();
    ASSERT_TRUE(*result) << "before the timeout";
    EXPECT_EQ(compact(**result),
        R"({"status":"error","error_count":1,"warning_count":1,"message":"HTML compile finished with 1 error(s) and 1 warning(s).","diagnostics":[)"
        R"({"severity":"warning","phase":"resource","code":"resource_load_failed","message":"Failed to load script."},)"
        R"({"severity":"error","phase":"navigation","code":"navigation_failed","message":"Load request cancelled","source_url":"tolvin-resource:\/\/resources\/"}]})");
}

TEST_F(HTMLRuntimeCompileTest, ReportsAMissingEngineAsADiagnostic)
{
    // The flag has to be set before the compile starts. The failure then comes back as an ordinary
    // result with one diagnostic, not as an exception, and without waiting for the timeout.
    pages.isUnavailable = true;
    const auto result = compile({ .html = "<p>x</p>" });
    ASSERT_TRUE(*result);
    ASSERT_EQ((*result)->diagnostics.size(), 1u);
    EXPECT_EQ((*result)->diagnostics[0].code, "navigation_failed");
    EXPECT_EQ((*result)->diagnostics[0].message, "The web engine could not start: no display is available.");
}

TEST_F(HTMLRuntimeCompileTest, ReadsResultsBack)
{
    // The status is derived from the list. One warning and no errors still gives ok, so warnings
    // alone do not turn a result into a failure.
    const auto result = HTMLCardCompileResult::make({
        { .severity = HTMLCardCompileDiagnostic::Severity::warning, .phase = HTMLCardCompileDiagnostic::Phase::resource, .code = "c", .message = "m",
            .line = 1, .column = 2, .sourceURL = "u" },
    });
    EXPECT_EQ(result.status, "ok");
    EXPECT_EQ(HTMLCardCompileResult::fromJSON(result.toJSON()), result);
    // Reading back is strict: the severity that made a page message be passed over throws here,
    // and so does a result without its diagnostics array, even though both counts are zero.
    EXPECT_THROW(HTMLCardCompileDiagnostic::fromJSON(AnyCodableValue::parse(R"({"severity":"fatal","phase":"css","code":"c","message":"m"})")),
        DecodingError);
    EXPECT_THROW(HTMLCardCompileResult::fromJSON(AnyCodableValue::parse(R"({"status":"ok","error_count":0,"warning_count":0,"message":""})")),
        DecodingError);
}
