/*
 * Decides which HTML card runtimes stay alive and drives the port to match. resolveSeeds yields
 * the ids a pass wants; reconcile takes such a set, tops it up to the floor with recently shown
 * cards, removes what dropped out and preloads what is new or changed. The ranking rests on the
 * stamps from noteAccess, so a card that was never noted cannot be kept by the floor.
 */
#include "Render/Live/HTMLRuntimeRetention.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Hasher.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

bool isLiveKind(CardKind kind) { return kind == CardKind::html || kind == CardKind::browser || kind == CardKind::video; }

const CanvasCard* shownHTMLCard(const CardIdMap<const CanvasCard*>& shown, const Uuid& id)
{
    const auto found = shown.find(id);
    return found != shown.end() && found->second->card.kind == CardKind::html ? found->second : nullptr;
}

} // namespace

Size HTMLRuntimeRetention::runtimeSize(const CanvasCard& card)
{
    // Each side is raised on its own: a card measuring 30 × 200 gets a runtime of 40 × 200.
    return { std::max(card.actualWidth, CanvasViewModel::minWidth(CardKind::html)),
        std::max(card.actualHeight, CanvasViewModel::minHeight(CardKind::html)) };
}

int64_t HTMLRuntimeRetention::preloadSignature(const CanvasCard& card, const std::filesystem::path& projectURL)
{
    Hasher hasher;
    hasher.combine(card.card.contentSignature());
    // Sizes are hashed in whole points, so going from 300.2 to 300.4 causes no new preload, while
    // 300.6 hashes as 301 and does.
    hasher.combine(static_cast<int64_t>(std::llround(card.actualWidth)));
    hasher.combine(static_cast<int64_t>(std::llround(card.actualHeight)));
    hasher.combine(projectURL.string());
    return static_cast<int64_t>(hasher.finalize());
}

std::set<Uuid> HTMLRuntimeRetention::resolveSeeds(const HTMLRuntimeSeedInputs& inputs, const CanvasViewModel* model)
{
    if (!model || !inputs.shownCards)
        return {};
    const auto& shown = *inputs.shownCards;
    std::set<Uuid> seeds;
    for (const auto& id : inputs.candidateIds) {
        const auto found = shown.find(id);
        if (found == shown.end())
            continue;
        const CanvasCard& card = *found->second;
        // Browser cards, video cards and slider groups pass as seeds though they have no HTML
        // runtime: the model may expand a seed to its slider neighbours, and reconcile later drops
        // ids that are not HTML cards.
        if (!(isLiveKind(card.card.kind) || card.card.isSliderGroupNode()))
            continue;
        if (inputs.frameForCard && inputs.frameForCard(card).intersects(inputs.directLiveSurfaceRect))
            seeds.insert(id);
    }
    // Cards with a live surface, and the edited and resized ones below, count wherever they lie;
    // they need only be shown and be HTML.
    for (const auto& id : inputs.liveSurfaceIds)
        if (shownHTMLCard(shown, id))
            seeds.insert(id);
    for (const auto& id : { inputs.editorCardId, inputs.resizeLiveCardId })
        if (id && shownHTMLCard(shown, *id))
            seeds.insert(*id);
    return model->retainedHTMLRuntimeCardIds(seeds, neighborDistance);
}

void HTMLRuntimeRetention::reconcile(const std::set<Uuid>& requiredIds, const CanvasViewModel& model)
{
    // Every visible-set pass comes here: with nothing asked for and nothing retained there
    // is nothing to do, and no look at every card of the board.
    if (requiredIds.empty() && m_retained.empty())
        return;
    const auto htmlCard = [&](const Uuid& id) -> const CanvasCard* {
        const CanvasCard* card = model.card(id);
        return card && card->card.kind == CardKind::html ? card : nullptr;
    };

    // Built beside m_retained, which the steps below still need as the previous set.
    std::set<Uuid> retained;
    for (const auto& id : requiredIds)
        if (htmlCard(id))
            retained.insert(id);
    // Below the floor, the most recently shown of the previously retained cards that are
    // still HTML cards at this folder level; required cards are never capped.
    if (retained.size() < retentionFloor && !m_retained.empty()) {
        // Collected only when there is room under the floor, which spares larger sets the walk
        // over the visible cards.
        CardIdSet shown;
        for (const auto& card : model.visibleCards())
            shown.insert(card->id);
        std::vector<std::pair<uint64_t, Uuid>> recent;
        for (const auto& id : m_retained) {
            const auto stamp = m_accessOrder.find(id);
            if (!retained.contains(id) && shown.contains(id) && htmlCard(id) && stamp != m_accessOrder.end())
                recent.emplace_back(stamp->second, id);
        }
        // Newest first. Stamps come from a rising counter, so two cards do not tie.
        std::stable_sort(recent.begin(), recent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // With one required card and five recent ones the room is 3: the three with the highest
        // stamps stay and two are released. With four or more required this block is skipped.
        const size_t room = retentionFloor - retained.size();
        for (size_t i = 0; i < recent.size() && i < room; ++i)
            retained.insert(recent[i].second);
    }

    // Removals are requested before preloads, so the old runtimes are told to go before new ones
    // are asked for.
    for (const auto& id : m_retained) {
        if (retained.contains(id))
            continue;
        if (m_port.remove)
            m_port.remove(id);
        // A released card must be shown again to earn a stamp. Its signature needs no erasing, as
        // the whole map is replaced below.
        m_accessOrder.erase(id);
    }
    CardIdMap<int64_t> signatures;
    signatures.reserve(retained.size());
    const std::filesystem::path& projectURL = model.projectURL();
    for (const auto& id : retained) {
        // Not null: both ways into the retained set went through htmlCard with the same model.
        const CanvasCard* card = htmlCard(id);
        const int64_t signature = preloadSignature(*card, projectURL);
        signatures.emplace(id, signature);
        const auto previous = m_preloadSignatures.find(id);
        // Skipped only when the card was already retained with this very signature; a newly
        // retained card is always preloaded.
        if (m_retained.contains(id) && previous != m_preloadSignatures.end() && previous->second == signature)
            continue;
        if (m_port.preload)
            m_port.preload(*card, projectURL, runtimeSize(*card));
    }
    // Set and signatures are replaced together, after the loops that compare against the old ones,
    // so both cover the same ids.
    m_retained = std::move(retained);
    m_preloadSignatures = std::move(signatures);
}

void HTMLRuntimeRetention::releaseIfUnretained(const Uuid& id, const CanvasCard* card)
{
    // Retained runtimes are left to reconcile, which keeps its records in step with the port.
    if (m_retained.contains(id) || !card || card->card.kind != CardKind::html)
        return;
    if (m_port.remove)
        m_port.remove(id);
    forget(id);
}

// The first stamp is 1, and showing a card again moves it to the front of the ranking.
void HTMLRuntimeRetention::noteAccess(const Uuid& id) { m_accessOrder[id] = ++m_accessCounter; }

std::optional<uint64_t> HTMLRuntimeRetention::accessStamp(const Uuid& id) const
{
    const auto found = m_accessOrder.find(id);
    return found == m_accessOrder.end() ? std::nullopt : std::optional(found->second);
}

void HTMLRuntimeRetention::forget(const Uuid& id)
{
    m_preloadSignatures.erase(id);
    m_accessOrder.erase(id);
}

} // namespace tolvin::desktop
