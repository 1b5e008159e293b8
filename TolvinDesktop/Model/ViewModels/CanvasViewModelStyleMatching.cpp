// Style matching: a new link card finds a card of the board that is like it (by meaning,
// else by web domain) and takes over its presentation.
#include "Data/Capture/BrowserPayloadNormalizer.hpp"
#include "Data/Capture/HTMLSanitizer.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

#include <unordered_map>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

const Logger& log()
{
    static const Logger logger { "com.tolvin.desktop", "CanvasViewModel" };
    return logger;
}

// The limit applies to the search itself, before the excluded card is filtered out. If the new
// card is among the five hits, four candidates remain.
constexpr int semanticSearchLimit = 5;
constexpr float semanticMinimumScore = 0.1F;
// Fixed score given to each card found by domain. It is not weighed against semantic scores,
// because the domain pass runs only after the semantic one has yielded nothing.
constexpr float sameDomainScore = 0.5F;

// The gathered text cut to the limit; the host (else the address) when nothing was gathered.
std::string finishedSearchText(const std::string& text, const Url& url)
{
    if (text.empty())
        return url.host() && !url.host()->empty() ? *url.host() : url.string();
    return unicode::prefixGraphemes(text, CanvasViewModel::styleSearchTextLimit);
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (size_t index = 0; index < lines.size(); ++index)
        joined += (index ? "\n" : "") + lines[index];
    return joined;
}

// Drops missing texts and those that are blank after trimming, so joinedLines puts no empty line
// between the parts it joins.
std::vector<std::string> trimmedNonEmpty(std::initializer_list<std::optional<std::string>> texts)
{
    std::vector<std::string> kept;
    for (const auto& text : texts) {
        if (!text)
            continue;
        std::string trimmed = unicode::trimmingWhitespace(*text);
        if (!trimmed.empty())
            kept.push_back(std::move(trimmed));
    }
    return kept;
}

std::vector<std::string> labels(const std::vector<CardRowItem>& rows)
{
    std::vector<std::string> result;
    result.reserve(rows.size());
    for (const auto& row : rows)
        result.push_back(row.label);
    return result;
}

std::string printedList(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (size_t index = 0; index < items.size(); ++index)
        text += (index ? ", \"" : "\"") + items[index] + "\"";
    return text + "]";
}

std::string lowercasedLabel(const CardRowItem& row)
{
    return unicode::lowercased(row.label);
}

} // namespace

// Without a payload the search text is just the host or address. With one, normalized HTML takes
// precedence and its sanitized text is used alone; title, selection, task prompt and address are
// gathered only when there is no such HTML.
std::string CanvasViewModel::buildSearchContentFromPayload(const std::optional<BrowserIngestionPayload>& from, const Url& url)
{
    if (!from)
        return finishedSearchText({}, url);
    const auto normalized = BrowserPayloadNormalizer::normalizedPayload(*from);
    if (normalized && normalized->html)
        return unicode::prefixGraphemes(HTMLSanitizer::sanitize(*normalized->html).text, styleSearchTextLimit);
    // These fields come from the payload as received, not from the normalized one, which may be
    // absent at this point.
    const std::optional<std::string> selection = from->selection ? from->selection->text : std::nullopt;
    return finishedSearchText(joinedLines(trimmedNonEmpty({ from->title, selection, from->taskPrompt, from->url })), url);
}

std::string CanvasViewModel::buildSearchContentFromSanitizedHTML(const std::optional<std::string>& html, const Url& url)
{
    if (!html || html->empty())
        return finishedSearchText({}, url);
    return finishedSearchText(unicode::trimmingWhitespace(HTMLSanitizer::sanitize(*html).text), url);
}

// Describes an existing card in the order title, summary, note, link, then its rows as "label:
// value" lines. Since the finished text is cut from the end, the title survives longest and hidden
// rows are the first to go.
std::string CanvasViewModel::buildSearchContentFromCard(const CardData& from, const Url& url)
{
    std::vector<std::string> lines = trimmedNonEmpty({ from.title, from.summary(), from.note(), from.link() });
    for (const auto& list : { from.rowItems(), from.availableFields(), from.hiddenRowItems() }) {
        for (const auto& row : list)
            lines.push_back(row.label + ": " + row.displayValueSummary());
    }
    return finishedSearchText(joinedLines(lines), url);
}

// Removes the card being styled, so that it can't be matched with itself. The order of the rest is
// kept, which styleMatchResult relies on; without an id the list passes through unchanged.
std::vector<StyleMatchCandidate> CanvasViewModel::filteredStyleMatchCandidates(std::vector<StyleMatchCandidate> candidates,
    const std::optional<Uuid>& excludingCardId)
{
    if (excludingCardId)
        std::erase_if(candidates, [&](const StyleMatchCandidate& candidate) { return candidate.first == *excludingCardId; });
    return candidates;
}

// Takes the first usable candidate in the given order. Scores are not compared here, only logged
// and passed on, so callers must supply the list with the preferred card first.
std::optional<StyleMatchResult> CanvasViewModel::styleMatchResult(const std::vector<StyleMatchCandidate>& from, std::string_view mode) const
{
    for (const auto& [id, score] : from) {
        // A candidate id may have no card on the board any more; it is skipped and the next one is
        // tried.
        const CanvasCard* placed = card(id);
        if (!placed)
            continue;
        const CardData& data = placed->card;
        // Cards without a settled title, and link cards still loading, have no presentation worth
        // copying yet. A link card just inserted by insertLinkCardPlaceholder is passed over here
        // because its loading flag is set.
        if (isBrowserPlaceholderTitle(data.title) || data.title.empty() || (data.kind == CardKind::link && data.isLoading()))
            continue;
        std::vector<std::string> visible = labels(data.rowItems());
        // The full list starts as a copy of the visible labels and then gains the available
        // fields. Labels of hidden rows appear in neither list.
        std::vector<std::string> all = visible;
        for (auto& label : labels(data.availableFields()))
            all.push_back(std::move(label));
        log().info("style_match_using", { { "title", data.title }, { "mode", std::string(mode) }, { "visible", printedList(visible) },
                                            { "all", printedList(all) }, { "score", std::to_string(score) } });
        // Both label lists are moved from here, so the log call above has to come first.
        StyleExample example { data.title, std::nullopt, std::move(visible), std::move(all), score };
        return StyleMatchResult { std::move(example), data, placed->id };
    }
    return std::nullopt;
}

// Tries meaning first and the web domain second, and returns an empty result when neither finds a
// usable card. The domain pass also runs when semantic hits exist but each of them was excluded or
// unusable.
StyleMatchResult CanvasViewModel::matchStyleExample(const std::string& forContent, const std::optional<Url>& url,
    const std::optional<Uuid>& excludingCardId)
{
    // The search model is held weakly; locking it keeps it alive for this call. Once it is gone,
    // no match is tried at all, not even by domain.
    const auto search = openQuicklyViewModel.lock();
    if (!search)
        return {};
    // The board's present cards are handed to the index before the query, so the search doesn't
    // depend on an earlier indexing run.
    search->indexCards(cards(), "style_match_prewarm", false);
    auto candidates = filteredStyleMatchCandidates(search->findSimilarCardIds(forContent, semanticSearchLimit, semanticMinimumScore), excludingCardId);
    if (auto result = styleMatchResult(candidates, "semantic"))
        return std::move(*result);
    if (!url || !url->host() || url->host()->empty())
        return {};
    std::string host = *url->host();
    for (size_t at = host.find("www."); at != std::string::npos; at = host.find("www."))
        host.erase(at, 4);
    std::vector<StyleMatchCandidate> sameDomain;
    for (const auto& placed : cards()) {
        // An id equals the optional only if the optional holds that same id, so without an
        // exclusion no card is skipped.
        if (placed->id == excludingCardId)
            continue;
        const std::string domain = placed->card.displayDomain();
        if (!domain.empty() && domain == host)
            sameDomain.emplace_back(placed->id, sameDomainScore);
    }
    if (auto result = styleMatchResult(sameDomain, "url"))
        return std::move(*result);
    return {};
}

// Changes only which fields show and where, never their values. For example, if the similar card
// shows "Price" and "Author" and this card has "price" and "Rating" available, "price" becomes
// visible, "Rating" stays available and "Author" is ignored. Cards other than link cards are left
// untouched.
void CanvasViewModel::applyStyleMatch(CardData& card, const std::optional<CardData>& similar, bool browserPayloadPresent)
{
    if (!similar || card.kind != CardKind::link)
        return;
    std::vector<CardRowItem> available = card.availableFields();
    std::unordered_map<std::string, size_t> availableByLabel;
    // When a label occurs twice, try_emplace keeps the first index. The indices stay valid because
    // the available list isn't altered until the promotion loop has ended.
    for (size_t index = 0; index < available.size(); ++index)
        availableByLabel.try_emplace(lowercasedLabel(available[index]), index);

    // A label repeated among the similar card's rows promotes its field once.
    std::vector<CardRowItem> visible = card.rowItems();
    std::unordered_set<std::string> promoted;
    std::vector<std::string> promotedLabels;
    for (const auto& row : similar->rowItems()) {
        const std::string key = lowercasedLabel(row);
        const auto found = availableByLabel.find(key);
        // The insert runs only for a label this card really has, so the promoted set never holds
        // labels known to the similar card alone.
        if (found == availableByLabel.end() || !promoted.insert(key).second)
            continue;
        // The row added is this card's own field with its own value. Promoted rows follow those
        // already visible, in the similar card's order.
        visible.push_back(available[found->second]);
        promotedLabels.push_back(available[found->second].label);
    }
    if (!promoted.empty()) {
        log().info("style_match_promoted_fields", { { "fields", printedList(promotedLabels) } });
        // Promoted fields must leave the available list, or the same field would stand in two
        // lists.
        std::erase_if(available, [&](const CardRowItem& row) { return promoted.contains(lowercasedLabel(row)); });
    }

    // With a browser payload, the image area depends on whether this card has images of its own;
    // otherwise the similar card's choice is copied.
    card.setIsImageHidden(browserPayloadPresent ? card.images().empty() : similar->isImageHidden());
    card.setIsTitleHidden(similar->isTitleHidden());
    card.setIsNoteHidden(similar->isNoteHidden());
    card.setIsLinkHidden(similar->isLinkHidden());

    // Hiding runs after promotion, so a label that the similar card has both among its visible and
    // its hidden rows ends up hidden here.
    std::unordered_set<std::string> hiddenLabels;
    for (const auto& row : similar->hiddenRowItems())
        hiddenLabels.insert(lowercasedLabel(row));
    std::vector<CardRowItem> hidden = card.hiddenRowItems();
    if (!hiddenLabels.empty()) {
        // Splits one list in place: matching rows go to the end of the hidden list, the rest keep
        // their order. Rows hidden before stay in front.
        const auto moveHidden = [&](std::vector<CardRowItem>& rows) {
            std::vector<CardRowItem> kept;
            for (auto& row : rows) {
                if (hiddenLabels.contains(lowercasedLabel(row)))
                    hidden.push_back(std::move(row));
                else
                    kept.push_back(std::move(row));
            }
            rows = std::move(kept);
        };
        moveHidden(visible);
        moveHidden(available);
    }
    // The lists were edited as copies, so nothing of the row changes reaches the card before these
    // three calls.
    card.setRowItems(std::move(visible));
    card.setAvailableFields(std::move(available));
    card.setHiddenRowItems(std::move(hidden));
}

} // namespace tolvin::desktop
