// The share client's operations as blocking calls, for a worker thread: listing,
// revoking and publishing, the published-share cache kept in step with them, and the
// public link of a share. PublicShareService runs them off the main loop.
//
// Every operation reads the access token first; without one it throws noSession before
// anything else happens (no bundle, no device id, no request). The device id is read
// after it, at most once per operation. Nothing is retried.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Services/Sharing/PublishedShareCache.hpp"
#include "Model/Services/Sharing/ShareBundler.hpp"
#include "Model/Services/Sharing/ShareMediaUploader.hpp"
#include "Model/Services/Sharing/ShareServiceRecords.hpp"
#include "Model/Services/Sharing/ShareServiceTransport.hpp"

#include "Platform/Http.hpp"
#include "Platform/UserDefaults.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// A publish between its two halves: the bundle is prepared (its files found, none read)
// and may be waiting for the user's approval of some of them.
struct PreparedSharePublish {
    std::string token {};
    PreparedShareExport bundle {};
};

class ShareServiceClient {
public:
    static constexpr std::string_view createPath = "/api/share/create";
    static constexpr std::string_view listPath = "/api/share/list";
    static constexpr std::string_view revokePath = "/api/share/revoke";

    using DeviceIdProvider = std::function<std::string()>;

    // `http` and `defaults` must outlive the client; `now` stamps cache entries (system clock when
    // empty).
    ShareServiceClient(ShareServiceConfiguration configuration, const HttpClient& http, std::shared_ptr<ShareAccessTokenSource> tokens,
        DeviceIdProvider deviceId, UserDefaults& defaults, PublishedShareCache::Now now = {});

    const ShareServiceConfiguration& configuration() const { return m_transport.configuration(); }

    // The shares in the order received; an accepted answer rebuilds the cache. A transfer
    // that fails becomes networkError.
    std::vector<ShareListItem> listShares() const;
    // An answer with "ok" true (whatever its status) removes the share's cache entries.
    void revokeShare(const std::string& shareToken) const;
    // The item's url, else the public base URL, "/s/" and the share token.
    std::string publishedURL(const ShareListItem& item) const;

    // The live share of a root card: from a fresh list, else from the cache; a failed
    // list is forgiven when the cache knows the card.
    std::optional<ShareListItem> activeShare(const Uuid& rootCardId) const;
    std::map<Uuid, std::string> cachedPublishedShareURLsByRootCardId() const;

    // Publishing in one call; `approve` is asked about files from outside the project and
    // deleted ones (empty: refused).
    SharePublishResult publishShare(const CanvasCard& rootCard, const CanvasCardList& allCards,
        const std::filesystem::path& projectURL, const ShareBundler::Approval& approve = {}) const;
    // Its first half: the token, then the bundle prepared. Bundle errors become
    // exportError.
    PreparedSharePublish preparePublish(const CanvasCard& rootCard, const CanvasCardList& allCards,
        const std::filesystem::path& projectURL) const;
    // Its second half, once the files are approved: the files read, the device id, the
    // media stored, the create request, the cache entry.
    SharePublishResult completePublish(const PreparedSharePublish& prepared) const;

private:
    std::string requireToken() const;

    ShareServiceTransport m_transport;
    ShareMediaUploader m_uploader;
    std::shared_ptr<ShareAccessTokenSource> m_tokens;
    DeviceIdProvider m_deviceId;
    mutable PublishedShareCache m_cache;
};

} // namespace tolvin::desktop
