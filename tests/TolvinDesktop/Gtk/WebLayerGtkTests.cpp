// The web layer with the real engine: HTML card pages in the parking host of a window,
// served from a temporary project folder and from loopback only.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileService.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/ManualExecutor.hpp"
#include "Platform/SerialExecutor.hpp"

#include "UI/Views/Cards/BrowserCardView.hpp"
#include "UI/Views/Cards/HTMLCardImageMenu.hpp"
#include "UI/Views/Cards/HTMLCardView.hpp"
#include "UI/Kit/PageViewHost.hpp"

#include "WebKitPageView.hpp"
#include "WebKitPageViewFactory.hpp"

#include "support/EventuallyOnMainContext.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/FinalizeWatch.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <poppler.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

// Bounds every wait for the engine; a healthy run needs a fraction of it.
constexpr auto generousWait = std::chrono::seconds(120);

bool runUntil(const std::function<bool()>& isDone)
{
    return MainExecutor::instance().runUntil(isDone, generousWait);
}

std::string png(uint32_t width, uint32_t height)
{
    RasterImage image { width, height, std::vector<uint8_t>(size_t(width) * height * 4, 255) };
    std::string bytes;
    ImageCodec::appendPNG(image, bytes);
    return bytes;
}

CardData htmlCard(std::string html, std::string css = "", std::string js = "", bool allowRemoteAssets = false)
{
    return CardData::create(CardKind::html, "Card",
        { .htmlDocument = std::move(html), .htmlCSS = std::move(css), .htmlJS = std::move(js), .htmlAllowRemoteAssets = allowRemoteAssets });
}

class WebLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pages wait in the parking host of a shown window, where they get frames.
        gtk_window_set_child(window.gobj(), WebKitPageViewFactory::shared().parking());
        window.set_default_size(200, 100);
        window.present();
        project.write("resources/a.png", png(2, 3));
        project.write("secret.png", png(5, 5));
        fs::create_symlink(project.path() / "secret.png", project.path() / "resources/out.png");
    }

    void TearDown() override
    {
        gtk_window_set_child(window.gobj(), nullptr);
        if (GtkWidget* parking = WebKitPageViewFactory::shared().parking(); gtk_widget_get_parent(parking) == GTK_WIDGET(stage.gobj()))
            gtk_box_remove(stage.gobj(), parking);
    }

    template<typename T>
    std::optional<T> await(Task<T> task)
    {
        std::optional<T> value;
        bool isDone = false;
        scheduler.start(
            std::move(task),
            std::function<void(T)>([&](T result) {
                value = std::move(result);
                isDone = true;
            }),
            [&](std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& exception) {
                    failure = exception.what();
                }
                isDone = true;
            });
        EXPECT_TRUE(runUntil([&] { return isDone; }));
        return value;
    }

    // A card's page, loaded and with inline editing on; the card's editing events are
    // collected in `events`.
    std::shared_ptr<PageView> editablePage(const Uuid& cardId, std::string html)
    {
        const auto view = registry.webView(cardId, htmlCard(std::move(html)), project.path(), Size { 200, 100 }, [](const auto&) { });
        EXPECT_TRUE(runUntil([&] { return registry.isRuntimeReady(cardId); }));
        registry.setInlineTextEditObserver([this](const HTMLInlineTextEditEvent& event) { events.push_back(event); }, cardId);
        registry.setInlineTextEditEnabled(cardId, true);
        return view;
    }

    std::string evaluate(const std::shared_ptr<PageView>& view, std::string script)
    {
        const auto value = await(HTMLCardRuntimeRegistry::evaluateJavaScriptAsync(std::move(script), view));
        return value && value->stringValue() ? std::string(*value->stringValue()) : std::string("(no text)");
    }

    std::optional<HTMLInlineTextEditEvent> awaitEvent(HTMLInlineTextEditEventType type)
    {
        const auto found = [&] { return std::find_if(events.begin(), events.end(), [&](const auto& event) { return event.eventType == type; }); };
        if (!runUntil([&] { return found() != events.end(); }))
            return std::nullopt;
        return *found();
    }

    // The window shows `stage`, a row holding the parking host, for tests of widgets
    // that take pages from it.
    void useStage()
    {
        GtkWidget* parking = WebKitPageViewFactory::shared().parking();
        g_object_ref(parking);
        gtk_window_set_child(window.gobj(), nullptr);
        gtk_box_append(stage.gobj(), parking);
        g_object_unref(parking);
        window.set_child(stage);
    }

    Gtk::Window window;
    Gtk::Box stage;
    std::vector<HTMLInlineTextEditEvent> events;
    tolvin::testing::TestFolder project;
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    std::vector<std::string> opened;
    HTMLCardRuntimeRegistry registry { {
        .pageViews = &WebKitPageViewFactory::shared(),
        .openExternally = [this](const Url& url) { opened.push_back(url.string()); },
    } };
    std::string failure;
};

} // namespace

TEST_F(WebLayer, CardPagesLoadResourcesPostStateAndAnswerScripts)
{
    constexpr std::string_view script = R"JS(
function settle(image) {
  return new Promise(function (resolve) {
    image.onload = function () { resolve(image.naturalWidth); };
    image.onerror = function () { resolve(-1); };
  });
}
window.TolvinPublicFunctions.grow = async function (args) { TolvinState.set({ grown: args.by }); };
Promise.all([settle(document.getElementById("inside")), settle(document.getElementById("outside")),
  new Promise(function (resolve) { requestAnimationFrame(function () { resolve(true); }); })]).then(function (found) {
  TolvinState.set({ inside: found[0], outside: found[1], frame: found[2], hidden: document.hidden });
  location.href = "http://127.0.0.1:9/away";
});
)JS";
    std::vector<std::string> states;
    const Uuid cardId = Uuid::random();
    const CardData card = htmlCard(
        R"(<img id="inside" src="tolvin-resource://resources/a.png"><img id="outside" src="tolvin-resource://resources/out.png">)", "", std::string(script));
    const auto view = registry.webView(cardId, card, project.path(), Size { 200, 100 },
        [&](const std::optional<std::string>& state) { states.push_back(state.value_or("null")); });
    ASSERT_TRUE(view);
    ASSERT_TRUE(runUntil([&] { return !states.empty(); }));
    // The link out of the resources folder is refused; the page gets frames while parked.
    EXPECT_EQ(states[0], R"({"inside":2,"outside":-1,"frame":true,"hidden":false})");

    // The script's navigation went nowhere: the page is still there, and nothing opened.
    const auto width = await(HTMLCardRuntimeRegistry::evaluateJavaScriptAsync("document.getElementById('inside').naturalHeight + 1", view));
    EXPECT_EQ(width, AnyCodableValue(4));
    EXPECT_TRUE(opened.empty());

    const auto grown = await(registry.invokePublicFunction(cardId, card, project.path(), std::nullopt,
        { .id = "g", .name = "Grow", .jsFunction = "grow" }, JsonObject { { "by", 3 } }));
    ASSERT_TRUE(grown) << failure;
    EXPECT_EQ(grown->persistedStateJSON, R"({"grown":3})");
    const auto missing = await(registry.invokePublicFunction(cardId, card, project.path(), std::nullopt,
        { .id = "s", .name = "Shrink", .jsFunction = "shrink" }, {}));
    EXPECT_FALSE(missing);
    EXPECT_NE(failure.find("Public function shrink is not defined."), std::string::npos) << failure;
}

TEST_F(WebLayer, SnapshotsAtScaleAndPrintsOnePageOfThePageSize)
{
    const Uuid cardId = Uuid::random();
    const CardData card = htmlCard("<div></div>", "html, body { width: 100%; height: 100%; background: rgb(0, 0, 255); }");
    // Ready before the snapshot, which waits a second at most and then takes what it finds.
    registry.webView(cardId, card, project.path(), Size { 160, 90 });
    ASSERT_TRUE(runUntil([&] { return registry.isRuntimeReady(cardId); }));
    const auto image = await(registry.snapshot(cardId, card, project.path(), Size { 160, 90 }, 2));
    ASSERT_TRUE(image && *image);
    EXPECT_EQ((*image)->width, 320u);
    EXPECT_EQ((*image)->height, 180u);
    const size_t corner = (size_t(179) * 320 + 319) * 4;
    EXPECT_EQ(std::vector<uint8_t>((*image)->rgba.begin() + corner, (*image)->rgba.begin() + corner + 4), (std::vector<uint8_t> { 0, 0, 255, 255 }));

    const auto pdf = await(registry.pdf(cardId, card, project.path(), Size { 160, 90 }));
    ASSERT_TRUE(pdf && *pdf);
    GBytes* bytes = g_bytes_new((*pdf)->data(), (*pdf)->size());
    PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    g_bytes_unref(bytes);
    ASSERT_TRUE(document);
    EXPECT_EQ(poppler_document_get_n_pages(document), 1);
    PopplerPage* page = poppler_document_get_page(document, 0);
    double width = 0;
    double height = 0;
    poppler_page_get_size(page, &width, &height);
    EXPECT_NEAR(width, 160, 0.01);
    EXPECT_NEAR(height, 90, 0.01);
    g_object_unref(page);
    g_object_unref(document);
}

TEST_F(WebLayer, SizeLockReportsTheLockedSize)
{
    const CardData card = htmlCard("<div style=\"width: 900px; height: 700px\"></div>",
        "/* tolvin-html-size-lock:start */\nhtml, body { width: 320px !important; height: 200px !important; overflow: hidden; }\n"
        "/* tolvin-html-size-lock:end */");
    std::vector<Size> reported;
    const auto token = NotificationCenter::defaultCenter().addObserver(CanvasNotifications::cardHeightChanged, nullptr, [&](const Notification& notification) {
        reported.push_back({ *notification.userInfo.get<double>("width"), *notification.userInfo.get<double>("height") });
    });
    const Uuid cardId = Uuid::random();
    registry.webView(cardId, card, project.path(), Size { 320, 200 });
    ASSERT_TRUE(runUntil([&] { return registry.isRuntimeReady(cardId) && !reported.empty(); }));
    EXPECT_EQ(reported.back(), (Size { 320, 200 }));
}

TEST_F(WebLayer, AnAttachmentDownloadsNothing)
{
    std::atomic<int> served = 0;
    const tolvin::testing::LoopbackServer server([&](httplib::Server& http) {
        http.Get("/report.csv", [&](const httplib::Request&, httplib::Response& response) {
            response.set_header("Content-Disposition", "attachment; filename=\"report.csv\"");
            response.set_content("a,b\n1,2\n", "text/csv");
            ++served;
        });
    });
    const Uuid cardId = Uuid::random();
    const auto view = registry.webView(cardId, htmlCard("<p>x</p>", "", "location.href = " + HTMLCardRuntimeRegistry::javaScriptStringLiteral(server.url("/report.csv")) + ";", true),
        project.path(), Size { 100, 100 });
    // Counted on the server's thread.
    ASSERT_TRUE(tolvin::testing::eventuallyOnMainContext([&] { return served > 0; }, generousWait));
    // Two round trips through the page: the response has been decided by then.
    await(HTMLCardRuntimeRegistry::evaluateJavaScriptAsync("1", view));
    const auto page = await(HTMLCardRuntimeRegistry::evaluateJavaScriptAsync("document.querySelector('p').textContent", view));
    EXPECT_EQ(page, AnyCodableValue("x")) << "the page stays";
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home);
    for (const auto& entry : fs::recursive_directory_iterator(home, fs::directory_options::skip_permission_denied))
        EXPECT_EQ(entry.path().filename().string().find("report"), std::string::npos) << entry.path();
    EXPECT_TRUE(opened.empty());
}

// Makes the engine's views and keeps sight of them; what their pages post to the channel
// `watch` is heard in `heard`, sent at once even by a page that goes on to loop.
struct WatchedPageViews final : PageViewFactory {
    struct Channel final : WebScriptMessageHandler {
        std::vector<std::string> heard;
        void didReceiveScriptMessage(const std::string&, const AnyCodableValue& body) override
        {
            heard.push_back(body.stringValue() ? *body.stringValue() : body.serialized());
        }
    };
    std::vector<std::weak_ptr<PageView>> made;
    std::shared_ptr<Channel> channel = std::make_shared<Channel>();
    // Runs at the start of every page of the views made, when set.
    std::string userScript;

    std::shared_ptr<PageView> makePageView(const PageViewConfiguration& configuration) override
    {
        auto view = WebKitPageViewFactory::shared().makePageView(configuration);
        view->addScriptMessageHandler("watch", channel);
        if (!userScript.empty())
            view->addUserScript(userScript);
        made.push_back(view);
        return view;
    }
};

// Each compile watches its page for its whole time-out, on a fake clock here: the clock
// moves once every page has loaded and then posted on `watch` from a later task, after
// what its own load reported, which reaches the application first.
TEST_F(WebLayer, CompileFixturesGiveTheirDiagnostics)
{
    FakeClock clock;
    ManualExecutor timers { clock };
    WatchedPageViews views;
    views.userScript = "addEventListener(\"load\", () => setTimeout(() => window.webkit.messageHandlers.watch.postMessage(\"settled\"), 0));";
    HTMLCardCompileService service { { .pageViews = &views, .mainExecutor = &timers } };
    struct Fixture {
        HTMLCardCompileSource source;
        std::string expected;
    };
    // The engine's style-sheet parser skips what it cannot read and never throws.
    const std::vector<Fixture> fixtures {
        { { .html = "<p>x</p>", .css = "p { color: red; ] } }} @media { q {" },
            R"({"status":"ok","error_count":0,"warning_count":0,"message":"HTML compile passed with no diagnostics.","diagnostics":[]})" },
        { { .html = "<p>x</p>", .js = "throw new Error(\"boom\");" },
            R"({"status":"error","error_count":1,"warning_count":0,"message":"HTML compile finished with 1 error(s) and 0 warning(s).",)"
            R"("diagnostics":[{"severity":"error","phase":"runtime","code":"runtime_error","message":"Error: boom","line":162,"column":32,)"
            R"("source_url":"tolvin-resource:\/\/resources\/"}]})" },
        { { .html = R"(<img src="tolvin-resource://resources/missing.png">)" },
            R"({"status":"ok","error_count":0,"warning_count":1,"message":"HTML compile finished with 0 error(s) and 1 warning(s).",)"
            R"("diagnostics":[{"severity":"warning","phase":"resource","code":"resource_load_failed",)"
            R"("message":"Failed to load img: tolvin-resource:\/\/resources\/missing.png","source_url":"tolvin-resource:\/\/resources\/missing.png"}]})" },
        { { .html = "<p>x</p>", .js = "Promise.reject(new Error(\"nope\"));" },
            R"({"status":"error","error_count":1,"warning_count":0,"message":"HTML compile finished with 1 error(s) and 0 warning(s).",)"
            R"("diagnostics":[{"severity":"error","phase":"runtime","code":"unhandled_rejection","message":"nope"}]})" },
    };
    // All at once, each with the longest time-out there is.
    std::vector<std::optional<HTMLCardCompileResult>> results(fixtures.size());
    for (size_t index = 0; index < fixtures.size(); ++index)
        scheduler.start(service.compile(fixtures[index].source, project.path(), HTMLCardCompileService::largestTimeoutMilliseconds),
            std::function<void(HTMLCardCompileResult)>([&results, index](HTMLCardCompileResult result) { results[index] = std::move(result); }));
    ASSERT_TRUE(runUntil([&] { return std::ranges::count(views.channel->heard, "settled") == std::ssize(fixtures); })) << views.channel->heard.size();
    EXPECT_TRUE(std::ranges::none_of(results, [](const auto& result) { return result.has_value(); })) << "a compile answered before its time-out";
    clock.advance(std::chrono::milliseconds(HTMLCardCompileService::largestTimeoutMilliseconds));
    ASSERT_TRUE(runUntil([&] { return std::ranges::all_of(results, [](const auto& result) { return result.has_value(); }); }));
    for (size_t index = 0; index < fixtures.size(); ++index)
        EXPECT_EQ(results[index]->toJSON().serialized(), fixtures[index].expected) << index;
}

// Hears the engine end the web process of one view.
class ProcessEndWatch {
public:
    explicit ProcessEndWatch(const PageView& view)
        : m_view(GTK_WIDGET(g_object_ref(dynamic_cast<const WebKitPageView&>(view).webView())))
        , m_signal(g_signal_connect(m_view, "web-process-terminated",
              G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer ended) { *static_cast<bool*>(ended) = true; }), &m_isEnded))
    {
    }
    ~ProcessEndWatch()
    {
        g_signal_handler_disconnect(m_view, m_signal);
        g_object_unref(m_view);
    }
    ProcessEndWatch(const ProcessEndWatch&) = delete;
    ProcessEndWatch& operator=(const ProcessEndWatch&) = delete;

    bool isEnded() const { return m_isEnded; }

private:
    GtkWidget* m_view;
    gulong m_signal;
    bool m_isEnded = false;
};

// A compile's page that loops for ever, from its start or only once the compile has
// answered, keeps nothing of it running once its time is over: the web process it shares
// with another compile's page (as compiles do) is ended, or the page was replaced before
// the loop could start and the process answers. The compile's time-out and the time the
// page has to give way run on a fake clock, moved on once the page is where each case needs
// it; the next compile still gives its diagnostics.
TEST_F(WebLayer, ACompilePageThatLoopsForEverEndsWithItsAnswer)
{
    struct Case {
        std::string js;
        // What the page posts once it is where the case needs it.
        std::string ready;
        // Run in the page once the compile has answered: it loops only in the page's own
        // document, as the page's own later work (a timer, a handler) would.
        std::string afterAnswer;
    };
    const Case cases[] = {
        { "window.webkit.messageHandlers.watch.postMessage(\"looping\"); for (;;) {}", "looping", "" },
        { "window.webkit.messageHandlers.watch.postMessage(\"loaded\");", "loaded", "if (location.href !== \"about:blank\") { for (;;) {} }" },
    };
    struct LoadWatch final : PageViewDelegate {
        bool isLoaded = false;
        PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction&) override { return PageNavigationPolicy::allow; }
        void webViewDidFinish() override { isLoaded = true; }
    };
    struct Compile {
        FakeClock clock;
        ManualExecutor timers { clock };
        WatchedPageViews views;
        HTMLCardCompileService service { { .pageViews = &views, .mainExecutor = &timers } };
        std::optional<HTMLCardCompileResult> result;
        std::shared_ptr<PageView> page;

        // Starts a compile of `js` and waits for its page to post `ready`.
        void start(TaskScheduler& scheduler, const fs::path& project, const std::string& js, const std::string& ready)
        {
            result.reset();
            views.made.clear();
            views.channel->heard.clear();
            scheduler.start(service.compile({ .html = "<p>x</p>", .js = js }, project, HTMLCardCompileService::smallestTimeoutMilliseconds),
                std::function<void(HTMLCardCompileResult)>([this](HTMLCardCompileResult answer) { result = std::move(answer); }));
            ASSERT_TRUE(runUntil([&] { return !views.made.empty(); }));
            page = views.made.front().lock();
            ASSERT_TRUE(page);
            ASSERT_TRUE(runUntil([&] { return std::ranges::find(views.channel->heard, ready) != views.channel->heard.end(); })) << ready;
        }

        // Moves the clock past the compile's time-out and waits for its answer.
        void answer()
        {
            clock.advance(std::chrono::milliseconds(HTMLCardCompileService::smallestTimeoutMilliseconds));
            ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
        }
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.js);
        LoadWatch watch;
        const auto other = WebKitPageViewFactory::shared().makePageView({ .kind = PageViewKind::htmlCompile });
        other->setDelegate(&watch);
        other->loadHTML("<p>other</p>", "tolvin-resource://resources/");
        ASSERT_TRUE(runUntil([&] { return watch.isLoaded; }));
        const ProcessEndWatch otherEnd(*other);

        Compile compile;
        compile.start(scheduler, project.path(), testCase.js, testCase.ready);
        if (HasFatalFailure())
            return;
        const ProcessEndWatch pageEnd(*compile.page);
        compile.answer();
        if (HasFatalFailure())
            return;
        if (!testCase.afterAnswer.empty()) {
            // The page answers first, and so has answered whatever it was asked before.
            bool isAnswered = false;
            compile.page->evaluateJavaScript("0", [&](PageView::ScriptResult) { isAnswered = true; });
            ASSERT_TRUE(runUntil([&] { return isAnswered; }));
            compile.page->evaluateJavaScript(testCase.afterAnswer, [](PageView::ScriptResult) { });
        }
        compile.page.reset();
        compile.clock.advance(HTMLCardCompileService::busyPageGrace);
        bool otherAnswered = false;
        other->evaluateJavaScript("1", [&](PageView::ScriptResult result) { otherAnswered = std::holds_alternative<AnyCodableValue>(result); });
        EXPECT_TRUE(runUntil([&] { return (pageEnd.isEnded() && otherEnd.isEnded()) || otherAnswered; })) << "the compile's page process still runs";

        compile.start(scheduler, project.path(), "addEventListener(\"error\", () => { window.webkit.messageHandlers.watch.postMessage(\"reported\"); }); throw new Error(\"boom\");", "reported");
        if (HasFatalFailure())
            return;
        compile.answer();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(compile.result->errorCount, 1);
        other->setDelegate(nullptr);
    }
}

// A card page that sets its state without pause reaches the application at the
// channel's rate, not the page's: the burst and then a hundred a second, the flood's last
// state arriving last.
TEST_F(WebLayer, ACardFloodingItsStateIsHeardAtTheChannelsRateAndItsLastStateArrives)
{
    std::vector<std::string> states;
    const CardData card = htmlCard("<p>flood</p>", "", "for (let i = 0; i < 20000; ++i) TolvinState.set({ i: i });");
    const auto started = std::chrono::steady_clock::now();
    const auto view = registry.webView(Uuid::random(), card, project.path(), Size { 200, 100 },
        [&](const std::optional<std::string>& state) { states.push_back(state.value_or("null")); });
    ASSERT_TRUE(view);
    ASSERT_TRUE(runUntil([&] { return !states.empty() && states.back() == R"({"i":19999})"; })) << states.size();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(states.size(), size_t(PageView::scriptMessageBurst));
    EXPECT_LE(states.size(), size_t(PageView::scriptMessageBurst + PageView::scriptMessagesPerSecond * seconds) + 1) << "over " << seconds << " s";
}

// The page's editor, driven by the events a pointer and keyboard would send. `at` gives
// the viewport point of an element's spot, `send` fires one event at the element there.
constexpr std::string_view pointerScript = R"JS(
function at(selector, fx, fy) {
  const rect = document.querySelector(selector).getBoundingClientRect();
  return { x: rect.left + rect.width * fx, y: rect.top + rect.height * fy };
}
function send(Type, name, point, extra) {
  const init = Object.assign({ bubbles: true, cancelable: true, clientX: point.x, clientY: point.y, button: 0, isPrimary: true }, extra || {});
  document.elementFromPoint(point.x, point.y).dispatchEvent(new Type(name, init));
}
)JS";

TEST_F(WebLayer, TheInlineEditorCommitsAnEditedParagraph)
{
    const Uuid cardId = Uuid::random();
    const auto view = editablePage(cardId, "<p>Hello <b>World</b></p>");
    // A press on the paragraph's own text selects the paragraph; a double click edits its
    // first text; Return commits what was typed.
    EXPECT_EQ(evaluate(view, std::string(pointerScript) + R"JS(
const point = at("p", 0.05, 0.5);
send(PointerEvent, "pointerdown", point);
send(PointerEvent, "pointerup", point);
const selected = TolvinInlineTextEdit.getState().selected_block_id;
send(MouseEvent, "dblclick", point);
const host = document.querySelector(".tolvin-inline-text-editor-inline");
host.textContent = "Hi";
host.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
selected + " " + JSON.stringify(TolvinInlineTextEdit.getState()) + " " + document.querySelector("p").outerHTML;
)JS"),
        R"(el_0 {"enabled":true,"selected_block_id":"text_0","editing_active":false} <p class="tolvin-inline-text-selected">Hi<b>World</b></p>)");
    const auto committed = awaitEvent(HTMLInlineTextEditEventType::editCommitted);
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->updatedHTML, "<p>Hi<b>World</b></p>");
    EXPECT_EQ(committed->blockId, "text_0");
    EXPECT_EQ(committed->elementTag, "p");
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].eventType, HTMLInlineTextEditEventType::selectionChanged);
    EXPECT_EQ(events[0].blockId, "el_0");
    ASSERT_TRUE(events[0].elementStyles);
    EXPECT_TRUE(events[0].elementStyles->hasTextContent);
    EXPECT_EQ(registry.inlineTextEditState(cardId), HTMLInlineTextEditState::selecting("text_0"));
}

TEST_F(WebLayer, TheInlineEditorPairsOnlyEditableNodesAndWritesTheSourceBack)
{
    const Uuid cardId = Uuid::random();
    // Blank text between elements, a script, a style and a text area give no blocks; a
    // top-level "<" is written back escaped. (The span sits in the page's visible corner.)
    const auto view = editablePage(cardId,
        "<p>a</p>\n  <textarea>t</textarea><script>var s = 1;</script><style>i{}</style><div style=\"position:absolute;top:0;right:0\"><span>b</span></div>1 &lt; 2");
    EXPECT_EQ(evaluate(view, R"JS(
TolvinInlineTextEdit.applyStyle("color", "red");
const none = TolvinInlineTextEdit.getState().selected_block_id;
document.querySelector("span").dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, cancelable: true,
  clientX: document.querySelector("span").getBoundingClientRect().left + 1,
  clientY: document.querySelector("span").getBoundingClientRect().top + 2, button: 0 }));
TolvinInlineTextEdit.applyStyle("color", "red");
none + " " + TolvinInlineTextEdit.getState().selected_block_id;
)JS"),
        "null el_2");
    const auto committed = awaitEvent(HTMLInlineTextEditEventType::editCommitted);
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->updatedHTML,
        "<p>a</p>\n  <textarea>t</textarea><script>var s = 1;</script><style>i{}</style><div style=\"position:absolute;top:0;right:0\"><span style=\"color: red;\">b</span></div>1 &lt; 2");
    EXPECT_EQ(committed->elementTag, "span");
}

TEST_F(WebLayer, AMovedBlockSnapsToANeighbourUnlessAltIsHeld)
{
    // Block b starts 100 px right of block a; dragged 97 px left it is 3 px from a's
    // left edge and snaps onto it, unless Alt is held.
    for (const bool alt : { false, true }) {
        events.clear();
        const Uuid cardId = Uuid::random();
        const auto view = editablePage(cardId,
            R"(<div id="a" style="width:50px;height:20px"></div><div id="b" style="width:50px;height:20px;margin-left:100px"></div>)");
        const std::string moved = evaluate(view, std::string(pointerScript) + "const altKey = " + (alt ? "true" : "false") + ";" + R"JS(
const start = at("#b", 0.5, 0.5);
send(PointerEvent, "pointerdown", start);
window.dispatchEvent(new PointerEvent("pointermove", { clientX: start.x - 97, clientY: start.y, altKey: altKey }));
const guide = document.querySelector(".tolvin-inline-guide-line-vertical");
const shown = guide ? guide.style.display : "absent";
window.dispatchEvent(new PointerEvent("pointerup", { clientX: start.x - 97, clientY: start.y, altKey: altKey }));
document.querySelector("#b").style.left + " " + shown;
)JS");
        EXPECT_EQ(moved, alt ? "-97px absent" : "-100px block") << "alt " << alt;
        const auto committed = awaitEvent(HTMLInlineTextEditEventType::editCommitted);
        ASSERT_TRUE(committed) << "alt " << alt;
        EXPECT_NE(committed->updatedHTML->find(alt ? "left: -97px" : "left: -100px"), std::string::npos) << *committed->updatedHTML;
        EXPECT_NE(committed->updatedHTML->find("position: relative"), std::string::npos);
    }
}

// The main window's overlay holds the parking host through the shared factory, which
// hands the holder to the engine when it makes its first page: the host goes into the
// holder, over to a newer one, and out again only when its own holder withdraws.
TEST(WebLayerParking, TheSharedFactoryPutsTheParkingHostInItsHolder)
{
    PageViewFactory& pages = PageViewFactory::shared();
    GtkWidget* parking = WebKitPageViewFactory::shared().parking();
    ASSERT_FALSE(gtk_widget_get_parent(parking));
    Gtk::Overlay first, second;
    pages.setParkingHolder(first.gobj());
    const auto view = pages.makePageView({ .kind = PageViewKind::htmlCompile });
    EXPECT_EQ(gtk_widget_get_parent(parking), GTK_WIDGET(first.gobj()));
    EXPECT_EQ(gtk_widget_get_parent(static_cast<GtkWidget*>(view->widgetHandle())), parking);

    pages.setParkingHolder(second.gobj());
    EXPECT_EQ(gtk_widget_get_parent(parking), GTK_WIDGET(second.gobj()));
    pages.withdrawParkingHolder(first.gobj());
    EXPECT_EQ(gtk_widget_get_parent(parking), GTK_WIDGET(second.gobj()));
    pages.withdrawParkingHolder(second.gobj());
    EXPECT_FALSE(gtk_widget_get_parent(parking));
}

TEST_F(WebLayer, AWebViewMovesBetweenContainersAndKeepsItsPage)
{
    const Uuid cardId = Uuid::random();
    const auto view = registry.webView(cardId, htmlCard("<p>x</p>"), project.path(), Size { 200, 100 }, [](const auto&) { });
    ASSERT_TRUE(runUntil([&] { return registry.isRuntimeReady(cardId); }));
    EXPECT_EQ(evaluate(view, "window.kept = 'still here'; 'set'"), "set");

    useStage();
    GtkWidget* parking = WebKitPageViewFactory::shared().parking();
    PageViewHost first, second;
    first.set_size_request(120, 80);
    second.set_size_request(160, 90);
    stage.append(first);
    stage.append(second);

    GtkWidget* page = dynamic_cast<WebKitPageView&>(*view).widget();
    first.attach(view);
    EXPECT_TRUE(first.isHosting());
    second.attach(view, [&](Size size) { registry.updateLiveViewport(cardId, size); });
    EXPECT_TRUE(second.isHosting());
    EXPECT_FALSE(first.isHosting());
    EXPECT_EQ(gtk_widget_get_parent(page), GTK_WIDGET(second.gobj()));
    // The second container's size reaches the page after its layout.
    ASSERT_TRUE(runUntil([&] { return evaluate(view, "String(window.innerWidth)") == "160"; }));
    EXPECT_EQ(evaluate(view, "window.kept"), "still here");

    // Detached, the page waits in the parking host and keeps running there.
    second.detach();
    EXPECT_EQ(gtk_widget_get_parent(page), parking);
    EXPECT_EQ(evaluate(view, "window.kept"), "still here");
    stage.remove(first);
    stage.remove(second);
}

TEST_F(WebLayer, AnHTMLCardViewShowsItsPageOnlyWhileOnScreen)
{
    const Uuid cardId = Uuid::random();
    CardData card = htmlCard("<p>x</p>");
    NotificationCenter notifications { MainExecutor::instance() };
    useStage();

    auto cardView = std::make_unique<HTMLCardView>(registry, notifications,
        HTMLCardViewInputs {
            .card = [&] { return card; },
            .writeCard = [&](const CardData& written) { card = written; },
            .cardId = cardId,
            .frameSize = Size { 180, 90 },
            .projectURL = project.path(),
        });
    EXPECT_TRUE(cardView->isShowingSpinner());
    stage.append(*cardView);
    ASSERT_TRUE(runUntil([&] { return registry.isRuntimeReady(cardId) && cardView->container().isHosting(); }));
    EXPECT_FALSE(cardView->isShowingSpinner());
    const auto view = registry.existingWebView(cardId, project.path());
    ASSERT_TRUE(view);
    ASSERT_TRUE(runUntil([&] { return evaluate(view, "String(window.innerWidth)") == "180"; }));

    stage.remove(*cardView);
    EXPECT_EQ(gtk_widget_get_parent(dynamic_cast<WebKitPageView&>(*view).widget()), WebKitPageViewFactory::shared().parking());
}

namespace {

BrowserCardRuntimeServices engineBrowsers(NotificationCenter& notifications)
{
    return { .pageViews = &WebKitPageViewFactory::shared(), .notificationCenter = &notifications, .mainExecutor = &MainExecutor::instance() };
}

} // namespace

TEST_F(WebLayer, ABrowserCardShowsARefusedAddressAndKeepsTheBanner)
{
    int refusedPort = 0;
    {
        const tolvin::testing::LoopbackServer closed([](httplib::Server&) { });
        refusedPort = closed.port();
    }
    NotificationCenter notifications { MainExecutor::instance() };
    BrowserCardRuntimeRegistry browsers(engineBrowsers(notifications));
    CardData card = CardData::create(CardKind::browser, "", { .browserURL = "http://127.0.0.1:" + std::to_string(refusedPort) + "/" });
    useStage();
    BrowserCardView view(browsers,
        { .card = [&] { return card; }, .writeCard = [&](const CardData& written) { card = written; }, .cardId = Uuid::random(),
            .projectURL = project.path() });
    stage.append(view);
    ASSERT_TRUE(runUntil([&] { return view.isShowingError(); }));
    EXPECT_FALSE(view.errorMessage().empty());
    // Whatever the engine loads and finishes after the failure leaves the banner.
    ASSERT_TRUE(runUntil([&] { return !view.runtime().isLoading(); }));
    EXPECT_EQ(evaluate(view.runtime().webView(), "'settled'"), "settled");
    EXPECT_TRUE(view.isShowingError());
    ASSERT_TRUE(card.payload.as<BrowserCardContent>());
    EXPECT_EQ(card.payload.as<BrowserCardContent>()->lastError, view.errorMessage());
    EXPECT_EQ(card.title, "127.0.0.1");
    stage.remove(view);
}

TEST_F(WebLayer, OnlyAClickedBlankLinkAsksForANewBrowserCard)
{
    // The whole page is a link to a new window; the page's own script opens one at once.
    const tolvin::testing::LoopbackServer server([](httplib::Server& http) {
        http.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<a target="_blank" href="/clicked" style="position:fixed;inset:0;display:block">open</a>)"
                                 R"(<script>document.title = "opened"; window.open("/scripted");</script>)",
                "text/html");
        });
        http.Get("/clicked", [](const httplib::Request&, httplib::Response& response) { response.set_content("x", "text/plain"); });
        http.Get("/scripted", [](const httplib::Request&, httplib::Response& response) { response.set_content("x", "text/plain"); });
    });
    NotificationCenter notifications { MainExecutor::instance() };
    BrowserCardRuntimeRegistry browsers(engineBrowsers(notifications));
    CardData card = CardData::create(CardKind::browser, "", { .browserURL = server.url("/") });
    std::vector<std::string> newCards;
    useStage();
    window.set_title("browser-new-card");
    BrowserCardView view(browsers,
        { .card = [&] { return card; }, .writeCard = [&](const CardData& written) { card = written; }, .cardId = Uuid::random(),
            .projectURL = project.path(), .onOpenNewCard = [&](const Url& url) { newCards.push_back(url.string()); } });
    stage.append(view);
    ASSERT_TRUE(runUntil([&] { return view.runtime().lastCommittedState() && !view.runtime().isLoading(); }));
    // The script has run (and its window.open been decided) once its title is there.
    ASSERT_TRUE(runUntil([&] { return evaluate(view.runtime().webView(), "document.title") == "opened"; }));
    EXPECT_TRUE(newCards.empty()) << newCards.front();

    const std::string click = "xdotool search --name 'browser-new-card' mousemove --window %1 180 200 click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    ASSERT_TRUE(runUntil([&] { return !newCards.empty(); }));
    EXPECT_EQ(evaluate(view.runtime().webView(), "document.title"), "opened") << "the card stays on its page";
    ASSERT_EQ(newCards.size(), 1u);
    EXPECT_EQ(newCards[0], server.url("/clicked"));
    stage.remove(view);
}

namespace {

bool hasChild(GtkWidget* widget, const GtkWidget* child)
{
    for (GtkWidget* each = gtk_widget_get_first_child(widget); each; each = gtk_widget_get_next_sibling(each)) {
        if (each == child)
            return true;
    }
    return false;
}

GtkWidget* imageMenuOf(GtkWidget* page)
{
    for (GtkWidget* child = gtk_widget_get_first_child(page); child; child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_POPOVER_MENU(child))
            return child;
    }
    return nullptr;
}

constexpr std::string_view imagePage = R"(<img src="tolvin-resource://resources/a.png" style="width:40px;height:40px;display:block">)";

} // namespace

TEST_F(WebLayer, ASecondaryClickOnAnImageOpensTheReplaceMenuThere)
{
    std::optional<HTMLCardImageMenuRequest> asked;
    registry.setImageContextMenuHandler([&](const HTMLCardImageMenuRequest& request) {
        asked = request;
        HTMLCardImageMenu::show(registry, request);
    });
    useStage();
    PageViewHost host;
    host.set_size_request(200, 100);
    stage.append(host);
    const Uuid cardId = Uuid::random();
    const auto view = editablePage(cardId, std::string(imagePage));
    host.attach(view);
    EXPECT_EQ(evaluate(view, std::string(pointerScript) + "send(MouseEvent, 'contextmenu', at('img', 0.5, 0.5)); 'sent'"), "sent");
    ASSERT_TRUE(runUntil([&] { return asked.has_value(); }));
    EXPECT_EQ(asked->blockId, "image_0");
    ASSERT_TRUE(asked->clickPointInWebView);
    EXPECT_EQ(asked->clickPointInWebView->x, 20);
    EXPECT_EQ(asked->clickPointInWebView->y, 20);

    GtkWidget* page = dynamic_cast<WebKitPageView&>(*view).widget();
    GtkWidget* menu = imageMenuOf(page);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(menu));
    GdkRectangle pointing {};
    ASSERT_TRUE(gtk_popover_get_pointing_to(GTK_POPOVER(menu), &pointing));
    EXPECT_EQ(pointing.x, 20);
    EXPECT_EQ(pointing.y, 20);
    GMenuModel* model = gtk_popover_menu_get_menu_model(GTK_POPOVER_MENU(menu));
    ASSERT_EQ(g_menu_model_get_n_items(model), 1);
    gchar* label = nullptr;
    ASSERT_TRUE(g_menu_model_get_item_attribute(model, 0, G_MENU_ATTRIBUTE_LABEL, "s", &label));
    EXPECT_EQ(std::string(label), "Replace Image\u2026");
    g_free(label);
    // A closed menu leaves its page on a later turn, which comes here before the page goes.
    gtk_popover_popdown(GTK_POPOVER(menu));
    ASSERT_TRUE(runUntil([&] { return !hasChild(page, menu); }));
    stage.remove(host);
}


// The menu is the page's child but not the page's own. Whenever the card goes, after the
// menu left, before its turn to leave or with the menu still open, the page and the menu
// are both freed, the menu off the page first: a page finalized with the menu still on it
// left the menu to unparent itself from freed memory on its turn.
TEST_F(WebLayer, APageWhoseImageMenuWasShownIsFreedWithItsCard)
{
    registry.setImageContextMenuHandler([&](const HTMLCardImageMenuRequest& request) { HTMLCardImageMenu::show(registry, request); });
    useStage();
    enum class CardGoes { afterTheMenuLeft, beforeTheMenuLeaves, whileTheMenuIsOpen };
    for (const CardGoes when : { CardGoes::afterTheMenuLeft, CardGoes::beforeTheMenuLeaves, CardGoes::whileTheMenuIsOpen }) {
        SCOPED_TRACE(int(when));
        auto host = std::make_unique<PageViewHost>();
        host->set_size_request(200, 100);
        stage.append(*host);
        const Uuid cardId = Uuid::random();
        auto view = editablePage(cardId, std::string(imagePage));
        host->attach(view);
        GtkWidget* page = dynamic_cast<WebKitPageView&>(*view).widget();
        const tolvin::testing::FinalizeWatch pageWatch(page);
        EXPECT_EQ(evaluate(view, std::string(pointerScript) + "send(MouseEvent, 'contextmenu', at('img', 0.5, 0.5)); 'sent'"), "sent");
        ASSERT_TRUE(runUntil([&] { return imageMenuOf(page) && gtk_widget_get_visible(imageMenuOf(page)); }));
        GtkWidget* menu = imageMenuOf(page);
        const tolvin::testing::FinalizeWatch menuWatch(menu);
        if (when != CardGoes::whileTheMenuIsOpen)
            gtk_popover_popdown(GTK_POPOVER(menu));
        if (when == CardGoes::afterTheMenuLeft)
            ASSERT_TRUE(runUntil([&] { return !hasChild(page, menu); }));

        stage.remove(*host);
        host.reset();
        registry.removeRuntime(cardId);
        view.reset();
        // The menu's own turn to leave, had it one, comes and goes meanwhile.
        EXPECT_TRUE(runUntil([&] { return pageWatch.isFinalized() && menuWatch.isFinalized(); }));
        EXPECT_TRUE(pageWatch.isFinalized());
        if (!menuWatch.isFinalized())
            EXPECT_EQ(gtk_widget_get_parent(menu), nullptr) << "the menu is on a freed page";
    }
}
