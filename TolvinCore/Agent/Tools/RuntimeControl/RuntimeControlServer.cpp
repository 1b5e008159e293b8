/*
 * Carries out one side of the channel as a cycle: write the heartbeats, claim the waiting
 * requests, run them through the handler and write the replies. A claim deletes the request file
 * before the handler runs, so from then on the request exists only in memory and is not found
 * again by a later tick. Folder handles are opened anew for each outside call and passed down to
 * the helpers, which keeps one tick on the same folders. Apart from the time of the last sweep,
 * the server changes no member after construction.
 */
#include "Agent/Tools/RuntimeControl/RuntimeControlServer.hpp"

#include "Agent/Tools/RuntimeControl/RuntimeOutputPath.hpp"
#include "Platform/Environment.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

RuntimeToolResponse failure(std::string code, std::string message)
{
    return { .ok = false, .payload = std::nullopt, .errorCode = std::move(code), .message = std::move(message) };
}

// A heartbeat is rewritten four times a second and only read to see whether it is fresh:
// it is renamed into place (never read half written) but not flushed to disk, where a
// crash may leave it unreadable, which reads as no application.
constexpr fileio::Durability heartbeatDurability = fileio::Durability::unflushed;

// Compact, keys sorted at every level, as every file of the channel.
std::string encoded(const AnyCodableValue& value)
{
    return value.serialized(JsonWriteOptions::canonical());
}

std::vector<std::string> pendingNames(const DirectoryHandle& inbox)
{
    std::vector<std::string> names;
    for (auto& name : inbox.entryNames()) {
        // The comparison is exact: "a.json" counts, while "a.JSON" and a file named just ".json",
        // which has no extension, do not.
        if (fs::path(name).extension() == ".json")
            names.push_back(std::move(name));
    }
    // Directory order is unspecified, so sorting makes the order repeatable. It follows the names,
    // not the time of arrival: "10.json" comes before "9.json".
    std::sort(names.begin(), names.end());
    return names;
}

// The file is read before it is deleted, as its content is gone afterwards. Two servers may both
// read it, but the deletion decides which of them owns the request.
std::optional<RuntimeToolRequest> claimFrom(const DirectoryHandle& inbox, std::string_view fileName)
{
    std::optional<RuntimeToolRequest> request;
    try {
        request = RuntimeToolRequest::fromJSON(AnyCodableValue::parse(inbox.readOwnRegularFile(fileName, RuntimeControlPaths::maximumMessageBytes)));
    } catch (const std::exception&) {
        // Unreadable, another user's or undecodable: dropped without a reply.
    }
    // The removal stands first so that it also runs for a file that did not decode; otherwise that
    // file would be read again on each tick. The id is checked last, because it later names the
    // reply file.
    if (!inbox.removeFile(fileName) || !request || !RuntimeControlPaths::isPlainFileName(request->requestId))
        return std::nullopt;
    return request;
}

void replyInto(const DirectoryHandle& outbox, const RuntimeToolRequest& request, const RuntimeToolResponse& response)
{
    // Id and file name both come from the request, so they agree in each reply.
    const RuntimeToolEnvelope envelope { request.requestId, response.ok, response.payload, response.errorCode, response.message };
    outbox.writeFileAtomically(RuntimeControlPaths::messageFileName(request.requestId), encoded(envelope.toJSON()));
}

} // namespace

RuntimeControlServer::RuntimeControlServer(fs::path projectURL, Options options)
    : m_projectURL(std::move(projectURL))
    , m_options(std::move(options))
{
    // Settled before the first heartbeat, because withdrawHeartbeats later compares this id with
    // the one in the file.
    if (m_options.processID == 0)
        m_options.processID = ProcessEnvironment::processID();
}

RuntimeControlFolders RuntimeControlServer::folders() const
{
    // Opening creates what is missing, so a control folder deleted while the application runs is
    // made again by the next call.
    return RuntimeControlFolders::open(m_projectURL);
}

void RuntimeControlServer::tick(const Handler& handler, bool isForeground)
{
    // The argument is complete before serve starts: a request that arrives while a handler runs
    // waits for the next tick, and when preparing throws, no handler is called.
    serve(prepareAndTakeRequests(isForeground), handler);
}

std::vector<RuntimeToolRequest> RuntimeControlServer::prepareAndTakeRequests(bool isForeground)
{
    return prepareAndTakeRequests(isForeground, m_options.now());
}

std::vector<RuntimeToolRequest> RuntimeControlServer::prepareAndTakeRequests(bool isForeground, Date timestamp)
{
    const RuntimeControlFolders folders = this->folders();
    // A writer killed between writing and renaming leaves its temporary file behind; the
    // folders are swept at most once a minute, not on every tick.
    const auto now = std::chrono::steady_clock::now();
    // The first call sweeps, as no time is stored yet. With ticks at 0, 30 and 60 seconds, the
    // sweeps happen at 0 and 60. The steady clock keeps this spacing when the wall clock is
    // changed.
    if (!m_lastSweep || now - *m_lastSweep >= RuntimeControlPaths::staleTemporaryFileAge) {
        // Stored before the sweep, so one that throws is not tried again on the very next tick.
        m_lastSweep = now;
        for (const DirectoryHandle* folder : { &folders.control, &folders.inbox, &folders.outbox })
            folder->removeStaleTemporaryFiles(RuntimeControlPaths::staleTemporaryFileAge);
    }
    writeHeartbeats(folders.control, heartbeat(isForeground, timestamp));
    return takeRequests(folders);
}

void RuntimeControlServer::writeHeartbeat(bool isForeground)
{
    // Opens the control folder alone, so a heartbeat by itself makes no inbox or outbox.
    const DirectoryHandle control = RuntimeControlFolders::openControlFolder(m_projectURL);
    const std::string bytes = encoded(heartbeat(isForeground, m_options.now()).toJSON());
    control.writeFileAtomically(RuntimeControlPaths::heartbeatFileName, bytes, 0644, heartbeatDurability);
    // Unlike in writeHeartbeats, a failure here reaches the caller, by which time the project's
    // heartbeat is already written.
    writeApplicationWideHeartbeat(bytes);
}

void RuntimeControlServer::withdrawHeartbeats() const
{
    const auto isOwn = [&](const std::optional<RuntimeHeartbeat>& heartbeat) {
        // Both parts are needed. When one process serves projects A and B and B wrote the shared
        // copy last, the process id matches for A too, but the path does not, so A leaves the copy
        // alone.
        return heartbeat && heartbeat->projectPath == m_projectURL.string() && heartbeat->processID == m_options.processID;
    };
    try {
        if (isOwn(RuntimeHeartbeat::read(m_projectURL, RuntimeHeartbeat::Reading::lenient)))
            RuntimeControlFolders::openExistingControlFolder(m_projectURL).removeFile(RuntimeControlPaths::heartbeatFileName);
    } catch (const FileSystemError&) {
    }
    if (const auto& file = m_options.applicationWideHeartbeat; file && isOwn(RuntimeHeartbeat::readFile(*file, RuntimeHeartbeat::Reading::lenient))) {
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, and a file that is
        // already gone is no error.
        fs::remove(*file, ignored);
    }
}

RuntimeHeartbeat RuntimeControlServer::heartbeat(bool isForeground, Date timestamp) const
{
    return {
        .projectPath = m_projectURL.string(),
        .capabilities = m_options.capabilities,
        .timestamp = timestamp,
        .bundleIdentifier = m_options.bundleIdentifier,
        .processID = m_options.processID,
        .isForeground = isForeground,
    };
}

void RuntimeControlServer::writeHeartbeats(const DirectoryHandle& control, const RuntimeHeartbeat& heartbeat) const
{
    // Encoded once, so the project's file and the application-wide copy hold the same bytes and
    // the same timestamp.
    const std::string bytes = encoded(heartbeat.toJSON());
    control.writeFileAtomically(RuntimeControlPaths::heartbeatFileName, bytes, 0644, heartbeatDurability);
    try {
        writeApplicationWideHeartbeat(bytes);
    } catch (const FileSystemError&) {
        // Skipped: the project's own heartbeat is the one its clients read.
    }
}

void RuntimeControlServer::writeApplicationWideHeartbeat(const std::string& bytes) const
{
    if (const auto& file = m_options.applicationWideHeartbeat) {
        FileSystem::createDirectories(file->parent_path());
        FileSystem::writeCacheFileAtomically(*file, bytes, 0644);
    }
}

std::vector<std::string> RuntimeControlServer::pendingRequestNames() const
{
    return pendingNames(folders().inbox);
}

std::optional<RuntimeToolRequest> RuntimeControlServer::claim(std::string_view fileName) const
{
    return claimFrom(folders().inbox, fileName);
}

void RuntimeControlServer::reply(const RuntimeToolRequest& request, const RuntimeToolResponse& response) const
{
    // Opens the folders again instead of keeping handles from the claim, as a reply may come long
    // after it.
    replyInto(folders().outbox, request, response);
}

bool RuntimeControlServer::replyIfPossible(const RuntimeToolRequest& request, const RuntimeToolResponse& response) const
{
    // The catch is wider than FileSystemError, so a reply that cannot be encoded is also reported
    // as false.
    try {
        reply(request, response);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::optional<RuntimeToolResponse> RuntimeControlServer::refusal(const RuntimeToolRequest& request) const
{
    if (request.command != "screenshot")
        return std::nullopt;
    const AnyCodableValue* outputPath = request.arguments["output_path"];
    // A missing or non-text path is not refused here; such a request goes on to the handler.
    if (!outputPath || !outputPath->stringValue() || RuntimeOutputPath::staysInsideProject(*outputPath->stringValue(), m_projectURL))
        return std::nullopt;
    return failure("invalid_output_path", std::string(RuntimeOutputPath::screenshotRefusal));
}

std::vector<RuntimeToolRequest> RuntimeControlServer::takeRequests(const RuntimeControlFolders& folders) const
{
    std::vector<RuntimeToolRequest> requests;
    for (const auto& name : pendingNames(folders.inbox)) {
        // None means that the file was unusable or that someone else removed it first; either way
        // the remaining names are still tried.
        auto request = claimFrom(folders.inbox, name);
        if (!request)
            continue;
        if (auto refused = refusal(*request)) {
            try {
                replyInto(folders.outbox, *request, *refused);
            } catch (const std::exception&) {
                // Lost: its client waits until its own deadline.
            }
            // A refused request is already claimed and must not be returned, or the handler would
            // run it after all.
            continue;
        }
        requests.push_back(std::move(*request));
    }
    return requests;
}

void RuntimeControlServer::processInbox(const Handler& handler) const
{
    // Serves the inbox without writing a heartbeat or sweeping temporary files, which only a tick
    // does.
    serve(takeRequests(folders()), handler);
}

void RuntimeControlServer::serve(const std::vector<RuntimeToolRequest>& requests, const Handler& handler) const
{
    for (const auto& request : requests) {
        RuntimeToolResponse response;
        try {
            response = handler(request);
        } catch (const std::exception& error) {
            // The request file is gone by now, so the exception is turned into an answer; without
            // one the client would wait out its deadline.
            response = failure("tool_failed", error.what());
        }
        replyIfPossible(request, response);
    }
}

} // namespace tolvin
