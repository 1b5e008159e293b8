/*
 * Turns each share operation into requests to the service and a matching change to the local
 * cache, which is written only after the service has accepted. Publishing has a gap in the middle
 * for the user's approval: preparePublish leaves a token and a bundle, and completePublish takes
 * them through reading, uploading and the create request. Transfer errors are translated only when
 * listing; from revoking and publishing an HttpError reaches the caller as it is.
 */
#include "Model/Services/Sharing/ShareServiceClient.hpp"

namespace tolvin::desktop {

namespace fs = std::filesystem;

// The uploader keeps a reference to m_transport, so the transport has to stay declared before it:
// it is then built first and destroyed later.
ShareServiceClient::ShareServiceClient(ShareServiceConfiguration configuration, const HttpClient& http, std::shared_ptr<ShareAccessTokenSource> tokens,
    DeviceIdProvider deviceId, UserDefaults& defaults, PublishedShareCache::Now now)
    : m_transport(std::move(configuration), http)
    , m_uploader(m_transport)
    , m_tokens(std::move(tokens))
    , m_deviceId(std::move(deviceId))
    , m_cache(defaults, std::move(now))
{
}

// A missing source, a source without a token and a source that throws all end as noSession, so
// callers have one case to handle.
std::string ShareServiceClient::requireToken() const
{
    std::optional<std::string> token;
    try {
        token = m_tokens ? m_tokens->readToken() : std::nullopt;
    } catch (const std::exception&) {
        throw PublicShareError::noSession();
    }
    if (!token)
        throw PublicShareError::noSession();
    return *token;
}

std::vector<ShareListItem> ShareServiceClient::listShares() const
{
    const std::string token = requireToken();
    const std::string deviceId = m_deviceId();
    HttpResponse response;
    try {
        response = m_transport.postJSON(listPath, JsonObject { { "token", token }, { "deviceId", deviceId } });
    } catch (const HttpError& error) {
        throw PublicShareError::networkError(error.what());
    }
    auto answer = ShareServiceTransport::decodeResponse<ShareListResponse>(response);
    if (!response.isSuccessful() || !answer.ok)
        throw PublicShareError::serverError("Server returned status " + std::to_string(response.statusCode));
    // An accepted answer without a list counts as no shares, and the cache is then synchronised
    // with an empty list.
    std::vector<ShareListItem> shares = std::move(answer.shares).value_or(std::vector<ShareListItem> {});
    m_cache.synchronize(shares);
    return shares;
}

void ShareServiceClient::revokeShare(const std::string& shareToken) const
{
    const std::string token = requireToken();
    const std::string deviceId = m_deviceId();
    const HttpResponse response = m_transport.postJSON(revokePath,
        JsonObject { { "token", token }, { "deviceId", deviceId }, { "shareToken", shareToken } });
    const auto answer = ShareServiceTransport::decodeResponse<ShareRevokeResponse>(response);
    if (!answer.ok)
        throw PublicShareError::serverError("Failed to revoke share");
    // Reached only after the service has confirmed, so a failed revoke leaves the cached link in
    // place.
    m_cache.removeShare(shareToken);
}

std::string ShareServiceClient::publishedURL(const ShareListItem& item) const
{
    return PublishedShareCache::publishedURL(item, configuration().publicShareBaseURL);
}

std::optional<ShareListItem> ShareServiceClient::activeShare(const Uuid& rootCardId) const
{
    const std::string id = rootCardId.uppercaseString();
    std::vector<ShareListItem> shares;
    try {
        shares = listShares();
    } catch (const PublicShareError&) {
        // Any PublicShareError leads here, noSession included, so a card in the cache is still
        // answered without a session. Transfer failures arrive too, because listShares has turned
        // them into networkError.
        if (auto cached = m_cache.cachedShare(id))
            return cached;
        throw;
    }
    if (auto live = PublishedShareCache::resolveActiveShare(shares, id))
        return live;
    // listShares has just synchronised the cache, so this sees the entries as they stand after the
    // fresh list.
    return m_cache.cachedShare(id);
}

std::map<Uuid, std::string> ShareServiceClient::cachedPublishedShareURLsByRootCardId() const
{
    // Needs no token and no request, so the links are as recent as the last cache change.
    return m_cache.publishedURLsByRootCardId(configuration().publicShareBaseURL);
}

PreparedSharePublish ShareServiceClient::preparePublish(const CanvasCard& rootCard, const CanvasCardList& allCards,
    const fs::path& projectURL) const
{
    std::string token = requireToken();
    PreparedShareExport bundle;
    try {
        bundle = ShareBundler::prepareExport(rootCard, allCards, projectURL, ShareExportMode::publish);
    } catch (const std::exception& error) {
        throw PublicShareError::exportError(error.what());
    }
    // Refused here, before the user is asked about files and before anything is uploaded.
    if (bundle.document.cards.empty())
        throw PublicShareError::noCards();
    // The token stays with the bundle, and completePublish uses it for the media and the create
    // request without reading it again.
    return { std::move(token), std::move(bundle) };
}

SharePublishResult ShareServiceClient::completePublish(const PreparedSharePublish& prepared) const
{
    ShareExportDocument document;
    try {
        // All files are read before the first request, so one that became unreadable since the
        // preparation stops the publish with nothing uploaded.
        document = ShareBundler::readMedia(prepared.bundle);
    } catch (const std::exception& error) {
        throw PublicShareError::exportError(error.what());
    }
    const std::string deviceId = m_deviceId();
    // The media go first because the create request lists their stored addresses.
    std::vector<SharePublishedMedia> media = m_uploader.uploadMedia(document.media, document.rootCardId, prepared.token, deviceId);
    const SharePublishRequest request {
        .token = prepared.token,
        .deviceId = deviceId,
        .title = document.title,
        .rootCardId = document.rootCardId,
        .cards = document.cards,
        .media = std::move(media),
    };
    const HttpResponse response = m_transport.postJSON(createPath, request.toJSON());
    const auto answer = ShareServiceTransport::decodeResponse<ShareCreateResponse>(response);
    // An empty token or link would be a share nobody can reach: refused like a missing one.
    if (response.isSuccessful() && answer.ok && answer.shareToken && !answer.shareToken->empty() && answer.url && !answer.url->empty()) {
        const SharePublishResult result {
            .shareToken = *answer.shareToken,
            .url = *answer.url,
            .action = answer.action.value_or(SharePublishAction::created),
        };
        m_cache.cachePublishedShare(document.rootCardId, document.title, result);
        return result;
    }
    // A 2xx answer with an empty link also ends here; without a message it reads "Server returned
    // status 200".
    if (answer.error && answer.error->message)
        throw PublicShareError::serverError(*answer.error->message);
    throw PublicShareError::serverError("Server returned status " + std::to_string(response.statusCode));
}

SharePublishResult ShareServiceClient::publishShare(const CanvasCard& rootCard, const CanvasCardList& allCards, const fs::path& projectURL,
    const ShareBundler::Approval& approve) const
{
    const PreparedSharePublish prepared = preparePublish(rootCard, allCards, projectURL);
    const auto files = prepared.bundle.filesNeedingApproval();
    // The callback is asked only when there are files to approve, and tested before the call
    // because calling an empty std::function throws. A refusal comes before any request.
    if (!files.empty() && !(approve && approve(files)))
        throw PublicShareError::exportError(ShareExportError::unapprovedLocalFiles().what());
    return completePublish(prepared);
}

} // namespace tolvin::desktop
