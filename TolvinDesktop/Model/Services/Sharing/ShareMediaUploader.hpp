// Stores the media files of a publish in the blob storage: for each file, in order and
// one request at a time, an upload grant from the share service, then the multipart
// upload (create, parts of 8 MiB, complete) to the storage the grant names. Nothing is
// retried and an interrupted upload is left as it is.
#pragma once

#include "Model/Services/Sharing/ShareExportDocument.hpp"
#include "Model/Services/Sharing/ShareServiceRecords.hpp"
#include "Model/Services/Sharing/ShareServiceTransport.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// One file's grant.
struct BlobUploadToken {
    std::string clientToken {};
    std::string pathname {};
    std::string apiBaseURL {};
    int64_t apiVersion = 12;
};

class ShareMediaUploader {
public:
    static constexpr size_t partSize = 8 * 1024 * 1024;
    static constexpr int64_t defaultBlobApiVersion = 12;
    static constexpr std::string_view mediaTokenPath = "/api/share/media-token";

    explicit ShareMediaUploader(const ShareServiceTransport& transport) : m_transport(transport) { }

    // One entry per file, in the input order; no request for an empty list. Throws the
    // first failure: PublicShareError, or the HttpError of a transfer.
    std::vector<SharePublishedMedia> uploadMedia(const std::vector<ShareExportMedia>& media, std::string_view rootCardId,
        std::string_view token, std::string_view deviceId) const;

    // Accepted only for a 2xx answer with "ok" true, "clientToken", "pathname" and a
    // "blobApiBaseUrl" that is https (http to loopback); else the answer's error message
    // or "Failed to prepare media upload.".
    BlobUploadToken requestMediaUploadToken(const ShareExportMedia& media, std::string_view rootCardId, std::string_view token,
        std::string_view deviceId) const;
    BlobPutResult uploadMediaToBlob(const ShareExportMedia& media, const BlobUploadToken& grant) const;

    // The grant's base URL, "/mpu" and the one query item "pathname".
    static std::string blobMultipartURL(const BlobUploadToken& grant);
    // Every character but ASCII letters, digits and - _ . ! ~ * ' ( ) percent-encoded.
    static std::string percentEncodeURIComponent(std::string_view text);
    // "Blob upload failed (<status>)." with the excerpt of the body.
    static PublicShareError blobUploadError(int statusCode, std::string_view body);

private:
    HttpResponse sendBlobStep(const std::string& url, const BlobUploadToken& grant, const ShareExportMedia& media,
        const std::vector<std::pair<std::string, std::string>>& extraHeaders, std::string body) const;
    template<typename Record>
    static Record decodeBlobJSON(const HttpResponse& response);

    const ShareServiceTransport& m_transport;
};

} // namespace tolvin::desktop
