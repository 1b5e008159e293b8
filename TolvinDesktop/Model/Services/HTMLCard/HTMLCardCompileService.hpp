// Compiles an HTML card's sources for the agents' tools: checks the HTML's board-local
// references, then runs the page off screen for a short while (a session of its own, its
// navigations ignored) and collects what goes wrong there (style-sheet parse errors,
// script errors, unhandled rejections, resources that fail to load, navigation failures)
// as coded diagnostics. Main thread only; every run builds and tears down its own view.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Services/HTMLCard/HTMLCardCompileResult.hpp"

#include "Platform/Executor.hpp"
#include "Platform/PageView.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class CompilePageEnding;

struct HTMLCardCompileServices {
    // Null: the process's own.
    PageViewFactory* pageViews = nullptr;
    // Runs the timer that ends a run.
    Executor* mainExecutor = nullptr;
};

class HTMLCardCompileService {
public:
    static constexpr int64_t defaultTimeoutMilliseconds = 1500;
    static constexpr int64_t smallestTimeoutMilliseconds = 100;
    static constexpr int64_t largestTimeoutMilliseconds = 10000;
    // How long a compile's page has, once the compile has answered, to give way to an
    // empty document before its process is ended as busy for good.
    static constexpr std::chrono::milliseconds busyPageGrace { 2000 };
    static constexpr std::string_view messageHandlerName = "tolvin_html_compile_diagnostics";

    explicit HTMLCardCompileService(HTMLCardCompileServices services = {});

    // The application's service; created on first use, never released.
    static HTMLCardCompileService& shared();

    // Never fails: every problem is a diagnostic. A page that loads well is watched for
    // the whole time-out; a navigation failure ends the run at once. The page may read
    // `projectURL`/resources through the resource scheme. Once the compile has answered,
    // the page is replaced by an empty document, so nothing of it keeps running; compile
    // pages share one process, and a page not replaced busyPageGrace after the answer (a
    // script that loops for ever, now or later) has that process ended.
    Task<HTMLCardCompileResult> compile(HTMLCardCompileSource source, std::filesystem::path projectURL,
        std::optional<int64_t> timeoutMilliseconds = std::nullopt);

    // The time-out, 1500 ms when absent, held within 100...10000 ms.
    static int64_t clampTimeout(std::optional<int64_t> timeoutMilliseconds);
    // The page's diagnostics bridge: a script element that checks `css` as a style sheet
    // and reports errors, rejections and failed resources to `bridgeHandlerName`.
    static std::string diagnosticsBridgeScriptTag(std::string_view css, std::string_view bridgeHandlerName);

private:
    // The page gives way to an empty document; its process ends unless it has done so in
    // busyPageGrace. The view lives until then.
    void endPage(std::shared_ptr<PageView> webView);

    struct PageEnd {
        std::weak_ptr<CompilePageEnding> ending;
        TimerHandle timer;
    };

    PageViewFactory& m_pageViews;
    Executor& m_mainExecutor;
    std::vector<PageEnd> m_pageEnds;
};

} // namespace tolvin::desktop
