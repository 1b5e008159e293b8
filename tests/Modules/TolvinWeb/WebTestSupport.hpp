// Renders pages with the real web engine on the main executor, and runs the `tolvin`
// program on this process's display, for the web tests.
#pragma once

#include "Data/Capture/WebRenderer.hpp"
#include "Platform/Environment.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/Process.hpp"

#include "support/EventuallyOnMainContext.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace tolvin::testing {

// Generous: every step of a render is bounded by the renderer itself well below this.
inline constexpr std::chrono::seconds renderWaitLimit { 120 };

struct RenderResult {
    std::optional<WebRenderer::Outcome> outcome;
    std::optional<int> status;
    std::optional<std::string> finalURL;
    std::optional<WebStyleComputedSnapshot> computedStyleSnapshot;
    std::optional<std::string> screenshotDataURL;

    const NormalizedPayload& page() const { return std::get<NormalizedPayload>(*outcome); }
    const WebError& error() const { return std::get<WebError>(*outcome); }
    bool succeeded() const { return outcome && std::holds_alternative<NormalizedPayload>(*outcome); }
};

// Called on the test's thread, which runs the main context meanwhile.
inline RenderResult renderPage(const std::string& url, std::chrono::duration<double> timeout = std::chrono::seconds(18),
    bool captureScreenshot = false, bool collectComputedStyles = false)
{
    RenderResult result;
    const auto parsed = Url::parse(url);
    if (!parsed) {
        ADD_FAILURE() << "not a URL: " << url;
        return result;
    }
    const auto renderer = WebRenderer::create();
    renderer->render(*parsed, timeout, captureScreenshot, collectComputedStyles,
        [&](WebRenderer::Outcome outcome) { result.outcome = std::move(outcome); });
    EXPECT_TRUE(MainExecutor::instance().runUntil([&] { return result.outcome.has_value(); }, renderWaitLimit)) << url;
    result.status = renderer->mainFrameHTTPStatus();
    result.finalURL = renderer->finalURL();
    result.computedStyleSnapshot = renderer->computedStyleSnapshot();
    result.screenshotDataURL = renderer->screenshotDataURL();
    return result;
}

// Runs `call` on a worker while this thread, the main one, runs the main context for
// the renders. The worker starts from work dispatched by the main context, so this thread
// already owns the context: the worker can never take it and run the web engine on itself.
// The worker's end posts nothing (a post from inside `call` would come before its result
// is ready), so the wait looks for the result again every few milliseconds.
template<typename Call>
auto onWorker(Call call)
{
    std::future<std::invoke_result_t<Call&>> result;
    Executor::main().post([&] { result = std::async(std::launch::async, std::move(call)); });
    EXPECT_TRUE(eventuallyOnMainContext(
        [&] { return result.valid() && result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, renderWaitLimit));
    return result.get();
}

// How often each path was asked for, counted by the loopback server's threads.
class RequestCounter {
public:
    void count(const std::string& path)
    {
        const std::lock_guard lock(m_mutex);
        ++m_counts[path];
    }
    int operator[](const std::string& path) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_counts.find(path);
        return found == m_counts.end() ? 0 : found->second;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_counts;
};

// `tolvin <arguments>` as an agent runs it from `project`: with this process's display,
// no log, and HOME and the XDG folders inside `home`; loopback reached without a proxy.
inline ProcessResult runTolvin(const std::vector<std::string>& arguments, const std::filesystem::path& home, const std::filesystem::path& project,
    const EnvironmentMap& settings = {})
{
    EnvironmentMap environment = ProcessEnvironment::snapshot();
    for (const auto& [name, value] : settings)
        environment[name] = value;
    environment.erase("TOLVIN_LOG");
    environment.erase("TOLVIN_PROJECT_PATH");
    environment["HOME"] = home.string();
    environment["XDG_CACHE_HOME"] = (home / "cache").string();
    environment["XDG_DATA_HOME"] = (home / "data").string();
    environment["XDG_CONFIG_HOME"] = (home / "config").string();
    environment["no_proxy"] = "127.0.0.1,localhost";
    return Process::runToCompletion(
        ProcessOptions {
            .executable = TOLVIN_CLI_EXECUTABLE,
            .arguments = arguments,
            .environment = std::move(environment),
            .workingDirectory = project,
            .standardInput = ProcessInput::null,
        },
        std::chrono::seconds(180));
}

} // namespace tolvin::testing
