/*
 * Converts search chunks, and the limits for cutting them, to and from JSON, with the same keys
 * spelled out in both halves of each pair.
 */
#include "Agent/Workspace/Toolkit/WorkspaceCardSearchChunk.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue WorkspaceCardSearchChunk::toJSON() const
{
    return JsonKeyedWriter().encode("label", label).encode("text", text).finish();
}

WorkspaceCardSearchChunk WorkspaceCardSearchChunk::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Both keys are read with decode, not decodeIfPresent, since neither member is optional.
    return { .label = reader.decode<std::string>("label"), .text = reader.decode<std::string>("text") };
}

AnyCodableValue WorkspaceCardSearchOptions::toJSON() const
{
    return JsonKeyedWriter()
        .encode("maxTableRows", maxTableRows)
        .encode("maxTableColumns", maxTableColumns)
        .encode("maxRichTextLines", maxRichTextLines)
        .encode("maxChatMessages", maxChatMessages)
        .encode("maxChunkChars", maxChunkChars)
        .finish();
}

WorkspaceCardSearchOptions WorkspaceCardSearchOptions::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The five limits share one type, so a key paired with the wrong member would compile and swap
    // two limits unnoticed. The initializers must keep the struct's declaration order.
    return {
        .maxTableRows = reader.decode<int64_t>("maxTableRows"),
        .maxTableColumns = reader.decode<int64_t>("maxTableColumns"),
        .maxRichTextLines = reader.decode<int64_t>("maxRichTextLines"),
        .maxChatMessages = reader.decode<int64_t>("maxChatMessages"),
        .maxChunkChars = reader.decode<int64_t>("maxChunkChars"),
    };
}

} // namespace tolvin
