// Live pages that load nothing: tests play the engine's part by finishing loads, posting
// page messages and answering scripts, snapshots and PDFs themselves. Completions are
// posted to the test's executor, as the engine delivers them later on the main one.
#pragma once

#include "Platform/Executor.hpp"
#include "Platform/PageView.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {

// What a view was told, kept after the view is gone.
struct FakePageState {
    PageViewConfiguration configuration;
    // Null until the view is given one; finishLoad needs it set.
    PageViewDelegate* delegate = nullptr;
    std::map<std::string, std::shared_ptr<WebScriptMessageHandler>> handlers;
    std::vector<std::string> userScripts;
    struct Load {
        std::string html;
        std::string baseURL;
    };
    std::vector<Load> loads;
    int stopCount = 0;
    bool isDetached = false;
    bool isDestroyed = false;
    // How often the view was told to end its page's process.
    int endedProcesses = 0;
    // Absent until the view is first given a size.
    std::optional<Size> frame;
    std::vector<std::string> evaluatedScripts;
    std::vector<std::string> asyncBodies;
    std::vector<std::pair<Size, double>> snapshots;
    // Browsing: what the view was asked, and where the test says it stands.
    std::vector<std::string> loadedURLs;
    int reloadFromOriginCount = 0;
    int backCount = 0;
    int forwardCount = 0;
    // When set, this is what the view reports as its URL, ahead of any loaded HTML's base URL.
    std::optional<std::string> currentURL;
    std::optional<std::string> title;
    bool canGoBack = false;
    bool canGoForward = false;
    // Set by the test. Starting a load does not raise it, but stopLoading clears it.
    bool isLoading = false;

    // The answers; absent leaves the call pending forever.
    std::function<std::optional<PageView::ScriptResult>(const std::string&)> answer = [](const std::string&) {
        return std::optional<PageView::ScriptResult>(AnyCodableValue::null());
    };
    std::function<std::optional<PageView::ScriptResult>(const std::string&)> asyncAnswer = [](const std::string&) {
        return std::optional<PageView::ScriptResult>(AnyCodableValue::null());
    };
    // Unlike the two script answers, an empty result here is delivered, as a snapshot that failed.
    // By default the raster has the scaled size and no pixels: 100 by 50 at scale 2 gives 200 by
    // 100, with fractions cut off.
    std::function<std::optional<RasterImage>(const Size&, double)> snapshot = [](const Size& size, double scale) {
        return RasterImage { static_cast<uint32_t>(size.width * scale), static_cast<uint32_t>(size.height * scale), {} };
    };

    // Needs at least one HTML load, as there is no last element otherwise.
    const std::string& lastDocument() const { return loads.back().html; }
    void finishLoad() const { delegate->webViewDidFinish(); }
    // Calls the handler at once, without the executor. A channel with no handler throws, so a test
    // cannot post to one by mistake unnoticed.
    void post(const std::string& channel, const AnyCodableValue& body) const { handlers.at(channel)->didReceiveScriptMessage(channel, body); }
    int evaluationsContaining(const std::string& text) const
    {
        int count = 0;
        // Counts scripts, not occurrences: a script that holds the text twice adds one.
        for (const auto& script : evaluatedScripts)
            count += script.find(text) != std::string::npos;
        return count;
    }
};

// Keeps all it records in a state shared with the test, which can therefore inspect the view after
// its destruction. Plain calls only record, while scripts, snapshots and PDFs also go through
// deliver, which hands the answer back by way of the executor.
class FakePageView final : public PageView {
public:
    FakePageView(std::shared_ptr<FakePageState> state, Executor& executor) : m_state(std::move(state)), m_executor(executor) { }
    ~FakePageView() override
    {
        m_state->isDestroyed = true;
        // Drops the only owning reference to the flag, so completions still queued on the executor
        // find it expired and do nothing.
        m_isAlive.reset();
    }

    void setDelegate(PageViewDelegate* delegate) override { m_state->delegate = delegate; }
    void addScriptMessageHandler(const std::string& channel, std::shared_ptr<WebScriptMessageHandler> handler) override
    {
        // A second handler for the same channel replaces the first.
        m_state->handlers[channel] = std::move(handler);
    }
    void removeScriptMessageHandler(const std::string& channel) override { m_state->handlers.erase(channel); }
    void addUserScript(const std::string& source) override { m_state->userScripts.push_back(source); }

    void loadHTML(const std::string& html, const std::string& baseURL) override { m_state->loads.push_back({ html, baseURL }); }
    void stopLoading() override
    {
        ++m_state->stopCount;
        m_state->isLoading = false;
    }
    void loadURL(const std::string& url) override { m_state->loadedURLs.push_back(url); }
    void reloadFromOrigin() override { ++m_state->reloadFromOriginCount; }
    void goBack() override { ++m_state->backCount; }
    void goForward() override { ++m_state->forwardCount; }
    bool canGoBack() const override { return m_state->canGoBack; }
    bool canGoForward() const override { return m_state->canGoForward; }
    bool isLoading() const override { return m_state->isLoading; }
    std::optional<std::string> title() const override { return m_state->title; }
    std::optional<std::string> url() const override
    {
        // The test's URL wins, then the base URL of the last HTML load. loadURL has no effect on
        // this; a test that wants the new address reported sets currentURL itself.
        if (m_state->currentURL)
            return m_state->currentURL;
        if (m_state->loads.empty())
            return std::nullopt;
        return m_state->loads.back().baseURL;
    }

    std::optional<Size> frameSize() const override { return m_state->frame; }
    void setFrameSize(const Size& size) override { m_state->frame = size; }
    void detach() override { m_state->isDetached = true; }
    void endWebProcess() override { ++m_state->endedProcesses; }

    void evaluateJavaScript(const std::string& source, std::function<void(ScriptResult)> completion) override
    {
        // Recorded before the answer is asked for, so an answer function already sees this script
        // in the list.
        m_state->evaluatedScripts.push_back(source);
        deliver(m_state->answer(source), std::move(completion));
    }
    void callAsyncJavaScript(const std::string& body, std::function<void(ScriptResult)> completion) override
    {
        m_state->asyncBodies.push_back(body);
        deliver(m_state->asyncAnswer(body), std::move(completion));
    }
    void takeSnapshot(const Size& size, double scale, std::function<void(std::optional<RasterImage>)> completion) override
    {
        m_state->snapshots.emplace_back(size, scale);
        // The outer optional is filled even when the snapshot is empty, because deliver treats an
        // empty outer one as a call never answered.
        deliver(std::optional<std::optional<RasterImage>>(m_state->snapshot(size, scale)), std::move(completion));
    }
    void createPDF(const Size& size, std::function<void(std::optional<std::string>)> completion) override
    {
        // Writes the page size into the text so tests can tell documents apart; a size of 612.5 by
        // 792 gives "%PDF 612x792".
        const std::string document = "%PDF " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
        deliver(std::optional<std::optional<std::string>>(document), std::move(completion));
    }

private:
    template<typename Result>
    void deliver(std::optional<Result> result, std::function<void(Result)> completion)
    {
        // The completion is discarded uncalled, which is how a test plays a page that never
        // responds.
        if (!result)
            return;
        // Posted instead of called, so the caller returns before its completion runs. The lambda
        // is mutable so that the stored result can be moved out of it.
        m_executor.post([isAlive = std::weak_ptr(m_isAlive), result = std::move(*result), completion = std::move(completion)]() mutable {
            if (!isAlive.expired())
                completion(std::move(result));
        });
    }

    std::shared_ptr<FakePageState> m_state;
    // Kept by reference, so the executor must outlive the view.
    Executor& m_executor;
    std::shared_ptr<bool> m_isAlive = std::make_shared<bool>(true);
};

class FakePageViewFactory final : public PageViewFactory {
public:
    explicit FakePageViewFactory(Executor& executor) : m_executor(executor) { }

    std::shared_ptr<PageView> makePageView(const PageViewConfiguration& configuration) override
    {
        // Checked first, so a failed attempt leaves no entry in `views`.
        if (isUnavailable)
            throw WebError("TolvinWeb", 1, "The web engine could not start: no display is available.");
        auto state = std::make_shared<FakePageState>();
        state->configuration = configuration;
        // The list takes its own reference before the state is moved into the view, which is what
        // lets the test reach it.
        views.push_back(state);
        return std::make_shared<FakePageView>(std::move(state), m_executor);
    }

    bool isUnavailable = false;
    // One state per view made, in order of creation, kept after the views themselves are gone.
    std::vector<std::shared_ptr<FakePageState>> views;

private:
    Executor& m_executor;
};

} // namespace tolvin::desktop::testing
