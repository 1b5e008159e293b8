/*
 * Converts a discovery result to a JSON object and back, key for key, so that fromJSON can read
 * what toJSON writes; the date is the one field whose text form is made and checked here.
 */
#include "TolvinCLI/DiscoveredProject.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue DiscoveredProject::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("projectPath", projectPath);
    writer.encode("source", source);
    writer.encode("runtimeConnected", runtimeConnected);
    // The date needs its own test because it must be formatted before it is written; the other
    // optionals are handed over as they are.
    if (heartbeatAt)
        writer.encode("heartbeatAt", DateTime::formatISO8601(*heartbeatAt));
    writer.encode("isForeground", isForeground);
    writer.encodeIfPresent("bundleIdentifier", bundleIdentifier);
    writer.encodeIfPresent("processID", processID);
    return writer.finish();
}

DiscoveredProject DiscoveredProject::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    DiscoveredProject project;
    project.projectPath = reader.decode<std::string>("projectPath");
    project.source = reader.decode<std::string>("source");
    project.runtimeConnected = reader.decode<bool>("runtimeConnected");
    if (auto text = reader.decodeIfPresent<std::string>("heartbeatAt")) {
        // A missing date is fine, but text that is present and does not parse fails the whole
        // decode, so a damaged date is not mistaken for a project without a heartbeat.
        project.heartbeatAt = DateTime::parseISO8601(*text);
        if (!project.heartbeatAt)
            throw DecodingError(DecodingError::Kind::dataCorrupted, { "heartbeatAt" }, "Expected date string to be ISO8601-formatted.");
    }
    project.isForeground = reader.decode<bool>("isForeground");
    project.bundleIdentifier = reader.decodeIfPresent<std::string>("bundleIdentifier");
    project.processID = reader.decodeIfPresent<int64_t>("processID");
    return project;
}

} // namespace tolvin
