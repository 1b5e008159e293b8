// What the agents' card tools need of the open board: its cards, and their changes as
// one undo step each.
#pragma once

#include "Model/Document/BoardDocument.hpp"
#include "Model/Models/CanvasCard.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

class ToolBoardPort {
public:
    virtual ~ToolBoardPort() = default;

    virtual const CanvasCardList& cards() const = 0;
    // Runs `body` as one undo step labelled `label`; nested steps join the outer one.
    virtual void withHistoryTransaction(const std::string& label, std::optional<std::string> mergeKey, HistoryMergeMode mergeMode,
        const std::function<void()>& body) = 0;
    virtual void mutateCards(std::optional<HistoryOverride> step, const std::function<void(MutationScope&)>& change) = 0;
};

} // namespace tolvin::desktop
