/*
 * Decides whether two sets of table card inputs are equal, and folds a card's content signature,
 * its selection and any frame size into one render token.
 */
#include "Model/Components/TableCardContainerInputs.hpp"

#include "Platform/Hasher.hpp"

namespace tolvin::desktop {

bool TableCardContainerInputs::operator==(const TableCardContainerInputs& other) const
{
    if (renderToken != other.renderToken || isEditable != other.isEditable)
        return false;
    if (frameSize.has_value() != other.frameSize.has_value())
        return false;
    // Presence is already known to match here, so testing this side alone makes both dereferences
    // valid; two absent sizes pass as equal.
    if (frameSize && (frameSize->width != other.frameSize->width || frameSize->height != other.frameSize->height))
        return false;
    return shouldAutoFocusTitle == other.shouldAutoFocusTitle;
}

int64_t TableCardContainerInputs::makeRenderToken(const CardData& card, const TableSelection& selection, std::optional<Size> frameSize)
{
    Hasher hasher;
    hasher.combine(card.contentSignature());
    selection.hash(hasher);
    if (frameSize) {
        hasher.combine(frameSize->width);
        hasher.combine(frameSize->height);
    }
    return int64_t(hasher.finalize());
}

} // namespace tolvin::desktop
