// What goes into the edited card's floating toolbar: the values a text, table, image or
// HTML card's toolbar shows and the callbacks its controls call, wired to the board (the
// HTML card's to its page runtime). Each edit reads
// the card through the board's binding, changes it and writes it back once (for a card
// the board no longer holds the write is dropped and logged); the edits that change the
// card then ask the canvas for the toolbar again, built from the card as it now is. The
// callbacks hold the board and the canvas weakly and do nothing once either is gone.
#pragma once

#include "Model/Components/HTMLCardToolbarValues.hpp"
#include "Model/Components/ImageCardToolbarValues.hpp"
#include "Model/Components/TableCardToolbarValues.hpp"
#include "Model/ViewModels/TextCard/RichTextFloatingToolbarInputs.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Url.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <optional>

namespace tolvin::desktop {

class CanvasDocumentController;
class CanvasViewModel;
class HTMLCardRuntimeRegistry;
struct CanvasCard;

struct CardToolbarContent {
    CardToolbarContent() = delete;

    // The pixel size of a picture on this machine; none for anything else (no network).
    using LocalImageSize = std::function<std::optional<Size>(const Url&)>;

    // None for a card that is not a text card. The controller is the one of the canvas's
    // text editing session for the card (a new session for another card); the background
    // button opens and closes the card's palette.
    static std::optional<RichTextFloatingToolbarInputs> richText(CanvasViewModel& model, CanvasDocumentController& document,
        const CanvasCard& card);
    // For any card it is given: the page runtime's editing state for it (off, no element,
    // no styles, no error without a runtime); Edit asks the card's view to switch inline
    // editing, Reload and the style choices go to the runtime.
    static HTMLCardToolbarContent html(CanvasViewModel& model, HTMLCardRuntimeRegistry* runtimes, const CanvasCard& card);
    // None for a card that is not a table.
    static std::optional<TableCardToolbarValues> table(CanvasViewModel& model, CanvasDocumentController& document, const CanvasCard& card);
    // None for a card that is not an image. Entering crop mode grows the card to the
    // whole picture, whose size `imageSize` reads.
    static std::optional<ImageCardToolbarContent> image(CanvasViewModel& model, CanvasDocumentController& document, const CanvasCard& card,
        LocalImageSize imageSize);

    // The toolbar built again from the board's current card; nothing once it is gone.
    static void refresh(CanvasViewModel& model, CanvasDocumentController& document, const Uuid& cardId);
};

} // namespace tolvin::desktop
