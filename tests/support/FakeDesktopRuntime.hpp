// A stand-in for the desktop application on a project's control channel, for tests of
// anything that talks to the running application through files: the real server side
// (RuntimeControlServer) ticked on a thread of its own, with handlers per command in place
// of the live canvas.
//
// Include as "support/FakeDesktopRuntime.hpp" from any test executable (header only).
#pragma once

#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlServer.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvin::testing {

class FakeDesktopRuntime {
public:
    // What a handler answers; becomes the reply file (with the request's id).
    struct Reply {
        bool ok = true;
        std::optional<AnyCodableValue> payload {};
        std::optional<std::string> errorCode {};
        std::optional<std::string> message {};

        static Reply success(AnyCodableValue payload) { return { true, std::move(payload), std::nullopt, std::nullopt }; }
        static Reply failure(std::string errorCode, std::string message) { return { false, std::nullopt, std::move(errorCode), std::move(message) }; }
    };
    // Runs on the fake's own thread, one request at a time. A handler that throws gives
    // the reply "tool_failed" with the error's text, as the application does.
    using Handler = std::function<Reply(const RuntimeToolRequest&)>;

    struct Options {
        // The commands the running application serves.
        std::vector<std::string> capabilities { "ask_user", "compile_html", "create_cards", "delete_cards", "edit_cards", "focus_card", "group_cards",
            "parse_pdf", "propose_options", "resize_cards", "screenshot", "viewport_state" };
        std::optional<std::string> bundleIdentifier { "com.Tolvin.desktop" };
        bool isForeground = false;
        // The application's tick is 250 ms; tests run faster.
        std::chrono::milliseconds tickInterval { 10 };
        // False: the heartbeat stays fresh but requests are left alone (a stuck application).
        bool answersRequests = true;
        // When set, "active-runtime.json" (the application-wide heartbeat) is kept there too.
        std::optional<std::filesystem::path> applicationSupportFolder {};
    };

    explicit FakeDesktopRuntime(std::filesystem::path projectURL)
        : FakeDesktopRuntime(std::move(projectURL), Options())
    {
    }

    FakeDesktopRuntime(std::filesystem::path projectURL, Options options)
        : m_server(std::move(projectURL), serverOptions(options))
        , m_options(std::move(options))
    {
        tick();
        m_thread = std::thread([this] { loop(); });
    }

    ~FakeDesktopRuntime() { stop(); }

    FakeDesktopRuntime(const FakeDesktopRuntime&) = delete;
    FakeDesktopRuntime& operator=(const FakeDesktopRuntime&) = delete;

    // Commands without a handler get "unknown_command", "Unsupported runtime command: <name>".
    void on(std::string command, Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_handlers.insert_or_assign(std::move(command), std::move(handler));
    }

    void setAnswersRequests(bool answers)
    {
        std::lock_guard lock(m_mutex);
        m_options.answersRequests = answers;
    }

    // The requests handled so far, in the order they were taken from the inbox.
    std::vector<RuntimeToolRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // Waits until at least `count` requests were handled; false on time-out.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
    }

    // Ends the heartbeat and the answering; the heartbeat file stays as last written.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Writes a heartbeat for `projectURL` with the given timestamp, as the application does.
    static void writeHeartbeat(const std::filesystem::path& projectURL, Date timestamp, std::vector<std::string> capabilities = {})
    {
        RuntimeControlServer(projectURL, { .capabilities = std::move(capabilities), .now = [timestamp] { return timestamp; } }).writeHeartbeat();
    }

private:
    static RuntimeControlServer::Options serverOptions(const Options& options)
    {
        std::optional<std::filesystem::path> wide;
        if (options.applicationSupportFolder)
            wide = *options.applicationSupportFolder / "active-runtime.json";
        return { .capabilities = options.capabilities, .bundleIdentifier = options.bundleIdentifier, .applicationWideHeartbeat = wide };
    }

    void loop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_changed.wait_for(lock, m_options.tickInterval, [this] { return m_stopped; })) {
            lock.unlock();
            tick();
            lock.lock();
        }
    }

    // One tick of the application: folders, heartbeats, then the inbox in file-name order.
    void tick()
    {
        bool answers = false;
        {
            std::lock_guard lock(m_mutex);
            answers = m_options.answersRequests;
        }
        try {
            if (answers)
                m_server.tick([this](const RuntimeToolRequest& request) { return handle(request); }, m_options.isForeground);
            else
                m_server.writeHeartbeat(m_options.isForeground);
        } catch (const std::exception&) {
            // As the application: the next tick starts afresh.
        }
    }

    RuntimeToolResponse handle(const RuntimeToolRequest& request)
    {
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            if (auto found = m_handlers.find(request.command); found != m_handlers.end())
                handler = found->second;
        }
        Reply reply = Reply::failure("unknown_command", "Unsupported runtime command: " + request.command);
        if (handler) {
            try {
                reply = handler(request);
            } catch (const std::exception& failure) {
                reply = Reply::failure("tool_failed", failure.what());
            }
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        m_changed.notify_all();
        return { reply.ok, std::move(reply.payload), std::move(reply.errorCode), std::move(reply.message) };
    }

    RuntimeControlServer m_server;
    Options m_options;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<std::string, Handler> m_handlers;
    std::vector<RuntimeToolRequest> m_requests;
    bool m_stopped = false;
    std::thread m_thread;
};

// Pacing for a RuntimeControlBridge in which waiting takes no time: each poll's sleep moves
// a private clock forward and then calls `onSleep` (when given), so a test can act at a
// chosen point of the wait and an 8 s time-out passes at once. `elapsed` counts from the
// pacing's creation. For one call at a time: the clock is not shared safely between threads.
inline RuntimeControlBridge::Pacing virtualPacing(std::function<void(Clock::Duration elapsed)> onSleep = {})
{
    auto now = std::make_shared<Clock::TimePoint>();
    auto start = *now;
    return {
        .now = [now] { return *now; },
        .sleep =
            [now, start, onSleep = std::move(onSleep)](Clock::Duration duration) {
                *now += duration;
                if (onSleep)
                    onSleep(*now - start);
            },
    };
}

} // namespace tolvin::testing
