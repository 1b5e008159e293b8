/*
 * Builds the control channel's paths, opens its folders and turns its records into JSON and back.
 * The path functions only join names and touch no disk, while the folder functions open real
 * directories from the project folder downwards. Each record's toJSON and fromJSON must agree on
 * their keys, since one side writes what the other reads. Decoding errors leave fromJSON as
 * exceptions, and the two heartbeat readers at the end turn them into an absent value.
 */
#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace fs = std::filesystem;

namespace {

AnyCodableValue encodeDate(Date date)
{
    return DateTime::formatISO8601(date);
}

// A string that is not a valid date throws a DecodingError naming its key, so it rejects the whole
// record instead of leaving a default date in it.
Date decodeDate(const JsonKeyedReader& reader, std::string_view key)
{
    const std::string text = reader.decode<std::string>(key);
    if (auto date = DateTime::parseISO8601(text))
        return *date;
    throw DecodingError(DecodingError::Kind::dataCorrupted, { std::string(key) }, "Expected date string to be ISO8601-formatted.");
}

// Present and not null: the value; otherwise absent. A payload of null counts as none.
std::optional<AnyCodableValue> optionalValue(const JsonKeyedReader& reader, std::string_view key)
{
    const AnyCodableValue* value = reader.raw(key);
    // Both cases collapse into one, so a record read with "payload": null is written back without
    // the key.
    if (!value || value->isNull())
        return std::nullopt;
    return *value;
}

} // namespace

fs::path RuntimeControlPaths::controlFolder(const fs::path& projectURL)
{
    return projectURL / controlFolderName;
}

fs::path RuntimeControlPaths::inbox(const fs::path& projectURL)
{
    return controlFolder(projectURL) / inboxFolderName;
}

fs::path RuntimeControlPaths::outbox(const fs::path& projectURL)
{
    return controlFolder(projectURL) / outboxFolderName;
}

fs::path RuntimeControlPaths::heartbeat(const fs::path& projectURL)
{
    return controlFolder(projectURL) / heartbeatFileName;
}

fs::path RuntimeControlPaths::messageFile(const fs::path& folder, std::string_view requestID)
{
    return folder / messageFileName(requestID);
}

// The id is not checked here. One that came out of a file must pass isPlainFileName first, or a
// slash in it would lead the name into another folder.
std::string RuntimeControlPaths::messageFileName(std::string_view requestID)
{
    return std::string(requestID) + ".json";
}

bool RuntimeControlPaths::isPlainFileName(std::string_view requestID)
{
    // The length 2 is given explicitly because a view built from the bare literal would end at the
    // NUL and search for the slash alone.
    return !requestID.empty() && requestID != "." && requestID != ".."
        && requestID.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The control folder comes first because the other two are opened as children of its handle, not
// by a fresh path from the project. When a later step throws, folders already made stay on disk,
// and the next call opens them.
RuntimeControlFolders RuntimeControlFolders::open(const fs::path& projectURL)
{
    DirectoryHandle control = openControlFolder(projectURL);
    DirectoryHandle inbox = control.openOrCreateChild(RuntimeControlPaths::inboxFolderName, RuntimeControlPaths::folderMode);
    DirectoryHandle outbox = control.openOrCreateChild(RuntimeControlPaths::outboxFolderName, RuntimeControlPaths::folderMode);
    return { std::move(control), std::move(inbox), std::move(outbox) };
}

// Only the control folder is created on demand; the project folder is merely opened.
DirectoryHandle RuntimeControlFolders::openControlFolder(const fs::path& projectURL)
{
    return DirectoryHandle::open(projectURL).openOrCreateChild(RuntimeControlPaths::controlFolderName, RuntimeControlPaths::folderMode);
}

// For reading and withdrawing heartbeats: looking at a project that was never served must not
// leave a control folder behind in it.
DirectoryHandle RuntimeControlFolders::openExistingControlFolder(const fs::path& projectURL)
{
    return DirectoryHandle::open(projectURL).openChild(RuntimeControlPaths::controlFolderName);
}

AnyCodableValue RuntimeToolRequest::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("request_id", requestId).encode("project_path", projectPath);
    // Without a run the key is left out altogether, not written as null.
    if (runId)
        writer.encode("run_id", runId->uppercaseString());
    writer.encode("command", command).encode("arguments", arguments);
    writer.object().set("created_at", encodeDate(createdAt));
    return writer.finish();
}

RuntimeToolRequest RuntimeToolRequest::fromJSON(const AnyCodableValue& json)
{
    JsonKeyedReader reader(json);
    // A braced list is evaluated in order, so the first key that fails decides the error, and no
    // half-filled request is returned.
    return {
        .requestId = reader.decode<std::string>("request_id"),
        .projectPath = reader.decode<std::string>("project_path"),
        .runId = reader.decodeIfPresent<Uuid>("run_id"),
        .command = reader.decode<std::string>("command"),
        .arguments = reader.decode<AnyCodableValue>("arguments"),
        .createdAt = decodeDate(reader, "created_at"),
    };
}

AnyCodableValue RuntimeToolEnvelope::toJSON() const
{
    return JsonKeyedWriter()
        .encode("request_id", requestId)
        .encode("ok", ok)
        .encodeIfPresent("payload", payload)
        .encodeIfPresent("error_code", errorCode)
        .encodeIfPresent("message", message)
        .finish();
}

RuntimeToolEnvelope RuntimeToolEnvelope::fromJSON(const AnyCodableValue& json)
{
    JsonKeyedReader reader(json);
    return {
        .requestId = reader.decode<std::string>("request_id"),
        .ok = reader.decode<bool>("ok"),
        .payload = optionalValue(reader, "payload"),
        .errorCode = reader.decodeIfPresent<std::string>("error_code"),
        .message = reader.decodeIfPresent<std::string>("message"),
    };
}

// These are the envelope's fields without the request id, which serves only to match a reply file
// to its request.
AnyCodableValue RuntimeToolResponse::toJSON() const
{
    return JsonKeyedWriter()
        .encode("ok", ok)
        .encodeIfPresent("payload", payload)
        .encodeIfPresent("error_code", errorCode)
        .encodeIfPresent("message", message)
        .finish();
}

RuntimeToolResponse RuntimeToolResponse::fromJSON(const AnyCodableValue& json)
{
    JsonKeyedReader reader(json);
    return {
        .ok = reader.decode<bool>("ok"),
        .payload = optionalValue(reader, "payload"),
        .errorCode = reader.decodeIfPresent<std::string>("error_code"),
        .message = reader.decodeIfPresent<std::string>("message"),
    };
}

bool RuntimeHeartbeat::isFresh(Date now) const
{
    // With a timestamp of 12:00:00, a heartbeat counts from 11:59:55 to 12:00:05, so a timestamp
    // slightly ahead of the reader's clock is still accepted.
    return DateTime::isWithin(timestamp, now, freshnessWindow);
}

AnyCodableValue RuntimeHeartbeat::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("project_path", projectPath).encode("capabilities", capabilities);
    writer.object().set("timestamp", encodeDate(timestamp));
    return writer.encodeIfPresent("bundle_identifier", bundleIdentifier)
        .encodeIfPresent("process_id", processID)
        .encode("is_foreground", isForeground)
        .finish();
}

RuntimeHeartbeat RuntimeHeartbeat::fromJSON(const AnyCodableValue& json, Reading reading)
{
    JsonKeyedReader reader(json);
    // The second argument is the value used when the key is missing. A heartbeat without
    // "capabilities" therefore throws when read strictly, and gives an empty list when read
    // leniently.
    const auto capabilities = reading == Reading::strict ? reader.decode<std::vector<std::string>>("capabilities")
                                                         : reader.decode<std::vector<std::string>>("capabilities", {});
    return {
        .projectPath = reader.decode<std::string>("project_path"),
        .capabilities = capabilities,
        .timestamp = decodeDate(reader, "timestamp"),
        .bundleIdentifier = reader.decodeIfPresent<std::string>("bundle_identifier"),
        .processID = reader.decodeIfPresent<int64_t>("process_id"),
        .isForeground = reader.decode<bool>("is_foreground", false),
    };
}

std::optional<RuntimeHeartbeat> RuntimeHeartbeat::read(const fs::path& projectURL, Reading reading)
{
    try {
        const DirectoryHandle control = RuntimeControlFolders::openExistingControlFolder(projectURL);
        // A missing heartbeat is an ordinary state and is answered without an exception; a missing
        // control folder throws in the line above and ends in the catch below.
        if (!control.contains(RuntimeControlPaths::heartbeatFileName))
            return std::nullopt;
        return fromJSON(AnyCodableValue::parse(control.readRegularFile(RuntimeControlPaths::heartbeatFileName, RuntimeControlPaths::maximumHeartbeatBytes)), reading);
    } catch (const std::exception&) {
        // All failures look alike to the caller: no file, a damaged one and an oversized one each
        // mean that no heartbeat is known.
        return std::nullopt;
    }
}

// Takes a path of its own instead of a project, because the application-wide copy does not lie in
// a control folder.
std::optional<RuntimeHeartbeat> RuntimeHeartbeat::readFile(const fs::path& path, Reading reading)
{
    try {
        return fromJSON(AnyCodableValue::parse(FileSystem::readRegularFile(path, RuntimeControlPaths::maximumHeartbeatBytes)), reading);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tolvin
