// The Claude agent session of each chat, in memory for the life of the runner, and the
// gate that lets one turn of a chat run at a time.
#pragma once

#include "Platform/Uuid.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

namespace tolvin {

class CoreClaudeSessionRegistry {
public:
    struct SessionState {
        // The standardised project folder the session belongs to.
        std::string projectPath;
        // The agent's session id.
        Uuid sessionID;
        // True once a run has started the session with the seed prompt.
        bool hasSeededSystemPrompt = false;

        bool operator==(const SessionState&) const = default;
    };

    // Held while a turn of a chat runs; the chat's next turn waits until it is released.
    class TurnLease {
    public:
        TurnLease(TurnLease&& other) noexcept;
        TurnLease& operator=(TurnLease&&) = delete;
        TurnLease(const TurnLease&) = delete;
        TurnLease& operator=(const TurnLease&) = delete;
        ~TurnLease();

    private:
        friend class CoreClaudeSessionRegistry;
        TurnLease(CoreClaudeSessionRegistry& registry, const Uuid& chatID) : m_registry(&registry), m_chatID(chatID) { }

        CoreClaudeSessionRegistry* m_registry;
        Uuid m_chatID;
    };

    // Waits until no other turn of the chat runs. Absent when `stop` is requested first.
    // Turns of one chat read, run and record the session in separate steps, so letting
    // two overlap would start both on one session id, and the agent refuses the second.
    std::optional<TurnLease> beginTurn(const Uuid& chatID, std::stop_token stop);

    // The chat's state when it belongs to `projectPath`; otherwise a new unseeded state
    // named after the chat itself, stored in place of any other.
    SessionState sessionState(const Uuid& chatID, const std::string& projectPath);
    // Stores a seeded state with `sessionID`, whatever was stored before.
    void recordSeededSession(const Uuid& chatID, const std::string& projectPath, const Uuid& sessionID);
    // A session id to start afresh with after `failedSessionID` could not be resumed:
    // the stored one when another turn has already replaced the failed session, else a
    // new random id, stored unseeded.
    Uuid freshSessionID(const Uuid& chatID, const std::string& projectPath, const Uuid& failedSessionID);

private:
    void endTurn(const Uuid& chatID);

    std::mutex m_lock;
    std::condition_variable_any m_turnEnded;
    std::map<Uuid, SessionState> m_sessionStateByChatID;
    std::set<Uuid> m_chatsWithRunningTurn;
};

} // namespace tolvin
