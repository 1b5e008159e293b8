/*
 * Keeps the wording of the fixed actions in one table keyed by semantic key and turns its rows
 * into CardAction values. `action` finds the row through `text`, copies its strings and adds the
 * execution the caller passes in. The table holds no executions and nothing checks that key and
 * execution belong together, so the caller must pair them correctly. Actions whose wording
 * contains a column count or a row label cannot be fixed rows; separate functions assemble them,
 * following the same key style. The table is built on first use and is only read afterwards.
 */
#include "Model/Models/CardActionTexts.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <stdexcept>

namespace tolvin::desktop {

namespace {

using Type = ActionType;

// The single source for `table` and `text`. Both hand out access to the vector's own elements, so
// it must stay unchanged once built: adding a row at run time could move the elements and leave
// earlier spans and references dangling.
const std::vector<CardActionText>& rows()
{
    // A row gives key, name, aliases, description and type, then optionally an alternate
    // description, which only the two link-template rows have. Keys must be unique because the
    // search stops at the first match. Names need not be: "export as pdf", "rename" and "change
    // color" each occur twice, so identify an action by its key. The aliases are views and have to
    // point at text that lasts as long as the table, as string literals do. Where a description is
    // split over several literals, the space between the pieces belongs inside the quotes, and a
    // comma there would start the next field.
    static const std::vector<CardActionText> table {
        // The selection as a whole.
        { "selection:create-group:horizontal", "group horizontal", { "horizontal group" },
            "Create a new horizontal group from the selected cards immediately.", Type::create },
        { "selection:create-group:vertical", "group vertical", { "vertical group" },
            "Create a new vertical group from the selected cards immediately.", Type::create },
        { "external:export-group-pdf", "export as pdf", { "export pdf", "save pdf", "save as pdf" },
            "Export the selected group as a PDF with its currently visible internal cards rendered.", Type::external },
        { "external:export-selected-groups-pdf", "export as pdf", { "export pdf", "save pdf", "save as pdf" },
            "Export the selected groups as a single PDF with one rendered page per selected group.", Type::external },
        { "transform:hide-shadow", "hide shadow", { "disable shadow", "shadow off" }, "Turn off the current shadow on the selected cards.",
            Type::transform },
        { "transform:show-shadow", "show shadow", { "enable shadow", "shadow on" }, "Turn on the current shadow on the selected cards.",
            Type::transform },
        { "transform:show-in-finder", "show in finder", { "reveal in finder" }, "Reveal the selected card resources in Finder.", Type::transform },
        { "transform:remove-selection", "remove", { "delete" }, "Remove the currently selected cards immediately.", Type::transform },

        // One link card: its template mark (the second description inside a group).
        { "link-template:disable", "remove template", { "stop using as template", "unset template", "disable template" },
            "Remove the template mark from the selected link card.", Type::transform,
            "Stop using the selected link card as the group template. Existing sibling cards keep their current field layout until another "
            "template is chosen." },
        { "link-template:enable", "use as template", { "mark as template", "set as template", "make template" },
            "Mark the selected link card as a template now. It starts projecting its title visibility, image visibility, expanded-image "
            "state, field visibility, description visibility, and row order once it is grouped with other link cards.",
            Type::transform,
            "Use the selected link card as the template for other link cards in the same group, applying its title visibility, image "
            "visibility, expanded-image state, field visibility, description visibility, and row order immediately." },

        // One group.
        { "external:export-group-image", "export image", { "export as image", "export png", "save image", "save png" },
            "Export the selected group as a PNG image with its currently visible internal cards rendered.", Type::external },
        { "group:rename", "rename", { "edit name" }, "Rename the selected group immediately.", Type::transform },
        { "group:ungroup", "ungroup", {}, "Ungroup the selected group immediately.", Type::transform },
        { "group:presentation:all-cards", "all cards mode", { "all cards", "presentation all cards" },
            "Show the selected group in the all-cards presentation mode.", Type::transform },
        { "group:presentation:slider", "slider mode", { "slide mode", "slider", "presentation slider" },
            "Show the selected group in slider mode.", Type::transform },
        { "group:layout:horizontal", "horizontal layout", { "layout horizontal" }, "Set the selected group layout to horizontal.", Type::transform },
        { "group:layout:vertical", "vertical layout", { "layout vertical" }, "Set the selected group layout to vertical.", Type::transform },
        { "group:layout:freeform", "freeform layout", { "layout freeform" }, "Set the selected group layout to freeform.", Type::transform },
        { "group:sort:name", "sort by name", { "sort name" }, "Sort the selected group by name.", Type::transform },
        { "group:sort:date", "sort by date", { "sort date" }, "Sort the selected group by date.", Type::transform },
        { "group:dropbox:on", "dropbox on", { "turn dropbox on", "make a dropbox", "make dropbox", "enable dropbox" },
            "Mark the selected group as a dropbox.", Type::transform },
        { "group:dropbox:off", "dropbox off", { "turn dropbox off", "remove a dropbox", "remove dropbox", "disable dropbox" },
            "Remove the dropbox mark from the selected group.", Type::transform },
        { "group:set-color", "change color", { "set color", "color", "change group color", "set group color", "group color" },
            "Set the selected group color using a named preset.", Type::transform },

        // One folder.
        { "folder:open", "open folder", { "enter folder" }, "Open the selected folder immediately.", Type::transform },
        { "folder:rename", "rename", { "edit name" }, "Rename the selected folder immediately.", Type::transform },
        { "folder:set-color", "change color", { "set color", "color", "change folder color", "set folder color", "folder color" },
            "Set the selected folder color using a named preset.", Type::transform },

        // One text card: the board's agent guide.
        { "transform:set-board-agent-guide", "use as agent guide", { "agent guide", "board instruction", "agent instruction", "set as agent guide" },
            "Use the selected rich-text card's markdown as the board Agent Guide. New conversations on this board seed from this pre-prompt, "
            "and only one guide card can be active at a time.",
            Type::transform },
        { "transform:clear-board-agent-guide", "clear agent guide", { "remove board instruction", "unset agent guide", "stop using as agent guide" },
            "Clear the current board Agent Guide so new conversations no longer seed from this rich-text card.", Type::transform },

        // Each card: its parts shown, hidden and copied.
        { "transform:show-image", "show image", {}, "Show or reveal the existing image on the selected cards if it is currently hidden.",
            Type::transform },
        { "transform:hide-image", "hide image", {}, "Hide the existing image on the selected cards without deleting it from local card content.",
            Type::transform },
        { "transform:show-title", "show title", {}, "Show or reveal the title on the selected cards if it is currently hidden.", Type::transform },
        { "transform:hide-title", "hide title", {}, "Hide the title on the selected cards without deleting it from local card data.",
            Type::transform },
        { "transform:show-description", "show description", {},
            "Show or reveal the existing description on the selected cards if it is currently hidden.", Type::transform },
        { "transform:hide-description", "hide description", {},
            "Hide the existing description on the selected cards without removing it from local card data.", Type::transform },
        { "transform:show-link", "show link", {}, "Show or reveal the existing URL or link row on the selected cards if it is currently hidden.",
            Type::transform },
        { "transform:hide-link", "hide link", {},
            "Hide the existing URL or link row on the selected cards without deleting the local link value.", Type::transform },
        { "transform:copy-image-url", "copy image url", { "copy current image url" },
            "Copy the selected cards' current image URLs to the clipboard. If multiple cards are selected, values are joined in selection "
            "order with newlines.",
            Type::transform },
        { "transform:copy-title", "copy title", {},
            "Copy the selected cards' titles to the clipboard. If multiple cards are selected, values are joined in selection order with "
            "newlines.",
            Type::transform },
        { "transform:copy-description", "copy description", { "copy note" },
            "Copy the selected cards' descriptions to the clipboard. If multiple cards are selected, values are joined in selection order "
            "with newlines.",
            Type::transform },
        { "transform:copy-link", "copy link", { "copy link url" },
            "Copy the selected cards' links to the clipboard. If multiple cards are selected, values are joined in selection order with "
            "newlines.",
            Type::transform },

        // Each card of a kind.
        { "external:export-pdf", "export pdf", { "export as pdf", "save pdf", "save as pdf" },
            "Export the selected HTML cards as a PDF using the same immediate flow as the context menu.", Type::external },
        { "add:more-images", "more images", {},
            "Reveal additional images that already exist locally on the selected cards without doing outside research.", Type::add },
        { "table:set-font-size", "set font size", { "font size", "text size", "change font size", "set font" },
            "Set the table font size in pixels.", Type::transform },

        // The empty board.
        { "board:create-document", "document", {},
            "Create a new document card on the current board at the clicked spot. This is the same as New Document from the empty-canvas "
            "context menu, and also matches doc.",
            Type::create },
        { "board:create-link", "link", {},
            "Create a new link card on the current board at the clicked spot. This is the same as New Card from the empty-canvas context "
            "menu.",
            Type::create },
        { "board:create-chat", "chat", {}, "Create a new visible chat card on the current board at the clicked spot and open it in the sidebar.",
            Type::create },
        { "board:create-folder", "folder", {}, "Create a new folder on the current board at the clicked spot.", Type::create },
        { "board:create-table", "table", { "new table" },
            "Create a new table card on the current board at the clicked spot. This is the same as New Table from the empty-canvas context "
            "menu.",
            Type::create },
    };
    return table;
}

// Makes owned copies, so that an action does not depend on the table's views. The iterator pair
// selects the vector's range constructor, which builds each std::string explicitly; a string_view
// does not convert to std::string implicitly. An empty list gives an empty vector.
std::vector<std::string> strings(const std::vector<std::string_view>& views)
{
    return { views.begin(), views.end() };
}

// Sets no argument specs, so an action whose execution names an argument leaves here without a
// spec for it. As `id` is not set either, each call gives an action with a new random id, even for
// the same key.
CardAction plainAction(std::string semanticKey, std::string name, std::vector<std::string> aliases, std::string description, ActionType type,
    CardActionExecution execution)
{
    return {
        .semanticKey = std::move(semanticKey),
        .name = std::move(name),
        .aliases = std::move(aliases),
        .description = std::move(description),
        .type = type,
        .execution = std::move(execution),
    };
}

// The target names the row by its label, not by a row id, so the action is not tied to the row of
// one particular card. Both callers pass the lower-cased label.
CardActionExecution fieldVisibility(const std::string& rowKey, bool visible)
{
    return CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetFieldVisibility {
        CardActionFieldTarget { CardActionFieldTarget::Row { rowKey } }, visible } });
}

} // namespace

// Gives a view of the static table without copying it. The span stays valid after the call because
// the vector does not change once it has been built.
std::span<const CardActionText> CardActionTexts::table()
{
    return rows();
}

// A linear search with an exact, case-sensitive comparison. A missing key throws std::logic_error,
// so keys should come from code and not from typed text. Keys that the functions below assemble,
// such as "group:layout:grid:2" or "transform:hide-row:price", have no row and would throw too.
// The returned reference points into the table and can be kept.
const CardActionText& CardActionTexts::text(std::string_view semanticKey)
{
    const auto& table = rows();
    const auto found = std::ranges::find(table, semanticKey, &CardActionText::semanticKey);
    if (found == table.end())
        throw std::logic_error("no card action text for " + std::string(semanticKey));
    return *found;
}

// The result takes its key, name, aliases and type from the row, whichever description is chosen.
// An unknown key throws from `text` before anything is built.
CardAction CardActionTexts::action(std::string_view semanticKey, CardActionExecution execution, bool alternate)
{
    const CardActionText& row = text(semanticKey);
    // Asking for the alternate is allowed for any row: without one, the ordinary description is
    // used. With `alternate` set, "link-template:disable" gives the text that begins "Stop using
    // the selected link card", while "group:rename" still gives "Rename the selected group
    // immediately."
    const std::string_view description = alternate && !row.alternateDescription.empty() ? row.alternateDescription : row.description;
    return plainAction(std::string(row.semanticKey), std::string(row.name), strings(row.aliases), std::string(description), row.type,
        std::move(execution));
}

// Only exactly 1 is singular, so 0 and 2 both give "columns". The returned view points at a string
// literal and stays valid.
std::string_view CardActionTexts::columnWord(int64_t count)
{
    return count == 1 ? "column" : "columns";
}

// For 3 columns this gives the key "selection:create-group:grid:3", the name "group grid 3
// columns" and CreateGroup { grid, 3 }. For 1 the name is "group grid 1 column". The count goes
// unchanged into key, texts and execution, so the caller decides which counts are offered. Since
// the key ends in the count, each count is an action of its own.
CardAction CardActionTexts::createGridGroupAction(int64_t columns)
{
    const std::string n = std::to_string(columns);
    const std::string counted = n + " " + std::string(columnWord(columns));
    return plainAction("selection:create-group:grid:" + n, "group grid " + counted, {},
        "Create a new grid group from the selected cards using " + counted + ". This matches the Group > Grid " + n + "x context-menu action.",
        ActionType::create,
        CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::CreateGroup { FolderLayout::grid, columns } }));
}

// Changes the layout of an existing group, where createGridGroupAction makes a new one; hence the
// transform type and SetGroupLayout. For 2 columns the key is "group:layout:grid:2" and the name
// "grid 2 columns". The key continues the "group:layout:" family, whose horizontal, vertical and
// freeform members are rows of the table.
CardAction CardActionTexts::gridLayoutAction(int64_t columns)
{
    const std::string n = std::to_string(columns);
    const std::string counted = n + " " + std::string(columnWord(columns));
    return plainAction("group:layout:grid:" + n, "grid " + counted, {},
        "Set the selected group layout to grid with " + counted + ". This matches the grid column action from the context menu.",
        ActionType::transform,
        CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::SetGroupLayout { FolderLayout::grid, columns } }));
}

// The label "Price" gives the key "transform:hide-row:price", the name "hide price" and the target
// Row { "price" }; only the description keeps the capital. Labels that differ only in case
// therefore give the same key and target.
CardAction CardActionTexts::hideRowAction(const std::string& label)
{
    // The same lower-cased text is used for the key, the name and the target. Comparing the target
    // with a row's own label has to ignore case, or "Price" would not be found.
    const std::string key = unicode::lowercased(label);
    return plainAction("transform:hide-row:" + key, "hide " + key, {},
        "Hide the visible " + label + " row on the selected cards without deleting the local field value.", ActionType::transform,
        fieldVisibility(key, false));
}

// The counterpart of hideRowAction: the label is treated in the same way, but the flag is true and
// the key has its own prefix. The two actions for one label thus never share a key, and either can
// be recognised without looking at its execution.
CardAction CardActionTexts::showRowAction(const std::string& label)
{
    const std::string key = unicode::lowercased(label);
    return plainAction("transform:show-row:" + key, "show " + key, {},
        "Show or reveal the hidden " + label + " row on the selected cards using the existing local field value.", ActionType::transform,
        fieldVisibility(key, true));
}

// The execution says only which field to copy. Reading the values and joining them with newlines,
// as the description promises, is left to the code that runs CopyField, so the two have to be kept
// in step.
CardAction CardActionTexts::copyRowAction(const std::string& label)
{
    const std::string key = unicode::lowercased(label);
    return plainAction("transform:copy-row:" + key, "copy " + key, {},
        "Copy the visible " + label
            + " field from the selected cards to the clipboard. If multiple cards are selected, values are joined in selection order with "
              "newlines.",
        ActionType::transform,
        CardActionExecution::builtin(BuiltinCardActionExecution { BuiltinCardActionExecution::CopyField {
            CardActionFieldTarget { CardActionFieldTarget::Row { key } } } }));
}

// With two or more cards the count is left out of the name. Otherwise one waiting image gives
// "more image", and four give "more images (+4)". Zero would give "more images (+0)", so this
// suits callers that have found at least one waiting image.
std::string CardActionTexts::moreImagesName(size_t actionCardCount, size_t waitingImageCount)
{
    if (actionCardCount >= 2)
        return "more images";
    return waitingImageCount == 1 ? "more image" : "more images (+" + std::to_string(waitingImageCount) + ")";
}

// The text comes from the "add:more-images" row, and the execution is always revealMoreImages.
CardAction CardActionTexts::moreImagesAction(std::string name)
{
    CardAction reveal = action("add:more-images", CardActionExecution::builtin(BuiltinCardActionExecution::Plain::revealMoreImages));
    // Only the name is replaced. The key stays "add:more-images" whatever count the name shows, so
    // look for this action by key. The new name also becomes the first line of semanticDocument,
    // in place of the one in the table.
    reveal.name = std::move(name);
    return reveal;
}

// Must give the same key as CardAction::fromHTMLPublicFunction, so the prefix and the normalising
// have to change in both places together. It accepts an id as the card spells it: "Set_Color"
// gives "html-public:set-color".
std::string CardActionTexts::htmlPublicSemanticKey(std::string_view functionID)
{
    return "html-public:" + CardAction::normalizedHTMLFunctionID(functionID);
}

} // namespace tolvin::desktop
