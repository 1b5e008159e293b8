// The symbol names the interface texts use ("checkmark", "chevron.down", …) mapped to
// symbolic icons: Adwaita's where it has one, else our own, shipped in the desktop's
// icon resource. Widgets show them through GTK's icon theme, painters draw the same
// files, so a symbol looks alike live and in a card's picture.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct SymbolTable {
    SymbolTable() = delete;

    struct Symbol {
        std::string_view name;
        // The icon name in the theme ("object-select-symbolic").
        std::string_view iconName;
        // Adwaita's folder under "scalable" ("actions", "ui", …); "actions" for our own.
        std::string_view context;
        bool isOwn = false;
    };

    // Where our own icons sit in the desktop's resources, laid out as an icon theme
    // folder ("<path>/scalable/actions/<icon name>.svg").
    static constexpr std::string_view resourcePath = "/com/tolvin/desktop/icons";
    // Shown for a name the table does not hold.
    static constexpr std::string_view missingIconName = "image-missing-symbolic";

    static std::span<const Symbol> all();
    static std::optional<Symbol> symbol(std::string_view name);
    // The theme icon for `name`; `missingIconName` for an unknown name.
    static std::string_view iconName(std::string_view name);
    // The resource path of one of our own icons.
    static std::string resourceFile(const Symbol& symbol);
};

} // namespace tolvin::desktop
