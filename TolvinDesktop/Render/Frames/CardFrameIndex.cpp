/*
 * Files each card in a spatial index under the frame it is drawn at and remembers that frame
 * beside it. The remembered copy tells later which cells a card was filed in, even when its size,
 * position or override has changed since. Rebuilding, updating and removing keep index and copy in
 * step and raise the revision. Setting overrides does not re-file the cards, so the index follows
 * a live frame only after a rebuild or an update.
 */
#include "Render/Frames/CardFrameIndex.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

Rect CardFrameIndex::modelFrame(const CanvasCard& card)
{
    return Rect(card.position,
        Size { std::max(CanvasViewModel::minWidth(card.card), card.actualWidth), std::max(CanvasViewModel::minHeight(card.card), card.actualHeight) });
}

Rect CardFrameIndex::frameForCard(const CanvasCard& card) const
{
    if (const auto found = m_overrides.find(card.id); found != m_overrides.end())
        return found->second;
    return modelFrame(card);
}

void CardFrameIndex::rebuild(const CanvasCardList& cards)
{
    ++m_revision;
    m_index.removeAll();
    m_frames.clear();
    m_frames.reserve(cards.size());
    m_index.reserve(cards.size());
    for (const auto& card : cards) {
        const Rect frame = frameForCard(*card);
        m_index.insert(card->id, frame);
        m_frames[card->id] = frame;
    }
}

void CardFrameIndex::update(const CanvasCard& card)
{
    ++m_revision;
    const Rect frame = frameForCard(card);
    // The card must leave by the frame it was filed under, before the new one replaces it.
    if (const auto old = m_frames.find(card.id); old != m_frames.end() && old->second != frame)
        m_index.remove(card.id, old->second);
    m_index.insert(card.id, frame);
    m_frames[card.id] = frame;
}

void CardFrameIndex::remove(const Uuid& id)
{
    ++m_revision;
    if (const auto old = m_frames.find(id); old != m_frames.end()) {
        m_index.remove(id, old->second);
        m_frames.erase(old);
    }
}

std::optional<Rect> CardFrameIndex::cachedFrame(const Uuid& id) const
{
    const auto found = m_frames.find(id);
    return found == m_frames.end() ? std::nullopt : std::optional(found->second);
}

} // namespace tolvin::desktop
