// The card a floating editor edits: the board's binding when the board holds the card,
// else the copy the editor was made with, whose writes cannot land and are logged
// ("editor_edit_dropped" with the card's id) rather than lost without a word.
#pragma once

#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

CanvasViewModel::CardBinding editorCardBinding(CanvasViewModel& model, const Uuid& cardId, CardData shown);

} // namespace tolvin::desktop
