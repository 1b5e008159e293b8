// The state of one chat's agent run: whether it runs or is being stopped, under which
// run id and mode, the task executing its turn, and what the run has streamed so far.
#pragma once

#include "Canvas/ChatContent.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/Chat/ChatInputMode.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// 1800-01-01: "never", early enough that every real time is later, late enough that the
// span from it to now fits a Date's duration.
inline constexpr Date chatDistantPast { std::chrono::seconds(-5364662400) };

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

    // Whether the chat has a turn task that has not ended.
    bool hasRunTask() const { return runTask && !runTask->isDone(); }
};

} // namespace tolvin::desktop
