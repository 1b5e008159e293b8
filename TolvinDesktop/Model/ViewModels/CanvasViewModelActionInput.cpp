// The action composer's model: shown on the selection or on the board, its text analysed
// against the actions on offer after a debounce that depends on what was typed last, and
// turned into a submission of local actions and a request delegated to an agent.
#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <map>

namespace tolvin::desktop {

namespace {

// Showing the input, typing and a finished prewarm all lead to scheduleActionInputAnalysis, which
// cancels the pending analysis and starts the next. That task waits out its debounce, gives the
// matcher the text without a leading agent token, and publishes the result with its ranges shifted
// back onto the raw text. Submitting reuses the published analysis if it belongs to exactly the
// current text, otherwise runs a fresh one, and then pairs the matched keys with the actions on
// offer. Visibility, text and context are shared state that can change while a coroutine is
// suspended, so results are checked against the first two before they are published.
bool isBlank(std::string_view text)
{
    return unicode::trimmingWhitespace(text).empty();
}

} // namespace

void CanvasViewModel::setActionInputText(std::string text)
{
    actionInputText = std::move(text);
    scheduleActionInputAnalysis(false);
}

// Without a context the selection's actions are used, the same fallback buildActionInputSubmission
// takes for its scope.
std::vector<CardAction> CanvasViewModel::currentActionInputActions() const
{
    const auto& context = actionInputContext.get();
    if (context && std::holds_alternative<ActionInputContext::Board>(context->value))
        return boardActionInventory();
    return availableActionsForSelection();
}

void CanvasViewModel::showActionInput(const std::string& initialText, Point position)
{
    if (selectedCardIds().empty())
        return;
    // One link card still loading anywhere in the selection keeps the input from opening.
    for (const Uuid& id : selectedCardIds())
        if (const CanvasCard* found = card(id); found && found->card.kind == CardKind::link && found->card.isLoading())
            return;
    actionInputContext = ActionInputContext { ActionInputContext::Selection {} };
    actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode {};
    // Runs before the input is marked visible, so on a first show it only resets the analysis to
    // an empty one. The pass that counts is the immediate one at the end, which also cancels a
    // debounced pass started here if the input was already open.
    setActionInputText(initialText);
    actionInputPosition = position;
    isActionInputVisible = true;
    if (m_actionInputPrewarmTask)
        m_actionInputPrewarmTask->cancel();
    if (m_taskScheduler)
        m_actionInputPrewarmTask = m_taskScheduler->start(runActionInputPrewarm(currentActionInputActions()));
    // Does not wait for the prewarm, which asks for another pass itself once it is done.
    scheduleActionInputAnalysis(true);
}

void CanvasViewModel::showBoardActionInput(Point point, const std::string& initialText)
{
    // The context must be set before currentActionInputActions is called below, or the prewarm
    // would get the selection's actions instead of the board's.
    actionInputContext = ActionInputContext { ActionInputContext::Board { point } };
    actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode {};
    setActionInputText(initialText);
    actionInputPosition = point;
    isActionInputVisible = true;
    if (m_actionInputPrewarmTask)
        m_actionInputPrewarmTask->cancel();
    if (m_taskScheduler)
        m_actionInputPrewarmTask = m_taskScheduler->start(runActionInputPrewarm(currentActionInputActions()));
    scheduleActionInputAnalysis(true);
}

// Safe to repeat in any state as far as the tasks go: missing handles are skipped and both are
// reset. The order of the steps matters, as the visibility flag steers both the text reset and the
// unload.
void CanvasViewModel::hideActionInput()
{
    for (auto* task : { &m_actionInputPrewarmTask, &m_actionInputAnalysisTask }) {
        if (*task)
            (*task)->cancel();
        task->reset();
    }
    // Cleared before the text, so that setActionInputText takes the early exit in
    // scheduleActionInputAnalysis and starts no new task, and before the unload, which gives up
    // while the input is visible.
    isActionInputVisible = false;
    setActionInputText("");
    actionInputAnalysis = ActionComposerAnalysis::empty("");
    actionInputContext = std::nullopt;
    actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode {};
    if (m_taskScheduler)
        m_taskScheduler->start(runActionInputUnload());
    if (hooks.hideActionInput)
        hooks.hideActionInput();
    m_notificationCenter.post(CanvasNotifications::canvasReclaimFocus);
}

void CanvasViewModel::clearActionInputDedicatedAgentSelection()
{
    actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode { DedicatedAgentSelectionMode::None {} };
    // The text has not changed, so there is no typing to wait out and the debounce is skipped.
    scheduleActionInputAnalysis(true);
}

Task<void> CanvasViewModel::runActionInputPrewarm(std::vector<CardAction> actions)
{
    const auto matcher = actionComposerMatcher;
    auto prewarming = matcher->prewarm(std::move(actions));
    co_await std::move(prewarming);
    // A prewarm that was replaced or outlived the input must not trigger a pass for it.
    if (!Task<>::isCancelled() && isActionInputVisible.get())
        scheduleActionInputAnalysis(true);
}

Task<void> CanvasViewModel::runActionInputUnload()
{
    // The handle of this task is not kept, so nothing here can cancel it. This check is what
    // spares the model if the input has been shown again by the time the task runs.
    if (isActionInputVisible.get())
        co_return;
    const auto matcher = actionComposerMatcher;
    auto unloading = matcher->unloadModel();
    co_await std::move(unloading);
}

// Cancels the pending pass first, whatever follows, so at most one uncancelled pass exists. The
// previously published analysis stays in place until the new one arrives; its own text tells which
// input it belongs to.
void CanvasViewModel::scheduleActionInputAnalysis(bool immediate)
{
    if (m_actionInputAnalysisTask)
        m_actionInputAnalysisTask->cancel();
    const std::string text = actionInputText.get();
    if (!isActionInputVisible.get() || isBlank(text) || !m_taskScheduler) {
        actionInputAnalysis = ActionComposerAnalysis::empty(text);
        return;
    }
    // Text and actions are passed by value, as the coroutine runs on after this method's locals
    // are gone.
    m_actionInputAnalysisTask = m_taskScheduler->start(runActionInputAnalysis(immediate, text, currentActionInputActions()));
}

Task<void> CanvasViewModel::runActionInputAnalysis(bool immediate, std::string text, std::vector<CardAction> actions)
{
    if (!immediate) {
        // Cancelling ends the sleep early; the check below decides.
        co_await after(std::chrono::nanoseconds(actionInputDebounceNanoseconds(text)));
    }
    if (Task<>::isCancelled())
        co_return;
    const SemanticActionInputText semantic = semanticActionInputText(text);
    const auto matcher = actionComposerMatcher;
    auto analysing = matcher->analyze(semantic.text, std::move(actions));
    ActionComposerAnalysis analysis = co_await std::move(analysing);
    // The matcher may answer after a cancel, a hide or another keystroke. A result for "sum" must
    // not overwrite the state once the text reads "summary".
    if (Task<>::isCancelled() || !isActionInputVisible.get() || actionInputText.get() != text)
        co_return;
    actionInputAnalysis = adjustedActionInputAnalysis(text, semantic, std::move(analysis));
}

// Picks the wait from how the text ends, then from its length. A trailing space or one of the
// listed punctuation marks gives the fast wait at any length. Otherwise the trimmed length in
// grapheme clusters decides: "tidy" (4) is fast, "translate this" (14) is standard, and 28 or more
// is slow.
uint64_t CanvasViewModel::actionInputDebounceNanoseconds(std::string_view text)
{
    if (text.empty())
        return actionInputStandardDebounceNanoseconds;
    const auto clusters = unicode::graphemeClusters(text);
    // The empty text has returned above, so there is a last cluster to read.
    const std::string_view last = clusters.back();
    const auto lastScalar = unicode::codePointAt(last, 0).value;
    if (unicode::isWhitespaceOrNewline(lastScalar))
        return actionInputFastDebounceNanoseconds;
    // The size test admits single-byte clusters only, so punctuation carrying a combining mark
    // does not count.
    if (last.size() == 1 && std::string_view(",.;:!?").find(last.front()) != std::string_view::npos)
        return actionInputFastDebounceNanoseconds;
    const size_t characters = unicode::graphemeCount(unicode::trimmingWhitespace(text));
    if (characters <= 6)
        return actionInputFastDebounceNanoseconds;
    if (characters < 28)
        return actionInputStandardDebounceNanoseconds;
    return actionInputSlowDebounceNanoseconds;
}

// Splits off a leading agent token and the whitespace after it. Offsets count UTF-16 units, hence
// the conversion. With a token of 4 units, two spaces and "fix", the index goes from 4 to 6 and
// the result is "fix" with prefix 6.
CanvasViewModel::SemanticActionInputText CanvasViewModel::semanticActionInputText(const std::string& text)
{
    const auto token = DedicatedAgentHandle::parseLeadingToken(text);
    // A token without a normalized handle stays part of the text. Prefix 0 tells
    // adjustedActionInputAnalysis that there is nothing to shift.
    if (!token || !token->normalizedHandle)
        return { text, 0 };
    const std::u16string units = unicode::toUTF16(text);
    size_t index = token->location + token->length;
    while (index < units.size() && unicode::isWhitespaceOrNewline(units[index]))
        ++index;
    // Only the token was typed, so the matcher gets an empty text and the prefix spans the whole
    // input.
    if (index >= units.size())
        return { "", units.size() };
    return { unicode::fromUTF16(std::u16string_view(units).substr(index)), index };
}

ActionComposerAnalysis CanvasViewModel::adjustedActionInputAnalysis(const std::string& rawText, const SemanticActionInputText& semanticInput,
    ActionComposerAnalysis analysis)
{
    if (semanticInput.prefixLength == 0)
        return analysis;
    // The matcher saw the shortened text. Restoring the raw one lets
    // resolvedActionInputSubmissionAnalysis recognise this analysis as current; otherwise each
    // submission with a token would be analysed again.
    analysis.text = rawText;
    // With a prefix of 6, a highlight at 0 moves to 6; lengths stay as they are. The argument
    // ranges below need the same shift, while the delegated text is left without the token.
    for (auto& highlight : analysis.highlights)
        highlight.range.location += semanticInput.prefixLength;
    for (auto& invocation : analysis.matchedInvocations)
        for (auto& argument : invocation.arguments)
            argument.range.location += semanticInput.prefixLength;
    return analysis;
}

Task<std::optional<ActionInputSubmission>> CanvasViewModel::currentActionInputSubmission()
{
    const std::string text = actionInputText.get();
    const std::string trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty())
        co_return std::nullopt;
    // The untrimmed text is analysed, because that is what the published analysis is compared with
    // and what its ranges refer to. Only the finished submission carries the trimmed form.
    auto resolving = resolvedActionInputSubmissionAnalysis(text);
    const ActionComposerAnalysis analysis = co_await std::move(resolving);
    co_return buildActionInputSubmission(trimmed, analysis);
}

Task<ActionComposerAnalysis> CanvasViewModel::resolvedActionInputSubmissionAnalysis(std::string text)
{
    if (actionInputAnalysis.get().text == text)
        co_return actionInputAnalysis.get();
    // The pass made here replaces the pending one, which would otherwise do the same work after
    // its debounce.
    if (m_actionInputAnalysisTask)
        m_actionInputAnalysisTask->cancel();
    const SemanticActionInputText semantic = semanticActionInputText(text);
    const auto matcher = actionComposerMatcher;
    auto analysing = matcher->analyze(semantic.text, currentActionInputActions());
    ActionComposerAnalysis analysis = co_await std::move(analysing);
    ActionComposerAnalysis adjusted = adjustedActionInputAnalysis(text, semantic, std::move(analysis));
    // Published only if the input still shows this text, but returned to the caller in either
    // case, so a submission under way still gets its result.
    if (isActionInputVisible.get() && actionInputText.get() == text)
        actionInputAnalysis = adjusted;
    co_return adjusted;
}

std::optional<ActionInputSubmission> CanvasViewModel::buildActionInputSubmission(const std::string& trimmedText, const ActionComposerAnalysis& analysis) const
{
    // The first action of each key, should the list ever hold two.
    std::map<std::string, CardAction> actionsByKey;
    for (auto& action : currentActionInputActions())
        actionsByKey.emplace(action.semanticKey, std::move(action));
    ActionInputSubmission submission;
    // The inventory is read afresh when the submission is built, so a matched key whose action is
    // no longer on offer is dropped here.
    for (const auto& invocation : analysis.matchedInvocations)
        if (const auto found = actionsByKey.find(invocation.actionKey); found != actionsByKey.end())
            submission.localInvocations.push_back({ found->second, invocation.arguments });
    // Neither a local action nor text for an agent is left, so there is nothing to submit.
    if (submission.localInvocations.empty() && analysis.delegatedText.empty())
        return std::nullopt;
    if (!analysis.delegatedText.empty())
        submission.delegatedText = analysis.delegatedText;
    const auto& context = actionInputContext.get();
    // The board context is copied whole to keep its point.
    if (context && std::holds_alternative<ActionInputContext::Board>(context->value))
        submission.scope = *context;
    else
        submission.scope = ActionInputContext { ActionInputContext::Selection {} };
    submission.text = trimmedText;
    return submission;
}

// The first invocation of a key wins along with its arguments: keys a, b, a give a, b, and the
// arguments of the second a are lost.
std::vector<ActionInputSubmission::LocalActionInvocation> CanvasViewModel::uniqueActionInvocationsPreservingOrder(
    const std::vector<ActionInputSubmission::LocalActionInvocation>& invocations)
{
    std::vector<ActionInputSubmission::LocalActionInvocation> unique;
    std::set<std::string> seen;
    for (const auto& invocation : invocations)
        if (seen.insert(invocation.action.semanticKey).second)
            unique.push_back(invocation);
    return unique;
}

// Decides whether executeActionInvocations runs the action inside its history transaction.
// Executions that are not built in never do; of the built-in ones that are not plain, all but
// CopyField do.
bool CanvasViewModel::requiresHistoryTransaction(const CardAction& action)
{
    const auto* builtin = std::get_if<CardActionExecution::Builtin>(&action.execution.value);
    if (!builtin)
        return false;
    const auto* plain = std::get_if<BuiltinCardActionExecution::Plain>(&builtin->execution.value);
    if (!plain)
        return !std::holds_alternative<BuiltinCardActionExecution::CopyField>(builtin->execution.value);
    using Plain = BuiltinCardActionExecution::Plain;
    switch (*plain) {
    case Plain::runDocument:
    case Plain::openInBrowser:
    case Plain::exportHTMLAsPDF:
    case Plain::exportGroupAsImage:
    case Plain::exportGroupAsPDF:
    case Plain::exportSelectedGroupsAsPDF:
    case Plain::openFolder:
    case Plain::rename:
    case Plain::showInFinder:
    case Plain::saveSelectionToCurrentFolder:
        return false;
    // Legacy actions share one value, so the semantic key has to tell them apart.
    case Plain::legacy:
        return action.semanticKey != "transform:run-document" && action.semanticKey != "external:open-in-browser";
    // A plain action not listed above gets a transaction, so a new one that changes no cards has
    // to be added to the list.
    default:
        return true;
    }
}

} // namespace tolvin::desktop
