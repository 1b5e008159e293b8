// Turns the image references of a chat request into self-contained data URIs before it
// is sent: local files inside the allowed folders are read, http(s) images downloaded,
// sizes limited, types settled, and images of other formats (or that do not decode)
// re-encoded as PNG. Never fails: whatever goes wrong, the reference stays as it was
// (trimmed) and the reason is logged.
#pragma once

#include "Platform/Http.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class LLMImageInliner {
public:
    // Bytes as read, and again after normalising; exactly this many pass.
    static constexpr size_t sizeLimit = 20'000'000;
    static constexpr double downloadTimeoutSeconds = 15;

    // Local images are read only from inside `localImageFolders` (symbolic links
    // resolved); with none, no local file is read.
    LLMImageInliner(std::shared_ptr<const HttpClient> session, std::vector<std::filesystem::path> localImageFolders);

    // A data URI for the image `reference` names, or `reference` trimmed: data URIs pass
    // unchanged, and so does anything that is neither a local path, a file URL nor an
    // http(s) URL. A triggered `stopToken` throws CancellationError.
    std::string inlineImageIfNeeded(std::string_view reference, std::stop_token stopToken = {}) const;

private:
    std::optional<std::string> localImageAsDataURI(const std::filesystem::path& path) const;
    std::optional<std::string> fetchImageAsDataURI(const std::string& url, std::stop_token stopToken) const;
    bool isInsideAllowedFolder(const std::filesystem::path& path) const;

    std::shared_ptr<const HttpClient> m_session;
    std::vector<std::filesystem::path> m_localImageFolders;
};

// Bytes to send and the MIME type to declare for them.
struct InlineImagePayload {
    std::string bytes;
    std::string mimeType;
};

// "image/jpeg", "image/png", "image/gif", "image/webp": sent as they are when they decode.
const std::set<std::string, std::less<>>& preferredInlineImageMIMETypes();

// The local file a trimmed reference names: an absolute path, a path starting with "~"
// (the home folder, or "~name" for that user's), or a "file" URL. Absent otherwise.
std::optional<std::filesystem::path> localImagePath(std::string_view reference);

// The image MIME type of the path's extension, from a fixed table; absent when unknown.
std::optional<std::string> inferredMimeType(std::string_view path);

// The declared type trimmed and lower-cased must be image/...; a preferred type is kept
// when its bytes decode and re-encoded as PNG when they do not (refused when that fails
// too); any other type is re-encoded as PNG, or kept as it is when that fails.
std::optional<InlineImagePayload> normalizeInlineImagePayload(std::string bytes, std::string_view mimeType, std::string_view sourceLabel);

// The first frame as PNG; absent (and logged) when the bytes do not decode.
std::optional<std::string> convertImageDataToPNG(std::string_view bytes, std::string_view sourceLabel);

// Whether the first image in the bytes decodes.
bool isDecodableImageData(std::string_view bytes);

// "data:" + type + ";base64," + the bytes in Base64 without line breaks.
std::string makeImageDataURI(std::string_view mimeType, std::string_view bytes);

} // namespace tolvin
