// What the action input submits: the typed text, the card actions recognised in it that
// run on the canvas (each with its resolved arguments), the part handed to an agent, and
// whether it was opened on the board at a point or on the selection.
#pragma once

#include "Model/Models/ActionComposerResolvedArgument.hpp"
#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/CardAction.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct ActionInputSubmission {
    struct LocalActionInvocation {
        CardAction action {};
        std::vector<ActionComposerResolvedArgument> arguments {};
    };
    // On the board at a point, or on the selection, as the input's context.
    using Scope = ActionInputContext;

    std::string text {};
    std::vector<LocalActionInvocation> localInvocations {};
    std::optional<std::string> delegatedText {};
    Scope scope {};

    // The action of each local invocation, in order.
    std::vector<CardAction> localActions() const
    {
        std::vector<CardAction> actions;
        actions.reserve(localInvocations.size());
        for (const auto& invocation : localInvocations)
            actions.push_back(invocation.action);
        return actions;
    }
};

} // namespace tolvin::desktop
