// The share client's memory of which share publishes which root card: one value in the
// settings, "public-share.published-shares", the JSON object from a normalised root card
// id (trimmed, lower-cased) to the share's entry. It has no copy in memory: every call
// reads the stored value afresh (the canvas view and the canvas screen each hold a
// client over the same settings), and every change writes the whole value.
#pragma once

#include "Model/Services/Sharing/ShareServiceRecords.hpp"

#include "Platform/DateTime.hpp"
#include "Platform/UserDefaults.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class PublishedShareCache {
public:
    static constexpr std::string_view defaultsKey = "public-share.published-shares";

    // Entries keyed by normalised root card id. An entry has the fields of ShareListItem.
    using Entries = std::map<std::string, ShareListItem>;
    using Now = std::function<Date()>;

    // `now` stamps the entries a publish writes; the system clock when empty.
    explicit PublishedShareCache(UserDefaults& defaults, Now now = {});

    static std::string normalizedRootCardId(std::string_view id);
    // "active" in any letter case, nothing around it.
    static bool isActive(const ShareListItem& item);
    // The item's own url when it is not empty, else `publicShareBaseURL` + "/s/" + token.
    static std::string publishedURL(const ShareListItem& item, std::string_view publicShareBaseURL);

    // After an accepted publish: the entry "cached-<token>" with counts 0, status
    // "active" and the current time, in place of any entry for the root card.
    void cachePublishedShare(std::string_view rootCardId, std::string_view title, const SharePublishResult& result);
    // After an accepted list: the whole cache rebuilt from it, the first active share of
    // each root card kept.
    void synchronize(const std::vector<ShareListItem>& shares);
    // After an accepted revoke: every entry with exactly this token goes (nothing is
    // written when none has it).
    void removeShare(std::string_view shareToken);
    std::optional<ShareListItem> cachedShare(std::string_view rootCardId);
    // The first active share of the root card in the list's order.
    static std::optional<ShareListItem> resolveActiveShare(const std::vector<ShareListItem>& shares, std::string_view rootCardId);
    // The link of every active entry whose root card id is a UUID.
    std::map<Uuid, std::string> publishedURLsByRootCardId(std::string_view publicShareBaseURL);

    // A stored value that does not decode is removed and reads as empty.
    Entries load();
    void save(const Entries& entries);

private:
    UserDefaults& m_defaults;
    Now m_now;
};

} // namespace tolvin::desktop
