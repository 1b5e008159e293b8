// What decides whether a table card's body is built again: a token of the card's content,
// the table selection and the frame size, and three plain inputs. The canvas re-evaluates
// the grid only when these differ from the last ones, so repaints and changes elsewhere on
// the board never rebuild it.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Platform/Geometry.hpp"

#include <cstdint>
#include <optional>

namespace tolvin::desktop {

struct TableCardContainerInputs {
    int64_t renderToken = 0;
    bool isEditable = false;
    std::optional<Size> frameSize;
    bool shouldAutoFocusTitle = false;

    // Compared in this order: token, editability, frame size (both absent, or equal width
    // and height), title auto-focus.
    bool operator==(const TableCardContainerInputs& other) const;

    // Hashes the card's content signature, the selection (its case, then its payload) and,
    // when present, the frame's width and height. Meaningful within one run only.
    static int64_t makeRenderToken(const CardData& card, const TableSelection& selection, std::optional<Size> frameSize);
};

} // namespace tolvin::desktop
