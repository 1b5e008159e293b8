// Which HTML card runtimes the canvas keeps alive. Runtimes are costly (a web process's
// memory, a page load), so the canvas holds only the seeds (live cards and slider groups
// touching the direct-live band, the cards with live surfaces, the edited and the
// live-resized card, expanded to slider neighbours one place away) and, below four, the
// most recently shown HTML cards of the current folder level by access stamp. Runtimes
// of chosen cards are preloaded at the card's size and preloaded again only when the
// preload signature changes; every other runtime goes. A folder switch reconciles with
// nothing required, which releases them all (the floor only keeps cards shown at the
// current level).
//
// No display and no web engine: the registry is reached through `HTMLRuntimePort`.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Model/Models/CanvasCard.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace tolvin::desktop {

class CanvasViewModel;

// What the retention asks of the runtime registry.
struct HTMLRuntimePort {
    // Creates the card's runtime at `size`, or reloads it when its page or project changed.
    std::function<void(const CanvasCard& card, const std::filesystem::path& projectURL, Size size)> preload {};
    std::function<void(const Uuid& cardId)> remove {};
};

// What the seeds are chosen from, gathered by the document view for one pass.
struct HTMLRuntimeSeedInputs {
    // The ids the visible-set pass found in its target area.
    std::vector<Uuid> candidateIds;
    const CardIdMap<const CanvasCard*>* shownCards = nullptr;
    std::function<Rect(const CanvasCard&)> frameForCard {};
    // The visible area grown by 240 / max(zoom, 0.35) points.
    Rect directLiveSurfaceRect = Rect::null();
    std::vector<Uuid> liveSurfaceIds;
    std::optional<Uuid> editorCardId;
    std::optional<Uuid> resizeLiveCardId;
};

class HTMLRuntimeRetention {
public:
    static constexpr size_t retentionFloor = 4;
    static constexpr int neighborDistance = 1;

    explicit HTMLRuntimeRetention(HTMLRuntimePort port) : m_port(std::move(port)) { }

    // The runtime size: the card's measured size, at least 40 × 40.
    static Size runtimeSize(const CanvasCard& card);
    // The card's content, its rounded size and the project path, hashed; equal only within
    // one run.
    static int64_t preloadSignature(const CanvasCard& card, const std::filesystem::path& projectURL);

    // The ids to retain for this pass (none without a model).
    static std::set<Uuid> resolveSeeds(const HTMLRuntimeSeedInputs& inputs, const CanvasViewModel* model);
    // Brings the retained set to `required` (its HTML cards) plus the floor, releasing and
    // preloading through the port.
    void reconcile(const std::set<Uuid>& required, const CanvasViewModel& model);
    // A live surface left the band: the card's runtime goes unless it is retained. `card`
    // is the shown card with that id, else any card of the board with it.
    void releaseIfUnretained(const Uuid& id, const CanvasCard* card);
    // The card was shown on a live surface: it gets the next access stamp.
    void noteAccess(const Uuid& id);

    const std::set<Uuid>& retainedIds() const { return m_retained; }
    std::optional<uint64_t> accessStamp(const Uuid& id) const;

private:
    void forget(const Uuid& id);

    HTMLRuntimePort m_port;
    std::set<Uuid> m_retained;
    CardIdMap<int64_t> m_preloadSignatures;
    CardIdMap<uint64_t> m_accessOrder;
    uint64_t m_accessCounter = 0;
};

} // namespace tolvin::desktop
