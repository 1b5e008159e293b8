/*
 * Moves card layers between a map keyed by card id and a stack of spares, by unique_ptr, so a
 * layer has one owner at a time.
 */
#include "Render/Layers/LayerPool.hpp"

namespace tolvin::desktop {

CardLayer* LayerPool::layer(const Uuid& id) const
{
    const auto found = m_layers.find(id);
    return found == m_layers.end() ? nullptr : found->second.get();
}

CardLayer& LayerPool::dequeue(const Uuid& id)
{
    if (auto* existing = layer(id))
        return *existing;
    std::unique_ptr<CardLayer> taken;
    if (m_pool.empty()) {
        taken = std::make_unique<CardLayer>();
    } else {
        taken = std::move(m_pool.back());
        m_pool.pop_back();
    }
    // A pooled layer still bears its former card's name.
    taken->name = "card-" + id.uppercaseString();
    taken->attached = true;
    return *(m_layers[id] = std::move(taken));
}

bool LayerPool::recycle(const Uuid& id)
{
    const auto found = m_layers.find(id);
    if (found == m_layers.end())
        return false;
    // Moved out before the erase, which would otherwise destroy the layer.
    auto taken = std::move(found->second);
    m_layers.erase(found);
    // Frame, visibility and stacking keep their old values until an appearance is next applied.
    taken->setContents(nullptr);
    taken->borderWidth = 0;
    taken->borderColor.reset();
    taken->shadow = LayerShadow {};
    taken->attached = false;
    m_pool.push_back(std::move(taken));
    return true;
}

} // namespace tolvin::desktop
