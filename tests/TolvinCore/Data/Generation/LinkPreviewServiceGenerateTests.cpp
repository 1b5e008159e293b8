/*
 * Runs fetchLinkPreview through the ways a preview can come about: a direct file, a social card, a
 * browser capture, a rendered page and the fallback when the model fails. Page renderers are
 * injected as lambdas, and the model is either a fake server reached through Pipelines or an
 * injected generator. Counters of renders and model requests reveal which way a call took and
 * whether it was answered from the cache. The threaded tests use promises and a condition variable
 * to force one order of events instead of sleeping. The last tests cover the static sanitising and
 * snapshot decisions.
 */
#include "Data/Generation/LinkPreviewService.hpp"

#include "LLM/LLMConfiguration.hpp"
#include "Pipeline/Execution/Pipelines.hpp"
#include "Platform/Http.hpp"
#include "support/Eventually.hpp"
#include "support/LogCapture.hpp"
#include "support/LoopbackServer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace tolvin;
using tolvin::testing::eventually;
using tolvin::testing::generousLimit;
using tolvin::testing::LogCapture;
using tolvin::testing::LoopbackServer;

namespace {

// value() throws on text that does not parse, so a bad test address fails at once.
Url url(std::string_view text)
{
    return Url::parse(text).value();
}

// Comparing whole previews as JSON covers their serialized fields in one check and prints both
// sides on failure. The word "none" cannot equal a serialized object, so a missing preview never
// matches a real one.
std::string json(const std::optional<LinkPreview>& preview)
{
    return preview ? preview->toJSON().serialized() : "none";
}

const std::string classificationAnswer = R"({"page_type":"article","confidence":0.9,"subtags":["essay"],"context_tags":["reading"]})";
// The image is null and the list of additional images is empty, so an image in the finished
// preview must have come from the page.
const std::string previewAnswer = R"({"title":"From the model","summary":"Said by the model.","url":"https://p.test/","image":null,)"
                                  R"("additional_images":[],"source":{"domain":"p.test"},"category":"article",)"
                                  R"("fields":[{"key":"author","value":"Ann"}],"extras":[]})";

// A page server, a fake LLM answering the classification then the preview, and the
// social site "x.com" served from loopback.
class LinkPreviewGenerationTest : public ::testing::Test {
protected:
    // Fixture members are constructed before SetUp runs, so llm already has its address here.
    // Pipelines is configured through static calls and outlives the fixture, which is why TearDown
    // clears its cache.
    void SetUp() override { Pipelines::configure(LLMConfiguration(LLMProvider::local, "llama", *Url::parse(llm.url("/v1")), std::nullopt, LLMConfiguration::APIType::chatCompletions)); }
    void TearDown() override { Pipelines::clearCache(); }

    LoopbackServer llm { [this](httplib::Server& routes) {
        routes.Post("/v1/chat/completions", [this](const httplib::Request&, httplib::Response& response) {
            // The answer depends on the running count: odd requests get the classification, even
            // ones the preview. A test must therefore cause requests in complete pairs, since one
            // extra request would swap the answers for all later calls.
            const auto count = ++llmRequests;
            response.set_header("Connection", "close");
            if (failLLM) {
                response.status = 400;
                return;
            }
            const auto& content = count % 2 == 1 ? classificationAnswer : previewAnswer;
            // The answer is JSON text placed as a string inside the chat completion envelope, at
            // choices[0].message.content, so it is serialized as a string and not as a nested
            // object.
            response.set_content(AnyCodableValue(JsonObject { { "choices", JsonArray { JsonObject { { "message", JsonObject { { "content", content } } } } } } }).serialized(),
                "application/json");
        });
    } };
    LoopbackServer pages { [](httplib::Server& routes) {
        routes.Get("/x-post", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<html><head><meta property="og:title" content="Ann on X: &quot;Hello&quot;">)"
                                 R"(<meta property="og:description" content="Hello world"><meta property="og:image" content="https://pbs.test/media/photo.jpg"></head></html>)",
                "text/html");
        });
        // The static title and words differ from the rendered ones, so a preview shows which
        // source it was built from.
        routes.Get("/article", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<html><head><title>Static title</title></head><body><p>Static words.</p></body></html>)", "text/html");
        });
    } };
    // Must stay declared after pages, because its initialiser reads the port of that server. Just
    // port 80 of x.com is redirected, so the social address in the test has to be plain http.
    std::shared_ptr<const HttpClient> session = std::make_shared<const HttpClient>(HttpClient::Options {
        .proxy = "",
        .hostOverrides = { { .host = "x.com", .port = 80, .address = "127.0.0.1", .addressPort = pages.port() } },
    });
    std::atomic<int> llmRequests = 0;
    std::atomic<bool> failLLM = false;

    LinkPreviewService makeService(LinkPreviewService::Config config = {}) const { return LinkPreviewService(config, session); }
};

// The page shared by the renderers below. It sets no summary, so one seen in a preview was derived
// from the HTML or came from the model, and its single image is large enough to serve as the hero.
NormalizedPayload renderedPage(const Url& address)
{
    return { .url = address.string(), .title = "Rendered title", .html = "<p>Rendered body text.</p>",
        .images = { { .url = "https://p.test/hero.jpg", .width = 1200, .height = 800 } } };
}

} // namespace

// One service passes through all the paths in turn. The counters are cumulative, so the steps
// cannot be reordered without changing the expected numbers: model requests go 0, 2, 4 and renders
// go 0, 1, 2.
TEST_F(LinkPreviewGenerationTest, EveryPathEndsInTheExpectedPreview)
{
    auto service = makeService();
    std::atomic<int> renders = 0;
    service.setPageRenderer([&](const Url& address, double) {
        ++renders;
        return renderedPage(address);
    });

    // Direct files: no fetch, no model, cached.
    const auto image = service.fetchLinkPreview("https://cdn.test/photos/Beach.JPG");
    ASSERT_TRUE(image);
    EXPECT_EQ(json(image), json(LinkPreviewService::directPreview(url("https://cdn.test/photos/Beach.JPG"))));
    // The comparison includes the preview's URL, so the result must name the address without #top:
    // a fragment does not make a separate preview.
    EXPECT_EQ(json(service.fetchLinkPreview("https://cdn.test/photos/Beach.JPG#top")), json(image));
    const auto pdf = service.fetchLinkPreview("https://cdn.test/paper.pdf?utm_source=mail");
    // Unlike a fragment, the tracking query stays in the URL of the preview.
    EXPECT_EQ(json(pdf), json(LinkPreviewService::directPreview(url("https://cdn.test/paper.pdf?utm_source=mail"))));

    // Social site from its crawler metadata.
    const auto social = service.fetchLinkPreview("http://x.com/x-post");
    ASSERT_TRUE(social);
    EXPECT_FALSE(social->title.empty());
    EXPECT_EQ(social->image->url, "https://pbs.test/media/photo.jpg");
    // Neither counter has moved since the start, so this also proves that the direct files above
    // used no model and no render.
    EXPECT_EQ(llmRequests, 0);
    EXPECT_EQ(renders, 0);

    // A browser capture goes through the model without a render.
    const BrowserIngestionPayload capture { .url = "https://p.test/", .title = "Captured", .html = "<html><body><p>Captured words.</p></body></html>" };
    const auto captured = service.fetchLinkPreview("https://p.test/", capture);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->title, "From the model");
    EXPECT_EQ(captured->category, LPCategory::article);
    // The confidence appears only in the classification answer, while the title and the author
    // come from the preview answer, so the two answers have been merged.
    EXPECT_EQ(captured->confidence, 0.9);
    EXPECT_EQ(captured->fields.at("author"), PropertyValue::text("Ann"));
    EXPECT_EQ(renders, 0);
    // One classification and one preview request.
    EXPECT_EQ(llmRequests, 2);

    // A rendered page: the model's preview, with the crawled hero filled in.
    const auto rendered = service.fetchLinkPreview(pages.url("/article"));
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->title, "From the model");
    EXPECT_EQ(rendered->image->url, "https://p.test/hero.jpg");
    // The model's answer holds no HTML, so this was taken from the rendered page.
    EXPECT_EQ(rendered->sanitizedHTML.has_value(), true);
    EXPECT_EQ(renders, 1);
    // The repeated call must come from the cache: the render count below stays at 1 and the model
    // count at 4, where a second run would give 2 and 6.
    EXPECT_EQ(json(service.fetchLinkPreview(pages.url("/article"))), json(rendered));
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(llmRequests, 4);

    // A failing model: the fallback preview of the sanitised page, cached.
    failLLM = true;
    // A new address is needed, because /article is already cached and would never reach the
    // failing model. The page server has no route for /other, so the content can come only from
    // the renderer.
    const auto fallback = service.fetchLinkPreview(pages.url("/other"));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->title, "Rendered title");
    // Derived from the HTML with its tags removed, as renderedPage gives no summary.
    EXPECT_EQ(fallback->summary, "Rendered body text.");
    // A fallback is cached like a model preview. Otherwise this call would render again and the
    // count below would be 3.
    EXPECT_EQ(json(service.fetchLinkPreview(pages.url("/other"))), json(fallback));
    EXPECT_EQ(renders, 2);

    EXPECT_EQ(json(service.fetchLinkPreview("")), "none");
}

TEST_F(LinkPreviewGenerationTest, RenderFailureAndUselessRenders)
{
    auto service = makeService();
    // With a generator that throws, the results show what remains once the model has failed.
    service.setPreviewGenerator([](const NormalizedPayload&, const std::optional<StyleExample>&) -> LinkPreview { throw Error("no model"); });
    service.setPageRenderer([](const Url&, double) -> NormalizedPayload { throw Error("render failed"); });
    // A capture the normaliser rejects is ignored, and the failed render gives nothing.
    EXPECT_EQ(json(service.fetchLinkPreview("https://p.test/a", BrowserIngestionPayload { .url = "https://p.test/a" })), "none");

    // Neither title nor summary: the rendered HTML is dropped and the preview rests on the address.
    service.setPageRenderer([](const Url& address, double) { return NormalizedPayload { .url = address.string(), .html = "<p>Body only</p>" }; });
    // A different address from the first call, rendered by the replacement renderer.
    const auto preview = service.fetchLinkPreview("https://p.test/b");
    ASSERT_TRUE(preview);
    // If the HTML had been kept, its text "Body only" would have become the summary.
    EXPECT_EQ(preview->summary, std::nullopt);
    EXPECT_EQ(preview->sanitizedHTML, std::nullopt);
}

// The renderer blocks inside its slot until the test sets released, so the test decides how long
// the slots stay taken and can look at the queue meanwhile.
TEST(LinkPreviewRenderSlots, AFourthRenderWaitsAndAFailedRenderFreesItsSlot)
{
    LinkPreviewService service;
    std::mutex mutex;
    std::condition_variable changed;
    // The mutex guards these three and released. active is the number of renders inside the lambda
    // now, maximum its highest value and started the total so far.
    int active = 0, maximum = 0, started = 0;
    bool released = false;
    service.setPreviewGenerator([](const NormalizedPayload&, const std::optional<StyleExample>&) -> LinkPreview { throw Error("no model"); });
    service.setPageRenderer([&](const Url& address, double) {
        std::unique_lock lock(mutex);
        ++started;
        maximum = std::max(maximum, ++active);
        changed.notify_all();
        // Waiting gives up the mutex, so the other renders can enter and the test can read the
        // counters while this one is held.
        changed.wait(lock, [&] { return released || address.string().ends_with("/fail"); });
        --active;
        changed.notify_all();
        // The throw comes after active has been lowered, so a failed render leaves the count
        // balanced, and unwinding releases the lock.
        if (address.string().ends_with("/fail"))
            throw Error("render failed");
        return renderedPage(address);
    });

    std::vector<std::future<std::optional<LinkPreview>>> calls;
    // std::launch::async is essential: deferred calls would not start before get(), and the wait
    // for three started renders would never end. path is captured by value because the loop
    // variable changes.
    for (const auto* path : { "/1", "/2", "/3", "/4" })
        calls.push_back(std::async(std::launch::async, [&, path] { return service.fetchLinkPreview(std::string("https://p.test") + path); }));
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started == 3; });
    }
    // The fourth reaches the render slots while three renders hold them; it must wait.
    EXPECT_TRUE(eventually([&] { return service.waitingRenderCount() == 1; }));
    {
        const std::lock_guard lock(mutex);
        // With the fourth call queued, no further render may have started. released is set under
        // the same mutex the renders wait with, so none of them can check it and then miss the
        // notification.
        EXPECT_EQ(started, 3);
        released = true;
        changed.notify_all();
    }
    for (auto& call : calls)
        EXPECT_TRUE(call.get());
    // Read without the mutex, because get() has returned for all four calls and no render is
    // running any more.
    EXPECT_EQ(maximum, 3);

    // Failed renders give their slots back: with three slots, a fourth failure and the
    // render after it could never start otherwise.
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(json(service.fetchLinkPreview("https://p.test/fail")), "none");
    EXPECT_TRUE(service.fetchLinkPreview("https://p.test/after"));
}

TEST(LinkPreviewGeneration, TheModelIsBoundedByTheConfiguredTimeOut)
{
    LinkPreviewService::Config config;
    // One second keeps the test short. The unit shows in the log message checked below.
    config.llmTimeout = 1;
    LinkPreviewService service(config);
    service.setPageRenderer([](const Url& address, double) { return renderedPage(address); });
    // The model answers only once the test has its preview: the time-out alone can end
    // the wait. The late run is left to finish on its own thread, so it holds the gate.
    std::promise<void> answer;
    // A shared future keeps the lambda copyable, and its hold on the shared state stays valid when
    // answer goes out of scope while the late run is still finishing.
    service.setPreviewGenerator([gate = answer.get_future().share()](const NormalizedPayload&, const std::optional<StyleExample>&) {
        gate.wait();
        return LinkPreview { .title = "Too late" };
    });
    // Must exist before the call, as the time-out is logged while the call runs.
    const LogCapture log;
    const auto preview = service.fetchLinkPreview("https://p.test/slow");
    // Lets the blocked generator finish. It comes after the call has returned, so "Too late" had
    // no chance to become the result.
    answer.set_value();
    ASSERT_TRUE(preview);
    // The time-out leads to the same kind of fallback as a failing model, with the title of the
    // rendered page.
    EXPECT_EQ(preview->title, "Rendered title");
    EXPECT_TRUE(log.contains("did not answer within 1 s")) << log.joined();
}

TEST(LinkPreviewGeneration, NoProvisionalPreviewArrivesAfterTheFinalOne)
{
    // The quick snapshot's page is asked for before the final preview is made and comes
    // only once the call has returned.
    std::promise<void> pageRequested;
    std::promise<void> callReturned;
    std::promise<void> pageAnswered;
    // A promise may be fulfilled just once and throws on a second attempt, so the once flags let
    // /page be requested repeatedly. They sit behind shared pointers because a once_flag can be
    // neither copied nor moved into the handler.
    LoopbackServer slow { [&, requested = std::make_shared<std::once_flag>(), answered = std::make_shared<std::once_flag>(),
                              returned = callReturned.get_future().share()](httplib::Server& routes) {
        routes.Get("/page", [&, requested, answered, returned](const httplib::Request&, httplib::Response& response) {
            std::call_once(*requested, [&] { pageRequested.set_value(); });
            // The time limit keeps the handler from blocking for good when the call never returns.
            returned.wait_for(generousLimit);
            response.set_content("<html><head><title>Static</title></head></html>", "text/html");
            std::call_once(*answered, [&] { pageAnswered.set_value(); });
        });
    } };
    LinkPreviewService service(LinkPreviewService::Config {}, std::make_shared<const HttpClient>(HttpClient::Options { .proxy = "" }));
    service.setPageRenderer([](const Url& address, double) { return renderedPage(address); });
    auto isPageRequested = pageRequested.get_future().share();
    service.setPreviewGenerator([isPageRequested](const NormalizedPayload& page, const std::optional<StyleExample>&) {
        // Holds back the final preview until the page request is under way, so the quick snapshot
        // is certainly unfinished when the call returns.
        EXPECT_EQ(isPageRequested.wait_for(generousLimit), std::future_status::ready);
        return LinkPreview { .title = "Final", .url = page.url };
    });
    std::atomic<int> snapshots = 0;
    std::atomic<bool> returned = false;
    std::atomic<bool> lateSnapshot = false;
    const auto preview = service.fetchLinkPreview(slow.url("/page"), std::nullopt, std::nullopt, {}, [&](const LinkPreviewService::MetadataSnapshot& snapshot) {
        ++snapshots;
        if (returned)
            lateSnapshot = true;
        // The expected snapshot comes from the rendered page. One built from the slow page would
        // be titled "Static".
        EXPECT_EQ(snapshot.preview.title, "Rendered title");
    });
    // Has to be set before the promise releases the page, so that a snapshot made from that page
    // sees it as true and is recorded as late.
    returned = true;
    callReturned.set_value();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title, "Final");
    // Waits until the page has been answered before the counters are read, as before that point no
    // late snapshot could have been made from it.
    EXPECT_EQ(pageAnswered.get_future().wait_for(generousLimit), std::future_status::ready);
    EXPECT_EQ(snapshots, 1);
    EXPECT_FALSE(lateSnapshot);
}

TEST(LinkPreviewSanitizing, SummaryIsCutAt260Characters)
{
    const std::string character = "\u00E9"; // one grapheme, two bytes
    for (const size_t length : { 260u, 261u }) {
        std::string text;
        for (size_t index = 0; index < length; ++index)
            text += character;
        // The spaces around the text must be trimmed and not counted, or the size check below
        // would fail.
        const auto sanitized = LinkPreviewService::sanitizePayload({ .url = "https://p.test/", .html = "<p>  " + text + " </p>" });
        ASSERT_TRUE(sanitized.summary) << length;
        // Both lengths must give 260 letters of two bytes, which is 520 bytes: the shorter text is
        // kept whole and the longer one, 522 bytes, loses its last letter.
        EXPECT_EQ(sanitized.summary->size(), 260 * character.size()) << length;
    }
    // A summary supplied with the page wins over the text of the HTML.
    const auto kept = LinkPreviewService::sanitizePayload({ .url = "https://p.test/", .summary = "Given", .html = "<p>Other</p>" });
    EXPECT_EQ(kept.summary, "Given");
    // Markup holding just white space gives no summary at all, not an empty one.
    EXPECT_EQ(LinkPreviewService::sanitizePayload({ .url = "https://p.test/", .html = "<p> </p>" }).summary, std::nullopt);
}

TEST(LinkPreviewQuickSnapshot, DecidesFromTheCapturesOwnTitleSummaryAndImages)
{
    struct Case {
        NormalizedPayload payload;
        bool expected;
    };
    const std::vector<Case> cases {
        { { .url = "https://www.p.test/a", .title = "p.test", .summary = "A real summary" }, true },
        { { .url = "https://www.p.test/a", .title = "A Title" }, true },
        { { .url = "https://www.p.test/a", .title = "A Title", .images = { { .url = "https://p.test/i.jpg" } } }, false },
        { { .url = "https://www.p.test/a", .title = "A Title", .summary = "A real summary" }, false },
        { { .url = "https://www.p.test/a", .title = "  " }, true },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(LinkPreviewService::shouldAttemptQuickStaticSnapshot(testCase.payload, url("https://www.p.test/a")), testCase.expected)
            << testCase.payload.title.value_or("");
}
