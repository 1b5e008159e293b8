/*
 * Converts a history item to and from JSON under the same keys in both directions, and hashes it
 * by way of that JSON. A key renamed on one side only would break the round trip.
 */
#include "Agent/AgentHistoryItem.hpp"

namespace tolvin {

AnyCodableValue AgentHistoryItem::toJSON() const
{
    return JsonKeyedWriter()
        .encode("role", role)
        .encode("content", content)
        .encodeIfPresent("timestamp", timestamp)
        .encodeIfPresent("image_sources", imageSources)
        .encodeIfPresent("metadata", metadata)
        .finish();
}

AgentHistoryItem AgentHistoryItem::fromJSON(const AnyCodableValue& value)
{
    // Role and content are required; the three optional fields stay empty when their keys are
    // missing, matching what toJSON leaves out.
    JsonKeyedReader reader(value);
    return {
        .role = reader.decode<Role>("role"),
        .content = reader.decode<std::string>("content"),
        .timestamp = reader.decodeIfPresent<Date>("timestamp"),
        .imageSources = reader.decodeIfPresent<std::vector<std::string>>("image_sources"),
        .metadata = reader.decodeIfPresent<std::map<std::string, std::string>>("metadata"),
    };
}

} // namespace tolvin

size_t std::hash<tolvin::AgentHistoryItem>::operator()(const tolvin::AgentHistoryItem& item) const
{
    // Pinned to one date form so that equal items hash alike on every thread.
    tolvin::DateCodingScope scope(tolvin::DateCodingStrategy::referenceDateSeconds);
    // Runs while the scope above is still alive, since toJSON writes the timestamp in the date
    // form then in force.
    return item.toJSON().hash();
}
