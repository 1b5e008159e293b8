// The content shared by folder cards (containers the user enters) and group cards
// (members arranged on the canvas level of the group: free, in a row, a column, a grid
// or stacks, all at once or one at a time, possibly as a slide).
#pragma once

#include "Model/Models/CardColors.hpp"
#include "Model/Models/GroupStack.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct CardAction;

enum class FolderNodeRole { folder, group };
enum class FolderLayout { freeform, horizontal, vertical, grid };
enum class FolderAppearance { transparent, opaque };
enum class GroupKind { regular, slide };
enum class GroupDisplayMode { allCards, slider };
enum class SlideLayoutMode { fixed, adaptive, free };
// The criterion of the sort-group card action.
enum class GroupSortCriterion { name, date };

// JSON: every key is optional; the enumeration keys read leniently, and three defaults
// follow values read before them (the role and appearance follow the layout, the group
// kind follows "slideTemplateId"). Fields 10 to 14 have snake_case keys. Where the
// desktop keys "nodeRole" and "gridColumnCount" are absent, the core library's
// "node_role" and "grid_columns" are read. Nothing ties the ids to existing cards.
struct FolderCardContent {
    std::optional<std::string> summary {};
    FolderNodeRole nodeRole = FolderNodeRole::folder;
    FolderLayout layout = FolderLayout::freeform;
    FolderAppearance appearance = FolderAppearance::opaque;
    RawCardColor color {};
    RawCardColor groupColor {};
    std::optional<int64_t> gridColumnCount {};
    std::vector<Uuid> orderedChildIDs {};
    std::vector<GroupStack> groupStacks {};
    GroupKind groupKind = GroupKind::regular;
    GroupDisplayMode groupDisplayMode = GroupDisplayMode::allCards;
    bool isDropbox = false;
    // The member shown in slider mode.
    std::optional<Uuid> activeChildID {};
    SlideLayoutMode slideLayoutMode = SlideLayoutMode::adaptive;
    std::optional<std::string> slideTemplateId {};
    std::optional<std::string> slideThemeId {};
    int64_t slideVersion = 0;
    std::optional<Date> slideUpdatedAt {};
    // Template slot id to the card bound to it.
    std::map<std::string, Uuid> slideSlotBindings {};

    // None.
    static const std::vector<CardAction>& baseActions();

    // A folder as card creation makes one: freeform, opaque, the blue folder colour and
    // the gray group colour.
    static FolderCardContent newFolder(std::optional<std::string> summary = std::nullopt);

    auto members() const
    {
        return std::tie(summary, nodeRole, layout, appearance, color, groupColor, gridColumnCount, orderedChildIDs, groupStacks,
            groupKind, groupDisplayMode, isDropbox, activeChildID, slideLayoutMode, slideTemplateId, slideThemeId, slideVersion,
            slideUpdatedAt, slideSlotBindings);
    }
    bool operator==(const FolderCardContent& other) const { return valuesEqual(members(), other.members()); }
    void hash(Hasher& hasher) const;

    AnyCodableValue toJSON() const;
    static FolderCardContent fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::FolderNodeRole> {
    static constexpr std::string_view name = "FolderNodeRole";
    static constexpr std::array values {
        std::pair { desktop::FolderNodeRole::folder, std::string_view("folder") },
        std::pair { desktop::FolderNodeRole::group, std::string_view("group") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::FolderLayout> {
    static constexpr std::string_view name = "FolderLayout";
    static constexpr std::array values {
        std::pair { desktop::FolderLayout::freeform, std::string_view("freeform") },
        std::pair { desktop::FolderLayout::horizontal, std::string_view("horizontal") },
        std::pair { desktop::FolderLayout::vertical, std::string_view("vertical") },
        std::pair { desktop::FolderLayout::grid, std::string_view("grid") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::FolderAppearance> {
    static constexpr std::string_view name = "FolderAppearance";
    static constexpr std::array values {
        std::pair { desktop::FolderAppearance::transparent, std::string_view("transparent") },
        std::pair { desktop::FolderAppearance::opaque, std::string_view("opaque") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::GroupKind> {
    static constexpr std::string_view name = "GroupKind";
    static constexpr std::array values {
        std::pair { desktop::GroupKind::regular, std::string_view("regular") },
        std::pair { desktop::GroupKind::slide, std::string_view("slide") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::GroupDisplayMode> {
    static constexpr std::string_view name = "GroupDisplayMode";
    static constexpr std::array values {
        std::pair { desktop::GroupDisplayMode::allCards, std::string_view("all_cards") },
        std::pair { desktop::GroupDisplayMode::slider, std::string_view("slider") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::SlideLayoutMode> {
    static constexpr std::string_view name = "SlideLayoutMode";
    static constexpr std::array values {
        std::pair { desktop::SlideLayoutMode::fixed, std::string_view("fixed") },
        std::pair { desktop::SlideLayoutMode::adaptive, std::string_view("adaptive") },
        std::pair { desktop::SlideLayoutMode::free, std::string_view("free") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::GroupSortCriterion> {
    static constexpr std::string_view name = "GroupSortCriterion";
    static constexpr std::array values {
        std::pair { desktop::GroupSortCriterion::name, std::string_view("name") },
        std::pair { desktop::GroupSortCriterion::date, std::string_view("date") },
    };
};
