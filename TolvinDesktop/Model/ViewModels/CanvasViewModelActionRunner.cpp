// Running the local actions of a composer submission on the selection's cards.
#include "Model/ViewModels/CanvasViewModel.hpp"

namespace tolvin::desktop {

// Runs a submission's actions, once per semantic key, on a target list fixed at the start. Actions
// that need history go first, together in one transaction, then the remaining ones, then the HTML
// public functions. Submission order holds within each of these batches but not across them.
void CanvasViewModel::executeActionInvocations(const std::vector<ActionInputSubmission::LocalActionInvocation>& invocations, bool hideActionInputAfter)
{
    const auto unique = uniqueActionInvocationsPreservingOrder(invocations);
    // The cards are named once, by id, in board order; each action finds them where they
    // are when it runs.
    const auto selected = actionCardIdsForSelection();
    const std::set<Uuid> selectedSet(selected.begin(), selected.end());
    std::vector<Uuid> targets;
    for (const auto& card : cards())
        if (selectedSet.contains(card->id))
            targets.push_back(card->id);

    // These lists point into unique, which must therefore stay alive and unchanged until the last
    // batch has run.
    std::vector<const ActionInputSubmission::LocalActionInvocation*> changing;
    std::vector<const ActionInputSubmission::LocalActionInvocation*> other;
    std::vector<const ActionInputSubmission::LocalActionInvocation*> html;
    for (const auto& invocation : unique) {
        // Tested first because requiresHistoryTransaction is also false for these, which would put
        // them among the others.
        if (std::holds_alternative<CardActionExecution::HTMLPublicFunction>(invocation.action.execution.value))
            html.push_back(&invocation);
        else if (requiresHistoryTransaction(invocation.action))
            changing.push_back(&invocation);
        else
            other.push_back(&invocation);
    }
    if (!changing.empty()) {
        std::string label = "Action: ";
        for (size_t index = 0; index < changing.size(); ++index)
            label += (index ? ", " : "") + changing[index]->action.name;
        // One transaction covers the whole batch, labelled for instance "Action: Tidy, Translate".
        withHistoryTransaction(label, std::nullopt, HistoryMergeMode::none(), [&] {
            for (const auto* invocation : changing)
                applyAction(invocation->action, invocation->arguments, targets);
        });
    }
    for (const auto* invocation : other)
        applyAction(invocation->action, invocation->arguments, targets);
    for (const auto* invocation : html)
        invokeHTMLPublicFunction(*invocation, targets);
    if (hideActionInputAfter)
        hideActionInput();
}

} // namespace tolvin::desktop
