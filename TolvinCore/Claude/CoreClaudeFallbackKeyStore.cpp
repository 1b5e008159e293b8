/*
 * Keeps one optional key behind a mutex; readers get a copy made under the lock, which a later set
 * or clear does not change.
 */
#include "Claude/CoreClaudeFallbackKeyStore.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"

namespace tolvin {

std::optional<std::string> CoreClaudeFallbackKeyStore::companyAPIKey() const
{
    std::lock_guard lock(m_lock);
    return m_key;
}

void CoreClaudeFallbackKeyStore::setCompanyAPIKey(const std::optional<std::string>& key)
{
    // Trimmed before locking. A blank key stays absent here and so erases the stored one.
    std::optional<std::string> trimmed;
    if (key) {
        if (auto text = CoreAgentCLISupport::trimmed(*key); !text.empty())
            trimmed = std::move(text);
    }
    std::lock_guard lock(m_lock);
    m_key = std::move(trimmed);
}

void CoreClaudeFallbackKeyStore::clearCompanyAPIKey()
{
    std::lock_guard lock(m_lock);
    m_key.reset();
}

} // namespace tolvin
