// What the inbox list derives from the store and the selection on every refresh: the
// rows' ids in the store's order, and the targets and titles of the two bulk buttons.
// One selected row does not switch the bulk buttons: they act on every item until two
// or more are selected.
#pragma once

#include "Model/Services/BrowserInbox/BrowserInboxItemRecord.hpp"

#include "Platform/Uuid.hpp"

#include <string_view>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

struct BrowserInboxListValues {
    static constexpr std::string_view addAllTitle = "Add all";
    static constexpr std::string_view addSelectedTitle = "Add selected";
    static constexpr std::string_view discardAllTitle = "Discard all";
    static constexpr std::string_view discardSelectedTitle = "Discard selected";
    static constexpr std::string_view dropboxesHeader = "Dropboxes";

    std::vector<Uuid> orderedItemIDs {};
    // In list order, not selection order.
    std::vector<Uuid> selectedItemIDs {};
    bool usesSelectedBulkActions = false;
    // Items being placed already are never added again.
    std::vector<Uuid> addTargetIDs {};
    std::vector<Uuid> discardTargetIDs {};
    std::string_view addBulkButtonTitle = addAllTitle;
    std::string_view discardBulkButtonTitle = discardAllTitle;
    bool hasAnyInboxContent = false;

    static BrowserInboxListValues derive(const std::vector<BrowserInboxItemRecord>& items, const std::unordered_set<Uuid>& selected,
        bool hasDropboxes);
};

// "1 item", else "<n> items" (0 included).
std::string dropboxItemCountText(size_t count);

} // namespace tolvin::desktop
