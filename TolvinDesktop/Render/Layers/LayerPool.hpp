// The card layers: one per card that has one, and a pool of layers that belong to no
// card, reused last-in first-out. Layers are never destroyed while the pool lives.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Render/Layers/CardLayer.hpp"

#include "Platform/Uuid.hpp"

#include <memory>
#include <vector>

namespace tolvin::desktop {

class LayerPool {
public:
    // The card's layer, or null.
    CardLayer* layer(const Uuid& id) const;
    // The card's layer, taking the most recently recycled one (or a new one) and naming
    // and attaching it when the card has none.
    CardLayer& dequeue(const Uuid& id);
    // Detaches the card's layer with its contents and border and shadow reset, and pools
    // it. False when the card had none.
    bool recycle(const Uuid& id);

    const CardIdMap<std::unique_ptr<CardLayer>>& layersById() const { return m_layers; }
    size_t pooledCount() const { return m_pool.size(); }

private:
    CardIdMap<std::unique_ptr<CardLayer>> m_layers;
    std::vector<std::unique_ptr<CardLayer>> m_pool;
};

} // namespace tolvin::desktop
