// The application's side of a project's control channel: the file work of the desktop
// application's ProjectAgentControlService. On each tick it rewrites the heartbeats, then
// takes the requests in the inbox one by one, has them carried out and writes the replies.
// What a command does is the caller's: it passes a handler.
#pragma once

#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// The application's names for the channel's records.
using ProjectAgentRuntimeRequest = RuntimeToolRequest;
using ProjectAgentRuntimeResponse = RuntimeToolEnvelope;
using ProjectAgentRuntimeHeartbeat = RuntimeHeartbeat;

// Serves one project folder. Not safe for concurrent use: one thread at a time (the
// application's control file worker) ticks it. Another server, in this process or another, may serve the same
// folder at the same time: a request is claimed by deleting its file, so only one of them
// carries it out.
class RuntimeControlServer {
public:
    // The commands a heartbeat advertises, in this order; "group_cards" is served too.
    static constexpr std::array<std::string_view, 11> advertisedCapabilities {
        "ask_user", "propose_options", "create_cards", "edit_cards", "delete_cards", "resize_cards",
        "compile_html", "parse_pdf", "focus_card", "screenshot", "viewport_state",
    };

    struct Options {
        std::vector<std::string> capabilities { advertisedCapabilities.begin(), advertisedCapabilities.end() };
        std::optional<std::string> bundleIdentifier {};
        int64_t processID = 0;
        // Where the application-wide heartbeat goes (the support folder's
        // "active-runtime.json"); none is written without it.
        std::optional<std::filesystem::path> applicationWideHeartbeat {};
        // The time written into heartbeats.
        std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
    };

    // Carries out one request and answers it; must not throw (an exception is answered
    // "tool_failed" with its text all the same).
    using Handler = std::function<RuntimeToolResponse(const RuntimeToolRequest& request)>;

    // `processID` 0 in the options stands for this process's id.
    RuntimeControlServer(std::filesystem::path projectURL, Options options);

    const std::filesystem::path& projectURL() const { return m_projectURL; }

    // One tick of the application: prepareAndTakeRequests(), then each request handed to
    // `handler` and replied to, in order.
    void tick(const Handler& handler, bool isForeground = false);

    // A tick's file work, for a caller that carries the requests out itself and replies
    // as each finishes. The inbox and outbox are made (real folders inside the project,
    // private to the user), the project heartbeat written, then the application-wide copy;
    // then every waiting request is claimed, in order, before any of them runs, and those
    // refused (see refusal) are answered here. Throws FileSystemError when the folders or
    // the project heartbeat cannot be written, before any request is looked at, so that
    // no request is served while the project's heartbeat cannot say so; the
    // application-wide copy failing only skips it, as the project's own heartbeat still
    // tells its clients the truth. Temporary files that interrupted writers left for more
    // than a minute in the three folders are swept, at most once a minute.
    std::vector<RuntimeToolRequest> prepareAndTakeRequests(bool isForeground = false);
    // The same, the heartbeats saying `timestamp`: a caller that does this work on another
    // thread takes the time when it ticks, so that a late write never looks fresher.
    std::vector<RuntimeToolRequest> prepareAndTakeRequests(bool isForeground, Date timestamp);

    // The project heartbeat (the control folder is made when missing), then the
    // application-wide copy of it. Throws FileSystemError, for either.
    void writeHeartbeat(bool isForeground = false);
    // The application is leaving: both heartbeats go, so that no client takes a process
    // that is gone for the application serving the project. Each only while it is still
    // this server's own (its project and process id): one another application wrote
    // since stays. Failures are ignored.
    void withdrawHeartbeats() const;

    // The requests waiting: the inbox's files whose extension is exactly ".json", in
    // ascending order of name. Temporary files of the client's atomic writes do not count.
    std::vector<std::string> pendingRequestNames() const;

    // Reads, decodes and deletes the request file `fileName`; the request is returned only
    // when this call deleted it, so a request that its sender took back meanwhile (or that
    // another server took) is never carried out. A file that is no regular file (a link,
    // a pipe), belongs to another user, is too large or does not decode is deleted and
    // gives none, and so is a request whose id could not name a reply file.
    std::optional<RuntimeToolRequest> claim(std::string_view fileName) const;

    // Writes the reply for `request` into the outbox atomically. Throws FileSystemError.
    void reply(const RuntimeToolRequest& request, const RuntimeToolResponse& response) const;
    // The same, where a reply that cannot be written is lost (its client waits until its
    // own deadline); false then.
    bool replyIfPossible(const RuntimeToolRequest& request, const RuntimeToolResponse& response) const;

    // Every waiting request in order: claimed, checked, handed to `handler` and replied
    // to. A reply that cannot be written is lost; the next request is served.
    void processInbox(const Handler& handler) const;

    // What the server answers instead of running a request, if anything: a command that
    // would write outside the project, a "screenshot" whose "output_path" leads out of
    // the project, gets "invalid_output_path".
    std::optional<RuntimeToolResponse> refusal(const RuntimeToolRequest& request) const;

private:
    RuntimeControlFolders folders() const;
    // The project heartbeat (throws), then the application-wide copy (skipped when it
    // cannot be written).
    void writeHeartbeats(const DirectoryHandle& control, const RuntimeHeartbeat& heartbeat) const;
    void writeApplicationWideHeartbeat(const std::string& bytes) const;
    // Every waiting request claimed, in order; the refused ones answered.
    std::vector<RuntimeToolRequest> takeRequests(const RuntimeControlFolders& folders) const;
    // Each request handed to `handler` and replied to.
    void serve(const std::vector<RuntimeToolRequest>& requests, const Handler& handler) const;
    RuntimeHeartbeat heartbeat(bool isForeground, Date timestamp) const;

    std::filesystem::path m_projectURL;
    Options m_options;
    // When the control folders were last swept of stale temporary files.
    std::optional<std::chrono::steady_clock::time_point> m_lastSweep;
};

} // namespace tolvin
