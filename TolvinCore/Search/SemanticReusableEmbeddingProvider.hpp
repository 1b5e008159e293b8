// A semantic-search provider whose embeddings can be kept and scored again later.
#pragma once

#include "Search/SemanticSearchProvider.hpp"
#include "Search/SemanticTextEmbedding.hpp"

namespace tolvin {

class SemanticReusableEmbeddingProvider : public virtual SemanticSearchProvider {
public:
    using SemanticSearchProvider::similarityScores;

    // One embedding per text, in order.
    virtual std::vector<SemanticTextEmbedding> embedTexts(const std::vector<std::string>& texts) = 0;
    // One row per query, each with one score per embedding.
    virtual std::vector<std::vector<float>> similarityScores(const std::vector<std::string>& queries, const std::vector<SemanticTextEmbedding>& embeddings) = 0;

    // Embeds the texts and scores the query against them: the first row, or nothing when
    // no row came back. Errors of either step pass through.
    std::vector<float> similarityScores(std::string_view query, const std::vector<std::string>& texts) override;
};

} // namespace tolvin
