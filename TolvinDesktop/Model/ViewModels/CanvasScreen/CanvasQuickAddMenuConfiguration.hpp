// What the quick-add menu shows: its rows (actions, and submenus that open a second panel
// beside them) and its geometry. The built-in menu is `defaultConfiguration()`.
#pragma once

#include "Model/ViewModels/CanvasScreen/CanvasQuickAddController.hpp"

#include "Platform/Enum.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

template<>
struct tolvin::EnumTraits<tolvin::desktop::CanvasQuickAddActionID> {
    static constexpr std::string_view name = "CanvasQuickAddActionID";
    static constexpr std::array values {
        std::pair { tolvin::desktop::CanvasQuickAddActionID::linkFromClipboard, std::string_view("link-clipboard") },
        std::pair { tolvin::desktop::CanvasQuickAddActionID::linkWithExtension, std::string_view("link-extension") },
        std::pair { tolvin::desktop::CanvasQuickAddActionID::text, std::string_view("text") },
        std::pair { tolvin::desktop::CanvasQuickAddActionID::document, std::string_view("document") },
        std::pair { tolvin::desktop::CanvasQuickAddActionID::chat, std::string_view("chat") },
        std::pair { tolvin::desktop::CanvasQuickAddActionID::image, std::string_view("image") },
        std::pair { tolvin::desktop::CanvasQuickAddActionID::video, std::string_view("video") },
        std::pair { tolvin::desktop::CanvasQuickAddActionID::file, std::string_view("file") },
        std::pair { tolvin::desktop::CanvasQuickAddActionID::folder, std::string_view("folder") },
    };
};

namespace tolvin::desktop {

struct CanvasQuickAddSubmenu {
    // Unique among one configuration's entries.
    std::string id;
    std::string title;
    std::string iconName;
    std::vector<CanvasQuickAddAction> actions;

    bool operator==(const CanvasQuickAddSubmenu&) const = default;
};

// One row of the first panel: an action, or a submenu that opens the second panel.
class CanvasQuickAddEntry {
public:
    CanvasQuickAddEntry(CanvasQuickAddAction action) : m_value(std::move(action)) { }
    CanvasQuickAddEntry(CanvasQuickAddSubmenu submenu) : m_value(std::move(submenu)) { }

    // The row's identity: an action's raw id, or the submenu's id.
    std::string id() const;
    const CanvasQuickAddAction* action() const { return std::get_if<CanvasQuickAddAction>(&m_value); }
    const CanvasQuickAddSubmenu* submenu() const { return std::get_if<CanvasQuickAddSubmenu>(&m_value); }
    const std::string& title() const;
    const std::string& iconName() const;

    bool operator==(const CanvasQuickAddEntry&) const = default;

private:
    std::variant<CanvasQuickAddAction, CanvasQuickAddSubmenu> m_value;
};

struct CanvasQuickAddMenuConfiguration {
    std::vector<CanvasQuickAddEntry> entries {};
    // Points.
    double panelWidth = 160;
    double minItemWidth = 150;
    double rowHeight = 32;
    // Counted once per divider when the second panel is placed.
    double rowDividerHeight = 1;
    double cornerRadius = 5;
    double submenuHorizontalGap = 6;
    // Seconds the pointer rests on a submenu row before its panel opens.
    double hoverOpenDelay = 0.2;
    double rowHoverOpacity = 0.05;

    bool operator==(const CanvasQuickAddMenuConfiguration&) const = default;

    // "Link" (From Clipboard, With Extension), then Text, Document, Chat, Image..., Video...,
    // File... and Folder.
    static const CanvasQuickAddMenuConfiguration& defaultConfiguration();

    // The first submenu entry with this id; none when no entry has it.
    const CanvasQuickAddSubmenu* submenu(const std::optional<std::string>& id) const;
    // The second panel's top edge relative to the first panel's: level with its parent
    // row (every entry before it counts a row and a divider); 0 for an unknown id.
    double submenuOffset(const std::string& id) const;
    // Where the second panel's left edge lies relative to the first panel's.
    double submenuX() const { return panelWidth + submenuHorizontalGap; }
};

} // namespace tolvin::desktop
