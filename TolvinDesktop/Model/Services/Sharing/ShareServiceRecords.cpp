/*
 * Turns the records of the share service and the blob storage into JSON and back. Requests are
 * written as objects whose nested lists go through one array helper; answers are read through a
 * keyed reader straight into an aggregate. A decoding failure leaves as an exception, so no caller
 * gets a half-filled record. Each decoder must read in the order of the struct's fields, because
 * values are placed by position, not by name.
 */
#include "Model/Services/Sharing/ShareServiceRecords.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

namespace {

// The records that only travel one way have no coder of their own.
template<typename Record>
AnyCodableValue arrayOf(const std::vector<Record>& records)
{
    JsonArray array;
    array.reserve(records.size());
    for (const auto& record : records)
        array.push_back(record.toJSON());
    return array;
}

// A missing key and an explicit null both give nullopt, while a value that is there but does not
// decode still throws. An answer with a malformed "error" therefore fails as a whole instead of
// passing as one without an error.
template<typename Record>
std::optional<Record> recordIfPresent(const JsonKeyedReader& reader, std::string_view key)
{
    const AnyCodableValue* value = reader.raw(key);
    if (!value || value->isNull())
        return std::nullopt;
    // The nested decoder knows only its own keys, so the outer one is added on the way out: a bad
    // "code" inside "error" is reported under "error".
    try {
        return Record::fromJSON(*value);
    } catch (const DecodingError& error) {
        throw error.prefixed(std::string(key));
    }
}

} // namespace

ShareErrorDetail ShareErrorDetail::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decodeIfPresent<std::string>("code"), reader.decodeIfPresent<std::string>("message") };
}

AnyCodableValue SharePublishedMedia::toJSON() const
{
    return JsonObject {
        { "id", id },
        { "placeholderUrl", placeholderUrl },
        { "originalPath", originalPath },
        { "contentType", contentType },
        { "sizeBytes", sizeBytes },
        { "blobUrl", blobUrl },
    };
}

AnyCodableValue SharePublishRequest::toJSON() const
{
    return JsonObject {
        { "token", token },
        { "deviceId", deviceId },
        { "title", title },
        { "rootCardId", rootCardId },
        { "cards", arrayOf(cards) },
        { "media", arrayOf(media) },
    };
}

ShareCreateResponse ShareCreateResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // Only "ok" is required, so a refusal with just "ok" and "error" decodes as well as a success
    // does; the other fields need a check before use.
    return {
        reader.decode<bool>("ok"),
        reader.decodeIfPresent<std::string>("shareToken"),
        reader.decodeIfPresent<std::string>("url"),
        reader.decodeIfPresent<SharePublishAction>("action"),
        recordIfPresent<ShareErrorDetail>(reader, "error"),
    };
}

AnyCodableValue ShareListItem::toJSON() const
{
    JsonKeyedWriter writer;
    writer.encode("id", id)
        .encode("shareToken", shareToken)
        .encode("title", title)
        .encode("rootCardId", rootCardId)
        .encode("cardCount", cardCount)
        .encode("viewCount", viewCount)
        .encode("createdAt", createdAt)
        .encode("status", status)
        .encodeIfPresent("url", url);
    return writer.finish();
}

ShareListItem ShareListItem::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The first four values are all strings: swapping two of them would still compile and would
    // put the title where the token belongs.
    return {
        reader.decode<std::string>("id"),
        reader.decode<std::string>("shareToken"),
        reader.decode<std::string>("title"),
        reader.decode<std::string>("rootCardId"),
        reader.decode<int64_t>("cardCount"),
        reader.decode<int64_t>("viewCount"),
        reader.decode<std::string>("createdAt"),
        reader.decode<std::string>("status"),
        reader.decodeIfPresent<std::string>("url"),
    };
}

ShareListResponse ShareListResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // A missing "shares" stays distinct from an empty list: nullopt against a vector without
    // items.
    return { reader.decode<bool>("ok"), reader.decodeIfPresent<std::vector<ShareListItem>>("shares") };
}

ShareRevokeResponse ShareRevokeResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<bool>("ok") };
}

AnyCodableValue ShareMediaTokenRequest::toJSON() const
{
    return JsonObject {
        { "token", token },
        { "deviceId", deviceId },
        { "rootCardId", rootCardId },
        { "mediaId", mediaId },
        { "originalPath", originalPath },
        { "contentType", contentType },
        { "sizeBytes", sizeBytes },
    };
}

ShareMediaTokenResponse ShareMediaTokenResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    // The grant's fields are optional even when "ok" is true, so "ok" alone does not prove that a
    // client token came.
    return {
        reader.decode<bool>("ok"),
        reader.decodeIfPresent<std::string>("clientToken"),
        reader.decodeIfPresent<std::string>("pathname"),
        reader.decodeIfPresent<std::string>("blobApiBaseUrl"),
        reader.decodeIfPresent<int64_t>("blobApiVersion"),
        recordIfPresent<ShareErrorDetail>(reader, "error"),
    };
}

BlobMultipartCreateResponse BlobMultipartCreateResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<std::string>("key"), reader.decode<std::string>("uploadId") };
}

BlobMultipartPartResponse BlobMultipartPartResponse::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<std::string>("etag") };
}

AnyCodableValue BlobUploadedPart::toJSON() const
{
    return JsonObject { { "etag", etag }, { "partNumber", partNumber } };
}

// Opens the array helper, which is local to this file, to other callers. Parts keep the order
// given and carry their own partNumber; nothing is sorted or renumbered here.
AnyCodableValue uploadedPartsJSON(const std::vector<BlobUploadedPart>& parts)
{
    return arrayOf(parts);
}

BlobPutResult BlobPutResult::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { reader.decode<std::string>("url"), reader.decode<std::string>("pathname"), reader.decode<std::string>("contentType") };
}

} // namespace tolvin::desktop
