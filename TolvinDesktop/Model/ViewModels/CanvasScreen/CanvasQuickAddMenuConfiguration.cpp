/*
 * Gives the quick-add menu's rows a common face and works out where the second panel sits. An
 * entry holds either an action or a submenu, so the accessors ask for the action first and take a
 * null as proof of a submenu, which they then use unchecked. Lookups by id scan the entries in
 * order and stop at the first match.
 */
#include "Model/ViewModels/CanvasScreen/CanvasQuickAddMenuConfiguration.hpp"

namespace tolvin::desktop {

std::string CanvasQuickAddEntry::id() const
{
    if (const auto* entry = action())
        return std::string(rawValue(entry->id));
    return submenu()->id;
}

const std::string& CanvasQuickAddEntry::title() const
{
    return action() ? action()->title : submenu()->title;
}

const std::string& CanvasQuickAddEntry::iconName() const
{
    return action() ? action()->iconName : submenu()->iconName;
}

const CanvasQuickAddMenuConfiguration& CanvasQuickAddMenuConfiguration::defaultConfiguration()
{
    using ID = CanvasQuickAddActionID;
    static const CanvasQuickAddMenuConfiguration configuration {
        .entries = {
            CanvasQuickAddSubmenu { "submenu-link", "Link", "link",
                { { ID::linkFromClipboard, "From Clipboard", "doc.on.doc" }, { ID::linkWithExtension, "With Extension", "safari" } } },
            CanvasQuickAddAction { ID::text, "Text", "t.square" },
            CanvasQuickAddAction { ID::document, "Document", "doc.text" },
            CanvasQuickAddAction { ID::chat, "Chat", "bubble.left.and.bubble.right" },
            CanvasQuickAddAction { ID::image, "Image...", "photo" },
            CanvasQuickAddAction { ID::video, "Video...", "play.rectangle" },
            CanvasQuickAddAction { ID::file, "File...", "doc" },
            CanvasQuickAddAction { ID::folder, "Folder", "folder" },
        },
    };
    return configuration;
}

const CanvasQuickAddSubmenu* CanvasQuickAddMenuConfiguration::submenu(const std::optional<std::string>& id) const
{
    if (!id)
        return nullptr;
    for (const auto& entry : entries) {
        // Action rows are passed over, so an action's raw id finds nothing here.
        if (entry.submenu() && entry.submenu()->id == *id)
            return entry.submenu();
    }
    return nullptr;
}

double CanvasQuickAddMenuConfiguration::submenuOffset(const std::string& id) const
{
    for (size_t index = 0; index < entries.size(); ++index) {
        // With the default sizes, a submenu at index 2 lies 2 * (32 + 1) = 66 points down; one at
        // index 0 gives 0.
        if (entries[index].submenu() && entries[index].submenu()->id == id)
            return double(index) * (rowHeight + rowDividerHeight);
    }
    return 0;
}

} // namespace tolvin::desktop
