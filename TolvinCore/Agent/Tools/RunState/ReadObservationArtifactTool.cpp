/*
 * Serves parked tool outputs to a planner in chunks of bounded size. run() clamps the requested
 * offset and size, looks the artifact up in the shared store, lets chunk() cut out the piece and
 * works out where the next read should start. A planner pages by sending each "next_offset_chars"
 * back as "offset_chars" until "has_more" is false. Offsets, sizes and counts are all in grapheme
 * clusters, the unit of the store's charCount; mixing in byte counts would skip or repeat text.
 */
#include "Agent/Tools/RunState/ReadObservationArtifactTool.hpp"

#include "Agent/AgentToolCoding.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

AnyCodableValue ReadObservationArtifactTool::Request::toJSON() const
{
    return JsonKeyedWriter()
        .encode("artifact_id", artifactID)
        .encodeIfPresent("offset_chars", offsetChars)
        .encodeIfPresent("max_chars", maxChars)
        .finish();
}

// Out-of-range numbers pass through unchanged; run() clamps them.
ReadObservationArtifactTool::Request ReadObservationArtifactTool::Request::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .artifactID = reader.decode<std::string>("artifact_id"),
        .offsetChars = reader.decodeIfPresent<int64_t>("offset_chars"),
        .maxChars = reader.decodeIfPresent<int64_t>("max_chars"),
    };
}

// Offset and chunk size are written for both statuses. They are the values run() applied after
// clamping, so they may differ from those requested.
AnyCodableValue ReadObservationArtifactTool::Response::toJSON() const
{
    return JsonKeyedWriter()
        .encode("status", status)
        .encode("artifact_id", artifactID)
        .encodeIfPresent("tool_name", toolName)
        .encode("chars", chars)
        .encodeIfPresent("truncated", truncated)
        .encodeIfPresent("created_at", createdAt)
        .encodeIfPresent("content", content)
        .encode("offset_chars", offsetChars)
        .encode("returned_chars", returnedChars)
        .encode("max_chars", maxChars)
        .encodeIfPresent("has_more", hasMore)
        .encodeIfPresent("next_offset_chars", nextOffsetChars)
        .encodeIfPresent("message", message)
        .finish();
}

ReadObservationArtifactTool::Response ReadObservationArtifactTool::Response::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .status = reader.decode<Status>("status"),
        .artifactID = reader.decode<std::string>("artifact_id"),
        .toolName = reader.decodeIfPresent<std::string>("tool_name"),
        .chars = reader.decode<int64_t>("chars"),
        .truncated = reader.decodeIfPresent<bool>("truncated"),
        .createdAt = reader.decodeIfPresent<Date>("created_at"),
        .content = reader.decodeIfPresent<std::string>("content"),
        .offsetChars = reader.decode<int64_t>("offset_chars"),
        .returnedChars = reader.decode<int64_t>("returned_chars"),
        .maxChars = reader.decode<int64_t>("max_chars"),
        .hasMore = reader.decodeIfPresent<bool>("has_more"),
        .nextOffsetChars = reader.decodeIfPresent<int64_t>("next_offset_chars"),
        .message = reader.decodeIfPresent<std::string>("message"),
    };
}

// The limits 256, 4000 and 8000 are written out in the schema text as well as in the class
// constants that run() uses, so both must change together.
ReadObservationArtifactTool::ReadObservationArtifactTool(std::shared_ptr<const AgentObservationArtifactStore> store)
    : m_spec {
        .name = "read_observation_artifact",
        .summary = "Read bounded content chunks for an externalized tool observation artifact by id.",
        .inputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "artifact_id": {"type": "string", "description": "Artifact id from observation.output.artifact_ref.id."},
                "offset_chars": {"type": "integer", "minimum": 0, "description": "Optional character offset for paged reads. Default: 0."},
                "max_chars": {"type": "integer", "minimum": 256, "description": "Optional chunk size. Default: 4000, max: 8000."}
            },
            "required": ["artifact_id"]
        })"),
        .outputSchema = ContractSchemaText::parse(R"({
            "type": "object",
            "properties": {
                "status": {"type": "string", "enum": ["ok", "not_found"]},
                "artifact_id": {"type": "string"},
                "tool_name": {"type": ["string", "null"]},
                "chars": {"type": "integer"},
                "truncated": {"type": ["boolean", "null"]},
                "created_at": {"type": ["string", "null"]},
                "content": {"type": ["string", "null"]},
                "offset_chars": {"type": "integer"},
                "returned_chars": {"type": "integer"},
                "max_chars": {"type": "integer"},
                "has_more": {"type": ["boolean", "null"]},
                "next_offset_chars": {"type": ["integer", "null"]},
                "message": {"type": ["string", "null"]}
            },
            "required": ["status", "artifact_id", "chars", "offset_chars", "returned_chars", "max_chars"]
        })"),
        .examples = JsonArray { JsonObject { { "artifact_id", "obs_EXAMPLE" } } },
        .notes = "Use when an observation output includes `artifact_ref`.\n"
                 "Returns paged bounded content for planner recall without replaying oversized payloads inline.",
        .execution = AgentToolExecutionMode::serial,
    }
    , m_store(std::move(store))
{
}

AnyCodableValue ReadObservationArtifactTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token)
{
    const auto request = decode<Request>(input);
    // Only negative offsets are corrected. One past the end is kept and answered "ok" with empty
    // content, 0 returned characters and no further page.
    const int64_t offset = std::max<int64_t>(0, request.offsetChars.value_or(0));
    // An absent size gives 4000, 100 is raised to 256 and 20000 is lowered to 8000. The size is
    // thus at least 256, so a read from inside the content returns something and paging advances.
    const int64_t size = std::max(minChunkChars, std::min(request.maxChars.value_or(defaultMaxChars), maxChunkChars));

    // The result is a copy, so the store may forget the artifact while this chunk is being cut.
    const auto artifact = m_store->artifact(request.artifactID);
    if (!artifact) {
        // The counts of available and returned characters keep their default of 0 here.
        return fromEncodable(Response {
            .status = Response::Status::notFound,
            .artifactID = request.artifactID,
            .offsetChars = offset,
            .maxChars = size,
            .message = "Observation artifact not found.",
        });
    }
    auto content = chunk(artifact->content, offset, size);
    // Counted from the chunk itself, because the last chunk can be shorter than the requested
    // size.
    const auto returned = int64_t(unicode::graphemeCount(content));
    // Cannot overflow: something is returned only from an offset below the length.
    const int64_t end = offset + returned;
    // With 10000 characters and the default size, offset 0 leads to 4000 and 4000 to 8000; offset
    // 8000 returns 2000, so the end is 10000 and nothing more follows. charCount covers only what
    // the store kept, so paging also ends normally for a truncated artifact.
    const bool hasMore = end < artifact->charCount;
    return fromEncodable(Response {
        .status = Response::Status::ok,
        .artifactID = artifact->id,
        .toolName = artifact->toolName,
        .chars = artifact->charCount,
        .truncated = artifact->truncated,
        .createdAt = artifact->createdAt,
        .content = std::move(content),
        .offsetChars = offset,
        .returnedChars = returned,
        .maxChars = size,
        .hasMore = hasMore,
        .nextOffsetChars = hasMore ? std::optional(end) : std::nullopt,
    });
}

// Cuts at grapheme cluster boundaries, so a user-perceived character made of several bytes or code
// points is never split between two chunks. The whole text is segmented on each call, whatever the
// offset.
std::string ReadObservationArtifactTool::chunk(std::string_view text, int64_t offsetChars, int64_t maxChars)
{
    // Must come before the unsigned casts below, where a negative number would turn into a huge
    // one. A size of at least 1 also guarantees that the range holds a cluster.
    if (maxChars <= 0 || offsetChars < 0)
        return {};
    const auto clusters = unicode::graphemeClusters(text);
    // Covers empty text too, and makes the index of the first cluster valid.
    if (uint64_t(offsetChars) >= clusters.size())
        return {};
    const size_t first = size_t(offsetChars);
    // One past the last cluster wanted. With 10 clusters, offset 8 and size 4, it is min(10, 12) =
    // 10, so clusters 8 and 9 are returned.
    const size_t last = std::min(clusters.size(), first + size_t(maxChars));
    // The clusters lie one after another in the text, so a single byte range from the start of the
    // first to the end of the last covers them all.
    const char* begin = clusters[first].data();
    const char* finish = clusters[last - 1].data() + clusters[last - 1].size();
    return std::string(begin, finish);
}

} // namespace tolvin
