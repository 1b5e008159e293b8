// The state of one chat's agent run: whether it runs or is being stopped, under which
// run id and mode, the task executing its turn, and what the run has streamed so far.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/Chat/ChatInputMode.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// 1800-01-01: "never", early enough that every real time is later, late enough that the
// span from it to now fits a Date's duration.
inline constexpr Date chatDistantPast { std::chrono::seconds(-5364662400) };

// A message that waits for the chat's turn (sent while a run was being stopped, or by a
// turn that found the chat busy): trimmed text and normalised images.
struct QueuedPendingTurn {
    std::string text {};
    std::vector<std::string> imagePaths {};
    // Its user message is in the transcript already; the turn must not write it again.
    bool userMessageAlreadyAppended = false;
};

// A message sent while the chat's run was in progress: written into the transcript at
// once, run as a turn of its own after the current one.
struct QueuedSteerTurn {
    std::string text {};
    std::vector<std::string> imagePaths {};
};

// A value: readers get a copy, and a change counts once the whole record is stored back.
struct ChatRunState {
    using TraceEntry = node::ChatMessage::TraceEntry;

    // A run is in progress (from beginRun to its finish or stop).
    bool isSending = false;
    // A stop was asked for and the stopped turn has not wound down yet.
    bool isStopping = false;
    std::optional<std::string> errorMessage {};
    std::optional<ChatInputMode> activeMode {};
    // Work of any other run id is ignored.
    std::optional<Uuid> activeRunID {};
    // The task executing the chat's current turn; cancelling it stops the turn.
    std::optional<TaskHandle> runTask {};
    std::string streamingResponse {};
    Date streamingResponseUpdatedAt = chatDistantPast;
    // The thinking text as shown, and as received.
    std::string streamingThinking {};
    std::string streamingThinkingRaw {};
    std::vector<TraceEntry> trace {};
    std::optional<Uuid> activeThinkingTraceID {};
    bool thinkingTraceActive = false;
    Date lastThinkingTraceAt = chatDistantPast;
    // Oldest first; each turn end starts at most one of them. A stop empties it.
    std::deque<QueuedSteerTurn> queuedSteerTurns {};
    // Oldest first: every message sent while a stop winds down runs, in order.
    std::deque<QueuedPendingTurn> queuedPendingTurns {};

    // Whether the chat has a turn task that has not ended.
    bool hasRunTask() const { return runTask && !runTask->isDone(); }
};

} // namespace tolvin::desktop
