/*
 * Exercises the registry that keeps a web view per card, using fake views and a main loop pumped
 * by hand. A call to webView returns the card's present view, loads a changed document into it, or
 * tears it down and builds another for a different project folder; the tests tell these apart by
 * counting views and loads. Messages posted into the fake page travel back out as state callbacks
 * or notifications, which the fixture records. Waiting, snapshots, PDFs and function calls are
 * tasks: a test starts them, pumps the loop, and then reads their outcome.
 */
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeNavigationDelegate.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "support/desktop/FakePageView.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
namespace fs = std::filesystem;

namespace {

// A CSS block between two marker comments. When a card's CSS contains it, the registry reports 320
// by 200 as the content size in place of what the page measures.
constexpr std::string_view sizeLock
    = "/* tolvin-html-size-lock:start */\nhtml, body { width: 320px !important; height: 200px !important; }\n/* tolvin-html-size-lock:end */";

CardData htmlCard(std::string html, std::string css = "", std::string js = "", bool allowRemoteAssets = false,
    std::optional<std::string> state = std::nullopt)
{
    return CardData::create(CardKind::html, "Card",
        { .htmlDocument = std::move(html),
            .htmlCSS = std::move(css),
            .htmlJS = std::move(js),
            .htmlAllowRemoteAssets = allowRemoteAssets,
            .htmlPersistedState = std::move(state) });
}

// Holds how a task ended. The value stays empty after an exception and the error stays null after
// a return, so isDone is what separates a finished task from a pending one. The result type may
// itself be optional, as with snapshots, where a set outer value with an empty inner one means the
// task returned without an image.
template<typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool isDone = false;
};

// std::optional cannot hold void, so tasks without a result need this form without a value.
template<>
struct Outcome<void> {
    std::exception_ptr error;
    bool isDone = false;
};

class HTMLRuntimeRegistryTest : public ::testing::Test {
protected:
    // A plain overload for Task<void>, because the template below would need a parameter of type
    // void. Neither one pumps the loop, so a test can start several tasks before the clock moves.
    std::shared_ptr<Outcome<void>> start(Task<void> task)
    {
        auto outcome = std::make_shared<Outcome<void>>();
        pump.scheduler().start(
            std::move(task), [outcome] { outcome->isDone = true; },
            [outcome](std::exception_ptr error) {
                outcome->error = error;
                outcome->isDone = true;
            });
        return outcome;
    }

    template<typename T>
    std::shared_ptr<Outcome<T>> start(Task<T> task)
    {
        auto outcome = std::make_shared<Outcome<T>>();
        pump.scheduler().start(
            std::move(task),
            std::function<void(T)>([outcome](T value) {
                outcome->value = std::move(value);
                outcome->isDone = true;
            }),
            [outcome](std::exception_ptr error) {
                outcome->error = error;
                outcome->isDone = true;
            });
        return outcome;
    }

    std::vector<Notification> posted(const NotificationName& name) const
    {
        std::vector<Notification> found;
        for (const auto& notification : notifications)
            if (notification.name == name)
                found.push_back(notification);
        return found;
    }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    std::vector<Notification> notifications;
    // This initializer runs while the fixture is being built and registers observers on center
    // that append to notifications, so both must be declared above it. It also stands above the
    // registry, so the observers are in place before the registry can post.
    std::vector<NotificationToken> tokens = [this] {
        std::vector<NotificationToken> observing;
        for (const auto& name : { CanvasNotifications::cardHeightChanged, CanvasNotifications::htmlCardRuntimeDidUpdate,
                 CanvasNotifications::htmlCardRuntimeReloadRequested })
            observing.push_back(center.addObserver(name, nullptr, [this](const Notification& notification) { notifications.push_back(notification); }));
        return observing;
    }();
    FakePageViewFactory pages { pump.executor() };
    std::vector<std::string> opened;
    // Declared after the members it points to, so that it is destroyed before them. openExternally
    // records the URL in place of opening it, which lets the navigation tests check what would
    // have left the app.
    HTMLCardRuntimeRegistry registry { {
        .pageViews = &pages,
        .notificationCenter = &center,
        .openExternally = [this](const Url& url) { opened.push_back(url.string()); },
    } };
    fs::path project = "/boards/first";
    Uuid cardId = Uuid::random();
};

} // namespace

TEST_F(HTMLRuntimeRegistryTest, ReusesReloadsInPlaceAndRebuildsForAnotherProject)
{
    const CardData card = htmlCard("<p>Hi</p>", "p {}", "", false, R"({"n":1})");
    const auto view = registry.webView(cardId, card, project);
    EXPECT_EQ(registry.webView(cardId, card, project), view);
    ASSERT_EQ(pages.views.size(), 1u);
    const auto& page = *pages.views[0];
    ASSERT_EQ(page.loads.size(), 1u) << "an unchanged card loads once";
    EXPECT_EQ(page.loads[0].baseURL, "tolvin-resource://resources/");
    EXPECT_EQ(page.configuration.kind, PageViewKind::htmlCard);
    EXPECT_NE(page.lastDocument().find(R"(const storedState = "{\"n\":1}";)"), std::string::npos);
    EXPECT_NE(page.lastDocument().find("Content-Security-Policy"), std::string::npos);
    EXPECT_EQ(registry.existingWebView(cardId, project), view);
    EXPECT_EQ(registry.existingWebView(cardId, "/boards/other"), nullptr);

    // A CSS change reloads the same view.
    page.finishLoad();
    EXPECT_TRUE(registry.isRuntimeReady(cardId));
    // The stored state is also absent from this card, yet the load count rises by just one and the
    // view stays the same. Readiness is lost with the reload, until the new document has finished
    // loading.
    EXPECT_EQ(registry.webView(cardId, htmlCard("<p>Hi</p>", "p { color: red; }"), project), view);
    EXPECT_EQ(page.loads.size(), 2u);
    EXPECT_FALSE(registry.isRuntimeReady(cardId));
    EXPECT_NE(page.lastDocument().find("p { color: red; }"), std::string::npos);

    // After an edit the page made itself, the card's new HTML keeps the page.
    registry.synchronizeHTMLDescriptor(cardId, "<p>Edited</p>");
    // The CSS is the same as in the last load, so the HTML is the one possible difference. Having
    // been told of it beforehand, the registry finds nothing to load and the count stays at 2.
    registry.webView(cardId, htmlCard("<p>Edited</p>", "p { color: red; }"), project);
    EXPECT_EQ(page.loads.size(), 2u);

    // Another project folder: a new view, the old one torn down.
    const auto rebuilt = registry.webView(cardId, card, "/boards/second");
    EXPECT_NE(rebuilt, view);
    EXPECT_TRUE(page.isDetached);
    EXPECT_EQ(page.stopCount, 1);
    EXPECT_EQ(page.delegate, nullptr);
    EXPECT_TRUE(page.handlers.empty());
    EXPECT_EQ(pages.views.size(), 2u);

    // A card that is not HTML runs empty sources with remote assets allowed.
    const Uuid linkId = Uuid::random();
    registry.webView(linkId, CardData::create(CardKind::link, "Link"), project);
    EXPECT_EQ(pages.views.back()->lastDocument().find("Content-Security-Policy"), std::string::npos);
    EXPECT_NE(pages.views.back()->lastDocument().find("<body>\n\n<script>\n(function () {\n  const bridgeName = \"tolvin_html_inline_text_edit\";\n  const sourceHTML = \"\";"), std::string::npos);

    // reloadRuntime always gives a new view.
    EXPECT_NE(registry.reloadRuntime(linkId, CardData::create(CardKind::link, "Link"), project), nullptr);
    // Four views in all: one for each of the two projects, one for the link card and one from its
    // reload.
    EXPECT_EQ(pages.views.size(), 4u);
}

TEST_F(HTMLRuntimeRegistryTest, RelaysPersistedStateWithinItsSizeLimit)
{
    std::vector<std::optional<std::string>> states;
    registry.webView(cardId, htmlCard("x"), project, std::nullopt, [&](const std::optional<std::string>& state) { states.push_back(state); });
    const auto& page = *pages.views[0];
    const std::string channel = "tolvin_html_state";
    // Seven messages, three relayed: the JSON text, the explicit null, which arrives as an empty
    // optional, and the string of exactly 1,000,000 characters. A number, a missing key, a payload
    // that is not an object and a string one character longer do not reach the observer.
    page.post(channel, AnyCodableValue::parse(R"({"persisted_state":"{\"a\":1}"})"));
    page.post(channel, AnyCodableValue::parse(R"({"persisted_state":null})"));
    page.post(channel, AnyCodableValue::parse(R"({"persisted_state":5})"));
    page.post(channel, AnyCodableValue::parse(R"({"state":"x"})"));
    page.post(channel, AnyCodableValue("text"));
    page.post(channel, AnyCodableValue(JsonObject { { "persisted_state", std::string(1'000'000, 'x') } }));
    page.post(channel, AnyCodableValue(JsonObject { { "persisted_state", std::string(1'000'001, 'x') } }));
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0], R"({"a":1})");
    EXPECT_EQ(states[1], std::nullopt);
    EXPECT_EQ(states[2]->size(), 1'000'000u);

    // Moving to another project keeps an observer given with the move, and only that.
    registry.webView(cardId, htmlCard("x"), "/boards/second");
    pages.views[1]->post(channel, AnyCodableValue::parse(R"({"persisted_state":"{}"})"));
    EXPECT_EQ(states.size(), 3u);
    registry.webView(cardId, htmlCard("x"), "/boards/third", std::nullopt, [&](const std::optional<std::string>& state) { states.push_back(state); });
    pages.views[2]->post(channel, AnyCodableValue::parse(R"({"persisted_state":"{}"})"));
    EXPECT_EQ(states.size(), 4u);
}

TEST_F(HTMLRuntimeRegistryTest, ReportsContentSizesAndTheSizeLock)
{
    registry.webView(cardId, htmlCard("x"), project);
    const std::string channel = "tolvin_html_size";
    // Zero is raised to 1 by 1. The next two messages are dropped, one for a width that is a
    // string, the other for an infinite width. The repeated 480.5 by 90 is posted again, so
    // together with the locked card's message, six messages give four notifications.
    pages.views[0]->post(channel, AnyCodableValue::parse(R"({"width":0,"height":0})"));
    pages.views[0]->post(channel, AnyCodableValue::parse(R"({"width":"10","height":20})"));
    pages.views[0]->post(channel, AnyCodableValue(JsonObject { { "width", std::numeric_limits<double>::infinity() }, { "height", 2.0 } }));
    pages.views[0]->post(channel, AnyCodableValue::parse(R"({"width":480.5,"height":90})"));
    pages.views[0]->post(channel, AnyCodableValue::parse(R"({"width":480.5,"height":90})"));

    const Uuid locked = Uuid::random();
    registry.webView(locked, htmlCard("x", "body {}\n" + std::string(sizeLock)), project);
    pages.views[1]->post(channel, AnyCodableValue::parse(R"({"width":1000,"height":12})"));

    const auto sizes = posted(CanvasNotifications::cardHeightChanged);
    ASSERT_EQ(sizes.size(), 4u);
    const auto size = [&](size_t index) {
        return Size { *sizes[index].userInfo.get<double>("width"), *sizes[index].userInfo.get<double>("height") };
    };
    EXPECT_EQ(size(0), (Size { 1, 1 }));
    EXPECT_EQ(size(1), (Size { 480.5, 90 }));
    EXPECT_EQ(*sizes[1].userInfo.get<Uuid>("cardId"), cardId);
    EXPECT_EQ(*sizes[1].userInfo.get<int64_t>("signature"), *sizes[2].userInfo.get<int64_t>("signature"));
    EXPECT_NE(*sizes[0].userInfo.get<int64_t>("signature"), *sizes[1].userInfo.get<int64_t>("signature"));
    EXPECT_EQ(size(3), (Size { 320, 200 })) << "the lock's size, whatever the page measures";
}

TEST_F(HTMLRuntimeRegistryTest, PinsALockedPageToTheCardWhileReady)
{
    registry.webView(cardId, htmlCard("x", std::string(sizeLock)), project, Size { 320, 200 });
    auto& page = *pages.views[0];
    EXPECT_EQ(page.frame, (Size { 320, 200 }));
    EXPECT_EQ(page.evaluationsContaining("setProperty"), 0) << "not before the page is ready";

    // Becoming ready posts an update, switches inline text editing off and refreshes the viewport,
    // one time each.
    page.finishLoad();
    EXPECT_EQ(posted(CanvasNotifications::htmlCardRuntimeDidUpdate).size(), 1u);
    EXPECT_EQ(page.evaluationsContaining("window.TolvinInlineTextEdit && window.TolvinInlineTextEdit.enable(false);"), 1);
    EXPECT_EQ(page.evaluationsContaining("schedulePublish(true)"), 1) << "a ready page gets a viewport refresh";
    EXPECT_EQ(page.evaluationsContaining("setProperty"), 0) << "an unchanged override is not applied again";

    // The frame keeps the fractions, while the page is pinned to whole pixels rounded to the
    // nearest: 400.4 gives 400 and 250.5 gives 251.
    registry.updateLiveViewport(cardId, Size { 400.4, 250.5 });
    EXPECT_EQ(page.frame, (Size { 400.4, 250.5 }));
    ASSERT_EQ(page.evaluationsContaining("setProperty"), 1);
    EXPECT_NE(page.evaluatedScripts[page.evaluatedScripts.size() - 2].find(R"("400px", "important")"), std::string::npos);
    EXPECT_NE(page.evaluatedScripts[page.evaluatedScripts.size() - 2].find(R"("251px", "important")"), std::string::npos);

    // No size: the frame stays, the pin goes.
    registry.webView(cardId, htmlCard("x", std::string(sizeLock)), project);
    EXPECT_EQ(page.frame, (Size { 400.4, 250.5 }));
    EXPECT_EQ(page.evaluationsContaining("removeProperty"), 1);
    registry.updateLiveViewport(cardId, Size { std::nan(""), 10 });
    EXPECT_EQ(page.evaluationsContaining("removeProperty"), 1);
}

TEST_F(HTMLRuntimeRegistryTest, ConfinesNavigationsOfTheCardPage)
{
    registry.webView(cardId, htmlCard("x"), project);
    // The reference is used again after the switch to remote assets, which relies on the registry
    // reloading the same view and keeping its delegate.
    PageViewDelegate& delegate = *pages.views[0]->delegate;
    const auto action = [&](std::optional<std::string> url, bool newWindow, bool gesture) {
        return delegate.decidePolicyForNavigationAction({ .url = std::move(url), .opensNewWindow = newWindow, .isUserGesture = gesture });
    };
    using enum PageNavigationPolicy;
    // Without remote assets every navigation counts as the main frame's.
    EXPECT_EQ(action("tolvin-resource://resources/", false, false), allow);
    EXPECT_EQ(action("about:blank", false, false), allow);
    EXPECT_EQ(action("DATA:text/plain,x", false, false), allow);
    EXPECT_EQ(action(std::nullopt, false, false), cancel);
    // A click does not help here: the file URL and the mail address are refused and also not
    // handed to openExternally, which the empty list shows.
    EXPECT_EQ(action("file:///etc/passwd", false, true), cancel);
    EXPECT_EQ(action("mailto:a@b.org", false, true), cancel);
    EXPECT_EQ(action("https://example.com/script", false, false), cancel);
    EXPECT_TRUE(opened.empty()) << "a script's navigation opens nothing";
    // A clicked web link is refused in the page and passed to openExternally, whether or not it
    // asks for a new window.
    EXPECT_EQ(action("https://example.com/clicked", false, true), cancel);
    EXPECT_EQ(action("http://example.com/tab", true, true), cancel);
    EXPECT_EQ(opened, (std::vector<std::string> { "https://example.com/clicked", "http://example.com/tab" }));

    // With remote assets network navigations go ahead; the main frame's stop at the response.
    registry.webView(cardId, htmlCard("x", "", "", true), project);
    EXPECT_EQ(pages.views[0]->loads.size(), 2u);
    opened.clear();
    EXPECT_EQ(action("https://example.com/frame", false, false), allow);
    EXPECT_EQ(delegate.decidePolicyForNavigationResponse({ "https://example.com/frame", false }), allow);
    // The action is let through, and the response then tells whether it belongs to the main frame.
    // There a clicked link is cancelled and opened outside, whereas the script's navigation is
    // cancelled and opens nothing. The response carries no gesture, so the delegate must remember
    // it from the action, and the two calls have to come in this order.
    EXPECT_EQ(action("https://example.com/link", false, true), allow);
    EXPECT_EQ(delegate.decidePolicyForNavigationResponse({ "https://example.com/link", true }), cancel);
    EXPECT_EQ(action("https://example.com/script", false, false), allow);
    EXPECT_EQ(delegate.decidePolicyForNavigationResponse({ "https://example.com/script", true }), cancel);
    EXPECT_EQ(delegate.decidePolicyForNavigationResponse({ "tolvin-resource://resources/", true }), allow);
    EXPECT_EQ(action("file:///tmp/a.html", false, false), allow);
    EXPECT_EQ(delegate.decidePolicyForNavigationResponse({ "file:///tmp/a.html", true }), cancel);
    EXPECT_EQ(action("mailto:a@b.org", false, true), cancel);
    EXPECT_EQ(opened, (std::vector<std::string> { "https://example.com/link" }));
}

TEST_F(HTMLRuntimeRegistryTest, WaitsForReadinessOnTheClock)
{
    registry.webView(cardId, htmlCard("x"), project);
    // A timeout of zero and a card without a runtime both finish the task without the clock
    // moving.
    auto immediate = start(registry.waitForRuntimeReadyIfNeeded(cardId, std::chrono::nanoseconds(0)));
    auto without = start(registry.waitForRuntimeReadyIfNeeded(Uuid::random(), std::chrono::seconds(1)));
    auto waiting = start(registry.waitForRuntimeReadyIfNeeded(cardId, std::chrono::seconds(1)));
    pump.runPending();
    EXPECT_TRUE(immediate->isDone);
    EXPECT_TRUE(without->isDone);
    EXPECT_FALSE(waiting->isDone);
    // With a poll every 25 ms, the 39th falls at 975 and the 40th at 1000, where the wait ends
    // although the page never became ready.
    pump.advance(std::chrono::milliseconds(975));
    EXPECT_FALSE(waiting->isDone);
    pump.advance(std::chrono::milliseconds(25));
    EXPECT_TRUE(waiting->isDone) << "about 40 polls";

    auto ready = start(registry.waitForRuntimeReadyIfNeeded(cardId, std::chrono::seconds(1)));
    pump.advance(std::chrono::milliseconds(50));
    pages.views[0]->finishLoad();
    // The page finishes loading after 50 ms, and one further poll interval is enough for the wait
    // to notice it, at 75 ms and well short of the full second.
    pump.advance(std::chrono::milliseconds(25));
    EXPECT_TRUE(ready->isDone);
}

TEST_F(HTMLRuntimeRegistryTest, SnapshotsAndPrintsCardsBuiltForThePurpose)
{
    // A width of 1 is refused before a view is requested. The task returns normally, so the
    // outcome's value is set and holds an empty optional.
    auto tooThin = start(registry.snapshot(cardId, htmlCard("x"), project, Size { 1, 500 }, 2));
    pump.runPending();
    ASSERT_TRUE(tooThin->isDone);
    EXPECT_EQ(*tooThin->value, std::nullopt);
    EXPECT_TRUE(pages.views.empty()) << "no runtime for a size that is not usable";

    auto snapshot = start(registry.snapshot(cardId, htmlCard("x"), project, Size { 300, 200 }, 0.5));
    pump.runPending();
    ASSERT_EQ(pages.views.size(), 1u);
    EXPECT_EQ(pages.views[0]->frame, (Size { 300, 200 }));
    pump.advance(std::chrono::seconds(1));
    ASSERT_TRUE(snapshot->isDone) << "a page that never finishes is captured after a second";
    ASSERT_TRUE(snapshot->value && *snapshot->value);
    EXPECT_EQ((*snapshot->value)->width, 300u) << "scales below 1 count as 1";
    EXPECT_TRUE(registry.hasRuntime(cardId));

    // With the page ready there is nothing to wait for, so pumping without advancing the clock
    // completes both tasks. The bitmap's width is the card's 300 times the scale of 2, hence 600.
    pages.views[0]->finishLoad();
    auto doubled = start(registry.snapshot(cardId, htmlCard("x"), project, Size { 300, 200 }, 2));
    auto pdf = start(registry.pdf(cardId, htmlCard("x"), project, Size { 320, 200 }));
    pump.runPending();
    ASSERT_TRUE(doubled->isDone && pdf->isDone);
    EXPECT_EQ((*doubled->value)->width, 600u);
    EXPECT_EQ(**pdf->value, "%PDF 320x200");
}

TEST_F(HTMLRuntimeRegistryTest, CallsPublicFunctionsAndReadsTheStateBack)
{
    // The function name holds a quote and a call, so pasted bare into a script it would run code
    // of its own. The test checks further down that it arrives escaped.
    const HTMLCardPublicFunction function { .id = "f", .name = "Grow", .jsFunction = "grow\"); alert(1); (\"" };
    auto missingProject = start(registry.invokePublicFunction(cardId, htmlCard("x"), std::nullopt, std::nullopt, function, {}));
    pump.runPending();
    ASSERT_TRUE(missingProject->error);
    EXPECT_THROW(std::rethrow_exception(missingProject->error), HTMLCardPublicFunctionInvocationError);
    EXPECT_TRUE(pages.views.empty()) << "refused before any view is made";

    // JSON has no form for NaN, so encoding fails, and the error has a kind of its own, apart from
    // the one for errors raised by the page.
    auto badArguments = start(registry.invokePublicFunction(cardId, htmlCard("x"), project, std::nullopt, function,
        JsonObject { { "by", std::numeric_limits<double>::quiet_NaN() } }));
    pump.runPending();
    try {
        std::rethrow_exception(badArguments->error);
    } catch (const HTMLCardPublicFunctionInvocationError& error) {
        EXPECT_EQ(error.kind(), HTMLCardPublicFunctionInvocationError::Kind::invalidArguments);
        EXPECT_STREQ(error.what(), "Public function arguments could not be encoded to JSON.");
    }

    registry.webView(cardId, htmlCard("x"), project);
    auto& page = *pages.views[0];
    page.finishLoad();
    // The fake page answers the call with a JavaScript error, whose text must come out unchanged
    // as the exception's message under the runtime kind.
    page.asyncAnswer = [](const std::string&) { return std::optional<PageView::ScriptResult>(WebError("WebKitJavascriptError", 699, "Error: Public function grow is not defined.")); };
    auto failing = start(registry.invokePublicFunction(cardId, htmlCard("x"), project, Size { 0, 0 }, function, {}));
    pump.runPending();
    try {
        std::rethrow_exception(failing->error);
    } catch (const HTMLCardPublicFunctionInvocationError& error) {
        EXPECT_EQ(error.kind(), HTMLCardPublicFunctionInvocationError::Kind::runtime);
        EXPECT_STREQ(error.what(), "Error: Public function grow is not defined.");
    }
    // The name goes in only as a string literal, the arguments as an object literal.
    EXPECT_NE(page.asyncBodies[0].find(R"(const name = "grow\"); alert(1); (\"";)"), std::string::npos);

    page.asyncAnswer = [](const std::string&) { return std::optional<PageView::ScriptResult>(AnyCodableValue::null()); };
    // The call itself yields null; the state comes from a separate script, recognised here by its
    // mention of TolvinState.
    page.answer = [](const std::string& script) {
        const bool readsState = script.find("TolvinState") != std::string::npos;
        return std::optional<PageView::ScriptResult>(readsState ? AnyCodableValue(R"({"size":2})") : AnyCodableValue());
    };
    // Loading has already posted an update, so the count is compared with its value before the
    // call: a successful call adds exactly one.
    const size_t updatesBefore = posted(CanvasNotifications::htmlCardRuntimeDidUpdate).size();
    auto called = start(registry.invokePublicFunction(cardId, htmlCard("x"), project, std::nullopt, function,
        JsonObject { { "by", 2 }, { "label", "</script>" } }));
    pump.runPending();
    ASSERT_TRUE(called->isDone && called->value) << (called->error ? "threw" : "pending");
    EXPECT_EQ(called->value->persistedStateJSON, R"({"size":2})");
    // Arguments are written as indented JSON with the slash escaped, so a closing script tag in a
    // label stays inside its string.
    EXPECT_NE(page.asyncBodies[1].find("await handler({\n  \"by\" : 2,\n  \"label\" : \"<\\/script>\"\n});"), std::string::npos);
    EXPECT_EQ(posted(CanvasNotifications::htmlCardRuntimeDidUpdate).size(), updatesBefore + 1);
}

TEST_F(HTMLRuntimeRegistryTest, GivesNoViewWithoutAnEngine)
{
    pages.isUnavailable = true;
    EXPECT_EQ(registry.webView(cardId, htmlCard("x"), project), nullptr);
    // A view that could not be made leaves no entry behind. The reload request is posted all the
    // same, so it does not depend on a runtime being there.
    EXPECT_FALSE(registry.hasRuntime(cardId));
    registry.requestReload(cardId);
    const auto requests = posted(CanvasNotifications::htmlCardRuntimeReloadRequested);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(*requests[0].userInfo.get<Uuid>("cardId"), cardId);
}
