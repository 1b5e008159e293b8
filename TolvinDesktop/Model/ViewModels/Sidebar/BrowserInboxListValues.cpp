/*
 * Computes in two passes what the inbox list and its bulk buttons need, keeping nothing between
 * calls: the first sorts the items into ids, the second picks the add targets from the discard
 * targets.
 */
#include "Model/ViewModels/Sidebar/BrowserInboxListValues.hpp"

#include <string>

namespace tolvin::desktop {

BrowserInboxListValues BrowserInboxListValues::derive(const std::vector<BrowserInboxItemRecord>& items, const std::unordered_set<Uuid>& selected,
    bool hasDropboxes)
{
    BrowserInboxListValues values;
    std::unordered_set<Uuid> addable;
    for (const auto& item : items) {
        values.orderedItemIDs.push_back(item.id);
        if (selected.contains(item.id))
            values.selectedItemIDs.push_back(item.id);
        if (item.previewState != BrowserInboxPreviewState::materializing)
            addable.insert(item.id);
    }
    values.usesSelectedBulkActions = values.selectedItemIDs.size() >= 2;
    values.discardTargetIDs = values.usesSelectedBulkActions ? values.selectedItemIDs : values.orderedItemIDs;
    // Filtering the discard targets keeps the add targets in list order and within the same scope.
    // With A and B selected out of A, B and C, and B materializing, discarding takes A and B but
    // adding only A.
    for (const auto& id : values.discardTargetIDs) {
        if (addable.contains(id))
            values.addTargetIDs.push_back(id);
    }
    if (values.usesSelectedBulkActions) {
        values.addBulkButtonTitle = addSelectedTitle;
        values.discardBulkButtonTitle = discardSelectedTitle;
    }
    values.hasAnyInboxContent = hasDropboxes || !items.empty();
    return values;
}

std::string dropboxItemCountText(size_t count)
{
    return count == 1 ? std::string("1 item") : std::to_string(count) + " items";
}

} // namespace tolvin::desktop
