/*
 * Carries file bytes from memory to the storage through two conversations: the share service hands
 * out a grant, and the storage then accepts requests that bear that grant's token. uploadMedia
 * runs both for one file before it turns to the next. Within a file, the key and upload id from
 * the create answer tie the later requests together, and the etags collected from the parts are
 * what the complete request submits. The first exception ends the whole run, and with it the
 * results gathered so far.
 */
#include "Model/Services/Sharing/ShareMediaUploader.hpp"

#include "Model/Services/ServiceURLPolicy.hpp"

#include "Platform/Url.hpp"

#include <algorithm>

namespace tolvin::desktop {

// The status is judged before the body is parsed, and both kinds of failure give the same error. A
// 200 answer whose body doesn't fit the record therefore reads "Blob upload failed (200)." plus
// the excerpt.
template<typename Record>
Record ShareMediaUploader::decodeBlobJSON(const HttpResponse& response)
{
    if (!response.isSuccessful())
        throw blobUploadError(response.statusCode, response.body);
    try {
        return Record::fromJSON(AnyCodableValue::parse(response.body));
    } catch (const std::exception&) {
        throw blobUploadError(response.statusCode, response.body);
    }
}

std::vector<SharePublishedMedia> ShareMediaUploader::uploadMedia(const std::vector<ShareExportMedia>& media, std::string_view rootCardId,
    std::string_view token, std::string_view deviceId) const
{
    std::vector<SharePublishedMedia> stored;
    stored.reserve(media.size());
    for (const auto& item : media) {
        const BlobUploadToken grant = requestMediaUploadToken(item, rootCardId, token, deviceId);
        const BlobPutResult put = uploadMediaToBlob(item, grant);
        // The placeholder travels beside the stored address because the cards still contain
        // placeholders: this pair links a reference to its file.
        stored.push_back({
            .id = item.id,
            .placeholderUrl = item.placeholderUrl,
            .originalPath = item.originalPath,
            .contentType = item.contentType,
            .sizeBytes = item.sizeBytes,
            .blobUrl = put.url,
        });
    }
    return stored;
}

BlobUploadToken ShareMediaUploader::requestMediaUploadToken(const ShareExportMedia& media, std::string_view rootCardId,
    std::string_view token, std::string_view deviceId) const
{
    const ShareMediaTokenRequest request {
        .token = std::string(token),
        .deviceId = std::string(deviceId),
        .rootCardId = std::string(rootCardId),
        .mediaId = media.id,
        .originalPath = media.originalPath,
        .contentType = media.contentType,
        .sizeBytes = media.sizeBytes,
    };
    const HttpResponse response = m_transport.postJSON(mediaTokenPath, request.toJSON());
    // Decoded before the status is looked at, so that a refusal with an error status can still
    // supply its own message below.
    const auto answer = ShareServiceTransport::decodeResponse<ShareMediaTokenResponse>(response);
    // The storage receives the file's bytes and the grant's bearer token: never over
    // plain http to another machine.
    if (response.isSuccessful() && answer.ok && answer.clientToken && answer.pathname && answer.blobApiBaseUrl
        && ServiceURLPolicy::isAcceptableServiceURL(*answer.blobApiBaseUrl)) {
        return BlobUploadToken {
            .clientToken = *answer.clientToken,
            .pathname = *answer.pathname,
            .apiBaseURL = *answer.blobApiBaseUrl,
            .apiVersion = answer.blobApiVersion.value_or(defaultBlobApiVersion),
        };
    }
    if (answer.error && answer.error->message)
        throw PublicShareError::serverError(*answer.error->message);
    throw PublicShareError::serverError("Failed to prepare media upload.");
}

std::string ShareMediaUploader::blobMultipartURL(const BlobUploadToken& grant)
{
    auto url = Url::parse(grant.apiBaseURL);
    if (!url)
        throw PublicShareError::networkError("Invalid blob upload URL");
    url->appendPath("mpu");
    url->setQueryItems(std::vector<Url::QueryItem> { { "pathname", grant.pathname } });
    return url->string();
}

// The media type goes out as x-content-type, which leaves Content-Type free to describe the body
// of the request itself, as the JSON of the complete step needs. The timeout is set on each
// request, so it covers one part and not the whole file.
HttpResponse ShareMediaUploader::sendBlobStep(const std::string& url, const BlobUploadToken& grant, const ShareExportMedia& media,
    const std::vector<std::pair<std::string, std::string>>& extraHeaders, std::string body) const
{
    HttpRequest request {
        .method = "POST",
        .url = url,
        .headers = {
            { "Authorization", "Bearer " + grant.clientToken },
            { "x-api-version", std::to_string(grant.apiVersion) },
            { "x-vercel-blob-access", "public" },
            { "x-content-type", media.contentType },
        },
        .body = std::move(body),
        .timeout = m_transport.configuration().blobTimeout,
    };
    for (const auto& [name, value] : extraHeaders)
        request.headers.add(name, value);
    return m_transport.send(std::move(request));
}

BlobPutResult ShareMediaUploader::uploadMediaToBlob(const ShareExportMedia& media, const BlobUploadToken& grant) const
{
    // All steps post to this one address; the x-mpu-action header tells them apart.
    const std::string url = blobMultipartURL(grant);
    const auto created = decodeBlobJSON<BlobMultipartCreateResponse>(sendBlobStep(url, grant, media, { { "x-mpu-action", "create" } }, {}));
    // The key is sent as a header value, so it is encoded first: "a b/c.png" becomes
    // "a%20b%2Fc.png". The upload id goes back as it was received.
    const std::string key = percentEncodeURIComponent(created.key);

    const std::string_view data = media.data;
    std::vector<BlobUploadedPart> parts;
    // Rounds up: 20 MiB gives 3 parts and 16 MiB gives 2. An empty file would give 0, which is
    // raised to the one part the loop sends for it.
    parts.reserve(std::max<size_t>(1, (data.size() + partSize - 1) / partSize));
    size_t offset = 0;
    int64_t partNumber = 1;
    // A 20 MiB file goes out from offsets 0, 8 and 16 MiB, the last part holding 4 MiB. For an
    // empty file the second condition lets one empty part through; offset then stays 0, and only
    // partNumber reaching 2 ends the loop.
    while (offset < data.size() || (data.empty() && partNumber == 1)) {
        const size_t end = std::min(offset + partSize, data.size());
        const auto answer = decodeBlobJSON<BlobMultipartPartResponse>(sendBlobStep(url, grant, media,
            {
                { "x-mpu-action", "upload" },
                { "x-mpu-key", key },
                { "x-mpu-upload-id", created.uploadId },
                { "x-mpu-part-number", std::to_string(partNumber) },
            },
            std::string(data.substr(offset, end - offset))));
        parts.push_back({ .etag = answer.etag, .partNumber = partNumber });
        partNumber += 1;
        offset = end;
    }

    return decodeBlobJSON<BlobPutResult>(sendBlobStep(url, grant, media,
        {
            { "x-mpu-action", "complete" },
            { "Content-Type", "application/json" },
            { "x-mpu-key", key },
            { "x-mpu-upload-id", created.uploadId },
        },
        uploadedPartsJSON(parts).serialized()));
}

std::string ShareMediaUploader::percentEncodeURIComponent(std::string_view text)
{
    static constexpr std::string_view kept = "-_.!~*'()";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Bytes are encoded, not characters, so a UTF-8 "é" becomes "%C3%A9". The unsigned cast
        // matters where char is signed: a negative value shifted right would index outside the
        // digits, while 0xC3 gives 12 and 3.
        const auto byte = static_cast<unsigned char>(c);
        const bool isAlphaNumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (isAlphaNumeric || kept.find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            static constexpr char digits[] = "0123456789ABCDEF";
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0xF];
        }
    }
    return encoded;
}

PublicShareError ShareMediaUploader::blobUploadError(int statusCode, std::string_view body)
{
    // Nothing is put between the full stop and the excerpt, so any spacing has to come from
    // responseExcerpt.
    return PublicShareError::serverError("Blob upload failed (" + std::to_string(statusCode) + ")." + ShareServiceTransport::responseExcerpt(body));
}

} // namespace tolvin::desktop
