/*
 * Converts the record of a run to and from keyed JSON, with both methods relying on the same key
 * names.
 */
#include "Pipeline/SavedResult.hpp"

namespace tolvin {

AnyCodableValue SavedResult::toJSON() const
{
    // The optional fields use the IfPresent forms here and in fromJSON, so making a field required
    // or optional means changing both methods.
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("name", name)
        .encode("createdAt", createdAt)
        .encodeIfPresent("pipelineID", pipelineID)
        .encodeIfPresent("pipelineName", pipelineName)
        .encodeIfPresent("nodeID", nodeID)
        .encodeIfPresent("nodeName", nodeName)
        .encode("inputDescription", inputDescription)
        .encode("rawOutput", rawOutput)
        .encode("success", success)
        .encodeIfPresent("errorMessage", errorMessage)
        .encodeIfPresent("tokensUsed", tokensUsed)
        .encodeIfPresent("durationMs", durationMs)
        .finish();
}

SavedResult SavedResult::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    // Values are matched to fields by position and read from top to bottom. Neighbours such as
    // inputDescription and rawOutput, or tokensUsed and durationMs, share a type, so reordering
    // the struct alone would swap them without a compile error.
    return {
        reader.decode<Uuid>("id"),
        reader.decode<std::string>("name"),
        reader.decode<Date>("createdAt"),
        reader.decodeIfPresent<Uuid>("pipelineID"),
        reader.decodeIfPresent<std::string>("pipelineName"),
        reader.decodeIfPresent<Uuid>("nodeID"),
        reader.decodeIfPresent<std::string>("nodeName"),
        reader.decode<std::string>("inputDescription"),
        reader.decode<std::string>("rawOutput"),
        reader.decode<bool>("success"),
        reader.decodeIfPresent<std::string>("errorMessage"),
        reader.decodeIfPresent<int64_t>("tokensUsed"),
        reader.decodeIfPresent<int64_t>("durationMs"),
    };
}

} // namespace tolvin
