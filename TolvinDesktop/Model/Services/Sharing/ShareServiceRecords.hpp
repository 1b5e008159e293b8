// The records of the share web service and of the blob storage it hands uploads to, as
// they travel: camelCase JSON keys named after the fields. Requests write every key;
// answers ignore keys they do not name and fail to decode on a missing required field
// or a value of the wrong type.
#pragma once

#include "Model/Services/Sharing/ShareExportDocument.hpp"

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

// Any other text in an answer's "action" fails the whole answer.
enum class SharePublishAction { created, updated };

struct ShareErrorDetail {
    std::optional<std::string> code {};
    std::optional<std::string> message {};

    static ShareErrorDetail fromJSON(const AnyCodableValue& json);
};

// One stored media file of a publish.
struct SharePublishedMedia {
    std::string id {};
    std::string placeholderUrl {};
    std::string originalPath {};
    std::string contentType {};
    int64_t sizeBytes = 0;
    std::string blobUrl {};

    bool operator==(const SharePublishedMedia&) const = default;
    AnyCodableValue toJSON() const;
};

// The body of "/api/share/create".
struct SharePublishRequest {
    std::string token {};
    std::string deviceId {};
    std::string title {};
    std::string rootCardId {};
    std::vector<ShareExportCard> cards {};
    std::vector<SharePublishedMedia> media {};

    AnyCodableValue toJSON() const;
};

struct ShareCreateResponse {
    bool ok = false;
    std::optional<std::string> shareToken {};
    std::optional<std::string> url {};
    std::optional<SharePublishAction> action {};
    std::optional<ShareErrorDetail> error {};

    static ShareCreateResponse fromJSON(const AnyCodableValue& json);
};

// One share the service holds; identified by `id`. `createdAt` is kept as received.
struct ShareListItem {
    std::string id {};
    std::string shareToken {};
    std::string title {};
    std::string rootCardId {};
    int64_t cardCount = 0;
    int64_t viewCount = 0;
    std::string createdAt {};
    std::string status {};
    std::optional<std::string> url {};

    bool operator==(const ShareListItem&) const = default;
    // "url" is left out when absent.
    AnyCodableValue toJSON() const;
    static ShareListItem fromJSON(const AnyCodableValue& json);
};

struct ShareListResponse {
    bool ok = false;
    std::optional<std::vector<ShareListItem>> shares {};

    static ShareListResponse fromJSON(const AnyCodableValue& json);
};

struct ShareRevokeResponse {
    bool ok = false;

    static ShareRevokeResponse fromJSON(const AnyCodableValue& json);
};

struct SharePublishResult {
    std::string shareToken {};
    // The public link.
    std::string url {};
    SharePublishAction action = SharePublishAction::created;

    bool operator==(const SharePublishResult&) const = default;
};

// The body of "/api/share/media-token": a grant for one file.
struct ShareMediaTokenRequest {
    std::string token {};
    std::string deviceId {};
    std::string rootCardId {};
    std::string mediaId {};
    std::string originalPath {};
    std::string contentType {};
    int64_t sizeBytes = 0;

    AnyCodableValue toJSON() const;
};

struct ShareMediaTokenResponse {
    bool ok = false;
    std::optional<std::string> clientToken {};
    std::optional<std::string> pathname {};
    std::optional<std::string> blobApiBaseUrl {};
    std::optional<int64_t> blobApiVersion {};
    std::optional<ShareErrorDetail> error {};

    static ShareMediaTokenResponse fromJSON(const AnyCodableValue& json);
};

// The blob storage's multipart upload: the open upload, one part's answer, one entry
// of the complete step's body and the stored file.
struct BlobMultipartCreateResponse {
    std::string key {};
    std::string uploadId {};

    static BlobMultipartCreateResponse fromJSON(const AnyCodableValue& json);
};

struct BlobMultipartPartResponse {
    std::string etag {};

    static BlobMultipartPartResponse fromJSON(const AnyCodableValue& json);
};

struct BlobUploadedPart {
    std::string etag {};
    int64_t partNumber = 0;

    AnyCodableValue toJSON() const;
};

// The complete step's body: the parts in upload order.
AnyCodableValue uploadedPartsJSON(const std::vector<BlobUploadedPart>& parts);

struct BlobPutResult {
    std::string url {};
    std::string pathname {};
    std::string contentType {};

    static BlobPutResult fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::SharePublishAction> {
    static constexpr std::string_view name = "SharePublishAction";
    static constexpr std::array values {
        std::pair { desktop::SharePublishAction::created, std::string_view("created") },
        std::pair { desktop::SharePublishAction::updated, std::string_view("updated") },
    };
};
