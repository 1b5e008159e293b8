// The client of a project's control channel: tells whether a desktop application is
// serving the project, and sends one live-canvas command to it and waits for the reply.
#pragma once

#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"
#include "Platform/Clock.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace tolvin {

// Stateless apart from its pacing: one instance serves any number of projects and calls,
// from any number of threads at once. Each call uses its own request id and so its own
// pair of files; no locks are taken.
class RuntimeControlBridge {
public:
    // How long one poll waits before the outbox is looked at again.
    static constexpr std::chrono::milliseconds pollInterval { 50 };

    // The bridge's sense of elapsed time. The default is the steady clock and real sleeps;
    // tests pass one that moves a fake clock instead of sleeping.
    struct Pacing {
        std::function<Clock::TimePoint()> now;
        std::function<void(Clock::Duration)> sleep;

        static Pacing realTime();
    };

    explicit RuntimeControlBridge(Pacing pacing = Pacing::realTime());

    // How many polls pass between two looks at whether the serving process still runs.
    static constexpr size_t processCheckPolls = 10;
    static constexpr std::string_view processGoneMessage = "The application serving the project is no longer running.";

    // True when the project's heartbeat file decodes, its timestamp lies at most 5 s from
    // now, either way, and the process it names (when it names one) still runs.
    bool isRuntimeAvailable(const std::filesystem::path& projectURL) const;
    // Whether the heartbeat names a process that no longer exists.
    static bool hasLostItsProcess(const RuntimeHeartbeat& heartbeat);

    // Writes one request file (atomically, so the application never reads half of it) and
    // waits up to `timeout` seconds for the reply file of the same name, which it deletes
    // once decoded. Temporary files that interrupted writers left in the inbox for more
    // than a minute are removed first. Never throws except CancellationError when `stopToken` fires; every
    // failure of the channel is a response with `ok` false:
    //   "runtime_io_failed"     the control folder, inbox or outbox cannot be created or is
    //                           no real folder of the project (a symbolic link, a file);
    //   "runtime_write_failed"  the request cannot be encoded or written;
    //   "runtime_decode_failed" a reply exists but cannot be read or decoded (it stays);
    //   "runtime_timeout"       no reply in time: "Runtime did not respond within <ms>ms.";
    //   "runtime_unavailable"   the heartbeat names a process that has ended meanwhile
    //                           (looked at every processCheckPolls polls).
    // A request that times out (or is cancelled) is taken back out of the inbox, so the
    // application cannot carry it out after the caller was told it failed. When the
    // application had already taken it, a reply that arrived meanwhile is still
    // returned; otherwise the time-out message adds that the outcome is unknown.
    // A time-out of zero or less (or NaN) times out at once.
    RuntimeToolResponse sendCommand(const std::filesystem::path& projectURL, const std::string& command, const AnyCodableValue& arguments,
        const std::optional<Uuid>& runID, double timeout, std::stop_token stopToken = {}) const;

    // "Runtime did not respond within " + whole milliseconds (truncated) + "ms.".
    static std::string timeoutMessage(double timeout);
    // Added to the time-out message when the request could not be taken back.
    static constexpr std::string_view outcomeUnknownNote
        = " The runtime had already taken the request, so whether it was carried out is unknown.";

private:
    Pacing m_pacing;
};

} // namespace tolvin
