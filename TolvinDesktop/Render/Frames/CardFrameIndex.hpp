// The frame each visible card is drawn at, and the spatial index of those frames. A live
// move or resize frame wins over the model's; otherwise the card's position with its
// measured size raised to its kind's minimum.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Render/Index/SpatialHashIndex.hpp"

#include <cstdint>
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
    void setFrameOverrides(CardIdMap<Rect> overrides)
    {
        m_overrides = std::move(overrides);
        ++m_revision;
    }
    const CardIdMap<Rect>& frameOverrides() const { return m_overrides; }

    // Empties the index and files every card under its frame.
    void rebuild(const CanvasCardList& cards);
    // Re-files one card: out of its old cells when its frame changed, into its new ones.
    void update(const CanvasCard& card);
    void remove(const Uuid& id);

    std::optional<Rect> cachedFrame(const Uuid& id) const;
    // Raised by every change above: equal revisions give every card the same frame.
    uint64_t revision() const { return m_revision; }
    using Index = SpatialHashIndex<Uuid, CardIdHash, CardIdEqual>;
    const Index& index() const { return m_index; }

    // The ids whose cached frame meets `rect` (touching counts), each once: a card filed
    // under several of the cells is reported from the first cell its frame shares with
    // `rect`, so no set of the ids seen is needed.
    template<typename Visitor>
    void forEachCardIn(const Rect& rect, Visitor&& visit) const
    {
        m_index.queryCells(rect, [&](const Index::Key* cell, const Uuid& id) {
            const auto frame = m_frames.find(id);
            if (frame == m_frames.end() || !frame->second.intersects(rect))
                return;
            if (cell && m_index.firstSharedCell(frame->second, rect) != *cell)
                return;
            visit(id, frame->second);
        });
    }

    // Whether forEachCardIn(rect) reports `id`, without a query.
    bool meets(const Uuid& id, const Rect& rect) const
    {
        const auto frame = m_frames.find(id);
        return frame != m_frames.end() && frame->second.intersects(rect) && m_index.isFiled(id) && !rect.isNull() && !rect.isEmpty();
    }

private:
    Index m_index;
    CardIdMap<Rect> m_frames;
    CardIdMap<Rect> m_overrides;
    uint64_t m_revision = 0;
};

} // namespace tolvin::desktop
