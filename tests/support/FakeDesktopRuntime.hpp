// A stand-in for the desktop application's side of a project's control channel, for tests
// of anything that talks to the running application through files: it keeps the project's
// heartbeat fresh and answers the request files in the inbox with reply files in the
// outbox, as the application does.
//
// Include as "support/FakeDesktopRuntime.hpp" from any test executable (header only).
#pragma once

#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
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
        : m_projectURL(std::move(projectURL))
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
        const RuntimeHeartbeat heartbeat {
            .projectPath = projectURL.string(),
            .capabilities = std::move(capabilities),
            .timestamp = timestamp,
            .bundleIdentifier = std::nullopt,
            .processID = static_cast<int64_t>(::getpid()),
            .isForeground = false,
        };
        FileSystem::createDirectories(RuntimeControlPaths::controlFolder(projectURL));
        FileSystem::writeFileAtomically(RuntimeControlPaths::heartbeat(projectURL), heartbeat.toJSON().serialized(JsonWriteOptions::pretty()));
    }

private:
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
        try {
            FileSystem::createDirectories(RuntimeControlPaths::inbox(m_projectURL));
            FileSystem::createDirectories(RuntimeControlPaths::outbox(m_projectURL));
            writeHeartbeats();
        } catch (const std::exception&) {
            return;
        }
        bool answers = false;
        {
            std::lock_guard lock(m_mutex);
            answers = m_options.answersRequests;
        }
        if (!answers)
            return;
        for (const auto& file : inboxFiles())
            handle(file);
    }

    void writeHeartbeats()
    {
        const RuntimeHeartbeat heartbeat {
            .projectPath = m_projectURL.string(),
            .capabilities = m_options.capabilities,
            .timestamp = std::chrono::system_clock::now(),
            .bundleIdentifier = m_options.bundleIdentifier,
            .processID = static_cast<int64_t>(::getpid()),
            .isForeground = false,
        };
        const std::string bytes = heartbeat.toJSON().serialized(JsonWriteOptions::pretty());
        FileSystem::writeFileAtomically(RuntimeControlPaths::heartbeat(m_projectURL), bytes);
        if (m_options.applicationSupportFolder) {
            FileSystem::createDirectories(*m_options.applicationSupportFolder);
            FileSystem::writeFileAtomically(*m_options.applicationSupportFolder / "active-runtime.json", bytes);
        }
    }

    std::vector<std::filesystem::path> inboxFiles() const
    {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(RuntimeControlPaths::inbox(m_projectURL), error)) {
            if (entry.path().extension() == ".json")
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    void handle(const std::filesystem::path& file)
    {
        std::optional<RuntimeToolRequest> request;
        try {
            request = RuntimeToolRequest::fromJSON(AnyCodableValue::parse(FileSystem::readFile(file)));
        } catch (const std::exception&) {
        }
        // The request is claimed by deleting it: one that its sender took back in the
        // meantime is not carried out.
        std::error_code error;
        if (!std::filesystem::remove(file, error) || !request)
            return;

        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            if (auto found = m_handlers.find(request->command); found != m_handlers.end())
                handler = found->second;
        }
        Reply reply = Reply::failure("unknown_command", "Unsupported runtime command: " + request->command);
        if (handler) {
            try {
                reply = handler(*request);
            } catch (const std::exception& failure) {
                reply = Reply::failure("tool_failed", failure.what());
            }
        }
        writeReply(*request, reply);
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(*request);
        }
        m_changed.notify_all();
    }

    void writeReply(const RuntimeToolRequest& request, const Reply& reply) const
    {
        const RuntimeToolEnvelope envelope { request.requestId, reply.ok, reply.payload, reply.errorCode, reply.message };
        const auto path = RuntimeControlPaths::messageFile(RuntimeControlPaths::outbox(m_projectURL), request.requestId);
        try {
            FileSystem::writeFileAtomically(path, envelope.toJSON().serialized(JsonWriteOptions::pretty()));
        } catch (const std::exception&) {
        }
    }

    const std::filesystem::path m_projectURL;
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
