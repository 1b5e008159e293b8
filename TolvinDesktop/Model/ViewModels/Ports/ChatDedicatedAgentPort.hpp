// What the chat side needs of the board's dedicated agents: a running chat becomes one,
// its runs are registered while they last, its input mode follows the chat's; messages
// and delegated tasks are routed to agents by handle and by the scopes they worked on;
// and the canvas indicators of delegated tasks follow their runs.
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Model/Models/DedicatedAgentDescriptor.hpp"
#include "Model/Models/DedicatedAgentHandle.hpp"
#include "Platform/Geometry.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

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

    // The first agent whose handle is the normalised `handle`; none for an invalid one.
    virtual std::optional<DedicatedAgentDescriptor> dedicatedAgentDescriptor(const std::optional<std::string>& handle) const = 0;
    // The agents whose handle or lower-cased title starts with the trimmed, lower-cased
    // query, in list order; all of them for a blank query.
    virtual std::vector<DedicatedAgentDescriptor> dedicatedAgentPrefixMatches(const std::optional<std::string>& query) const = 0;
    // The agent a leading token names (by handle, else the first prefix match), else a
    // handle to create; none without a token or a valid handle.
    virtual std::optional<DedicatedAgentRoutingRequest> dedicatedAgentRoutingRequest(
        const std::optional<DedicatedAgentLeadingTokenMatch>& token) const = 0;
    // "board", "card:<id>", "group:<id>" or "selection:<sorted ids>"; none selected is the board.
    virtual std::string dedicatedAgentScopeKey(const std::optional<std::set<Uuid>>& selectedIdsOverride, bool forceBoard) const = 0;
    // Records the agent chat for the key; nothing without a key or for an ordinary chat.
    virtual void rememberDedicatedAgent(const Uuid& chatId, const std::optional<std::string>& scopeKey) = 0;
    // A selected agent chat, else the agent remembered for the scope, else the latest
    // responsible agent of the cards.
    virtual std::optional<DedicatedAgentDescriptor> preferredDedicatedAgentForSelection(
        const std::optional<std::set<Uuid>>& selectedIdsOverride, bool forceBoard) const = 0;
    virtual void assignResponsibleAgent(const Uuid& chatId, const std::set<Uuid>& cardIds) = 0;
    // The agent with the normalised handle (opened when asked), else a new invisible agent
    // chat at `point`; none for a handle that does not normalise.
    virtual std::optional<Uuid> createDedicatedAgentChat(const std::string& handle, const std::optional<std::string>& displayName,
        const std::string& inputModeRawValue, Point point, bool select, bool focus, bool placeAtCenter, bool openAfterCreation) = 0;
    // As createDedicatedAgentChat with the board's next automatic handle.
    virtual std::optional<Uuid> createAutomaticDedicatedAgentChat(const std::string& inputModeRawValue, Point point, bool select, bool focus,
        bool placeAtCenter, bool openAfterCreation) = 0;
    // Replaces the chat's indicators with a new one, first, in phase planning.
    virtual void beginDelegatedActionTask(const Uuid& chatId, const std::string& query, const std::set<Uuid>& selectionIds,
        const std::optional<Point>& cursorPoint, const std::optional<std::string>& accentID) = 0;
    // Moves the chat's first indicator to done or failed.
    virtual void finishDelegatedActionTask(const Uuid& chatId, bool succeeded) = 0;
};

} // namespace tolvin::desktop
