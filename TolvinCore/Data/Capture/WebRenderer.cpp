/*
 * Drives one web view through a chain of asynchronous steps and delivers either a page payload or
 * an error. A render waits for the content rule list, loads the page, waits for it to settle,
 * reads its HTML and, if asked, samples computed styles and takes a screenshot. Waits that can end
 * in two ways are stored as continuations, and the page's event or a timer, whichever comes first,
 * takes and runs them. Only navigation and reading the HTML can fail a render; the other steps go
 * on with what they have. m_render holds the request from render until finishRender, which admits
 * one render at a time.
 */
#include "Data/Capture/WebRenderer.hpp"

#include "Data/Capture/ComputedStyleSampling.hpp"
#include "Data/Capture/HTMLContentExtractor.hpp"
#include "Data/Capture/LinkContentBlocker.hpp"
#include "Platform/Base64.hpp"
#include "Platform/Log.hpp"
#include "Platform/WebEngineLoader.hpp"

#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

namespace tolvin {

namespace {

const Logger& logger()
{
    static const Logger logger { "com.Tolvin.web", "WebRenderer" };
    return logger;
}

// Runs a stored continuation once: it is cleared before it runs, so the events that come
// after find nothing to resume.
template<typename Function>
Function take(Function& stored)
{
    return std::exchange(stored, nullptr);
}

Executor::Duration delay(std::chrono::duration<double> seconds)
{
    // NaN and infinity cannot be converted to a tick count; like zero and negative values they
    // give no delay, so the time-out is due at once.
    if (!std::isfinite(seconds.count()) || seconds.count() <= 0)
        return Executor::Duration::zero();
    // Longer than a day is as good as forever, and keeps the conversion in range.
    const auto bounded = std::min(seconds, std::chrono::duration<double>(std::chrono::hours(24)));
    return std::chrono::duration_cast<Executor::Duration>(bounded);
}

// The payload's address is the requested one, even after a redirect; the view's own address is
// read through finalURL. A page that declares no canonical address gets the requested one there
// too.
NormalizedPayload payloadFromExtraction(const std::string& requestedURL, std::string html, const ExtractedContent& extracted)
{
    NormalizedPayload payload {
        .url = requestedURL,
        .canonical = extracted.canonical ? extracted.canonical : std::optional(requestedURL),
        .siteName = extracted.siteName,
        .language = extracted.language,
        .title = extracted.title,
        .summary = extracted.description,
        .html = std::move(html),
        .logoURL = extracted.logoURL,
        .iconURL = extracted.iconURL,
        .rawMeta = extracted.meta,
    };
    payload.images.reserve(extracted.images.size());
    for (const auto& image : extracted.images)
        payload.images.push_back({ .url = image.url, .width = image.width, .height = image.height, .alt = image.alt });
    return payload;
}

std::optional<std::string> pngDataURL(const RasterImage& bitmap)
{
    std::string png;
    if (!ImageCodec::appendPNG(bitmap, png) || png.empty())
        return std::nullopt;
    return "data:image/png;base64," + Base64::encode(std::vector<uint8_t>(png.begin(), png.end()));
}

// Every route that does not bring its own engine passes through here, so those create overloads
// and startEngine throw a WebError when the module cannot be loaded.
WebEngine& loadedEngine()
{
    auto* engine = WebEngineLoader::shared();
    if (!engine)
        throw WebError(std::string(WebRenderer::errorDomain), 0, "The web engine module could not be loaded.");
    return *engine;
}

} // namespace

// What one render was asked for. The html field is filled midway: it parks the page source while
// the style sample and the screenshot are still on their way.
struct WebRenderer::RenderRequest {
    Url url;
    bool captureScreenshot = false;
    bool collectComputedStyles = false;
    std::function<void(Outcome)> completion;
    std::string html {};
};

std::shared_ptr<WebRenderer> WebRenderer::create()
{
    return create(loadedEngine(), Executor::main());
}

std::shared_ptr<WebRenderer> WebRenderer::create(WebViewPreferences::WebsiteData websiteData)
{
    return create(loadedEngine(), Executor::main(), websiteData);
}

void WebRenderer::startEngine()
{
    loadedEngine().start();
}

std::shared_ptr<WebRenderer> WebRenderer::create(WebEngine& engine, Executor& executor, WebViewPreferences::WebsiteData websiteData)
{
    std::shared_ptr<WebRenderer> renderer(new WebRenderer(engine.makeWebView(WebViewPreferences { .websiteData = websiteData }), executor));
    // Cannot move into the constructor: weak_from_this is empty until a shared_ptr owns the
    // object. The rule list's callback would then find no renderer, the list would never count as
    // settled, and every navigation would wait until its time-out.
    renderer->configure(engine.contentRuleListStore());
    return renderer;
}

WebRenderer::WebRenderer(std::unique_ptr<WebView> webView, Executor& executor)
    : m_executor(executor)
    , m_webView(std::move(webView))
{
}

// The view stops its load and drops its handlers when it goes.
WebRenderer::~WebRenderer() = default;

void WebRenderer::configure(WebContentRuleListStore& store)
{
    m_webView->setNavigationDelegate(this);
    m_webView->addScriptMessageHandler(std::string(readyChannel), this);
    // Injected at document start, so that it is in place before the page's own scripts run.
    m_webView->addUserScript(instrumentationScript(), WebView::UserScriptInjectionTime::atDocumentStart, true);
    LinkContentBlocker::compileRuleList(store, [weak = weak_from_this()](std::shared_ptr<WebContentRuleList> list) {
        const auto self = weak.lock();
        if (!self)
            return;
        // A missing list still counts as settled below: the page then loads without blocking
        // instead of not loading at all.
        if (list)
            self->m_webView->addContentRuleList(list);
        // Set before the waiting load runs, because that load checks the flag again and would
        // otherwise just store itself once more.
        self->m_isRuleListSettled = true;
        if (auto load = take(self->m_afterRuleListSettles))
            load();
    });
    m_webView->setCustomUserAgent(customUserAgent);
}

std::optional<std::string> WebRenderer::finalURL() const
{
    return m_webView->url();
}

void WebRenderer::render(const Url& url, std::chrono::duration<double> timeout, bool captureScreenshot, bool collectComputedStyles,
    std::function<void(Outcome)> completion)
{
    // m_render is set for exactly as long as a render is under way, and the steps below read their
    // options from it.
    if (m_render)
        throw std::logic_error("WebRenderer: a render is already running");
    m_render = std::make_unique<RenderRequest>(RenderRequest { url, captureScreenshot, collectComputedStyles, std::move(completion) });
    m_computedStyleSnapshot.reset();
    m_screenshotDataURL.reset();
    // A screenshot needs a viewport of real size; without one the view gets an empty frame.
    m_webView->setFrame(captureScreenshot ? screenshotFrame : Rect());
    // A plain pointer is enough, since the renderer itself stores this function. A shared pointer
    // here would be a cycle while the navigation waits.
    navigate(url, timeout, [this](std::optional<WebError> error) {
        if (error)
            return finishRender(std::move(*error));
        afterNavigation();
    });
}

void WebRenderer::navigate(const Url& url, std::chrono::duration<double> timeout, std::function<void(std::optional<WebError>)> then)
{
    // Stored before the timer and the load are started, so that whichever reports first finds
    // something to resume. The status is cleared with it, lest a response to an earlier load be
    // taken for this one's.
    m_navContinuation = std::move(then);
    m_mainFrameHTTPStatus.reset();
    // The time-out covers the wait for the rule list too, so a store that never answers
    // cannot hold the render.
    m_navigationTimer = m_executor.postDelayed(delay(timeout), [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->navigationTimedOut();
    });
    loadWhenRuleListIsSettled(url);
}

void WebRenderer::loadWhenRuleListIsSettled(const Url& url)
{
    // Without the list in force, the first loads of the page would go unblocked.
    if (!m_isRuleListSettled) {
        m_afterRuleListSettles = [this, url] { loadWhenRuleListIsSettled(url); };
        return;
    }
    m_webView->load(url.string(), true);
}

void WebRenderer::navigationTimedOut()
{
    // Nothing stored means that the load has already finished or failed. Taking it before
    // stopLoading also means that a failure reported because of the stop finds nothing to resume,
    // and the caller gets the time-out error.
    auto wait = take(m_navContinuation);
    if (!wait)
        return;
    // Drops a load still waiting for the rule list, which would otherwise start after the render
    // has ended.
    m_afterRuleListSettles = nullptr;
    m_webView->stopLoading();
    wait(WebError(std::string(errorDomain), navigationTimeoutCode, "Navigation timeout"));
}

void WebRenderer::webViewDidFinish()
{
    if (auto wait = take(m_navContinuation)) {
        m_navigationTimer.cancel();
        wait(std::nullopt);
    }
    // Also done when no navigation is waited for, as after a further load that the page started
    // itself.
    postMessageStartIdleWatcher();
}

// Counts only while the navigation is awaited; a failure reported after the page has finished does
// not undo the render.
void WebRenderer::webViewDidFail(const WebError& error)
{
    if (auto wait = take(m_navContinuation)) {
        m_navigationTimer.cancel();
        wait(error);
    }
}

void WebRenderer::webViewDidFailProvisionalNavigation(const WebError& error)
{
    webViewDidFail(error);
}

void WebRenderer::webViewDidReceiveResponse(bool isMainFrame, std::optional<int> httpStatus)
{
    // Responses for subframes are ignored. If the main frame gets several, the last one with a
    // status stands.
    if (isMainFrame && httpStatus)
        m_mainFrameHTTPStatus = httpStatus;
}

void WebRenderer::afterNavigation()
{
    waitForReadiness(readinessLimit, [this] { afterReadiness(); });
}

// Goes on when the page signals that it is ready or when the limit runs out. Running out is no
// error: the render continues with the page as it is.
void WebRenderer::waitForReadiness(std::chrono::milliseconds limit, std::function<void()> then)
{
    // Has to be in place before the watcher starts, so that its signal finds a wait to end.
    m_readyContinuation = std::move(then);
    postMessageStartIdleWatcher();
    m_readinessTimer = m_executor.postDelayed(limit, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            // Marks readiness as decided, so that a signal arriving after the limit is ignored by
            // takeReadySignal.
            self->m_didSignalReady = true;
            if (auto wait = take(self->m_readyContinuation))
                wait();
        }
    });
}

void WebRenderer::didReceiveScriptMessage(const std::string& channel, const AnyCodableValue&)
{
    if (channel == readyChannel)
        takeReadySignal();
}

void WebRenderer::takeReadySignal()
{
    // Only the first signal counts, even one that came before any wait began.
    if (m_didSignalReady)
        return;
    m_didSignalReady = true;
    if (auto wait = take(m_readyContinuation)) {
        m_readinessTimer.cancel();
        wait();
    }
}

void WebRenderer::postMessageStartIdleWatcher()
{
    // A failing script is logged and nothing more, because the readiness limit ends the wait in
    // any case.
    m_webView->evaluateJavaScript(startIdleWatcherScript(), [](WebView::ScriptResult result) {
        if (const auto* error = std::get_if<WebError>(&result)) {
            char code[16];
            // std::to_chars writes no terminating zero, so the string is built up to the end
            // pointer it returns.
            const std::string codeText(code, std::to_chars(std::begin(code), std::end(code), error->code()).ptr);
            // Diagnostics go to the log: standard output belongs to the command-line
            // tool's JSON.
            logger().notice("start_idle_failed", { { "message", "[WebRenderer] startIdle JS error: " + error->domain() + " " + codeText } });
        }
    });
}

void WebRenderer::afterReadiness()
{
    // Fonts, images and layout matter to the picture alone, so a render without a screenshot skips
    // the visual wait and its delay.
    if (!m_render->captureScreenshot)
        return extract();
    waitForVisualReadiness(visualReadinessLimit, [this] { extract(); });
}

void WebRenderer::waitForVisualReadiness(std::chrono::milliseconds limit, std::function<void()> then)
{
    m_visualReadinessContinuation = std::move(then);
    m_visualReadinessDeadline = m_executor.postDelayed(limit, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            // Cancels the next poll if one is scheduled. A script still running at this point
            // needs no cancelling: its answer finds the continuation gone and stops there. The
            // same timer field later serves the screenshot retries.
            self->m_pause.cancel();
            if (auto wait = take(self->m_visualReadinessContinuation))
                wait();
        }
    });
    pollVisualReadiness();
}

void WebRenderer::pollVisualReadiness()
{
    evaluateVisualReadiness([weak = weak_from_this()](bool isReady) {
        const auto self = weak.lock();
        if (!self || !self->m_visualReadinessContinuation)
            return;
        if (isReady) {
            self->m_visualReadinessDeadline.cancel();
            return take(self->m_visualReadinessContinuation)();
        }
        // The pause starts when an answer has arrived, so a slow script never has a second poll
        // running beside it.
        self->m_pause = self->m_executor.postDelayed(visualReadinessPollInterval, [weak] {
            if (const auto self = weak.lock())
                self->pollVisualReadiness();
        });
    });
}

void WebRenderer::evaluateVisualReadiness(std::function<void(bool)> then)
{
    m_webView->evaluateJavaScript(visualReadinessScript(), [then = std::move(then)](WebView::ScriptResult result) {
        // A script error or an answer that is not a boolean counts as not ready, which leads to
        // another poll until the deadline ends the wait.
        const auto* value = std::get_if<AnyCodableValue>(&result);
        then(value && value->boolValue().value_or(false));
    });
}

void WebRenderer::extract()
{
    evaluateHTML([weak = weak_from_this()](std::variant<std::string, WebError> result) {
        const auto self = weak.lock();
        if (!self)
            return;
        // Without the page source there is nothing to build a payload from, so this error ends the
        // whole render.
        if (auto* error = std::get_if<WebError>(&result))
            return self->finishRender(std::move(*error));
        self->afterHTML(std::move(std::get<std::string>(result)));
    });
}

void WebRenderer::evaluateHTML(std::function<void(std::variant<std::string, WebError>)> then)
{
    m_webView->evaluateJavaScript("document.documentElement.outerHTML", [then = std::move(then)](WebView::ScriptResult result) {
        if (auto* error = std::get_if<WebError>(&result))
            return then(std::move(*error));
        if (const auto* html = std::get<AnyCodableValue>(result).stringValue())
            return then(*html);
        then(WebError(std::string(errorDomain), htmlUnavailableCode, "Failed to get HTML"));
    });
}

void WebRenderer::afterHTML(std::string html)
{
    m_render->html = std::move(html);
    if (!m_render->collectComputedStyles)
        return afterComputedStyles();
    // An absent snapshot is stored as such and the render goes on, since the style sample is an
    // extra.
    evaluateComputedStyleSnapshot(computedStyleNodeLimit, [weak = weak_from_this()](std::optional<WebStyleComputedSnapshot> snapshot) {
        if (const auto self = weak.lock()) {
            self->m_computedStyleSnapshot = std::move(snapshot);
            self->afterComputedStyles();
        }
    });
}

void WebRenderer::evaluateComputedStyleSnapshot(int64_t maxNodes, std::function<void(std::optional<WebStyleComputedSnapshot>)> then)
{
    m_webView->evaluateJavaScript(ComputedStyleSampling::computedStyleCollectionScript(maxNodes), [then = std::move(then)](WebView::ScriptResult result) {
        const auto* answer = std::get_if<AnyCodableValue>(&result);
        then(answer ? ComputedStyleSampling::computedStyleSnapshot(*answer) : std::nullopt);
    });
}

void WebRenderer::afterComputedStyles()
{
    // Captures the bare pointer, so it may run only while the renderer is known to be alive:
    // directly in this call, or in the screenshot callback after the weak pointer has been locked.
    const auto buildPayload = [this] {
        const auto& requestedURL = m_render->url;
        // The extraction must read the HTML before the next line moves it out. requestedURL refers
        // into m_render, which finishRender takes away, so its string is made beforehand, as an
        // argument to the call.
        const auto extracted = HTMLContentExtractor::extract(m_render->html, requestedURL);
        auto html = std::move(m_render->html);
        finishRender(payloadFromExtraction(requestedURL.string(), std::move(html), extracted));
    };
    if (!m_render->captureScreenshot)
        return buildPayload();
    captureViewportScreenshotDataURL(0, [weak = weak_from_this(), buildPayload](std::optional<std::string> dataURL) {
        if (const auto self = weak.lock()) {
            self->m_screenshotDataURL = std::move(dataURL);
            buildPayload();
        }
    });
}

void WebRenderer::captureViewportScreenshotDataURL(int attempt, std::function<void(std::optional<std::string>)> then)
{
    m_webView->takeSnapshot([weak = weak_from_this(), attempt, then = std::move(then)](WebView::SnapshotResult snapshot) mutable {
        const auto self = weak.lock();
        if (!self)
            return;
        // Attempts count from 0: with a limit of three, attempt 2 is the last, as 2 + 1 reaches 3.
        const bool isLastAttempt = attempt + 1 >= screenshotAttempts;
        // Moves the completion into the scheduled retry, so the callback has to return straight
        // after calling this; the completion can no longer be used here.
        const auto retryAfter = [&](std::chrono::milliseconds pause) {
            self->m_pause = self->m_executor.postDelayed(pause, [weak, attempt, then = std::move(then)]() mutable {
                if (const auto self = weak.lock())
                    self->captureViewportScreenshotDataURL(attempt + 1, std::move(then));
            });
        };
        auto dataURL = snapshot ? pngDataURL(*snapshot) : std::nullopt;
        if (!dataURL) {
            if (isLastAttempt)
                return then(std::nullopt);
            return retryAfter(screenshotRetryPause);
        }
        // A picture that looks blank may only be early, so it is taken again after a pause. The
        // last attempt accepts it, because some pages really are plain. The snapshot is present
        // here, since without it there would be no data URL.
        if (!isLastAttempt && isLikelyBlank(*snapshot))
            return retryAfter(blankScreenshotPause);
        then(std::move(dataURL));
    });
}

void WebRenderer::finishRender(Outcome outcome)
{
    // Empties m_render at once, so the render no longer counts as running when the completion is
    // called. The posted task holds a shared pointer, which keeps the renderer alive until then
    // even if its owner lets go.
    auto request = std::move(m_render);
    // Delivered from the executor, never from inside a web view callback, so that the
    // caller may drop the renderer (and its view) as soon as it has the outcome.
    m_executor.post([self = shared_from_this(), completion = std::move(request->completion), outcome = std::move(outcome)]() mutable {
        completion(std::move(outcome));
    });
}

bool WebRenderer::isLikelyBlank(const RasterImage& bitmap)
{
    const int64_t width = bitmap.width;
    const int64_t height = bitmap.height;
    // Guards the pixel access below: a buffer shorter than four bytes per pixel would be read past
    // its end.
    if (width <= 0 || height <= 0 || bitmap.rgba.size() < static_cast<size_t>(width * height * 4))
        return true;
    std::set<uint32_t> colours;
    double luminanceSum = 0;
    double luminanceSquareSum = 0;
    int samples = 0;
    for (int row = 0; row < 6; ++row) {
        // Spreads six rows evenly from the first to the last: a height of 101 gives 0, 20, 40, 60,
        // 80 and 100. With eight columns spread likewise, 48 points stand for the picture.
        const auto y = std::min(height - 1, static_cast<int64_t>(row / 5.0 * static_cast<double>(height - 1)));
        for (int column = 0; column < 8; ++column) {
            const auto x = std::min(width - 1, static_cast<int64_t>(column / 7.0 * static_cast<double>(width - 1)));
            const auto* pixel = &bitmap.rgba[static_cast<size_t>((y * width + x) * 4)];
            const uint32_t red = pixel[0];
            const uint32_t green = pixel[1];
            const uint32_t blue = pixel[2];
            // Packs the three channels into one number, so that equal colours collapse in the set:
            // 255, 128, 0 becomes 16744448. Alpha is left out.
            colours.insert(red * 65536 + green * 256 + blue);
            // The Rec. 709 weights add up to 1, so the result stays between 0 and 255.
            const double luminance = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
            luminanceSum += luminance;
            luminanceSquareSum += luminance * luminance;
            ++samples;
        }
    }
    if (samples == 0)
        return true;
    const double mean = luminanceSum / samples;
    // Rounding can push the difference slightly below zero for an even picture; its square root
    // would be NaN, and the picture would not count as blank.
    const double variance = std::max(0.0, luminanceSquareSum / samples - mean * mean);
    // Both signs are needed. All white gives one colour and no deviation, hence blank; 47 white
    // points and one black give only two colours but a deviation of about 36, hence not blank.
    return colours.size() < 3 && std::sqrt(variance) < 3;
}

} // namespace tolvin
