// The stored form of a card's chunk embeddings: the hash of the content they were computed
// from and the card's text chunks, each with its embedding. JSON objects with exactly the
// field names as keys; every key is required when reading, other keys are ignored, and the
// embedding bytes are Base64 text.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct ChunkEmbedding {
    std::string text {};
    std::vector<uint8_t> embeddingData {};
    int64_t dimensions = 0;

    AnyCodableValue toJSON() const;
    // Throws DecodingError for a missing key or a value of the wrong type.
    static ChunkEmbedding fromJSON(const AnyCodableValue& json);
    bool operator==(const ChunkEmbedding&) const = default;
};

struct CardChunkEmbeddings {
    Uuid cardId {};
    std::string contentHash {};
    std::vector<ChunkEmbedding> chunks {};

    AnyCodableValue toJSON() const;
    static CardChunkEmbeddings fromJSON(const AnyCodableValue& json);
    bool operator==(const CardChunkEmbeddings&) const = default;
};

} // namespace tolvin::desktop
