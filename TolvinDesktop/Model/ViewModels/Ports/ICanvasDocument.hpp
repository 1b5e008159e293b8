// The narrow view of the open board that code written before the canvas model's own
// members takes: read the cards and the selection, and change the cards as one named
// step. CanvasViewModel implements it; tests use testing::FakeCanvasDocument.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Models/CanvasCard.hpp"

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tolvin::desktop {

class ICanvasDocument {
public:
    virtual ~ICanvasDocument() = default;

    virtual const CanvasCardList& cards() const = 0;
    virtual const CanvasCard* card(const Uuid& id) const = 0;
    virtual const std::set<Uuid>& selectedCardIds() const = 0;
    virtual std::optional<Uuid> currentFolderIdValue() const = 0;
    // One assignment of the cards and at most one undo step, named by `step` when given.
    virtual void mutateCards(std::optional<HistoryOverride> step, const std::function<void(MutationScope&)>& change) = 0;
};

} // namespace tolvin::desktop
