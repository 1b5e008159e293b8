// Placed cards and layout operations written as JSON, run on a canvas model: what the
// `board-ops` command of tolvin-desktop-dev reads and prints, so that layout examples
// can be run by hand and by tests alike.
//
// Cards: an array of objects with "id" (a UUID, or any other name, which becomes the
// UUID 00000000-0000-0000-0000-<n> for the n-th name, so names sort in the order they
// first appear), "kind" (a card kind; "folder" when "group" is given, else "link"),
// "x", "y", "width", "height" (0 or less: unmeasured), "parent", "z" and, for a folder or
// group, "group": { "role" ("group"), "layout", "displayMode", "columns",
// "orderedChildIDs", "activeChildID", "kind", "slideLayoutMode", "dropbox", "stacks" (the
// stored form) }.
//
// Operations: an array of objects, each with "op" and its arguments: "layout" (folder,
// locked, primary, origin [x, y]), "resize" (card, width, height), "displayMode" (group,
// mode), "activeItem" (group, child), "next" and "previous" (group), "dropbox" (group,
// value), "bringToFront" (cards), "clearSnapConstraints" (cards), "zoom" (value),
// "undo", "redo", "wait" (seconds on the model's clock).
//
// Bad input throws std::invalid_argument naming what is wrong.
#pragma once

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Clock.hpp"

#include <functional>
#include <map>
#include <string>

namespace tolvin::desktop {

class BoardOperationScript {
public:
    explicit BoardOperationScript(const AnyCodableValue& cards);

    const CanvasCardList& cards() const { return m_cards; }
    // The id a name stands for: a UUID as written, a name of the cards file as assigned,
    // any other name an id that names no card.
    Uuid id(const std::string& name) const;

    // Loads the cards (recording no step), runs every operation in order and returns the
    // report: {"cards": [...], "undo": [labels, oldest first], "zoom": n}. `advance` moves
    // the model's clock for "wait".
    AnyCodableValue run(CanvasViewModel& model, const AnyCodableValue& operations, const std::function<void(Clock::Duration)>& advance) const;

    // The cards and the undo labels in the form run() reports them.
    AnyCodableValue report(const CanvasViewModel& model) const;

private:
    void runOperation(CanvasViewModel& model, const AnyCodableValue& operation, const std::function<void(Clock::Duration)>& advance) const;
    std::string name(const Uuid& id) const;
    Uuid requiredId(const AnyCodableValue& operation, std::string_view key) const;
    std::vector<Uuid> idList(const AnyCodableValue& object, std::string_view key) const;
    std::set<Uuid> idSet(const AnyCodableValue& operation, std::string_view key) const;

    CanvasCard cardFromJSON(const AnyCodableValue& json) const;

    CanvasCardList m_cards;
    std::map<std::string, Uuid> m_idByName;
    std::map<Uuid, std::string> m_nameById;
};

} // namespace tolvin::desktop
