/*
 * Keeps the published shares as one JSON value in the settings and turns entries into links.
 * Changes to single entries load the whole map, alter it and save it, while synchronize replaces
 * it without loading. Nothing here locks across load and save, so two overlapping changes can lose
 * one of them.
 */
#include "Model/Services/Sharing/PublishedShareCache.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <chrono>

namespace tolvin::desktop {

namespace {

const Logger& log()
{
    static const Logger logger { "com.tolvin.desktop", "sharing" };
    return logger;
}

} // namespace

PublishedShareCache::PublishedShareCache(UserDefaults& defaults, Now now)
    : m_defaults(defaults)
    , m_now(now ? std::move(now) : Now([] { return std::chrono::system_clock::now(); }))
{
}

std::string PublishedShareCache::normalizedRootCardId(std::string_view id)
{
    // Both storing and looking up go through this, so an id with other letter case or outer spaces
    // still reaches the same entry.
    return unicode::lowercased(unicode::trimmingWhitespace(id));
}

bool PublishedShareCache::isActive(const ShareListItem& item)
{
    return ascii::lowercased(item.status) == "active";
}

std::string PublishedShareCache::publishedURL(const ShareListItem& item, std::string_view publicShareBaseURL)
{
    if (item.url && !item.url->empty())
        return *item.url;
    if (auto base = Url::parse(publicShareBaseURL)) {
        base->appendPath("s");
        base->appendPathSegment(item.shareToken);
        return base->string();
    }
    // Reached when the base does not parse as a URL. The link is joined by hand, so the token is
    // percent-encoded explicitly to keep it a single path segment.
    return std::string(publicShareBaseURL) + "/s/" + Url::percentEncoded(item.shareToken, Url::Component::unreserved);
}

PublishedShareCache::Entries PublishedShareCache::load()
{
    const auto data = m_defaults.data(defaultsKey);
    if (!data) {
        // A value is stored under the key but not as data; it is removed, so later loads find the
        // key empty.
        if (m_defaults.object(defaultsKey))
            m_defaults.remove(defaultsKey);
        return {};
    }
    try {
        return decodeJSON<Entries>(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    } catch (const std::exception&) {
        log().error("published_share_cache_unreadable");
        // Dropping the bad value makes this a one-time failure, and the cache fills again from the
        // next publish or list.
        m_defaults.remove(defaultsKey);
        return {};
    }
}

void PublishedShareCache::save(const Entries& entries)
{
    std::string text;
    try {
        text = toJSONValue(entries).serialized();
    } catch (const std::exception&) {
        // Leaves the previously stored value in place when the new one cannot be encoded.
        return;
    }
    m_defaults.setData(defaultsKey, std::vector<uint8_t>(text.begin(), text.end()));
}

void PublishedShareCache::cachePublishedShare(std::string_view rootCardId, std::string_view title, const SharePublishResult& result)
{
    Entries entries = load();
    // The key is normalised while the entry's rootCardId keeps the caller's spelling, so readers
    // of the entry have to normalise or parse it again.
    entries[normalizedRootCardId(rootCardId)] = ShareListItem {
        .id = "cached-" + result.shareToken,
        .shareToken = result.shareToken,
        .title = std::string(title),
        .rootCardId = std::string(rootCardId),
        .cardCount = 0,
        .viewCount = 0,
        .createdAt = DateTime::formatISO8601(m_now()),
        .status = "active",
        .url = result.url,
    };
    save(entries);
}

void PublishedShareCache::synchronize(const std::vector<ShareListItem>& shares)
{
    Entries entries;
    for (const auto& share : shares) {
        if (isActive(share))
            entries.try_emplace(normalizedRootCardId(share.rootCardId), share);
    }
    save(entries);
}

void PublishedShareCache::removeShare(std::string_view shareToken)
{
    Entries entries = load();
    const size_t removed = std::erase_if(entries, [&](const auto& entry) { return entry.second.shareToken == shareToken; });
    if (removed > 0)
        save(entries);
}

std::optional<ShareListItem> PublishedShareCache::cachedShare(std::string_view rootCardId)
{
    Entries entries = load();
    const auto found = entries.find(normalizedRootCardId(rootCardId));
    if (found == entries.end())
        return std::nullopt;
    return found->second;
}

std::optional<ShareListItem> PublishedShareCache::resolveActiveShare(const std::vector<ShareListItem>& shares, std::string_view rootCardId)
{
    const std::string wanted = normalizedRootCardId(rootCardId);
    for (const auto& share : shares) {
        if (normalizedRootCardId(share.rootCardId) == wanted && isActive(share))
            return share;
    }
    return std::nullopt;
}

std::map<Uuid, std::string> PublishedShareCache::publishedURLsByRootCardId(std::string_view publicShareBaseURL)
{
    std::map<Uuid, std::string> links;
    for (const auto& [key, entry] : load()) {
        if (!isActive(entry))
            continue;
        // Parsed from the entry, not the key, so two keys may yield the same UUID; the first in
        // key order then keeps its link.
        const auto id = Uuid::fromString(entry.rootCardId);
        if (!id)
            continue;
        links.try_emplace(*id, publishedURL(entry, publicShareBaseURL));
    }
    return links;
}

} // namespace tolvin::desktop
