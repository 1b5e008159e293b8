/*
 * Allows one running turn per chat and remembers the agent session each chat uses in its project.
 * beginTurn() waits for the chat to be free and returns a lease whose destructor ends the turn.
 * One mutex guards the running turns and the session states.
 */
#include "Claude/CoreClaudeSessionRegistry.hpp"

#include <utility>

namespace tolvin {

// The emptied source no longer ends the turn, so a moved lease ends it once. The registry must
// outlive its leases.
CoreClaudeSessionRegistry::TurnLease::TurnLease(TurnLease&& other) noexcept
    : m_registry(std::exchange(other.m_registry, nullptr))
    , m_chatID(other.m_chatID)
{
}

CoreClaudeSessionRegistry::TurnLease::~TurnLease()
{
    if (m_registry)
        m_registry->endTurn(m_chatID);
}

std::optional<CoreClaudeSessionRegistry::TurnLease> CoreClaudeSessionRegistry::beginTurn(const Uuid& chatID, std::stop_token stop)
{
    std::unique_lock lock(m_lock);
    // The condition has the last word: a free chat is granted even if a stop was already
    // requested.
    if (!m_turnEnded.wait(lock, stop, [&] { return !m_chatsWithRunningTurn.contains(chatID); }))
        return std::nullopt;
    m_chatsWithRunningTurn.insert(chatID);
    return TurnLease(*this, chatID);
}

void CoreClaudeSessionRegistry::endTurn(const Uuid& chatID)
{
    {
        std::lock_guard lock(m_lock);
        m_chatsWithRunningTurn.erase(chatID);
    }
    // Waiters for all chats share this condition, so waking just one could pick a chat that is
    // still busy.
    m_turnEnded.notify_all();
}

CoreClaudeSessionRegistry::SessionState CoreClaudeSessionRegistry::sessionState(const Uuid& chatID, const std::string& projectPath)
{
    std::lock_guard lock(m_lock);
    // An unknown chat gets an entry here. A nil session or another project resets it to the chat's
    // own ID, unseeded.
    auto& state = m_sessionStateByChatID[chatID];
    if (state.projectPath != projectPath || state.sessionID.isNil())
        state = SessionState { projectPath, chatID, false };
    return state;
}

void CoreClaudeSessionRegistry::recordSeededSession(const Uuid& chatID, const std::string& projectPath, const Uuid& sessionID)
{
    std::lock_guard lock(m_lock);
    m_sessionStateByChatID.insert_or_assign(chatID, SessionState { projectPath, sessionID, true });
}

Uuid CoreClaudeSessionRegistry::freshSessionID(const Uuid& chatID, const std::string& projectPath, const Uuid& failedSessionID)
{
    std::lock_guard lock(m_lock);
    // If A failed and was replaced by B, a second caller reporting A gets B, not a third ID.
    if (const auto stored = m_sessionStateByChatID.find(chatID); stored != m_sessionStateByChatID.end()
        && stored->second.projectPath == projectPath && stored->second.sessionID != failedSessionID)
        return stored->second.sessionID;
    const auto fresh = Uuid::random();
    m_sessionStateByChatID.insert_or_assign(chatID, SessionState { projectPath, fresh, false });
    return fresh;
}

} // namespace tolvin
