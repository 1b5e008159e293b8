// Using a card's page for something other than showing it: waiting until it is ready,
// running script in it, reading its state back, snapshots, PDFs and public functions.
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/CanvasNotifications.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// The value is turned into text inside the page, so what crosses back is one string or null.
// JSON.stringify yields undefined for a function, and it throws on a cyclic object; both come back
// as null, like a page without state. A state of { a: 1 } arrives as {"a":1}.
constexpr std::string_view persistedStateScript = R"JS((function () {
  const state = window.TolvinState;
  if (!state || typeof state.get !== "function") {
    return null;
  }
  const value = state.get();
  if (value === undefined || value === null) {
    return null;
  }
  try {
    const text = JSON.stringify(value);
    return typeof text === "string" ? text : null;
  } catch (error) {
    return null;
  }
})();)JS";

// A side that is zero, negative or a fraction of a point is raised to 1 and larger sides pass
// unchanged: 0.4 by 300 becomes 1 by 300.
Size atLeastOnePoint(Size size)
{
    return { std::max(size.width, 1.0), std::max(size.height, 1.0) };
}

// The body of the async function that calls a public function: the name and the
// arguments go in only as a string literal and an object literal.
std::string publicFunctionCallBody(const std::string& nameLiteral, const std::string& argumentsJSON)
{
    // A missing registry or function throws in the page, which the caller receives as a WebError.
    // The handler is awaited, so the call settles only after an asynchronous function has finished
    // or failed. Its own result is dropped in favour of null, so a value the engine could not hand
    // back does not matter.
    return "const registry = window.TolvinPublicFunctions;\n"
           "if (!registry || typeof registry !== \"object\") {\n"
           "  throw new Error(\"window.TolvinPublicFunctions is unavailable.\");\n"
           "}\n"
           "const name = "
        + nameLiteral
        + ";\n"
          "const handler = registry[name];\n"
          "if (typeof handler !== \"function\") {\n"
          "  throw new Error(\"Public function \" + name + \" is not defined.\");\n"
          "}\n"
          "await handler("
        + argumentsJSON + ");\nreturn null;";
}

} // namespace

// Polls until the page is ready or the timeout has passed. Both ends return normally, so a caller
// that must know the difference has to ask isRuntimeReady afterwards. The registry is used again
// after each pause and must outlive the task.
Task<void> HTMLCardRuntimeRegistry::waitForRuntimeReadyIfNeeded(Uuid cardId, std::chrono::nanoseconds timeout)
{
    if (!hasRuntime(cardId) || isRuntimeReady(cardId) || timeout <= std::chrono::nanoseconds::zero())
        co_return;
    std::chrono::nanoseconds waited { 0 };
    // Time is counted in poll intervals, not read from a clock. A timeout of 100 ms with an
    // interval of 30 ms would give four pauses, 120 ms in all.
    while (waited < timeout) {
        if (isRuntimeReady(cardId))
            co_return;
        co_await after(readinessPollInterval);
        waited += readinessPollInterval;
    }
}

// Turns the page's callback into something a coroutine can await. Both parameters are taken by
// value because the coroutine can go on after the caller's expression has ended; the captured
// pointer keeps the page alive for the call.
Task<AnyCodableValue> HTMLCardRuntimeRegistry::evaluateJavaScriptAsync(std::string script, std::shared_ptr<PageView> webView)
{
    auto start = [webView, script = std::move(script)](std::function<void(PageView::ScriptResult)> done) {
        webView->evaluateJavaScript(script, std::move(done));
    };
    auto result = co_await completionOf<PageView::ScriptResult>(std::move(start));
    // The result holds either an error or a value; the error is rethrown here, so awaiting callers
    // see an exception.
    if (auto* error = std::get_if<WebError>(&result))
        throw *error;
    co_return std::get<AnyCodableValue>(std::move(result));
}

// The script must be a single expression, because it is put straight behind "return await".
// "save()" works as "return await save()", while in "a(); b()" the function would return after a()
// and b() would not run.
Task<AnyCodableValue> HTMLCardRuntimeRegistry::evaluateJavaScriptAwaitingPromise(std::string script, std::shared_ptr<PageView> webView)
{
    // The engine's plain evaluation hands back a promise unresolved; the body of an async
    // function that returns the awaited expression settles it first.
    auto start = [webView, body = "return await " + script](std::function<void(PageView::ScriptResult)> done) {
        webView->callAsyncJavaScript(body, std::move(done));
    };
    auto result = co_await completionOf<PageView::ScriptResult>(std::move(start));
    if (auto* error = std::get_if<WebError>(&result))
        throw *error;
    co_return std::get<AnyCodableValue>(std::move(result));
}

// An empty result means the page has no state that can be written as JSON. A failed evaluation is
// not folded into that: its WebError passes on to the caller.
Task<std::optional<std::string>> HTMLCardRuntimeRegistry::currentPersistedStateJSON(std::shared_ptr<PageView> webView)
{
    auto evaluation = evaluateJavaScriptAsync(std::string(persistedStateScript), std::move(webView));
    const AnyCodableValue value = co_await std::move(evaluation);
    if (const std::string* text = value.stringValue())
        co_return *text;
    co_return std::nullopt;
}

// Resizes the page itself before capturing, so that layout and picture use the same frame; the
// earlier size is not put back.
Task<std::optional<RasterImage>> HTMLCardRuntimeRegistry::takeSnapshot(std::shared_ptr<PageView> webView, Size size, double scale)
{
    const Size frame = atLeastOnePoint(size);
    webView->setFrameSize(frame);
    // Scales of 1 or less, and NaN, for which the comparison is false, are drawn at 1.
    const double drawnScale = scale > 1 ? scale : 1;
    auto start = [webView, frame, drawnScale](std::function<void(std::optional<RasterImage>)> done) {
        webView->takeSnapshot(frame, drawnScale, std::move(done));
    };
    auto image = co_await completionOf<std::optional<RasterImage>>(std::move(start));
    co_return image;
}

// Lays the page out at the size that is then printed, as takeSnapshot does, and likewise leaves it
// at that size. An empty result is the engine's report that no document was made.
Task<std::optional<std::string>> HTMLCardRuntimeRegistry::createPDF(std::shared_ptr<PageView> webView, Size size)
{
    const Size frame = atLeastOnePoint(size);
    webView->setFrameSize(frame);
    auto start = [webView, frame](std::function<void(std::optional<std::string>)> done) { webView->createPDF(frame, std::move(done)); };
    auto pdf = co_await completionOf<std::optional<std::string>>(std::move(start));
    co_return pdf;
}

// Gets the card's page and gives it time to become ready. Null means there is no page at all; a
// page that is still not ready when the default timeout ends is returned all the same.
Task<std::shared_ptr<PageView>> HTMLCardRuntimeRegistry::readyWebView(Uuid cardId, CardData card, std::filesystem::path projectURL,
    std::optional<Size> preferredSize)
{
    // The page has to be requested before the wait, which returns at once for a card that has no
    // runtime.
    const auto view = webView(cardId, card, projectURL, preferredSize);
    if (!view)
        co_return nullptr;
    auto waiting = waitForRuntimeReadyIfNeeded(cardId, defaultReadinessTimeout);
    co_await std::move(waiting);
    co_return view;
}

Task<std::optional<RasterImage>> HTMLCardRuntimeRegistry::snapshot(Uuid cardId, CardData card, std::filesystem::path projectURL, Size size, double scale)
{
    // Written as a negated test so that NaN is refused too. A side of exactly 1 is also refused,
    // and no page is requested for it.
    if (!(size.width > 1 && size.height > 1))
        co_return std::nullopt;
    auto getting = readyWebView(cardId, std::move(card), std::move(projectURL), size);
    const auto view = co_await std::move(getting);
    if (!view)
        co_return std::nullopt;
    auto capture = takeSnapshot(view, size, scale);
    auto image = co_await std::move(capture);
    co_return image;
}

// Follows the same path as snapshot, with the same size used to prepare the page and to print it.
Task<std::optional<std::string>> HTMLCardRuntimeRegistry::pdf(Uuid cardId, CardData card, std::filesystem::path projectURL, Size size)
{
    if (!(size.width > 1 && size.height > 1))
        co_return std::nullopt;
    auto getting = readyWebView(cardId, std::move(card), std::move(projectURL), size);
    const auto view = co_await std::move(getting);
    if (!view)
        co_return std::nullopt;
    auto printing = createPDF(view, size);
    auto document = co_await std::move(printing);
    co_return document;
}

// Checks the project and the arguments first, so that a call which cannot succeed does not request
// a page. Then the function runs, the state is read back and observers are told, in that order.
Task<HTMLCardPublicFunctionInvocationResult> HTMLCardRuntimeRegistry::invokePublicFunction(Uuid cardId, CardData card,
    std::optional<std::filesystem::path> projectURL, std::optional<Size> preferredSize, HTMLCardPublicFunction function, JsonObject arguments)
{
    if (!projectURL)
        throw HTMLCardPublicFunctionInvocationError::missingProjectURL();
    const auto argumentsJSON = AnyCodableValue(std::move(arguments)).jsonString();
    if (!argumentsJSON)
        throw HTMLCardPublicFunctionInvocationError::invalidArguments();
    // The page is requested at this size directly, so the one-point minimum is applied here.
    if (preferredSize)
        preferredSize = atLeastOnePoint(*preferredSize);
    auto getting = readyWebView(cardId, std::move(card), std::move(*projectURL), preferredSize);
    const auto view = co_await std::move(getting);
    if (!view)
        throw HTMLCardPublicFunctionInvocationError::runtime("The web engine is not available.");

    const std::string body = publicFunctionCallBody(javaScriptStringLiteral(function.jsFunction), *argumentsJSON);
    auto start = [view, body](std::function<void(PageView::ScriptResult)> done) { view->callAsyncJavaScript(body, std::move(done)); };
    auto outcome = co_await completionOf<PageView::ScriptResult>(std::move(start));
    // An exception thrown by the page, including those of the call's own checks, becomes a runtime
    // error carrying its message.
    if (const auto* error = std::get_if<WebError>(&outcome))
        throw HTMLCardPublicFunctionInvocationError::runtime(error->what());

    // Read only after the function has settled, so the returned state includes what the call
    // changed.
    auto reading = currentPersistedStateJSON(view);
    auto persistedState = co_await std::move(reading);
    // Reached only when both the call and the reading succeeded; a throw above leaves observers
    // without a notification.
    m_notifications.post(CanvasNotifications::htmlCardRuntimeDidUpdate, nullptr, { { CanvasNotifications::Key::cardId, cardId } });
    co_return HTMLCardPublicFunctionInvocationResult { .persistedStateJSON = std::move(persistedState) };
}

} // namespace tolvin::desktop
