// The interface of a meaning-based search engine over the board's cards, implemented by
// the optional embeddings plug-in and handed out by SemanticSearchProviderRegistry.
#pragma once

#include "Platform/Uuid.hpp"

#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class Node;

// Shared, not copied: every operation may be called from several threads at once, and
// each blocks its caller until done. Callers ask with dynamic_pointer_cast whether a
// provider also implements SemanticReusableEmbeddingProvider or
// SemanticSearchLifecycleProvider.
class SemanticSearchProvider {
public:
    // A fraction from 0 to 1; may be called from any thread.
    using Progress = std::function<void(double fraction)>;

    struct Match {
        Uuid id;
        float score = 0;

        bool operator==(const Match&) const = default;
    };

    virtual ~SemanticSearchProvider() = default;

    // Prepares the provider (loads its model). Throws the provider's error, or
    // CancellationError when `stopToken` asks for it.
    virtual void loadModel(const Progress& progress, std::stop_token stopToken) = 0;
    // Adds or updates the cards in the index.
    virtual void indexNodes(const std::vector<std::shared_ptr<Node>>& nodes) = 0;
    virtual void removeNodes(const std::set<Uuid>& ids) = 0;
    // Indexed cards similar to the query, at most `limit`, none below `minimumScore`.
    virtual std::vector<Match> searchSimilar(std::string_view query, int limit, float minimumScore) = 0;
    // One score per text, in the order of the texts.
    virtual std::vector<float> similarityScores(std::string_view query, const std::vector<std::string>& texts) = 0;

protected:
    SemanticSearchProvider() = default;
    SemanticSearchProvider(const SemanticSearchProvider&) = default;
    SemanticSearchProvider& operator=(const SemanticSearchProvider&) = default;
};

} // namespace tolvin
