// The web layer with the real engine: HTML card pages in the parking host of a window,
// served from a temporary project folder and from loopback only.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileService.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Platform/ImageCodec.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/SerialExecutor.hpp"

#include "WebKitPageViewFactory.hpp"

#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <poppler.h>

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

    void TearDown() override { gtk_window_set_child(window.gobj(), nullptr); }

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

    Gtk::Window window;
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
    ASSERT_TRUE(runUntil([&] { return served > 0; }));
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

TEST_F(WebLayer, CompileFixturesGiveTheirDiagnostics)
{
    // Compiles watch their pages for a fixed time: the web process of their session is
    // started first, by a page that stays open meanwhile, so that its start is not part
    // of any compile's time.
    struct LoadWatch final : PageViewDelegate {
        bool isLoaded = false;
        PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction&) override { return PageNavigationPolicy::allow; }
        void webViewDidFinish() override { isLoaded = true; }
    } watch;
    const auto warm = WebKitPageViewFactory::shared().makePageView({ .kind = PageViewKind::htmlCompile });
    warm->setDelegate(&watch);
    warm->loadHTML("<p>warm</p>", "tolvin-resource://resources/");
    ASSERT_TRUE(runUntil([&] { return watch.isLoaded; }));

    HTMLCardCompileService service;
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
    // All at once: each runs for its whole time-out, the longest there is.
    std::vector<std::optional<HTMLCardCompileResult>> results(fixtures.size());
    for (size_t index = 0; index < fixtures.size(); ++index)
        scheduler.start(service.compile(fixtures[index].source, project.path(), HTMLCardCompileService::largestTimeoutMilliseconds),
            std::function<void(HTMLCardCompileResult)>([&results, index](HTMLCardCompileResult result) { results[index] = std::move(result); }));
    ASSERT_TRUE(runUntil([&] { return std::all_of(results.begin(), results.end(), [](const auto& result) { return result.has_value(); }); }));
    for (size_t index = 0; index < fixtures.size(); ++index)
        EXPECT_EQ(results[index]->toJSON().serialized(), fixtures[index].expected) << index;
    warm->setDelegate(nullptr);
}
