// What the text card's floating toolbar is built from: the editor controller it shares
// with the card's editor, the card as a binding, whether the background palette is open,
// and the background button's two ways out.
#pragma once

#include "Model/Markdown/MarkdownEditorController.hpp"
#include "Model/ViewModels/TextCard/RichTextCardViewModel.hpp"

#include <functional>
#include <memory>

namespace tolvin::desktop {

struct RichTextFloatingToolbarInputs {
    std::shared_ptr<MarkdownEditorController> controller;
    RichTextCardBinding card;
    bool isBackgroundPalettePresented = false;
    std::function<void()> onToggleBackgroundPalette;
    std::function<void()> onDismissBackgroundPalette;
};

} // namespace tolvin::desktop
