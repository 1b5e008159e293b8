/*
 * Turns chunk records into JSON and back, field by field. Reading goes through the helpers at the
 * top, which look a key up and check its type, and the first field that fails throws, so a caller
 * gets a complete record or an exception. A card's record reads its chunks through the chunk's own
 * reader, so both levels follow the same rules.
 */
#include "Model/Services/ActionComposer/CardChunkEmbeddings.hpp"

#include "Platform/Base64.hpp"
#include "Platform/CodingError.hpp"

namespace tolvin::desktop {

namespace {

// A JSON null counts as a missing key, so both end in keyNotFound; a value of the wrong type is
// left for the caller to reject. The result refers into `json`, which must outlive it.
const AnyCodableValue& requiredChunkValue(const AnyCodableValue& json, std::string_view key)
{
    if (!json.isObject())
        throw DecodingError(DecodingError::Kind::typeMismatch, {}, "Expected to decode a dictionary.", "Dictionary");
    const AnyCodableValue* value = json[key];
    if (!value || value->isNull())
        throw DecodingError(DecodingError::Kind::keyNotFound, { std::string(key) }, "No value associated with key \"" + std::string(key) + "\".");
    return *value;
}

[[noreturn]] void chunkTypeMismatch(std::string_view key, std::string_view type)
{
    throw DecodingError(DecodingError::Kind::typeMismatch, { std::string(key) }, "Expected to decode " + std::string(type) + ".", std::string(type));
}

std::string requiredChunkString(const AnyCodableValue& json, std::string_view key)
{
    const std::string* text = requiredChunkValue(json, key).stringValue();
    if (!text)
        chunkTypeMismatch(key, "String");
    return *text;
}

} // namespace

AnyCodableValue ChunkEmbedding::toJSON() const
{
    JsonObject object;
    object.set("text", text);
    object.set("embeddingData", Base64::encode(embeddingData));
    object.set("dimensions", dimensions);
    return object;
}

ChunkEmbedding ChunkEmbedding::fromJSON(const AnyCodableValue& json)
{
    ChunkEmbedding chunk;
    chunk.text = requiredChunkString(json, "text");
    // Two failures are kept apart here: a value that is no string is a typeMismatch from the
    // helper, while a string that does not decode is dataCorrupted.
    const auto bytes = Base64::decode(requiredChunkString(json, "embeddingData"));
    if (!bytes)
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "embeddingData" }, "Encountered Data is not valid Base64.");
    chunk.embeddingData = *bytes;
    const auto dimensions = requiredChunkValue(json, "dimensions").jsonIntegerValue();
    if (!dimensions)
        chunkTypeMismatch("dimensions", "Int");
    chunk.dimensions = *dimensions;
    return chunk;
}

AnyCodableValue CardChunkEmbeddings::toJSON() const
{
    JsonObject object;
    object.set("cardId", cardId.uppercaseString());
    object.set("contentHash", contentHash);
    JsonArray list;
    for (const auto& chunk : chunks)
        list.push_back(chunk.toJSON());
    object.set("chunks", std::move(list));
    return object;
}

CardChunkEmbeddings CardChunkEmbeddings::fromJSON(const AnyCodableValue& json)
{
    CardChunkEmbeddings record;
    // The id is written in uppercase; text that does not parse as a UUID fails the whole record.
    const auto id = Uuid::fromString(requiredChunkString(json, "cardId"));
    if (!id)
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "cardId" }, "Attempted to decode UUID from invalid UUID string.");
    record.cardId = *id;
    record.contentHash = requiredChunkString(json, "contentHash");
    const auto* list = requiredChunkValue(json, "chunks").arrayValue();
    if (!list)
        chunkTypeMismatch("chunks", "Array");
    // Chunks keep their order in the array, and one bad chunk throws out of the loop, dropping
    // those already read. An empty array gives a record without chunks.
    for (const auto& chunk : *list)
        record.chunks.push_back(ChunkEmbedding::fromJSON(chunk));
    return record;
}

} // namespace tolvin::desktop
