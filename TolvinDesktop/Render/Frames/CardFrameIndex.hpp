// The frame each visible card is drawn at, and the spatial index of those frames. A live
// move or resize frame wins over the model's; otherwise the card's position with its
// measured size raised to its kind's minimum.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Render/Index/SpatialHashIndex.hpp"

#include <optional>

namespace tolvin::desktop {

class CardFrameIndex {
public:
    static constexpr double cellSize = 800;

    CardFrameIndex() : m_index(cellSize) { }

    // The card's position with each side at least its kind's minimum.
    static Rect modelFrame(const CanvasCard& card);
    Rect frameForCard(const CanvasCard& card) const;

    // Live frames of a move or resize in progress (input handling sets them).
    void setFrameOverrides(CardIdMap<Rect> overrides) { m_overrides = std::move(overrides); }
    const CardIdMap<Rect>& frameOverrides() const { return m_overrides; }

    // Empties the index and files every card under its frame.
    void rebuild(const CanvasCardList& cards);
    // Re-files one card: out of its old cells when its frame changed, into its new ones.
    void update(const CanvasCard& card);
    void remove(const Uuid& id);

    std::optional<Rect> cachedFrame(const Uuid& id) const;
    const SpatialHashIndex<Uuid, CardIdHash>& index() const { return m_index; }

    // The ids whose cached frame meets `rect` (touching counts), each once.
    template<typename Visitor>
    void forEachCardIn(const Rect& rect, Visitor&& visit) const
    {
        CardIdSet seen;
        m_index.query(rect, [&](const Uuid& id) {
            const auto frame = m_frames.find(id);
            if (frame != m_frames.end() && frame->second.intersects(rect) && seen.insert(id).second)
                visit(id, frame->second);
        });
    }

private:
    SpatialHashIndex<Uuid, CardIdHash> m_index;
    CardIdMap<Rect> m_frames;
    CardIdMap<Rect> m_overrides;
};

} // namespace tolvin::desktop
