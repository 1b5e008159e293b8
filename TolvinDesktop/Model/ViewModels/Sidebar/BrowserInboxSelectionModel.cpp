/*
 * Keeps a set of selected ids and the anchor from which Shift ranges are measured. The set has no
 * order, so methods that depend on positions take the list's current ids and look rows up there.
 * The methods drop the anchor whenever they leave the selection empty.
 */
#include "Model/ViewModels/Sidebar/BrowserInboxSelectionModel.hpp"

#include "Model/Kit/KeyTable.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

std::optional<size_t> indexOf(std::span<const Uuid> ids, const Uuid& id)
{
    const auto found = std::ranges::find(ids, id);
    if (found == ids.end())
        return std::nullopt;
    return size_t(found - ids.begin());
}

} // namespace

void BrowserInboxSelectionModel::selectOnly(const Uuid& id)
{
    selectedIDs = std::unordered_set<Uuid> { id };
    m_anchorID = id;
}

void BrowserInboxSelectionModel::toggleSelection(const Uuid& id)
{
    selectedIDs.modify([&](auto& ids) {
        if (!ids.erase(id))
            ids.insert(id);
    });
    // The anchor may be the id just taken out: with A and B selected, toggling B off leaves A
    // selected, yet the next Shift range starts at B.
    m_anchorID = selectedIDs.get().empty() ? std::nullopt : std::optional(id);
}

void BrowserInboxSelectionModel::selectRange(const Uuid& id, std::span<const Uuid> orderedIDs)
{
    const auto target = indexOf(orderedIDs, id);
    if (!target) {
        selectOnly(id);
        return;
    }
    const Uuid anchor = m_anchorID.value_or(id);
    const auto start = indexOf(orderedIDs, anchor);
    if (!start) {
        selectOnly(id);
        return;
    }
    // The target may lie above the anchor: anchor 4 and target 1 give low 1 and high 4. The end of
    // an iterator range is exclusive, so the + 1 is what includes row 4.
    const auto [low, high] = std::minmax(*start, *target);
    selectedIDs = std::unordered_set<Uuid>(orderedIDs.begin() + ptrdiff_t(low), orderedIDs.begin() + ptrdiff_t(high) + 1);
    if (!m_anchorID)
        m_anchorID = id;
}

void BrowserInboxSelectionModel::handlePrimaryClick(const Uuid& id, uint32_t modifiers, std::span<const Uuid> orderedIDs)
{
    if (modifiers & ModifierFlags::shift)
        selectRange(id, orderedIDs);
    else if (modifiers & ModifierFlags::command)
        toggleSelection(id);
    else
        selectOnly(id);
}

std::vector<Uuid> BrowserInboxSelectionModel::orderedSelection(std::span<const Uuid> orderedIDs, const Uuid& draggedID) const
{
    const bool carriesSelection = isSelected(draggedID);
    std::vector<Uuid> carried;
    for (const auto& id : orderedIDs) {
        if (carriesSelection ? isSelected(id) : id == draggedID)
            carried.push_back(id);
    }
    return carried;
}

void BrowserInboxSelectionModel::syncAvailableIDs(std::span<const Uuid> ids)
{
    const std::unordered_set<Uuid> available(ids.begin(), ids.end());
    std::unordered_set<Uuid> kept;
    for (const auto& id : selectedIDs.get()) {
        if (available.contains(id))
            kept.insert(id);
    }
    // kept is a subset of the selection, so equal sizes prove that no id went.
    if (kept.size() != selectedIDs.get().size())
        selectedIDs = kept;
    // The anchor need not be selected, so it is checked separately. Its replacement is whichever
    // id the unordered set yields first, not the nearest row.
    if (m_anchorID && !available.contains(*m_anchorID))
        m_anchorID = kept.empty() ? std::nullopt : std::optional(*kept.begin());
    if (selectedIDs.get().empty())
        m_anchorID.reset();
}

} // namespace tolvin::desktop
