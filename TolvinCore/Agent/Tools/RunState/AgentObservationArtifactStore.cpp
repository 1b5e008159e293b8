#include "Agent/Tools/RunState/AgentObservationArtifactStore.hpp"

#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>

namespace tolvin {

AgentObservationArtifactStore::AgentObservationArtifactStore(int64_t maxArtifacts, int64_t maxArtifactChars, std::string idPrefix, Now now)
    : m_maxArtifacts(std::max<int64_t>(1, maxArtifacts))
    , m_maxArtifactChars(std::max<int64_t>(1, maxArtifactChars))
    , m_idPrefix(std::move(idPrefix))
    , m_now(std::move(now))
{
}

AgentObservationArtifactStore::Artifact AgentObservationArtifactStore::store(std::string toolName, std::string_view content)
{
    const bool truncated = int64_t(unicode::graphemeCount(content)) > m_maxArtifactChars;
    auto kept = truncated ? unicode::prefixGraphemes(content, size_t(m_maxArtifactChars)) : std::string(content);
    Artifact artifact {
        .id = m_idPrefix + Uuid::random().lowercaseString(),
        .toolName = std::move(toolName),
        .charCount = int64_t(unicode::graphemeCount(kept)),
        .truncated = truncated,
        .createdAt = m_now(),
        .content = std::move(kept),
    };

    const std::lock_guard lock(m_mutex);
    m_artifactsByID[artifact.id] = artifact;
    m_artifactOrder.push_back(artifact.id);
    while (m_artifactOrder.size() > size_t(m_maxArtifacts)) {
        m_artifactsByID.erase(m_artifactOrder.front());
        m_artifactOrder.pop_front();
    }
    return artifact;
}

std::optional<AgentObservationArtifactStore::Artifact> AgentObservationArtifactStore::artifact(std::string_view id) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_artifactsByID.find(std::string(id));
    if (found == m_artifactsByID.end())
        return std::nullopt;
    return found->second;
}

} // namespace tolvin
