// A web engine whose views load nothing: tests play the engine's part by calling the
// navigation delegate and answering scripts and snapshots themselves. Completions are
// posted to the test's executor, as the real engine delivers them later on the main one.
#pragma once

#include "Platform/Executor.hpp"
#include "Platform/WebEngine.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::testing {

// What a view was told, kept after the view is gone.
struct FakeWebViewState {
    // Not owned, and left as last set when the view is destroyed, so check `isDestroyed` before
    // calling through it.
    WebViewNavigationDelegate* delegate = nullptr;
    Rect frame = Rect::null();
    std::string userAgent;
    // In call order; a load that ignores the cache is kept with " (reload)" after its address.
    std::vector<std::string> loads;
    int stopCount = 0;
    std::optional<std::string> url;
    struct UserScript {
        std::string source;
        WebView::UserScriptInjectionTime time;
        bool isForMainFrameOnly;
    };
    std::vector<UserScript> userScripts;
    // One handler per channel, not owned: registering a channel again replaces the earlier
    // handler.
    std::map<std::string, WebScriptMessageHandler*> handlers;
    std::vector<std::shared_ptr<WebContentRuleList>> ruleLists;
    std::vector<std::string> evaluatedScripts;
    int snapshotCount = 0;
    bool isDestroyed = false;

    // The answer to a script; absent leaves the evaluation pending forever.
    std::function<std::optional<WebView::ScriptResult>(const std::string&)> answer = [](const std::string&) {
        // By default a script succeeds with a JSON null, so its completion still runs.
        return std::optional<WebView::ScriptResult>(AnyCodableValue::null());
    };
    // The answer to the n-th snapshot (0-based).
    std::function<WebView::SnapshotResult(int)> snapshot = [](int) { return WebView::SnapshotResult(); };

    int evaluationsOf(const std::string& script) const
    {
        int count = 0;
        // Counts exact matches of the whole source; a script that merely contains `script` adds
        // nothing.
        for (const auto& evaluated : evaluatedScripts)
            count += evaluated == script;
        return count;
    }

    // Calls the handler at once, not through the executor. `at` throws std::out_of_range when no
    // handler was registered for the channel.
    void postReady(const std::string& channel = "kxReady") { handlers.at(channel)->didReceiveScriptMessage(channel, "ready"); }
};

// Holds no record of its own: each call is written to the shared state, which the test can read
// and change while the view lives and after it is gone.
class FakeWebView final : public WebView {
public:
    FakeWebView(std::shared_ptr<FakeWebViewState> state, Executor& executor) : m_state(std::move(state)), m_executor(executor) { }
    ~FakeWebView() override
    {
        m_state->isDestroyed = true;
        // Drops the only strong reference to the token, so completions still queued in the
        // executor find it expired and are skipped.
        m_isAlive.reset();
    }

    void setNavigationDelegate(WebViewNavigationDelegate* delegate) override { m_state->delegate = delegate; }
    void setFrame(const Rect& frame) override { m_state->frame = frame; }
    void setCustomUserAgent(std::string_view userAgent) override { m_state->userAgent = userAgent; }
    void load(const std::string& url, bool reloadIgnoringCacheData) override
    {
        m_state->loads.push_back(url + (reloadIgnoringCacheData ? " (reload)" : ""));
        // Set at once, without the " (reload)" mark and before any delegate call; stopLoading
        // leaves it as it is.
        m_state->url = url;
    }
    void stopLoading() override { ++m_state->stopCount; }
    std::optional<std::string> url() const override { return m_state->url; }

    void evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion) override
    {
        // Recorded before `answer` runs, so an answer that calls evaluationsOf already counts the
        // current evaluation.
        m_state->evaluatedScripts.push_back(source);
        // The answer is worked out during this call and only its delivery is posted. With no
        // answer the completion is dropped and never runs.
        if (auto result = m_state->answer(source))
            deliver(std::move(completion), std::move(*result));
    }
    void takeSnapshot(std::function<void(SnapshotResult)> completion) override
    {
        // The first call passes 0 to `snapshot` and leaves `snapshotCount` at 1, so the count is
        // also the index of the next snapshot.
        deliver(std::move(completion), m_state->snapshot(m_state->snapshotCount++));
    }

    void addScriptMessageHandler(const std::string& channel, WebScriptMessageHandler* handler) override { m_state->handlers[channel] = handler; }
    void addUserScript(const std::string& source, UserScriptInjectionTime time, bool isForMainFrameOnly) override
    {
        m_state->userScripts.push_back({ source, time, isForMainFrameOnly });
    }
    void addContentRuleList(const std::shared_ptr<WebContentRuleList>& list) override { m_state->ruleLists.push_back(list); }

private:
    template<typename Result>
    void deliver(std::function<void(Result)> completion, Result result)
    {
        // Captures a weak reference to the token and not the view itself, so a queued task neither
        // keeps the view alive nor touches it once destroyed. `mutable` lets the task move the
        // result out.
        m_executor.post([alive = std::weak_ptr<bool>(m_isAlive), completion = std::move(completion), result = std::move(result)]() mutable {
            if (!alive.expired())
                completion(std::move(result));
        });
    }

    std::shared_ptr<FakeWebViewState> m_state;
    // A reference, so the executor must outlive the view.
    Executor& m_executor;
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
};

struct FakeRuleList final : WebContentRuleList {
    explicit FakeRuleList(std::string identifier) : m_identifier(std::move(identifier)) { }
    const std::string& identifier() const override { return m_identifier; }
    std::string m_identifier;
};

// Holds every compile until the test finishes it.
class FakeRuleListStore final : public WebContentRuleListStore {
public:
    explicit FakeRuleListStore(Executor& executor) : m_executor(executor) { }

    struct Request {
        std::string identifier;
        std::string encodedRules;
        std::function<void(CompileResult)> completion;
    };
    // Compiles not yet finished, oldest first; a test can read the identifier and rules here
    // before calling finish.
    std::deque<Request> requests;

    void compileContentRuleList(const std::string& identifier, const std::string& encodedRules, std::function<void(CompileResult)> completion) override
    {
        requests.push_back({ identifier, encodedRules, std::move(completion) });
    }

    // Finishes the oldest compile with a list, or with `error`.
    void finish(std::optional<WebError> error = std::nullopt)
    {
        // Needs at least one waiting request, as front() on an empty deque is undefined. The
        // request is moved out first because pop_front destroys the element.
        auto request = std::move(requests.front());
        requests.pop_front();
        CompileResult result = error ? CompileResult(*error) : CompileResult(std::make_shared<FakeRuleList>(request.identifier));
        // Unlike a view's completions, this one has no liveness check: it runs even if the views
        // have gone by then.
        m_executor.post([completion = std::move(request.completion), result = std::move(result)]() mutable { completion(std::move(result)); });
    }

private:
    Executor& m_executor;
};

class FakeWebEngine final : public WebEngine {
public:
    explicit FakeWebEngine(Executor& executor) : m_executor(executor), store(executor) { }

    void start() override { }

    std::unique_ptr<WebView> makeWebView(const WebViewPreferences& preferences) override
    {
        lastPreferences = preferences;
        // The engine and the view share this state, which is why it can still be read after the
        // view's owner destroys the view.
        views.push_back(std::make_shared<FakeWebViewState>());
        return std::make_unique<FakeWebView>(views.back(), m_executor);
    }
    WebContentRuleListStore& contentRuleListStore() override { return store; }

private:
    Executor& m_executor;

public:
    FakeRuleListStore store;
    // One entry for each view made, in order of creation and never removed here: after two
    // makeWebView calls, views[1] is the newer.
    std::vector<std::shared_ptr<FakeWebViewState>> views;
    // Empty until the first makeWebView; each later call overwrites it.
    std::optional<WebViewPreferences> lastPreferences;
};

} // namespace tolvin::testing
