// Keeps the render state in step with the board without observing it property by property:
// each call compares a few model values with the copies kept at the previous call and does
// only the work the differences need. Cards that left the board lose their snapshots and
// surfaces; cards that left the visible set lose their layers (at once, or hidden and
// cleaned up later when the folder changed); the frame index is rebuilt when the version,
// folder or visible set changed. What the view must still do is in the outcome.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Render/Frames/CardFrameIndex.hpp"
#include "Render/Pipeline/SnapshotLayers.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace tolvin::desktop {

// The model values compared, read from the canvas model for one call.
struct ModelSyncInputs {
    int64_t cardsVersion = 0;
    const CanvasCardList& cards;
    std::optional<Uuid> currentFolderId {};
    const CanvasCardList& visibleCards;
    const std::set<Uuid>& selectedCardIds;
    std::optional<Uuid> editableCardId {};
    // The edited link card whose picture is selected (its editor then leaves presses on
    // the picture to the canvas).
    std::optional<Uuid> selectedImageCardId {};
};

struct ModelSyncOutcome {
    bool versionChanged = false;
    bool folderChanged = false;
    bool selectionChanged = false;
    // The index was rebuilt: run the viewport update.
    bool rebuiltIndex = false;
    // Render the newly shown snapshots at once rather than through the queue.
    bool forceImmediateSnapshotRender = false;
    std::vector<Uuid> removedIds {};
    std::vector<Uuid> leftIds {};

    bool needsViewportUpdate() const { return rebuiltIndex || selectionChanged; }
};

class CanvasModelSync {
public:
    ModelSyncOutcome sync(const ModelSyncInputs& model, CardFrameIndex& frames, SnapshotLayers& layers);
    // Whether the last call saw this version and folder, so that the frame index holds
    // the visible cards they give.
    bool isInStepWith(int64_t cardsVersion, const std::optional<Uuid>& folderId) const
    {
        return m_hasSynced && cardsVersion == m_lastCardsVersion && folderId == m_lastFolderId;
    }

private:
    bool m_hasSynced = false;
    int64_t m_lastCardsVersion = 0;
    CardIdSet m_lastAllCardIds;
    std::optional<Uuid> m_lastFolderId;
    CardIdSet m_lastCardIds;
    std::optional<Uuid> m_lastSelectedImageId;
    std::set<Uuid> m_lastSelectedIds;
    std::optional<Uuid> m_lastEditableId;
};

} // namespace tolvin::desktop
