/*
 * Bridges the plain text-scoring call to the batch one: the query travels as a one-element list,
 * so only the first row matters.
 */
#include "Search/SemanticReusableEmbeddingProvider.hpp"

namespace tolvin {

std::vector<float> SemanticReusableEmbeddingProvider::similarityScores(std::string_view query, const std::vector<std::string>& texts)
{
    const auto embeddings = embedTexts(texts);
    auto rows = similarityScores(std::vector<std::string> { std::string(query) }, embeddings);
    if (rows.empty())
        return {};
    return std::move(rows.front());
}

} // namespace tolvin
