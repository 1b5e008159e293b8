/*
 * Keeps one live runtime per card and swaps it when the card's project folder changes. Replaced
 * and removed runtimes are invalidated here, since views may still hold them.
 */
#include "Model/ViewModels/BrowserCard/BrowserCardRuntimeRegistry.hpp"

namespace tolvin::desktop {

// A pointer to a heap object, so static destruction at exit does not touch the runtimes.
BrowserCardRuntimeRegistry& BrowserCardRuntimeRegistry::shared()
{
    static BrowserCardRuntimeRegistry* const registry = new BrowserCardRuntimeRegistry();
    return *registry;
}

std::shared_ptr<BrowserCardRuntimeViewModel> BrowserCardRuntimeRegistry::runtime(const Uuid& cardId, const std::optional<std::filesystem::path>& projectURL)
{
    const std::string projectPath = projectURL ? projectURL->string() : std::string();
    auto found = m_runtimes.find(cardId);
    if (found != m_runtimes.end() && found->second->projectPath() == projectPath)
        return found->second;
    // Created before the old runtime is invalidated: if this throws, the card keeps its working
    // one.
    auto created = std::make_shared<BrowserCardRuntimeViewModel>(cardId, projectPath, m_services);
    if (found != m_runtimes.end()) {
        found->second->invalidate();
        found->second = created;
        return created;
    }
    m_runtimes.emplace(cardId, created);
    return created;
}

void BrowserCardRuntimeRegistry::removeRuntime(const Uuid& cardId)
{
    const auto found = m_runtimes.find(cardId);
    if (found == m_runtimes.end())
        return;
    // Holds the runtime past the erase, so invalidate() runs when the map no longer lists it.
    const std::shared_ptr<BrowserCardRuntimeViewModel> removed = std::move(found->second);
    m_runtimes.erase(found);
    removed->invalidate();
}

} // namespace tolvin::desktop
