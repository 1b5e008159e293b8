/*
 * Turns the records of a share bundle into JSON values and builds the errors that stop an export.
 * A card's JSON nests that of its position, and a media item's JSON carries the file content as
 * text. The error functions each pair a kind, which code can test, with the finished message for
 * the user, and the two local media errors share one helper for the end of their sentence.
 */
#include "Model/Services/Sharing/ShareExportDocument.hpp"

#include "Platform/Base64.hpp"

namespace tolvin::desktop {

AnyCodableValue ShareExportPosition::toJSON() const
{
    return JsonObject { { "x", x }, { "y", y } };
}

AnyCodableValue ShareExportCard::toJSON() const
{
    // The payload goes in as it stands, so local file references must have been replaced before
    // this call.
    return JsonObject {
        { "id", id },
        { "parentID", parentID ? AnyCodableValue(*parentID) : AnyCodableValue::null() },
        { "title", title },
        { "type", type },
        { "payload", payload },
        { "position", position.toJSON() },
        { "actualWidth", actualWidth },
        { "actualHeight", actualHeight },
        { "zIndex", zIndex },
        { "shadowEnabled", shadowEnabled },
    };
}

// The content is held as raw bytes in a string and copied into a byte vector for the encoder, so
// the raw content, its copy and the longer Base64 text exist together for a moment. sizeBytes is
// written as stored, not measured here; whoever fills the record must keep it equal to the raw
// length.
AnyCodableValue ShareExportMedia::toJSON() const
{
    return JsonObject {
        { "id", id },
        { "placeholderUrl", placeholderUrl },
        { "originalPath", originalPath },
        { "contentType", contentType },
        { "sizeBytes", sizeBytes },
        { "data", Base64::encode(std::vector<uint8_t>(data.begin(), data.end())) },
    };
}

namespace {

// Ends the sentence, full stop included: "'resources/a.png' at '/p/resources/a.png'." with a
// resolved path, "'resources/a.png'." when it is absent or empty.
std::string atPath(const std::string& path, const std::optional<std::string>& resolvedPath)
{
    if (resolvedPath && !resolvedPath->empty())
        return "'" + path + "' at '" + *resolvedPath + "'.";
    return "'" + path + "'.";
}

} // namespace

ShareExportError ShareExportError::unsupportedBrowserCard(const Uuid&)
{
    return { Kind::unsupportedBrowserCard,
        "Browser cards cannot be previewed or published because shared pages run inside a web browser." };
}

// The id is written in upper case, the same form the bundle's card ids have.
ShareExportError ShareExportError::invalidPayload(const Uuid& cardID)
{
    return { Kind::invalidPayload, "Failed to encode card payload for share export (" + cardID.uppercaseString() + ")." };
}

ShareExportError ShareExportError::invalidProcessedPayload(const Uuid& cardID)
{
    return { Kind::invalidProcessedPayload, "Failed to serialize processed share payload (" + cardID.uppercaseString() + ")." };
}

ShareExportError ShareExportError::missingExternalSource(const std::string& path)
{
    return { Kind::missingExternalSource, "Missing external card content at '" + path + "'." };
}

ShareExportError ShareExportError::invalidExternalSourcePath(const std::string& path)
{
    return { Kind::invalidExternalSourcePath, "External card content path '" + path + "' is not inside the current project." };
}

ShareExportError ShareExportError::missingLocalResource(const std::string& path, const std::optional<std::string>& resolvedPath)
{
    return { Kind::missingLocalResource, "Missing local media " + atPath(path, resolvedPath) };
}

ShareExportError ShareExportError::unreadableLocalResource(const std::string& path, const std::optional<std::string>& resolvedPath)
{
    return { Kind::unreadableLocalResource, "Failed to read local media " + atPath(path, resolvedPath) };
}

ShareExportError ShareExportError::noShareableCards()
{
    return { Kind::noShareableCards, "No shareable cards found." };
}

ShareExportError ShareExportError::unapprovedLocalFiles()
{
    return { Kind::unapprovedLocalFiles,
        "Publishing was stopped: uploading files from outside the board's resources, or deleted from them, was not approved." };
}

} // namespace tolvin::desktop
