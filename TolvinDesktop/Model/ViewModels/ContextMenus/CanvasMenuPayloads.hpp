// What a canvas context-menu entry carries to its command: a card id, the canvas point
// the menu was opened at, a list of group ids, or one of the small records below. A
// command reads the alternative it expects and does nothing for any other.
#pragma once

#include "Model/Models/CardColors.hpp"
#include "Model/Models/FolderCardContent.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvin::desktop {

// The field of a card a "Show" or "Copy" entry names.
enum class FieldContextMenuKind { title, note, row, image, link };

struct FieldContextMenuPayload {
    Uuid cardId;
    FieldContextMenuKind kind = FieldContextMenuKind::title;
    // The row's id for kind row; none for the other kinds.
    std::optional<Uuid> rowId {};
    bool operator==(const FieldContextMenuPayload&) const = default;
};

struct BrowserOpenTabPayload {
    // The address to open as typed.
    std::optional<std::string> rawURL {};
    // Where the new browser card goes (the canvas menu's point).
    std::optional<Point> point {};
    // The card the tab was opened from.
    std::optional<Uuid> anchorCardId {};
    bool operator==(const BrowserOpenTabPayload&) const = default;
};

struct FolderColorPayload {
    Uuid cardId;
    RawCardColor color;
    bool operator==(const FolderColorPayload&) const = default;
};

struct GroupColorPayload {
    Uuid cardId;
    RawCardColor color;
    bool operator==(const GroupColorPayload&) const = default;
};

struct ShadowMenuPayload {
    std::vector<Uuid> cardIds;
    bool operator==(const ShadowMenuPayload&) const = default;
};

struct GroupPresentationPayload {
    Uuid cardId;
    GroupDisplayMode mode = GroupDisplayMode::allCards;
    bool operator==(const GroupPresentationPayload&) const = default;
};

struct GroupDropboxPayload {
    Uuid cardId;
    // The state to set.
    bool isDropbox = false;
    bool operator==(const GroupDropboxPayload&) const = default;
};

struct GroupGridColumnMenuPayload {
    Uuid cardId;
    int columnCount = 2;
    bool operator==(const GroupGridColumnMenuPayload&) const = default;
};

struct GroupLayoutMenuPayload {
    Uuid cardId;
    FolderLayout layout = FolderLayout::freeform;
    bool operator==(const GroupLayoutMenuPayload&) const = default;
};

struct GroupSortMenuPayload {
    Uuid cardId;
    GroupSortCriterion criterion = GroupSortCriterion::name;
    bool operator==(const GroupSortMenuPayload&) const = default;
};

struct SelectionGridGroupPayload {
    int columnCount = 2;
    bool operator==(const SelectionGridGroupPayload&) const = default;
};

// Nothing (std::monostate), a card id, a canvas point, group ids, or a record.
using MenuPayload = std::variant<std::monostate, Uuid, Point, std::vector<Uuid>, BrowserOpenTabPayload, FolderColorPayload,
    GroupColorPayload, ShadowMenuPayload, GroupPresentationPayload, GroupDropboxPayload, GroupGridColumnMenuPayload,
    GroupLayoutMenuPayload, GroupSortMenuPayload, SelectionGridGroupPayload, FieldContextMenuPayload>;

} // namespace tolvin::desktop
