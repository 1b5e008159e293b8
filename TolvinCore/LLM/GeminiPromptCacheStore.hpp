// One client's Gemini cached contents, by prompt cache key, kept in memory until a
// lookup finds them expired.
#pragma once

#include "Platform/DateTime.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tolvin {

struct GeminiCachedContentEntry {
    // The resource name as the service returned it.
    std::string name;
    // Absent when the service gave no usable expiry: the entry then lives as long as the client.
    std::optional<Date> expiresAt {};

    bool operator==(const GeminiCachedContentEntry&) const = default;
};

// Thread-safe: every lookup, removal and insertion is one step under the store's lock.
class GeminiPromptCacheStore {
public:
    // The entry's name while `now` is before its expiry; an expired entry is removed.
    std::optional<std::string> cachedContentName(const std::string& key, Date now);
    // Replaces any entry under `key`.
    void store(const std::string& key, GeminiCachedContentEntry entry);

private:
    std::mutex m_mutex;
    std::map<std::string, GeminiCachedContentEntry, std::less<>> m_entries;
};

} // namespace tolvin
