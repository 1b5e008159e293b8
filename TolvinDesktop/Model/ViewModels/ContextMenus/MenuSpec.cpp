/*
 * Gives canvas menu commands a stable text name, and lets callers look up or list the top level of
 * a menu held as data. Lookups and listings walk the entries in display order and never descend
 * into submenus. Nothing here changes a menu.
 */
#include "Model/ViewModels/ContextMenus/MenuSpec.hpp"

namespace tolvin::desktop {

std::string_view canvasMenuActionName(CanvasMenuAction action)
{
    using A = CanvasMenuAction;
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added command without a name. The return after the switch covers a value outside the
    // enumerators, such as one cast from an integer.
    switch (action) {
    case A::none: return "none";
    case A::openBrowserTab: return "openBrowserTab";
    case A::createGenericCard: return "createGenericCard";
    case A::createChatCard: return "createChatCard";
    case A::createFolderCard: return "createFolderCard";
    case A::createRichTextCard: return "createRichTextCard";
    case A::createTableCard: return "createTableCard";
    case A::openFolderFromMenu: return "openFolderFromMenu";
    case A::renameCardFromMenu: return "renameCardFromMenu";
    case A::setFolderColor: return "setFolderColor";
    case A::setGroupColor: return "setGroupColor";
    case A::ungroupFromMenu: return "ungroupFromMenu";
    case A::setGroupPresentationMode: return "setGroupPresentationMode";
    case A::setGroupDropboxState: return "setGroupDropboxState";
    case A::setGridGroupColumnCountFromMenu: return "setGridGroupColumnCountFromMenu";
    case A::setGroupLayoutFromMenu: return "setGroupLayoutFromMenu";
    case A::sortGroupFromMenu: return "sortGroupFromMenu";
    case A::toggleCardShadow: return "toggleCardShadow";
    case A::toggleLinkCardTemplateFromMenu: return "toggleLinkCardTemplateFromMenu";
    case A::toggleFieldVisibility: return "toggleFieldVisibility";
    case A::copyFieldValue: return "copyFieldValue";
    case A::toggleBoardAgentGuideFromMenu: return "toggleBoardAgentGuideFromMenu";
    case A::exportGroupAsImage: return "exportGroupAsImage";
    case A::exportGroupAsPDF: return "exportGroupAsPDF";
    case A::exportSelectedGroupsAsPDF: return "exportSelectedGroupsAsPDF";
    case A::exportHTMLCardsAsPDF: return "exportHTMLCardsAsPDF";
    case A::saveSelectionToCurrentFolder: return "saveSelectionToCurrentFolder";
    case A::showCardInFinder: return "showCardInFinder";
    case A::publishCardToWeb: return "publishCardToWeb";
    case A::copyPublishedLink: return "copyPublishedLink";
    case A::unpublishCardLink: return "unpublishCardLink";
    case A::removeCard: return "removeCard";
    case A::groupSelectionIntoGrid: return "groupSelectionIntoGrid";
    }
    return "none";
}

const MenuEntry* MenuSpec::find(std::string_view title) const
{
    // The pointer refers into this spec's own vector, so it lasts only until the entries change or
    // the spec goes away. With duplicate titles the first one wins.
    for (const auto& entry : entries) {
        // A separator has an empty title, so without this test a search for an empty title would
        // return one.
        if (!entry.isSeparator && entry.title == title)
            return &entry;
    }
    return nullptr;
}

std::vector<std::string> MenuSpec::titles() const { return titles(entries); }

std::vector<std::string> MenuSpec::titles(const std::vector<MenuEntry>& entries)
{
    std::vector<std::string> out;
    out.reserve(entries.size());
    // An ordinary entry titled "-" would look the same as a separator in this list.
    for (const auto& entry : entries)
        out.push_back(entry.isSeparator ? "-" : entry.title);
    return out;
}

} // namespace tolvin::desktop
