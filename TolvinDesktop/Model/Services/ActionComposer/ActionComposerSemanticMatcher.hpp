// The action composer's analyser. Local action matching is switched off
// (automaticLocalActionDetectionEnabled), so an analysis recognises no action: it hands
// the whole request, trimmed, to an agent when it holds a meaningful word, and nothing
// otherwise. When the composer opens the matcher still prepares what matching by meaning
// rests on: de-duplicated action descriptors with their keywords and, when a semantic
// search provider fills its slot, the autocomplete phrases embedded through a cache of at
// most 48 candidate sets, keyed by the whole set's signature. Every time the semantic side
// cannot work it reports a fallback event, each distinct event once in the matcher's life.
//
// No operation of the application fills the provider slot (no semantic-search plug-in is
// installed here), so every prewarm with actions ends reporting providerUnavailable.
// Main thread; the provider's blocking embedding runs on the scheduler's worker.
#pragma once

#include "Model/Services/ActionComposer/ActionComposerMatching.hpp"

#include "Search/SemanticReusableEmbeddingProvider.hpp"
#include "Search/SemanticSearchProvider.hpp"
#include "Search/SemanticTextEmbedding.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin::desktop {

class ActionComposerSemanticMatcher final : public ActionComposerMatching, public TaskOwner {
public:
    enum class SemanticFallbackContext { prewarm, semanticMatching, autocompleteRanking };
    // "prewarm", "semanticMatching", "autocompleteRanking"; none for any other text.
    static std::string_view rawValue(SemanticFallbackContext context);
    static std::optional<SemanticFallbackContext> semanticFallbackContext(std::string_view rawValue);

    struct SemanticFallbackEvent {
        struct ProviderUnavailable {
            SemanticFallbackContext context;
            auto operator<=>(const ProviderUnavailable&) const = default;
        };
        struct MissingReusableCapability {
            SemanticFallbackContext context;
            std::string providerType;
            auto operator<=>(const MissingReusableCapability&) const = default;
        };
        struct MalformedReusableScores {
            SemanticFallbackContext context;
            int64_t expectedCount;
            int64_t actualCount;
            auto operator<=>(const MalformedReusableScores&) const = default;
        };
        struct ReusableProviderError {
            SemanticFallbackContext context;
            std::string message;
            auto operator<=>(const ReusableProviderError&) const = default;
        };

        std::variant<ProviderUnavailable, MissingReusableCapability, MalformedReusableScores, ReusableProviderError> value;
        auto operator<=>(const SemanticFallbackEvent&) const = default;
        bool operator==(const SemanticFallbackEvent&) const = default;

        // "Action composer semantic fallback: …".
        std::string debugMessage() const;
    };

    using SearchProviderFactory = std::function<std::shared_ptr<SemanticSearchProvider>()>;
    using SemanticFallbackReporter = std::function<void(const SemanticFallbackEvent&)>;

    // A piece of the analysed text (UTF-16 range) and its folded form.
    struct Token {
        std::string text;
        std::string normalized;
        TextOffsets::Range range;
        bool isMeaningful = false;
        bool operator==(const Token&) const = default;
    };
    struct Descriptor {
        CardAction action;
        std::set<std::string> keywords;
        std::set<std::string> contentKeywords;
    };
    struct AutocompleteCandidate {
        std::string actionKey;
        std::string fullText;
        std::string embeddingText;
        int priorityBucket = 3;
        int templateRank = 0;
        int optionRank = 0;
        int descriptorIndex = 0;
        std::string actionName;
        bool operator==(const AutocompleteCandidate&) const = default;
    };

    static constexpr float semanticThreshold = 0.64F;
    static constexpr float strongMatchThreshold = 0.72F;
    static constexpr float decisiveSingleMatchMargin = 0.12F;
    static constexpr float prefixMatchScore = 0.82F;
    static constexpr float substringMatchScore = 0.70F;
    static constexpr float fuzzyEditDistanceOneScore = 0.78F;
    static constexpr float fuzzyEditDistanceTwoScore = 0.72F;
    static constexpr size_t maxCachedDescriptorSets = 48;
    static constexpr float minAutocompleteSemanticScore = 0.18F;
    static constexpr bool automaticLocalActionDetectionEnabled = false;

    // The registry's factory and a reporter that does nothing, by default.
    explicit ActionComposerSemanticMatcher(SearchProviderFactory searchProviderFactory = defaultSearchProviderFactory(),
        SemanticFallbackReporter semanticFallbackReporter = {});

    static SearchProviderFactory defaultSearchProviderFactory();

    Task<void> prewarm(std::vector<CardAction> actions) override;
    Task<void> unloadModel() override;
    Task<ActionComposerAnalysis> analyze(std::string text, std::vector<CardAction> actions) override;
    // The analysis itself, which waits for nothing.
    static ActionComposerAnalysis analysis(const std::string& text);

    // The provider slot. Nothing in the application fills it; a caller that has a
    // provider may (the slot is then what prewarm and unloadModel work with).
    const std::shared_ptr<SemanticSearchProvider>& searchProvider() const { return m_searchProvider; }
    void fillSearchProviderSlot(std::shared_ptr<SemanticSearchProvider> provider) { m_searchProvider = std::move(provider); }

    // The steps of the work above, each as it is used there.
    static std::vector<Token> tokenize(std::string_view text);
    static bool isPureNumericToken(std::string_view text);
    static std::set<std::string> normalizedKeywords(std::string_view text);
    static std::vector<Descriptor> deduplicatedDescriptors(const std::vector<CardAction>& actions);
    // The one required string argument with value options; none with zero or several.
    static std::optional<CardActionArgumentSpec> autocompleteFiniteOptionSpec(const CardAction& action);
    static std::vector<std::string> autocompleteOptionPhrases(std::string_view basePhrase, std::string_view option);
    static std::string autocompleteEmbeddingDocument(const CardAction& action, std::string_view phrase);
    static std::vector<AutocompleteCandidate> autocompleteCandidates(const std::vector<Descriptor>& descriptors);
    static std::string autocompleteCandidateSignature(const std::vector<AutocompleteCandidate>& candidates);
    // The candidates' embeddings, from the cache or embedded as one batch on the worker
    // (a failure is thrown and caches nothing).
    Task<std::vector<SemanticTextEmbedding>> cachedAutocompleteEmbeddings(std::vector<AutocompleteCandidate> candidates,
        std::shared_ptr<SemanticReusableEmbeddingProvider> provider);

    // The cached signatures, least recently used first.
    const std::vector<std::string>& cachedAutocompleteEmbeddingSignaturesInOrder() const { return m_autocompleteSignaturesInOrder; }
    bool hasCachedAutocompleteEmbeddings(const std::string& signature) const { return m_autocompleteEmbeddings.contains(signature); }
    const std::set<SemanticFallbackEvent>& reportedSemanticFallbackEvents() const { return m_reportedEvents; }
    bool isUnloadRequested() const { return m_unloadRequested; }

private:
    void noteAutocompleteCacheAccess(const std::string& signature);
    void trimAutocompleteEmbeddingCacheIfNeeded();
    void noteSemanticFallback(const SemanticFallbackEvent& event);

    SearchProviderFactory m_searchProviderFactory;
    SemanticFallbackReporter m_semanticFallbackReporter;
    std::shared_ptr<SemanticSearchProvider> m_searchProvider;
    std::map<std::string, std::vector<SemanticTextEmbedding>> m_autocompleteEmbeddings;
    std::vector<std::string> m_autocompleteSignaturesInOrder;
    std::set<SemanticFallbackEvent> m_reportedEvents;
    bool m_unloadRequested = false;
};

} // namespace tolvin::desktop
