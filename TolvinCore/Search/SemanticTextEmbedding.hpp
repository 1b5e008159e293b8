// One text's embedding as a semantic-search plug-in makes it, kept by callers to score
// the same texts again without embedding them anew.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvin {

struct SemanticTextEmbedding {
    // Opaque to everything but the plug-in that made it.
    std::vector<uint8_t> embeddingData {};
    int64_t dimensions = 0;

    bool operator==(const SemanticTextEmbedding&) const = default;
};

} // namespace tolvin
