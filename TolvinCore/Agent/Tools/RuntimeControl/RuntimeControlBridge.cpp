#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/Environment.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

#include <cmath>
#include <thread>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Far beyond any caller's fixed value, and well inside what a steady-clock duration holds.
constexpr double longestTimeoutSeconds = 10'000'000;

RuntimeToolResponse failure(std::string code, std::string message)
{
    return { .ok = false, .payload = std::nullopt, .errorCode = std::move(code), .message = std::move(message) };
}

std::string describe(const std::exception& error)
{
    if (auto decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->localizedDescription();
    return error.what();
}

// The reply for the request, or absent while there is none. Only a reply that decodes is
// deleted; one that does not stays for inspection.
std::optional<RuntimeToolResponse> takeReply(const DirectoryHandle& outbox, const std::string& replyName)
{
    if (!outbox.contains(replyName))
        return std::nullopt;
    RuntimeToolEnvelope envelope;
    try {
        envelope = RuntimeToolEnvelope::fromJSON(AnyCodableValue::parse(outbox.readRegularFile(replyName, RuntimeControlPaths::maximumMessageBytes)));
    } catch (const std::exception& error) {
        return failure("runtime_decode_failed", describe(error));
    }
    outbox.removeFile(replyName);
    return RuntimeToolResponse { envelope.ok, std::move(envelope.payload), std::move(envelope.errorCode), std::move(envelope.message) };
}

Clock::Duration timeoutDuration(double timeout)
{
    if (!(timeout > 0))
        return Clock::Duration::zero();
    const double seconds = std::min(timeout, longestTimeoutSeconds);
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds));
}

} // namespace

RuntimeControlBridge::Pacing RuntimeControlBridge::Pacing::realTime()
{
    return {
        .now = [] { return std::chrono::steady_clock::now(); },
        .sleep = [](Clock::Duration duration) { std::this_thread::sleep_for(duration); },
    };
}

RuntimeControlBridge::RuntimeControlBridge(Pacing pacing)
    : m_pacing(std::move(pacing))
{
}

bool RuntimeControlBridge::isRuntimeAvailable(const fs::path& projectURL) const
{
    auto heartbeat = RuntimeHeartbeat::read(projectURL);
    return heartbeat && heartbeat->isFresh(std::chrono::system_clock::now()) && !hasLostItsProcess(*heartbeat);
}

bool RuntimeControlBridge::hasLostItsProcess(const RuntimeHeartbeat& heartbeat)
{
    return heartbeat.processID && !ProcessEnvironment::isProcessRunning(*heartbeat.processID);
}

std::string RuntimeControlBridge::timeoutMessage(double timeout)
{
    const double milliseconds = std::trunc(std::min(timeout, longestTimeoutSeconds) * 1000);
    const int64_t whole = std::isfinite(milliseconds) ? static_cast<int64_t>(milliseconds) : 0;
    return "Runtime did not respond within " + std::to_string(whole) + "ms.";
}

RuntimeToolResponse RuntimeControlBridge::sendCommand(const fs::path& projectURL, const std::string& command, const AnyCodableValue& arguments,
    const std::optional<Uuid>& runID, double timeout, std::stop_token stopToken) const
{
    std::optional<RuntimeControlFolders> folders;
    try {
        folders = RuntimeControlFolders::open(projectURL);
    } catch (const std::exception& error) {
        return failure("runtime_io_failed", describe(error));
    }
    const DirectoryHandle& inbox = folders->inbox;
    const DirectoryHandle& outbox = folders->outbox;

    const std::string requestID = Uuid::random().lowercaseString();
    const RuntimeToolRequest request {
        .requestId = requestID,
        .projectPath = projectURL.string(),
        .runId = runID,
        .command = command,
        .arguments = arguments,
        .createdAt = std::chrono::system_clock::now(),
    };
    const std::string fileName = RuntimeControlPaths::messageFileName(requestID);
    // Writers killed half way leave their temporary files behind; the next writer clears them.
    inbox.removeStaleTemporaryFiles(RuntimeControlPaths::staleTemporaryFileAge);
    try {
        inbox.writeFileAtomically(fileName, request.toJSON().serialized(JsonWriteOptions::canonical()));
    } catch (const std::exception& error) {
        return failure("runtime_write_failed", describe(error));
    }

    // Takes the request back out of the inbox. False when it was no longer there (the
    // application had taken it) or could not be removed.
    const auto withdraw = [&] { return inbox.removeFile(fileName); };
    const Clock::TimePoint deadline = m_pacing.now() + timeoutDuration(timeout);
    for (size_t poll = 1; m_pacing.now() < deadline; ++poll) {
        if (stopToken.stop_requested()) {
            withdraw();
            throw CancellationError();
        }
        if (auto reply = takeReply(outbox, fileName))
            return *reply;
        // An application that died leaves its last heartbeat behind: waiting on would
        // only run out the time-out.
        if (poll % processCheckPolls == 0) {
            if (const auto heartbeat = RuntimeHeartbeat::read(projectURL); heartbeat && hasLostItsProcess(*heartbeat)) {
                if (withdraw())
                    return failure("runtime_unavailable", std::string(processGoneMessage));
                if (auto reply = takeReply(outbox, fileName))
                    return *reply;
                return failure("runtime_unavailable", std::string(processGoneMessage) + std::string(outcomeUnknownNote));
            }
        }
        m_pacing.sleep(pollInterval);
    }

    if (withdraw())
        return failure("runtime_timeout", timeoutMessage(timeout));
    // Taken by the application: it may have answered since the last look.
    if (auto reply = takeReply(outbox, fileName))
        return *reply;
    return failure("runtime_timeout", timeoutMessage(timeout) + std::string(outcomeUnknownNote));
}

} // namespace tolvin
