/*
 * Writes a heartbeat record as a JSON object with snake_case keys and reads it back, with the
 * timestamp travelling as ISO 8601 text.
 */
#include "TolvinCLI/RuntimeHeartbeatRecord.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue RuntimeHeartbeatRecord::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("project_path", projectPath);
    writer.encode("capabilities", capabilities);
    writer.encode("timestamp", DateTime::formatISO8601(timestamp));
    writer.encodeIfPresent("bundle_identifier", bundleIdentifier);
    writer.encodeIfPresent("process_id", processID);
    writer.encode("is_foreground", isForeground);
    return writer.finish();
}

RuntimeHeartbeatRecord RuntimeHeartbeatRecord::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    RuntimeHeartbeatRecord record;
    record.projectPath = reader.decode<std::string>("project_path");
    // This key and is_foreground are given fallbacks, an empty list and false, while project_path
    // and timestamp have none. A heartbeat that omits the first two is thus read as a background
    // one without capabilities.
    record.capabilities = reader.decode<std::vector<std::string>>("capabilities", {});
    const auto timestamp = DateTime::parseISO8601(reader.decode<std::string>("timestamp"));
    // Text that cannot be parsed leaves the optional empty; testing it here turns that into a
    // decoding error that names the key, and keeps the dereference below valid.
    if (!timestamp)
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "timestamp" }, "Expected date string to be ISO8601-formatted.");
    record.timestamp = *timestamp;
    record.bundleIdentifier = reader.decodeIfPresent<std::string>("bundle_identifier");
    record.processID = reader.decodeIfPresent<int64_t>("process_id");
    record.isForeground = reader.decode<bool>("is_foreground", false);
    return record;
}

bool RuntimeDiscoveryCandidate::outranks(const RuntimeDiscoveryCandidate& best) const
{
    if (heartbeat.isForeground != best.heartbeat.isForeground)
        return heartbeat.isForeground;
    return heartbeat.timestamp > best.heartbeat.timestamp;
}

} // namespace tolvin
