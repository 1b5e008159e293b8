/*
 * Decides whether a typed text is worth handing on, and prepares embeddings for the autocomplete
 * phrases that the offered actions give rise to. Analysis works from the text alone: it is cut
 * into tokens, and one meaningful token is enough. Prewarming turns actions into descriptors,
 * descriptors into candidate phrases, and those into embeddings kept in a small cache keyed by a
 * signature of the whole candidate list. Embedding and unloading run on a worker, while the cache
 * and its order list are touched only outside the worker lambdas. Prewarm problems are reported as
 * fallback events.
 */
#include "Model/Services/ActionComposer/ActionComposerSemanticMatcher.hpp"

#include "Model/Kit/Awaiters.hpp"

#include "Platform/Log.hpp"
#include "Platform/TextFolding.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UnicodeProperties.hpp"
#include "Search/SemanticReusableEmbeddingProvider.hpp"
#include "Search/SemanticSearchLifecycleProvider.hpp"
#include "Search/SemanticSearchProviderRegistry.hpp"

#include <glib.h>

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

const Logger& log()
{
    static const Logger logger { "com.tolvin.desktop", "ActionComposer" };
    return logger;
}

// Compared with Token::normalized, so entries have to be lower case and without accents to match
// at all. The views point at string literals, which live as long as the program.
const std::unordered_set<std::string_view>& stopWords()
{
    static const std::unordered_set<std::string_view> words { "a", "an", "and", "can", "could", "for", "from", "i", "in", "into", "it",
        "like", "me", "my", "of", "on", "or", "our", "please", "that", "the", "their", "them", "these", "they", "this", "those", "to",
        "us", "want", "with", "would", "you", "your" };
    return words;
}

// Verbs that say little about what an action concerns. They are taken out of a descriptor's
// contentKeywords but stay in its keywords. Entries must be single folded words, because they are
// looked up against the output of normalizedKeywords().
const std::unordered_set<std::string_view>& helperVerbs()
{
    static const std::unordered_set<std::string_view> words { "add", "copy", "create", "expand", "export", "hide", "make", "open",
        "reveal", "save", "show", "toggle" };
    return words;
}

// Trimmed, case and accents folded, lower-cased.
std::string normalizedPiece(std::string_view text)
{
    return unicode::lowercased(foldingCaseAndDiacritics(unicode::trimmingWhitespace(text)));
}

// [[:alnum:]]: alphabetic, or a decimal digit of any script.
bool isTokenStart(char32_t scalar)
{
    return unicode::isAlphabetic(scalar) || g_unichar_isdigit(static_cast<gunichar>(scalar));
}

// Wider than isTokenStart(): these marks may continue a token but not begin one. So "3.5%",
// "10:30" and "don't" each stay whole, while "-5" yields the token "5".
bool isTokenContinuation(char32_t scalar)
{
    return isTokenStart(scalar) || scalar == U'\'' || scalar == U'_' || scalar == U'.' || scalar == U'%' || scalar == U':' || scalar == U'-';
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const auto& part : parts) {
        // The address check covers an empty first part, after which `text` is still empty although
        // a separator is due: {"", "a"} with "," gives ",a". Testing the text alone would lose
        // that separator.
        if (!text.empty() || &part != &parts.front())
            text += separator;
        text += part;
    }
    return text;
}

// Drops empty parts first, so an action without a description or aliases leaves no doubled spaces.
std::string joinedNonEmpty(const std::vector<std::string>& parts)
{
    std::vector<std::string> kept;
    for (const auto& part : parts)
        if (!part.empty())
            kept.push_back(part);
    return joined(kept, " ");
}

// The bucket follows from the key's prefix, matched with exact case: "field:x" gives 0,
// "external:x" gives 2, and a key with none of the listed prefixes gives 3.
int priorityBucket(std::string_view semanticKey)
{
    if (semanticKey.starts_with("add:") || semanticKey.starts_with("field:"))
        return 0;
    if (semanticKey.starts_with("transform:"))
        return 1;
    if (semanticKey.starts_with("external:"))
        return 2;
    return 3;
}

// The provider's dynamic type as the compiler names it.
std::string typeName(const SemanticSearchProvider& provider)
{
    return typeid(provider).name();
}

} // namespace

std::string_view ActionComposerSemanticMatcher::rawValue(SemanticFallbackContext context)
{
    switch (context) {
    case SemanticFallbackContext::prewarm:
        return "prewarm";
    case SemanticFallbackContext::semanticMatching:
        return "semanticMatching";
    case SemanticFallbackContext::autocompleteRanking:
        return "autocompleteRanking";
    }
    // Reached only when the value matches none of the cases above.
    return "prewarm";
}

// The inverse of rawValue(), found by comparing with its output so that the spellings exist in one
// place. A new context has to be added to this list as well as to the switch. Matching is exact,
// and an unknown string gives nullopt.
std::optional<ActionComposerSemanticMatcher::SemanticFallbackContext> ActionComposerSemanticMatcher::semanticFallbackContext(std::string_view raw)
{
    for (auto context : { SemanticFallbackContext::prewarm, SemanticFallbackContext::semanticMatching, SemanticFallbackContext::autocompleteRanking })
        if (rawValue(context) == raw)
            return context;
    return std::nullopt;
}

std::string ActionComposerSemanticMatcher::SemanticFallbackEvent::debugMessage() const
{
    const std::string prefix = "Action composer semantic fallback: ";
    return std::visit(
        [&](const auto& event) -> std::string {
            using Event = std::decay_t<decltype(event)>;
            // Read before the branches, so each alternative of the variant needs a `context`
            // member.
            const std::string context(rawValue(event.context));
            if constexpr (std::is_same_v<Event, ProviderUnavailable>)
                return prefix + "provider unavailable during " + context;
            else if constexpr (std::is_same_v<Event, MissingReusableCapability>)
                return prefix + "provider " + event.providerType + " lacks reusable embedding capability during " + context;
            else if constexpr (std::is_same_v<Event, MalformedReusableScores>)
                return prefix + "malformed reusable scores during " + context + " (expected " + std::to_string(event.expectedCount) + ", got "
                    + std::to_string(event.actualCount) + ")";
            else
                return prefix + "reusable embedding error during " + context + ": " + event.message;
        },
        value);
}

ActionComposerSemanticMatcher::ActionComposerSemanticMatcher(SearchProviderFactory searchProviderFactory, SemanticFallbackReporter reporter)
    : m_searchProviderFactory(std::move(searchProviderFactory))
    , m_semanticFallbackReporter(std::move(reporter))
{
}

ActionComposerSemanticMatcher::SearchProviderFactory ActionComposerSemanticMatcher::defaultSearchProviderFactory()
{
    // The registry is asked when the returned function is called, not when it is made.
    return [] { return SemanticSearchProviderRegistry::makeProvider(); };
}

// MARK: Tokens and keywords

std::vector<ActionComposerSemanticMatcher::Token> ActionComposerSemanticMatcher::tokenize(std::string_view text)
{
    // Two positions advance together: `offset` in UTF-8 bytes for slicing the text, `utf16` in
    // UTF-16 units for the reported range. A scalar above 0xFFFF takes two units, so in "😀 add"
    // the token "add" starts at byte 5 but has the range {3, 3}. Both must move in the skipping
    // branch and in the inner loop, or later ranges drift.
    std::vector<Token> tokens;
    size_t offset = 0;
    size_t utf16 = 0;
    while (offset < text.size()) {
        const auto first = unicode::codePointAt(text, offset);
        if (!isTokenStart(first.value)) {
            offset += first.bytes.size();
            utf16 += first.value > 0xFFFF ? 2 : 1;
            continue;
        }
        const size_t start = offset;
        const size_t utf16Start = utf16;
        while (offset < text.size()) {
            const auto next = unicode::codePointAt(text, offset);
            // The first scalar has already passed isTokenStart(), so it is taken unchecked. Each
            // token thus holds at least one scalar and the outer loop always moves on.
            if (offset != start && !isTokenContinuation(next.value))
                break;
            offset += next.bytes.size();
            utf16 += next.value > 0xFFFF ? 2 : 1;
        }
        Token token;
        token.text = std::string(text.substr(start, offset - start));
        token.normalized = normalizedPiece(token.text);
        token.range = { utf16Start, utf16 - utf16Start };
        // Counts graphemes rather than bytes, so a single accented or non-Latin letter is one
        // character. Longer tokens are meaningful unless they are stop words; a lone character
        // only when it is a digit. "add 5 to a" therefore has "add" and "5" as meaningful tokens,
        // but not "to" or "a".
        const size_t characters = unicode::graphemeCount(token.normalized);
        const bool isStopWord = stopWords().contains(token.normalized);
        if (characters > 1)
            token.isMeaningful = !isStopWord;
        else if (characters == 1)
            token.isMeaningful = isPureNumericToken(token.normalized) && !isStopWord;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

bool ActionComposerSemanticMatcher::isPureNumericToken(std::string_view text)
{
    // all_of is true for an empty range, so without this check an empty string would pass as a
    // number.
    if (text.empty())
        return false;
    return std::ranges::all_of(unicode::scalars(text), [](char32_t scalar) { return g_unichar_isdigit(static_cast<gunichar>(scalar)) != 0; });
}

// Splits more strictly than tokenize(): anything but a letter, mark or number ends a piece, so
// "to-do" gives "to" and "do". Pieces are folded, and single characters are dropped unless they
// are digits: "Plan B 2" gives {"2", "plan"}. Stop words are kept.
std::set<std::string> ActionComposerSemanticMatcher::normalizedKeywords(std::string_view text)
{
    std::set<std::string> keywords;
    std::string piece;
    // Clears `piece` even when the word is rejected, so that its letters do not run into the next
    // word.
    const auto finish = [&] {
        const std::string normalized = normalizedPiece(piece);
        piece.clear();
        if (!normalized.empty() && (unicode::graphemeCount(normalized) > 1 || isPureNumericToken(normalized)))
            keywords.insert(normalized);
    };
    for (const auto& codePoint : unicode::CodePoints(text)) {
        if (unicode::isLetterMarkOrNumber(codePoint.value))
            piece += codePoint.bytes;
        else if (!piece.empty())
            finish();
    }
    // The last word has no separator after it to trigger finish(), so it is closed here.
    if (!piece.empty())
        finish();
    return keywords;
}

std::vector<ActionComposerSemanticMatcher::Descriptor> ActionComposerSemanticMatcher::deduplicatedDescriptors(const std::vector<CardAction>& actions)
{
    std::vector<Descriptor> descriptors;
    std::set<std::string> seen;
    for (const auto& action : actions) {
        // The first action with a given semanticKey wins. Later ones are skipped whole, including
        // any aliases or arguments that differ.
        if (!seen.insert(action.semanticKey).second)
            continue;
        std::vector<std::string> argumentTerms;
        for (const auto& spec : action.argumentSpecs) {
            argumentTerms.push_back(spec.name);
            argumentTerms.insert(argumentTerms.end(), spec.aliases.begin(), spec.aliases.end());
        }
        const std::string aliases = joined(action.aliases, " ");
        // `keywords` draws on the name, aliases, description and argument names, `contentKeywords`
        // on the name and aliases only. For the name "Create slide" with the alias "Make deck",
        // contentKeywords ends up as {"deck", "slide"} once the helper verbs are gone.
        Descriptor descriptor { .action = action,
            .keywords = normalizedKeywords(joinedNonEmpty({ action.name, aliases, action.description, joined(argumentTerms, " ") })),
            .contentKeywords = normalizedKeywords(action.name + " " + aliases) };
        std::erase_if(descriptor.contentKeywords, [](const std::string& word) { return helperVerbs().contains(word); });
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}

// MARK: Autocomplete candidates

std::optional<CardActionArgumentSpec> ActionComposerSemanticMatcher::autocompleteFiniteOptionSpec(const CardAction& action)
{
    // Looks for exactly one required string argument with a fixed list of values. A second one
    // gives nullopt, since a phrase has room for one option. Other arguments are passed over and
    // do not rule the action out.
    std::optional<CardActionArgumentSpec> found;
    for (const auto& spec : action.argumentSpecs) {
        if (!spec.required || spec.type != HTMLCardPublicFunctionParameterType::string || spec.valueOptions.empty())
            continue;
        if (found)
            return std::nullopt;
        found = spec;
    }
    return found;
}

// Builds the spellings that put an option into a phrase. "Change theme" with "dark" gives "Change
// dark theme", "Change theme to dark" and "Change theme dark". A one-word base such as "Export"
// has no place inside it, so it gives just "Export to pdf" and "Export pdf". The position in the
// result becomes templateRank, so reordering these lines changes the ranks.
std::vector<std::string> ActionComposerSemanticMatcher::autocompleteOptionPhrases(std::string_view basePhrase, std::string_view option)
{
    const std::string base = unicode::trimmingWhitespace(basePhrase);
    const std::string value = unicode::trimmingWhitespace(option);
    if (base.empty() || value.empty())
        return {};
    std::vector<std::string> words;
    size_t start = 0;
    // `start` ends at base.size() + 1 after the last word, which stops the loop. Runs of spaces
    // give empty stretches, and those are skipped.
    while (start <= base.size()) {
        const size_t space = base.find(' ', start);
        const size_t end = space == std::string::npos ? base.size() : space;
        if (end > start)
            words.push_back(base.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> phrases;
    if (words.size() > 1) {
        const std::vector<std::string> leading(words.begin(), words.end() - 1);
        phrases.push_back(joined(leading, " ") + " " + value + " " + words.back());
    }
    phrases.push_back(base + " to " + value);
    phrases.push_back(base + " " + value);
    return phrases;
}

std::string ActionComposerSemanticMatcher::autocompleteEmbeddingDocument(const CardAction& action, std::string_view phrase)
{
    std::vector<std::string> lines;
    // The first two lines carry a label and so are never blank; the filter matters for the
    // semantic document. `line` is a copy, which is what lets it be moved into the list.
    for (std::string line : { "Autocomplete phrase: " + std::string(phrase), "Action name: " + action.name, action.semanticDocument() })
        if (!unicode::trimmingWhitespace(line).empty())
            lines.push_back(std::move(line));
    return joined(lines, "\n");
}

// Spells out the phrases for each descriptor. An action with a finite option gets option × base ×
// template phrases: 3 options and 2 two-word bases make up to 18. Other actions get one phrase for
// each distinct name or alias. descriptorIndex is a position in the vector passed in and means
// nothing against another one.
std::vector<ActionComposerSemanticMatcher::AutocompleteCandidate> ActionComposerSemanticMatcher::autocompleteCandidates(
    const std::vector<Descriptor>& descriptors)
{
    std::vector<AutocompleteCandidate> candidates;
    std::set<std::string> keys;
    for (size_t index = 0; index < descriptors.size(); ++index) {
        const CardAction& action = descriptors[index].action;
        std::vector<std::string> bases;
        std::set<std::string> foldedBases;
        std::vector<std::string> spellings { action.name };
        spellings.insert(spellings.end(), action.aliases.begin(), action.aliases.end());
        for (const auto& spelling : spellings) {
            std::string phrase = unicode::trimmingWhitespace(spelling);
            // Compares folded spellings but keeps the first one as written, so "Résumé" followed
            // by "resume" leaves only "Résumé".
            if (!phrase.empty() && foldedBases.insert(normalizedPiece(phrase)).second)
                bases.push_back(std::move(phrase));
        }
        const auto make = [&](const std::string& phrase, int templateRank, int optionRank) {
            // Different routes can reach the same phrase, so repeats within one action are dropped
            // here and the first keeps its ranks. The semantic key is part of the entry, which
            // lets two actions share a phrase.
            if (!keys.insert(action.semanticKey + "|" + normalizedPiece(phrase)).second)
                return;
            candidates.push_back({ .actionKey = action.semanticKey,
                .fullText = phrase,
                .embeddingText = autocompleteEmbeddingDocument(action, phrase),
                .priorityBucket = priorityBucket(action.semanticKey),
                .templateRank = templateRank,
                .optionRank = optionRank,
                .descriptorIndex = static_cast<int>(index),
                .actionName = action.name });
        };
        // With an option argument the bare name is not offered as a candidate. If all its options
        // are blank after trimming, the action yields none.
        if (const auto spec = autocompleteFiniteOptionSpec(action)) {
            std::vector<std::string> options;
            std::set<std::string> foldedOptions;
            for (const auto& option : spec->valueOptions) {
                std::string value = unicode::trimmingWhitespace(option);
                if (!value.empty() && foldedOptions.insert(normalizedPiece(value)).second)
                    options.push_back(std::move(value));
            }
            for (size_t optionRank = 0; optionRank < options.size(); ++optionRank)
                for (const auto& base : bases) {
                    const auto phrases = autocompleteOptionPhrases(base, options[optionRank]);
                    for (size_t templateRank = 0; templateRank < phrases.size(); ++templateRank)
                        make(phrases[templateRank], static_cast<int>(templateRank), static_cast<int>(optionRank));
                }
        } else {
            for (const auto& base : bases)
                make(base, 0, 0);
        }
    }
    return candidates;
}

// The cache key for a candidate list. It covers the embedded text and the order, so a changed
// description or reordered actions lead to a new entry, and cached embeddings line up with the
// candidates by index.
std::string ActionComposerSemanticMatcher::autocompleteCandidateSignature(const std::vector<AutocompleteCandidate>& candidates)
{
    std::vector<std::string> parts;
    for (const auto& candidate : candidates)
        parts.push_back(candidate.actionKey + "|" + candidate.fullText + "|" + candidate.embeddingText);
    return parts.empty() ? std::string() : joined(parts, "\x1E");
}

// MARK: The embedding cache

Task<std::vector<SemanticTextEmbedding>> ActionComposerSemanticMatcher::cachedAutocompleteEmbeddings(std::vector<AutocompleteCandidate> candidates,
    std::shared_ptr<SemanticReusableEmbeddingProvider> provider)
{
    // Parameters are taken by value because the coroutine suspends: the frame then owns them,
    // whatever the caller does meanwhile.
    const std::string signature = autocompleteCandidateSignature(candidates);
    if (const auto found = m_autocompleteEmbeddings.find(signature); found != m_autocompleteEmbeddings.end()) {
        noteAutocompleteCacheAccess(signature);
        co_return found->second;
    }
    std::vector<std::string> texts;
    for (const auto& candidate : candidates)
        texts.push_back(candidate.embeddingText);
    // The lambda holds its own share of the provider, so the object survives until the work is
    // done even if unloadModel() lets go of the member in the meantime.
    auto embedding = onWorker([provider, texts = std::move(texts)] { return provider->embedTexts(texts); });
    std::vector<SemanticTextEmbedding> embeddings = co_await std::move(embedding);
    // Stored only after the await has returned, so a failed embedding leaves no entry behind and
    // the next call tries again.
    m_autocompleteEmbeddings[signature] = embeddings;
    noteAutocompleteCacheAccess(signature);
    trimAutocompleteEmbeddingCacheIfNeeded();
    co_return embeddings;
}

// Keeps the signatures in order of use, latest at the back: after A, B, A the list is B, A.
// `signature` must not refer to an element of that list, because std::erase moves elements while
// it still compares with it.
void ActionComposerSemanticMatcher::noteAutocompleteCacheAccess(const std::string& signature)
{
    std::erase(m_autocompleteSignaturesInOrder, signature);
    m_autocompleteSignaturesInOrder.push_back(signature);
}

void ActionComposerSemanticMatcher::trimAutocompleteEmbeddingCacheIfNeeded()
{
    while (m_autocompleteSignaturesInOrder.size() > maxCachedDescriptorSets) {
        // The map entry goes first, since the front of the list is the key needed to find it. The
        // front is the signature unused for longest, and both containers must lose it together.
        m_autocompleteEmbeddings.erase(m_autocompleteSignaturesInOrder.front());
        m_autocompleteSignaturesInOrder.erase(m_autocompleteSignaturesInOrder.begin());
    }
}

void ActionComposerSemanticMatcher::noteSemanticFallback(const SemanticFallbackEvent& event)
{
    // The set remembers events already seen, so a problem that repeats on each prewarm is logged
    // and passed on once.
    if (!m_reportedEvents.insert(event).second)
        return;
    log().debug("action_composer_semantic_fallback", { { "message", event.debugMessage() } });
    if (m_semanticFallbackReporter)
        m_semanticFallbackReporter(event);
}

// MARK: The operations

ActionComposerAnalysis ActionComposerSemanticMatcher::analysis(const std::string& text)
{
    // Starts from the empty result for the untrimmed text; only delegatedText is trimmed. For
    // "please" it stays as empty() left it, as the sole token is a stop word, while " add 5 " sets
    // it to "add 5".
    ActionComposerAnalysis result = ActionComposerAnalysis::empty(text);
    const auto tokens = tokenize(text);
    if (std::ranges::any_of(tokens, &Token::isMeaningful))
        result.delegatedText = unicode::trimmingWhitespace(text);
    return result;
}

// The answer depends on the text alone; the offered actions are not consulted.
Task<ActionComposerAnalysis> ActionComposerSemanticMatcher::analyze(std::string text, std::vector<CardAction>)
{
    co_return analysis(text);
}

Task<void> ActionComposerSemanticMatcher::prewarm(std::vector<CardAction> actions)
{
    m_unloadRequested = false;
    const auto descriptors = deduplicatedDescriptors(actions);
    // Having nothing to prepare is not a fallback, so this returns before any event can be
    // reported.
    if (descriptors.empty())
        co_return;
    if (!m_searchProvider) {
        noteSemanticFallback({ SemanticFallbackEvent::ProviderUnavailable { SemanticFallbackContext::prewarm } });
        co_return;
    }
    auto reusable = std::dynamic_pointer_cast<SemanticReusableEmbeddingProvider>(m_searchProvider);
    if (!reusable) {
        noteSemanticFallback({ SemanticFallbackEvent::MissingReusableCapability { SemanticFallbackContext::prewarm, typeName(*m_searchProvider) } });
        co_return;
    }
    std::optional<std::string> failure;
    try {
        // The embeddings themselves are not used here; the call is made to fill the cache.
        auto embedding = cachedAutocompleteEmbeddings(autocompleteCandidates(descriptors), std::move(reusable));
        co_await std::move(embedding);
    } catch (const std::exception& error) {
        // Keeps the message and ends the exception here, so that a std::exception from embedding
        // becomes a report and does not reach the caller.
        failure = error.what();
    }
    if (failure) {
        noteSemanticFallback({ SemanticFallbackEvent::ReusableProviderError { SemanticFallbackContext::prewarm, *failure } });
        log().debug("action_composer_autocomplete_prewarm_skipped", { { "message", "Action composer autocomplete prewarm skipped: " + *failure } });
    }
}

Task<void> ActionComposerSemanticMatcher::unloadModel()
{
    // The request would wait for a provider load in flight, and stand down if a prewarm ran
    // meanwhile; no load is ever started here, so it is carried out at once.
    m_unloadRequested = true;
    m_unloadRequested = false;
    // Takes the provider out of the member before suspending, so code that runs during the await
    // already finds it null and cannot use one that is being unloaded.
    auto provider = std::exchange(m_searchProvider, nullptr);
    // The cast gives null for a missing provider and for one without the lifecycle interface. In
    // both cases there is nothing to await, and the local share is simply released. Cached
    // embeddings are left in place.
    if (auto lifecycle = std::dynamic_pointer_cast<SemanticSearchLifecycleProvider>(provider)) {
        auto unloading = onWorker([lifecycle] {
            lifecycle->unload();
            return true;
        });
        co_await std::move(unloading);
    }
}

} // namespace tolvin::desktop
