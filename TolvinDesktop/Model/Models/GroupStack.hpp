// One stack of member cards inside a group: an ordered run along one axis, hung from its
// anchor card and aligned on a common cross line.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"

#include <array>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin::desktop {

enum class GroupStackAxis { horizontal, vertical };

// The record accepts any values; stack normalisation keeps the ids unique, non-empty
// and holding the anchor. JSON: "axis", "anchorId", "orderedIds", "crossOffset", all
// four required, the axis matched exactly.
struct GroupStack {
    GroupStackAxis axis = GroupStackAxis::horizontal;
    Uuid anchorId {};
    // The leading end first (leftmost, or topmost).
    std::vector<Uuid> orderedIds {};
    // From the anchor's cross coordinate to the stack's cross line, in points.
    double crossOffset = 0;

    auto members() const { return std::tie(axis, anchorId, orderedIds, crossOffset); }
    bool operator==(const GroupStack&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static GroupStack fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::GroupStackAxis> {
    static constexpr std::string_view name = "GroupStackAxis";
    static constexpr std::array values {
        std::pair { desktop::GroupStackAxis::horizontal, std::string_view("horizontal") },
        std::pair { desktop::GroupStackAxis::vertical, std::string_view("vertical") },
    };
};
