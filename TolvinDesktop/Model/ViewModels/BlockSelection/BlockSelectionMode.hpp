// What a stack of blocks has selected, and the frame a block reports for hit testing.
#pragma once

#include "Platform/Geometry.hpp"

#include <unordered_set>
#include <utility>
#include <variant>

namespace tolvin::desktop {

template<typename Id>
class BlockSelectionMode {
public:
    struct None {
        bool operator==(const None&) const = default;
    };
    // Nothing produces it; the queries read it as no selection.
    struct TextSelection {
        bool operator==(const TextSelection&) const = default;
    };
    using Ids = std::unordered_set<Id>;

    BlockSelectionMode() = default;
    static BlockSelectionMode none() { return {}; }
    static BlockSelectionMode textSelection() { return BlockSelectionMode(TextSelection {}); }
    static BlockSelectionMode blockSelection(Ids ids) { return BlockSelectionMode(std::move(ids)); }

    bool isNone() const { return std::holds_alternative<None>(m_value); }
    bool isBlockSelection() const { return std::holds_alternative<Ids>(m_value); }
    // The selected ids of a block selection, else none.
    const Ids& selectedIds() const
    {
        static const Ids empty;
        const Ids* ids = std::get_if<Ids>(&m_value);
        return ids ? *ids : empty;
    }
    // A block selection of at least one block.
    bool hasBlockSelection() const { return !selectedIds().empty(); }

    bool operator==(const BlockSelectionMode&) const = default;

private:
    explicit BlockSelectionMode(TextSelection value) : m_value(value) { }
    explicit BlockSelectionMode(Ids ids) : m_value(std::move(ids)) { }

    std::variant<None, TextSelection, Ids> m_value;
};

// A block's frame in points, in the coordinate space of its stack: origin at the stack's
// top left, y growing downwards.
template<typename Id>
struct BlockFrameInfo {
    Id id;
    Rect frame;

    bool operator==(const BlockFrameInfo&) const = default;
};

} // namespace tolvin::desktop
