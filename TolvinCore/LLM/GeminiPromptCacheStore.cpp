/*
 * Looks up and replaces cache entries under one mutex, judging expiry by the time the caller
 * passes in.
 */
#include "LLM/GeminiPromptCacheStore.hpp"

namespace tolvin {

std::optional<std::string> GeminiPromptCacheStore::cachedContentName(const std::string& key, Date now)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    // An entry whose expiry equals `now` already counts as expired and is erased below.
    if (!found->second.expiresAt || now < *found->second.expiresAt)
        return found->second.name;
    m_entries.erase(found);
    return std::nullopt;
}

void GeminiPromptCacheStore::store(const std::string& key, GeminiCachedContentEntry entry)
{
    const std::lock_guard lock(m_mutex);
    m_entries.insert_or_assign(key, std::move(entry));
}

} // namespace tolvin
