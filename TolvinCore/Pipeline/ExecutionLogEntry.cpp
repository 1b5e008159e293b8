/*
 * Turns a log entry into keyed JSON and back, and works out how long its node ran. An absent
 * optional field has no key in the JSON, so reading gives it back as absent.
 */
#include "Pipeline/ExecutionLogEntry.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

std::optional<double> ExecutionLogEntry::duration() const
{
    if (!completedAt)
        return std::nullopt;
    // The fraction is kept: a start at 10:00:00.000 and a completion at 10:00:01.500 give 1.5. A
    // completion earlier than the start gives a negative number.
    return std::chrono::duration<double>(*completedAt - startedAt).count();
}

AnyCodableValue ExecutionLogEntry::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("nodeID", nodeID)
        .encode("nodeName", nodeName)
        .encode("startedAt", startedAt)
        .encodeIfPresent("completedAt", completedAt)
        .encode("status", status)
        .encodeIfPresent("error", error)
        .encodeIfPresent("tokensUsed", tokensUsed)
        .encodeIfPresent("outputPreview", outputPreview)
        .finish();
}

ExecutionLogEntry ExecutionLogEntry::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // The designated initializers must follow the order in which the header declares the fields.
    // The keys must match those toJSON writes.
    return {
        .id = reader.decode<Uuid>("id"),
        .nodeID = reader.decode<Uuid>("nodeID"),
        .nodeName = reader.decode<std::string>("nodeName"),
        .startedAt = reader.decode<Date>("startedAt"),
        .completedAt = reader.decodeIfPresent<Date>("completedAt"),
        .status = reader.decode<ExecutionStatus>("status"),
        .error = reader.decodeIfPresent<std::string>("error"),
        .tokensUsed = reader.decodeIfPresent<int64_t>("tokensUsed"),
        .outputPreview = reader.decodeIfPresent<std::string>("outputPreview"),
    };
}

} // namespace tolvin
