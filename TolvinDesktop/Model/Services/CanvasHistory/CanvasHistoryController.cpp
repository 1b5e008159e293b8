/*
 * Keeps a board's undo and redo steps as pairs of snapshots and decides whether a change becomes a
 * new step, joins an earlier one or is dropped. Changes come in through record(), directly or when
 * endGroup() closes a group, and go on to pushEntry() or mergeInto(). undo() and redo() carry an
 * entry across the two stacks around the caller's callback, with isApplying holding off new
 * records meanwhile. Changes to the stacks end in bump(), which tells the observer.
 */
#include "Model/Services/CanvasHistory/CanvasHistoryController.hpp"

#include <algorithm>
#include <chrono>

namespace tolvin::desktop {

namespace {

// Goes by the signature, so an entry whose sides differ only in selection counts as changing
// nothing.
bool isNoOp(const CanvasHistoryEntry& entry)
{
    return entry.before.contentSignature() == entry.after.contentSignature();
}

} // namespace

CanvasHistoryController::CanvasHistoryController(std::function<Date()> now)
    : m_now(std::move(now))
{
}

void CanvasHistoryController::bump()
{
    // Counted before the observer runs, so an observer that reads stateVersion() sees the new
    // number.
    ++m_stateVersion;
    if (m_stacksDidChange)
        m_stacksDidChange();
}

void CanvasHistoryController::record(const std::string& label, CanvasHistorySnapshot before, CanvasHistorySnapshot after,
    std::optional<std::string> mergeKey, HistoryMergeMode mergeMode)
{
    // The callback of undo() or redo() changes the board; without this check, a change reported
    // from inside it would become a step of its own.
    if (!isRecordingEnabled || isApplying)
        return;
    if (before.contentSignature() == after.contentSignature())
        return;
    const Date now = m_now();
    // Moves the arguments out, so it may run once at most and nothing may read them afterwards.
    auto push = [&] {
        pushEntry({ .label = label, .before = std::move(before), .after = std::move(after), .mergeKey = std::move(mergeKey), .timestamp = now });
    };
    // A change without a key must stop here: two empty optionals compare equal, so it would
    // otherwise merge into a keyless entry.
    if (std::holds_alternative<HistoryMergeMode::None>(mergeMode.value) || !mergeKey)
        return push();

    if (std::holds_alternative<HistoryMergeMode::Always>(mergeMode.value)) {
        for (size_t index = m_undoStack.size(); index-- > 0;) {
            if (m_undoStack[index].mergeKey == mergeKey)
                return mergeInto(index, std::move(after), now);
        }
        return push();
    }

    // std::get cannot throw here, since the other two alternatives have returned above.
    const double window = std::get<HistoryMergeMode::TimeBound>(mergeMode.value).seconds;
    // Looks at the newest entry alone, so a different action in between ends the run.
    if (m_undoStack.empty() || m_undoStack.back().mergeKey != mergeKey)
        return push();
    const double elapsed = std::chrono::duration<double>(now - m_undoStack.back().timestamp).count();
    // mergeInto() renews the timestamp, so the window slides. With 0.75 seconds, edits at 0, 0.5
    // and 1.0 form one step, and one at 1.8 starts another because 0.8 have passed.
    if (elapsed <= window)
        return mergeInto(m_undoStack.size() - 1, std::move(after), now);
    push();
}

void CanvasHistoryController::pushEntry(CanvasHistoryEntry entry)
{
    m_undoStack.push_back(std::move(entry));
    if (m_undoStack.size() > maxEntries)
        m_undoStack.erase(m_undoStack.begin());
    m_redoStack.clear();
    bump();
}

void CanvasHistoryController::mergeInto(size_t index, CanvasHistorySnapshot after, Date now)
{
    // The entry keeps its first before, so one undo goes back to the start of the whole run.
    CanvasHistoryEntry& entry = m_undoStack[index];
    entry.after = std::move(after);
    entry.timestamp = now;
    // A run of edits that comes back to where it started leaves no step.
    if (isNoOp(entry))
        m_undoStack.erase(m_undoStack.begin() + static_cast<std::ptrdiff_t>(index));
    bump();
}

void CanvasHistoryController::beginGroup(std::string label, CanvasHistorySnapshot before, std::optional<std::string> mergeKey,
    HistoryMergeMode mergeMode)
{
    if (isApplying || m_group)
        return;
    m_group = Group { std::move(label), std::move(before), std::move(mergeKey), mergeMode };
}

void CanvasHistoryController::endGroup(CanvasHistorySnapshot after)
{
    if (!m_group)
        return;
    // Moved out and closed before recording, so an observer called from record() already finds
    // isGrouping() false.
    Group group = std::move(*m_group);
    m_group.reset();
    record(group.label, std::move(group.before), std::move(after), std::move(group.mergeKey), group.mergeMode);
}

void CanvasHistoryController::undo(const Apply& apply)
{
    if (m_undoStack.empty())
        return;
    // Taken off before the callback and put on the other stack after it. The observer is told
    // last, when both stacks are settled and isApplying is false again.
    CanvasHistoryEntry entry = std::move(m_undoStack.back());
    m_undoStack.pop_back();
    isApplying = true;
    apply(entry.before);
    isApplying = false;
    m_redoStack.push_back(std::move(entry));
    bump();
}

void CanvasHistoryController::redo(const Apply& apply)
{
    if (m_redoStack.empty())
        return;
    CanvasHistoryEntry entry = std::move(m_redoStack.back());
    m_redoStack.pop_back();
    isApplying = true;
    apply(entry.after);
    isApplying = false;
    // Straight onto the stack: neither the entry limit nor the emptying of the redo stack.
    m_undoStack.push_back(std::move(entry));
    bump();
}

CanvasHistoryState CanvasHistoryController::snapshotState() const
{
    return { m_undoStack, m_redoStack };
}

void CanvasHistoryController::restore(CanvasHistoryState state)
{
    m_undoStack = std::move(state.undoStack);
    m_redoStack = std::move(state.redoStack);
    m_group.reset();
    isApplying = false;
    std::erase_if(m_undoStack, isNoOp);
    std::erase_if(m_redoStack, isNoOp);
    bump();
}

void CanvasHistoryController::reset()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_group.reset();
    // The version goes on rising instead of starting again at zero, so a holder of an older number
    // can tell that the stacks changed.
    bump();
}

} // namespace tolvin::desktop
