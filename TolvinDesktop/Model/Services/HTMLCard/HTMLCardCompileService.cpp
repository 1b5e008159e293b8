/*
 * Loads a card's composed page into an off-screen view and turns what it reports into a result.
 * The references in the HTML are checked first; then one CompileSession becomes both the view's
 * script message handler and its delegate, and the script in bridgeBody posts to it. The session
 * filters and dedupes these reports until its timer or a navigation failure ends the run, takes
 * itself off the view and hands the list back to the waiting coroutine. Only then does the view go
 * to a CompilePageEnding, which becomes its new delegate. Handler, delegate and timer must be in
 * place before the load starts.
 */
#include "Model/Services/HTMLCard/HTMLCardCompileService.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/HTMLCard/HTMLCardAssetSchemeHandler.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"

#include "Platform/Enum.hpp"
#include "Platform/TimerHandle.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace tolvin::desktop {

namespace {

using Diagnostic = HTMLCardCompileDiagnostic;
using Diagnostics = std::vector<Diagnostic>;

// The rest of the function that diagnosticsBridgeScriptTag opens: bridgeName and userCSS are
// declared there, so this text is no script on its own. The style check runs once, after parsing,
// and is skipped for blank CSS. The error listener is registered for the capture phase because
// load errors of elements do not bubble up to the window; a target other than the window marks
// such a failure, which is a warning, while script errors count as errors. Unknown positions are
// posted as null.
constexpr std::string_view bridgeBody = R"JS(
  let preflightDone = false;
  function bridge() {
    const handlers = window.webkit && window.webkit.messageHandlers;
    const handler = handlers ? handlers[bridgeName] : null;
    return handler && typeof handler.postMessage === "function" ? handler : null;
  }
  function toNumberOrNull(value) {
    return typeof value === "number" && Number.isFinite(value) ? Math.trunc(value) : null;
  }
  function messageText(value, fallback) {
    return typeof value === "string" && value.trim().length > 0 ? value : fallback;
  }
  function post(payload) {
    const handler = bridge();
    if (!handler) {
      return;
    }
    try {
      handler.postMessage(payload);
    } catch (error) {
    }
  }
  function diagnostic(severity, phase, code, message, line, column, sourceURL) {
    return { severity: severity, phase: phase, code: code, message: message, line: line, column: column, source_url: sourceURL };
  }
  function runPreflight() {
    if (preflightDone) {
      return;
    }
    preflightDone = true;
    if (typeof userCSS !== "string" || userCSS.trim().length === 0 || typeof CSSStyleSheet !== "function") {
      return;
    }
    try {
      const sheet = new CSSStyleSheet();
      sheet.replaceSync(userCSS);
    } catch (error) {
      const message = messageText(error && error.message, "CSS parse error.");
      post(diagnostic("error", "css", "css_parse_error", message, toNumberOrNull(error && error.lineNumber), toNumberOrNull(error && error.columnNumber), null));
    }
  }
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", runPreflight, { once: true });
  } else {
    runPreflight();
  }
  window.addEventListener("error", function (event) {
    const target = event.target;
    if (target && target !== window) {
      const tag = target.tagName ? String(target.tagName).toLowerCase() : "resource";
      let url = null;
      for (const candidate of [target.currentSrc, target.src, target.href]) {
        if (typeof candidate === "string" && candidate.length > 0) {
          url = candidate;
          break;
        }
      }
      const message = url ? "Failed to load " + tag + ": " + url : "Failed to load " + tag + ".";
      post(diagnostic("warning", "resource", "resource_load_failed", message, null, null, url));
      return;
    }
    const sourceURL = typeof event.filename === "string" && event.filename.length > 0 ? event.filename : null;
    post(diagnostic("error", "runtime", "runtime_error", messageText(event.message, "Runtime error."), toNumberOrNull(event.lineno), toNumberOrNull(event.colno), sourceURL));
  }, true);
  window.addEventListener("unhandledrejection", function (event) {
    const reason = event.reason;
    let message = "Unhandled promise rejection.";
    if (typeof reason === "string" && reason.trim().length > 0) {
      message = reason;
    } else if (reason && typeof reason.message === "string" && reason.message.trim().length > 0) {
      message = reason.message;
    } else if (reason !== null && reason !== undefined) {
      try {
        const text = JSON.stringify(reason);
        if (typeof text === "string" && text.length > 0) {
          message = text;
        }
      } catch (error) {
      }
    }
    post(diagnostic("error", "runtime", "unhandled_rejection", message, null, null, null));
  });
})();
</script>)JS";

// A number the engine reported, truncated toward zero; absent for anything else or a
// value outside the 64-bit range.
std::optional<int64_t> intValue(const AnyCodableValue* value)
{
    if (!value)
        return std::nullopt;
    // An integer is taken as it is; going through a double would round values beyond 2^53.
    if (const auto integer = value->intValue())
        return integer;
    const auto number = value->doubleValue();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const double truncated = std::trunc(*number);
    // The bounds are -2^63 and 2^63, both exact as doubles. The upper one is excluded because the
    // largest int64_t is 2^63 - 1, and casting a double outside the range is undefined. So 12.9
    // gives 12, -12.9 gives -12, and 2^63 gives nothing.
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<int64_t>(truncated);
}

// One run's collector: the page's diagnostics channel and its navigation delegate.
class CompileSession final : public WebScriptMessageHandler, public PageViewDelegate {
public:
    // Call this before collect and before the load. The view is kept weakly, so the session does
    // not prolong its life, and finishIfNeeded copes with a view that is gone.
    void attach(const std::shared_ptr<PageView>& webView)
    {
        m_webView = webView;
        webView->setDelegate(this);
    }

    // Hands the diagnostics to `done` once the run ends: at the time-out or at the first
    // navigation failure, whichever comes first.
    void collect(std::chrono::milliseconds timeout, Executor& executor, std::function<void(Diagnostics)> done)
    {
        m_done = std::move(done);
        // The timer's work holds a bare `this`, so the session must outlive the timer; compile
        // keeps a shared pointer to it while it waits.
        m_timer = executor.postDelayed(timeout, [this] { finishIfNeeded(); });
    }

    // Ends the run for both the timer and a navigation failure; the first caller wins and later
    // calls do nothing.
    void finishIfNeeded()
    {
        // The flag is set before the teardown, so a failure reported while loading is being
        // stopped neither adds a diagnostic nor ends the run a second time.
        if (std::exchange(m_isCompleted, true))
            return;
        m_timer.cancel();
        if (const auto webView = m_webView.lock()) {
            webView->stopLoading();
            webView->setDelegate(nullptr);
            // The name has to be the one compile registered the session under.
            webView->removeScriptMessageHandler(std::string(HTMLCardCompileService::messageHandlerName));
            webView->detach();
        }
        // The callback is moved into a local, so m_done is already empty when it runs. Nothing of
        // the session is touched after the call, since it can resume the waiting compile.
        if (auto done = std::exchange(m_done, nullptr))
            done(std::move(m_diagnostics));
    }

    // Accepts a message only when severity, phase, code and message are all strings; line, column
    // and source_url may be missing or null. The page's own scripts share the window with the
    // bridge, so the shape of a message is not taken for granted.
    void didReceiveScriptMessage(const std::string&, const AnyCodableValue& body) override
    {
        // Messages that arrive after the run has ended are dropped, because the list has already
        // been handed over.
        if (m_isCompleted || !body.isObject())
            return;
        const auto text = [&body](std::string_view key) -> const std::string* {
            const AnyCodableValue* value = body[key];
            return value ? value->stringValue() : nullptr;
        };
        const std::string* severity = text("severity");
        const std::string* phase = text("phase");
        const std::string* code = text("code");
        const std::string* message = text("message");
        if (!severity || !phase || !code || !message)
            return;
        const auto severityCase = fromRawValue<Diagnostic::Severity>(*severity);
        const auto phaseCase = fromRawValue<Diagnostic::Phase>(*phase);
        // Texts outside the EnumTraits cases drop the whole message: a severity of "info", for
        // example, leaves no diagnostic.
        if (!severityCase || !phaseCase)
            return;
        const std::string* sourceURL = text("source_url");
        appendDiagnostic({
            .severity = *severityCase,
            .phase = *phaseCase,
            .code = *code,
            .message = *message,
            .line = intValue(body["line"]),
            .column = intValue(body["column"]),
            .sourceURL = sourceURL ? std::optional<std::string>(*sourceURL) : std::nullopt,
        });
    }

    // A compile page goes nowhere but where its own load takes it.
    PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction& action) override
    {
        return action.isOwnLoad ? PageNavigationPolicy::allow : PageNavigationPolicy::cancel;
    }

    // Failures before and after the commit are handled alike: one diagnostic, then the end of the
    // run.
    void webViewDidFail(const WebError& error) override { appendNavigationError(error); }
    void webViewDidFailProvisionalNavigation(const WebError& error) override { appendNavigationError(error); }

private:
    void appendNavigationError(const WebError& error)
    {
        if (m_isCompleted)
            return;
        // The failing address is read from the view while it is still attached; it stays absent
        // when the view is gone.
        const auto webView = m_webView.lock();
        appendDiagnostic({
            .severity = Diagnostic::Severity::error,
            .phase = Diagnostic::Phase::navigation,
            .code = "navigation_failed",
            .message = error.what(),
            .sourceURL = webView ? webView->url() : std::nullopt,
        });
        // Diagnostics gathered before the failure are kept and handed over with it, in the order
        // they came.
        finishIfNeeded();
    }

    // Keeps the first of several identical diagnostics, so an error thrown again and again by a
    // timer is listed once.
    void appendDiagnostic(Diagnostic diagnostic)
    {
        const auto number = [](const std::optional<int64_t>& value) { return value ? std::to_string(*value) : std::string(); };
        // The key joins all seven fields, with absent ones as empty text: a CSS error "Bad rule"
        // without position or source gives "error|css|css_parse_error|Bad rule|||". The same
        // message at another line is therefore a separate diagnostic.
        std::string key = std::string(rawValue(diagnostic.severity)) + "|" + std::string(rawValue(diagnostic.phase)) + "|" + diagnostic.code
            + "|" + diagnostic.message + "|" + number(diagnostic.line) + "|" + number(diagnostic.column) + "|"
            + diagnostic.sourceURL.value_or("");
        if (!m_dedupeKeys.insert(std::move(key)).second)
            return;
        m_diagnostics.push_back(std::move(diagnostic));
    }

    std::weak_ptr<PageView> m_webView;
    Diagnostics m_diagnostics;
    std::set<std::string> m_dedupeKeys;
    std::function<void(Diagnostics)> m_done;
    TimerHandle m_timer;
    // Never reset, so a session serves a single run.
    bool m_isCompleted = false;
};

struct CompileView {
    std::shared_ptr<PageView> webView;
    // Why there is none.
    std::string failure;
};

// A view in a session of its own; without remote assets its network requests are blocked.
CompileView makeCompileView(PageViewFactory& pageViews, const HTMLCardCompileSource& source, const std::filesystem::path& projectURL)
{
    // A WebError becomes a value here so that compile can report it as a diagnostic; exceptions of
    // other types pass through.
    try {
        return { pageViews.makePageView({
                     .kind = PageViewKind::htmlCompile,
                     .resourceHandler = std::make_shared<HTMLCardAssetSchemeHandler>(projectURL),
                     .blocksRemoteContent = !source.allowRemoteAssets,
                 }),
            {} };
    } catch (const WebError& error) {
        return { nullptr, error.what() };
    }
}

} // namespace

// A compile's page once its compile has answered: it is taken to an empty document, and
// once that document has replaced the page nothing of the page runs any more (its parser,
// timers and handlers end with its document). A script that loops for ever holds the
// process, so the empty document never comes; then the process is ended.
class CompilePageEnding final : public PageViewDelegate {
public:
    explicit CompilePageEnding(std::shared_ptr<PageView> webView) : m_webView(std::move(webView))
    {
        // The delegate is set before the load so that the load's policy question reaches this
        // object. Otherwise m_isEmptyDocumentAllowed would stay false and the page would never
        // count as gone.
        m_webView->setDelegate(this);
        m_webView->loadHTML("", "about:blank");
    }
    // The view was given a bare pointer to this object, so it is cleared before the object goes
    // away.
    ~CompilePageEnding() override { m_webView->setDelegate(nullptr); }
    CompilePageEnding(const CompilePageEnding&) = delete;
    CompilePageEnding& operator=(const CompilePageEnding&) = delete;

    // Ends the page's process unless the empty document has replaced the page.
    void endUnlessGone()
    {
        if (!m_isGone)
            m_webView->endWebProcess();
    }

    PageNavigationPolicy decidePolicyForNavigationAction(const PageNavigationAction& action) override
    {
        // Navigations the old page still tries are refused, so they cannot take the place of the
        // empty document.
        if (!action.isOwnLoad)
            return PageNavigationPolicy::cancel;
        m_isEmptyDocumentAllowed = true;
        return PageNavigationPolicy::allow;
    }

    // A commit of the page's own load comes before the empty document is let in; one
    // after that is the empty document's.
    void webViewDidCommit() override { m_isGone = m_isGone || m_isEmptyDocumentAllowed; }

private:
    std::shared_ptr<PageView> m_webView;
    bool m_isEmptyDocumentAllowed = false;
    bool m_isGone = false;
};

// Both services are held by reference, so a factory or executor passed in must outlive this
// object.
HTMLCardCompileService::HTMLCardCompileService(HTMLCardCompileServices services)
    : m_pageViews(services.pageViews ? *services.pageViews : PageViewFactory::shared())
    , m_mainExecutor(services.mainExecutor ? *services.mainExecutor : Executor::main())
{
}

HTMLCardCompileService& HTMLCardCompileService::shared()
{
    static HTMLCardCompileService* const service = new HTMLCardCompileService();
    return *service;
}

int64_t HTMLCardCompileService::clampTimeout(std::optional<int64_t> timeoutMilliseconds)
{
    // An absent value gives 1500, 20 gives 100 and 60000 gives 10000; zero and negative values
    // also end at 100.
    return std::clamp(timeoutMilliseconds.value_or(defaultTimeoutMilliseconds), smallestTimeoutMilliseconds, largestTimeoutMilliseconds);
}

std::string HTMLCardCompileService::diagnosticsBridgeScriptTag(std::string_view css, std::string_view bridgeHandlerName)
{
    // Handler name and CSS go in as JavaScript string literals, so quotes and line breaks in the
    // CSS stay data. The function opened here is closed at the end of bridgeBody.
    return "<script>\n(function () {\n  const bridgeName = " + HTMLCardRuntimeRegistry::javaScriptStringLiteral(bridgeHandlerName)
        + ";\n  const userCSS = " + HTMLCardRuntimeRegistry::javaScriptStringLiteral(css) + ";" + std::string(bridgeBody);
}

Task<HTMLCardCompileResult> HTMLCardCompileService::compile(HTMLCardCompileSource source, std::filesystem::path projectURL,
    std::optional<int64_t> timeoutMilliseconds)
{
    // A bad reference ends the compile before a view is made, so the result holds this one
    // diagnostic and no runtime findings.
    if (auto problem = HTMLCardAssetSchemeHandler::validateCanonicalBoardResourceReferences(source.html)) {
        co_return HTMLCardCompileResult::make({ Diagnostic {
            .severity = Diagnostic::Severity::error,
            .phase = Diagnostic::Phase::html,
            .code = "invalid_resource_reference",
            .message = std::move(*problem),
        } });
    }
    const std::chrono::milliseconds timeout { clampTimeout(timeoutMilliseconds) };

    const CompileView made = makeCompileView(m_pageViews, source, projectURL);
    if (!made.webView) {
        co_return HTMLCardCompileResult::make({ Diagnostic {
            .severity = Diagnostic::Severity::error,
            .phase = Diagnostic::Phase::navigation,
            .code = "navigation_failed",
            .message = made.failure,
        } });
    }
    const std::shared_ptr<PageView> webView = made.webView;
    const auto session = std::make_shared<CompileSession>();
    // Registered before the load, because the bridge drops a report when it finds no handler.
    webView->addScriptMessageHandler(std::string(messageHandlerName), session);
    session->attach(webView);

    // The CSS is used twice: in the document, where it styles the page, and in the bridge, which
    // parses it again to report errors.
    const std::string document = HTMLCardRuntimeRegistry::composedDocument(source.html, source.css, source.js, source.allowRemoteAssets,
        source.persistedStateJSON,
        HTMLCardDocumentParts {
            .includeStateBridge = true,
            .includeSizeBridge = false,
            .includeInlineTextEditBridge = false,
            .additionalHeadContent = { diagnosticsBridgeScriptTag(source.css, messageHandlerName) },
        });
    // The lambda captures what it needs by value and the executor by address, so it does not
    // depend on `this`.
    auto start = [session, webView, document, timeout, executor = &m_mainExecutor](std::function<void(Diagnostics)> done) {
        // The wait is in place before the load can report anything.
        session->collect(timeout, *executor, std::move(done));
        webView->loadHTML(document, std::string(HTMLCardRuntimeRegistry::baseURL));
    };
    auto diagnostics = co_await completionOf<Diagnostics>(std::move(start));
    // Has to follow the end of the run: finishIfNeeded clears the view's delegate, which would
    // otherwise remove the one the ending sets.
    endPage(webView);
    co_return HTMLCardCompileResult::make(std::move(diagnostics));
}

void HTMLCardCompileService::endPage(std::shared_ptr<PageView> webView)
{
    // Entries whose ending has been released are dropped at each call, so the list does not grow
    // with every compile.
    std::erase_if(m_pageEnds, [](const PageEnd& end) { return end.ending.expired(); });
    // The timer's work holds the ending, and with it the view, until it has run.
    auto ending = std::make_shared<CompilePageEnding>(std::move(webView));
    // Taken before `ending` is moved into the timer's work. The list holds it weakly, so that it
    // does not keep the view alive once that work is gone.
    const std::weak_ptr<CompilePageEnding> watched = ending;
    TimerHandle timer = m_mainExecutor.postDelayed(busyPageGrace, [ending = std::move(ending)] { ending->endUnlessGone(); });
    m_pageEnds.push_back({ watched, std::move(timer) });
}

} // namespace tolvin::desktop
