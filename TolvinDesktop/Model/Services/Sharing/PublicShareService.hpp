// The share client of the canvas: publishing a card tree, listing and revoking shares
// and the published-share cache, each request run on a worker through the core's HTTP
// client and its result handed back on the main loop. The canvas view and the canvas
// screen each hold one over the same settings, so they share the cache.
//
// A publish that would upload files from outside the project, or board resources that
// were deleted (found in their tombstones), asks `approveFiles` first with all of them
// at once; without a hook, or when it answers no, nothing is read or sent.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Services/Sharing/ShareServiceClient.hpp"

#include "Platform/SecretsFile.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class PublicShareService : public TaskOwner {
public:
    using ApproveFiles = std::function<Task<bool>(std::vector<ShareFileApproval>)>;

    explicit PublicShareService(std::shared_ptr<const ShareServiceClient> client, ApproveFiles approveFiles = {});

    // The application's client: the settings' URLs, the secrets file's token, the device
    // id kept in the settings; absent when the URLs are not set or not acceptable. The
    // three arguments must outlive the client (the process's own stores and client do).
    static std::shared_ptr<const ShareServiceClient> clientFromSettings(UserDefaults& defaults, SecretsFile& secrets,
        const HttpClient& http);

    const ShareServiceClient& client() const { return *m_client; }

    // Throws PublicShareError (or the HttpError of a failed transfer).
    Task<SharePublishResult> publishShare(CanvasCard rootCard, CanvasCardList allCards, std::filesystem::path projectURL);
    Task<std::vector<ShareListItem>> listShares();
    Task<void> revokeShare(std::string shareToken);
    Task<std::optional<ShareListItem>> activeShare(Uuid rootCardId);

    // Synchronous: a link, and the cache read afresh.
    std::string publishedURL(const ShareListItem& item) const { return m_client->publishedURL(item); }
    std::map<Uuid, std::string> cachedPublishedShareURLsByRootCardId() const { return m_client->cachedPublishedShareURLsByRootCardId(); }

private:
    std::shared_ptr<const ShareServiceClient> m_client;
    ApproveFiles m_approveFiles;
};

} // namespace tolvin::desktop
