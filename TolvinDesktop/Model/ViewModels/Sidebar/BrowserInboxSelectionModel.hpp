// The one multi-selection of the inbox list: single, toggled (Ctrl) and anchored range
// (Shift) selection of inbox items by id, pruned to the items that exist. Owned by the
// left sidebar, so it survives switches between the sidebar's modes.
#pragma once

#include "Platform/Published.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

class BrowserInboxSelectionModel final : public ObservableObject {
public:
    Published<std::unordered_set<Uuid>> selectedIDs { *this };
    // The fixed end of a Shift range.
    const std::optional<Uuid>& anchorID() const { return m_anchorID; }

    bool isSelected(const Uuid& id) const { return selectedIDs.get().contains(id); }
    void selectOnly(const Uuid& id);
    // Also moves the anchor to `id` while anything stays selected; no anchor otherwise.
    void toggleSelection(const Uuid& id);
    // The rows from the anchor (or `id` without one) to `id`, replacing the selection; an
    // existing anchor stays, so further Shift presses span again from it. An id (or
    // anchor) missing from `orderedIDs` selects `id` alone.
    void selectRange(const Uuid& id, std::span<const Uuid> orderedIDs);
    // A press with `modifiers` (ModifierFlags): Shift spans, else Ctrl (command) toggles,
    // else the row alone.
    void handlePrimaryClick(const Uuid& id, uint32_t modifiers, std::span<const Uuid> orderedIDs);
    // The ids a drag from the row `draggedID` carries, in list order: the whole selection
    // when that row is selected, else the row alone; ids not in the list are left out.
    std::vector<Uuid> orderedSelection(std::span<const Uuid> orderedIDs, const Uuid& draggedID) const;
    // Forgets ids that no longer exist; an anchor that went moves to a remaining selected id.
    // Publishes only when something was removed.
    void syncAvailableIDs(std::span<const Uuid> ids);

private:
    std::optional<Uuid> m_anchorID;
};

} // namespace tolvin::desktop
