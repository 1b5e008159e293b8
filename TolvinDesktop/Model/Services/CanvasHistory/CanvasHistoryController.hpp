// The undo and redo engine of one board: two stacks of entries, merging of quick
// follow-up changes, history groups that fold many changes into one entry, and the
// moving of entries between the stacks while the caller applies the snapshots. It knows
// nothing of cards; the canvas model builds and applies the snapshots. Main thread only;
// no operation fails (calls that do not apply are ignored).
#pragma once

#include "Model/Services/CanvasHistory/CanvasHistoryRecords.hpp"
#include "Platform/DateTime.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasHistoryController {
public:
    static constexpr size_t maxEntries = 200;
    // Edits of the card in edit mode merge within this many seconds.
    static constexpr double defaultMergeWindow = 0.75;

    using Apply = std::function<void(const CanvasHistorySnapshot&)>;

    // `now` stamps entries and measures merge windows.
    explicit CanvasHistoryController(std::function<Date()> now = [] { return std::chrono::system_clock::now(); });

    const std::vector<CanvasHistoryEntry>& undoStack() const { return m_undoStack; }
    const std::vector<CanvasHistoryEntry>& redoStack() const { return m_redoStack; }
    // Rises by one whenever the stacks change.
    int64_t stateVersion() const { return m_stateVersion; }
    bool canUndo() const { return !m_undoStack.empty(); }
    bool canRedo() const { return !m_redoStack.empty(); }
    bool isGrouping() const { return m_group.has_value(); }

    // True only while undo() or redo() applies a snapshot.
    bool isApplying = false;
    // Off while a board is created, loaded or replaced: record() does nothing.
    bool isRecordingEnabled = true;

    // Adds an entry, merges it into an earlier one by `mergeMode`, or ignores a change
    // whose before and after have the same content.
    void record(const std::string& label, CanvasHistorySnapshot before, CanvasHistorySnapshot after,
        std::optional<std::string> mergeKey, HistoryMergeMode mergeMode);
    // Appends, dropping the oldest entry past `maxEntries`, and empties the redo stack.
    void pushEntry(CanvasHistoryEntry entry);

    // Opens a group unless one is open or a snapshot is being applied.
    void beginGroup(std::string label, CanvasHistorySnapshot before, std::optional<std::string> mergeKey, HistoryMergeMode mergeMode);
    // Closes the open group by recording one entry from its before to `after`.
    void endGroup(CanvasHistorySnapshot after);

    // Take the newest entry off one stack, apply its before (undo) or after (redo) and
    // move it to the other stack. Nothing happens on an empty stack.
    void undo(const Apply& apply);
    void redo(const Apply& apply);

    // Called after every change of the stacks (each rise of stateVersion).
    void setStacksDidChange(std::function<void()> observer) { m_stacksDidChange = std::move(observer); }

    CanvasHistoryState snapshotState() const;
    // Replaces both stacks (without applying the entry limit), closes any group, clears
    // isApplying and drops entries that change nothing.
    void restore(CanvasHistoryState state);
    void reset();

private:
    struct Group {
        std::string label;
        CanvasHistorySnapshot before;
        std::optional<std::string> mergeKey;
        HistoryMergeMode mergeMode;
    };

    void mergeInto(size_t index, CanvasHistorySnapshot after, Date now);
    void bump();

    std::function<Date()> m_now;
    std::function<void()> m_stacksDidChange;
    std::vector<CanvasHistoryEntry> m_undoStack;
    std::vector<CanvasHistoryEntry> m_redoStack;
    std::optional<Group> m_group;
    int64_t m_stateVersion = 0;
};

} // namespace tolvin::desktop
