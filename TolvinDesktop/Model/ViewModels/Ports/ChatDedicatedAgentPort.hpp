// What the chat runs need of the board's dedicated agents: a running chat becomes one,
// its runs are registered while they last, its input mode follows the chat's, and the
// canvas indicator of its delegated task follows the run's phase.
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/DedicatedAgentDescriptor.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

class ChatDedicatedAgentPort {
public:
    virtual ~ChatDedicatedAgentPort() = default;

    // Gives a chat card without an identity one; true for a chat card (already one or made
    // one now), false for anything else.
    virtual bool ensureDedicatedAgentForRunningChat(const Uuid& chatId, const std::string& inputModeRawValue) = 0;
    virtual std::optional<DedicatedAgentDescriptor> dedicatedAgentDescriptor(const std::optional<Uuid>& chatId) const = 0;
    // Remembers which agent chat a run belongs to; nothing for a chat that is no agent.
    virtual void registerDedicatedAgentRun(const Uuid& runID, const Uuid& chatId) = 0;
    virtual void clearDedicatedAgentRun(const Uuid& runID) = 0;
    // Stores the mode in the agent's identity when it differs; nothing for other chats.
    virtual void updateDedicatedAgentInputMode(const Uuid& chatId, const std::string& inputModeRawValue) = 0;
    // Moves the first task indicator of the chat to `phase`; nothing when it has none.
    virtual void updateDelegatedActionTask(const Uuid& chatId, DelegatedActionTaskVisualState::Phase phase) = 0;
};

} // namespace tolvin::desktop
