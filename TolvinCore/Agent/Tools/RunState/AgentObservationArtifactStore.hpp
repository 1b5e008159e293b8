// Large tool outputs of one in-process agent run, parked out of the planner's prompt under
// ids the planner can page through later. Bounded in number and length, oldest forgotten
// first, in memory only.
#pragma once

#include "Platform/DateTime.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tolvin {

// Every operation runs alone under one lock; artifacts handed out are copies. Lengths
// count user-perceived characters.
class AgentObservationArtifactStore final {
public:
    using Now = std::function<Date()>;

    struct Artifact {
        // The store's prefix and a fresh lower-case UUID.
        std::string id {};
        std::string toolName {};
        // Of `content`, after any truncation.
        int64_t charCount = 0;
        // The content given was longer than the store keeps and was cut.
        bool truncated = false;
        Date createdAt {};
        std::string content {};

        bool operator==(const Artifact&) const = default;
    };

    // Limits below 1 count as 1; the prefix may be empty.
    AgentObservationArtifactStore(int64_t maxArtifacts, int64_t maxArtifactChars, std::string idPrefix, Now now = systemNow);
    AgentObservationArtifactStore(const AgentObservationArtifactStore&) = delete;
    AgentObservationArtifactStore& operator=(const AgentObservationArtifactStore&) = delete;

    // Keeps the first maxArtifactChars characters of `content` under a new id, forgetting
    // the oldest artifacts beyond maxArtifacts (never the new one).
    Artifact store(std::string toolName, std::string_view content);
    // Exact, case-sensitive lookup; reading does not make an artifact newer.
    std::optional<Artifact> artifact(std::string_view id) const;

    int64_t maxArtifacts() const { return m_maxArtifacts; }
    int64_t maxArtifactChars() const { return m_maxArtifactChars; }

    static Date systemNow() { return std::chrono::system_clock::now(); }

private:
    const int64_t m_maxArtifacts;
    const int64_t m_maxArtifactChars;
    const std::string m_idPrefix;
    const Now m_now;

    mutable std::mutex m_mutex;
    std::deque<std::string> m_artifactOrder;
    std::unordered_map<std::string, Artifact> m_artifactsByID;
};

} // namespace tolvin
