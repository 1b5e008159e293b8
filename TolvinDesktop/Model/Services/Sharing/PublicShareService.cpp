/*
 * Runs the blocking calls of the share client on a worker and resumes the calling coroutine with
 * their results. Publishing takes two worker trips, preparing and completing, with the approval
 * question between them; the other requests take one. The client is the state the requests share,
 * and each holds its own reference to it.
 */
#include "Model/Services/Sharing/PublicShareService.hpp"

#include "Model/Kit/Awaiters.hpp"

namespace tolvin::desktop {

PublicShareService::PublicShareService(std::shared_ptr<const ShareServiceClient> client, ApproveFiles approveFiles)
    : m_client(std::move(client))
    , m_approveFiles(std::move(approveFiles))
{
}

std::shared_ptr<const ShareServiceClient> PublicShareService::clientFromSettings(UserDefaults& defaults, SecretsFile& secrets,
    const HttpClient& http)
{
    auto configuration = ShareServiceConfiguration::fromSettings(defaults);
    // Null means sharing is not configured. The constructor does not check for it and client()
    // dereferences the pointer, so callers have to test the result first.
    if (!configuration)
        return nullptr;
    return std::make_shared<const ShareServiceClient>(std::move(*configuration), http,
        std::make_shared<SecretsFileShareTokenSource>(secrets), [&defaults] { return ShareServiceConfiguration::deviceIdentifier(defaults); },
        defaults);
}

Task<SharePublishResult> PublicShareService::publishShare(CanvasCard rootCard, CanvasCardList allCards, std::filesystem::path projectURL)
{
    // The worker lambdas capture this copy and not `this`, so the client stays alive until they
    // finish.
    std::shared_ptr<const ShareServiceClient> client = m_client;
    auto prepare = [client, rootCard = std::move(rootCard), allCards = std::move(allCards), projectURL = std::move(projectURL)] {
        return client->preparePublish(rootCard, allCards, projectURL);
    };
    PreparedSharePublish prepared = co_await onWorker(std::move(prepare));
    std::vector<ShareFileApproval> files = prepared.bundle.filesNeedingApproval();
    if (!files.empty()) {
        bool approved = false;
        // Without a hook `approved` stays false, so a publish that needs approval is refused. The
        // hook is read after a suspension, so the service must still exist at this point.
        if (m_approveFiles) {
            Task<bool> asking = m_approveFiles(std::move(files));
            approved = co_await std::move(asking);
        }
        // Rethrown as the share client's own error type; exportError passes the text through
        // unchanged.
        if (!approved)
            throw PublicShareError::exportError(ShareExportError::unapprovedLocalFiles().what());
    }
    auto complete = [client, prepared = std::move(prepared)] { return client->completePublish(prepared); };
    SharePublishResult result = co_await onWorker(std::move(complete));
    co_return result;
}

Task<std::vector<ShareListItem>> PublicShareService::listShares()
{
    std::shared_ptr<const ShareServiceClient> client = m_client;
    auto list = [client] { return client->listShares(); };
    std::vector<ShareListItem> shares = co_await onWorker(std::move(list));
    co_return shares;
}

Task<void> PublicShareService::revokeShare(std::string shareToken)
{
    std::shared_ptr<const ShareServiceClient> client = m_client;
    // The work in a local: GCC 12 frees a lambda temporary of a co_await expression that
    // holds a string twice.
    auto revoke = [client, shareToken = std::move(shareToken)] { client->revokeShare(shareToken); };
    co_await onWorker(std::move(revoke));
}

Task<std::optional<ShareListItem>> PublicShareService::activeShare(Uuid rootCardId)
{
    std::shared_ptr<const ShareServiceClient> client = m_client;
    auto find = [client, rootCardId] { return client->activeShare(rootCardId); };
    std::optional<ShareListItem> share = co_await onWorker(std::move(find));
    co_return share;
}

} // namespace tolvin::desktop
