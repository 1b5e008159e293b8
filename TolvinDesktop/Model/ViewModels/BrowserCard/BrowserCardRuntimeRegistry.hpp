// The browser cards' runtimes by card id, so every view of a card (on the canvas, full
// screen) shows the same page. A card shown for another project folder gets a new
// runtime; the canvas removes the runtimes of cards it drops. Main thread only.
#pragma once

#include "Model/ViewModels/BrowserCard/BrowserCardRuntimeViewModel.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class BrowserCardRuntimeRegistry {
public:
    explicit BrowserCardRuntimeRegistry(BrowserCardRuntimeServices services = {}) : m_services(services) { }

    // The application's registry; created on first use, never released.
    static BrowserCardRuntimeRegistry& shared();

    // The card's runtime for the folder (absent: no project), made when needed; the
    // runtime of another folder is retired. Throws WebError without an engine.
    // Shared: a view may hold the runtime it shows, which stays retired once replaced.
    std::shared_ptr<BrowserCardRuntimeViewModel> runtime(const Uuid& cardId, const std::optional<std::filesystem::path>& projectURL);
    // Retires and forgets the card's runtime; nothing when it has none.
    void removeRuntime(const Uuid& cardId);

private:
    BrowserCardRuntimeServices m_services;
    std::map<Uuid, std::shared_ptr<BrowserCardRuntimeViewModel>> m_runtimes;
};

} // namespace tolvin::desktop
