/*
 * Sends one image reference down a local-file path or a download path. Both paths take the same
 * steps: bound the bytes, settle a MIME type, normalise the payload, bound it again and pack it
 * into a data URI. The private loaders log a failure and return an empty optional, which the
 * public method turns into the trimmed reference. The object holds only the client and the folder
 * list, both left unchanged by its const methods, so one call leaves nothing behind for the next.
 * The free functions hold the type and conversion rules and know nothing of the size limit.
 */
#include "LLM/LLMImageInliner.hpp"

#include "LLM/LLMClientLog.hpp"
#include "LLM/LogSafeURL.hpp"
#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <new>
#include <utility>

namespace tolvin {

namespace {

// Adds the prefix to the message, so callers pass the bare text.
void logError(std::string_view event, std::string message)
{
    llmClientLog().error(event, { { "message", "[LLMClient] " + message } });
}

std::string decimal(size_t value)
{
    return std::to_string(value);
}

// Looks only at the file name, so dots in folder names do not count. "a.tar.GZ" gives "gz", while
// ".png", "photo." and "photo" all give the empty string, which callers must treat as no
// extension.
std::string extensionOf(std::string_view path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return unicode::lowercased(std::string_view(name).substr(dot + 1));
}

void logAllocationFailure(std::string_view sourceLabel, size_t inputBytes, size_t capacity, const RasterImage& image)
{
    // The bit depths and row size describe a four-byte pixel and are not read from the image: a
    // width of 1000 reports 4000 bytes per row. The width is widened before the multiplication so
    // the product is computed in size_t.
    const std::string report = "[LLMClient] PNG destination allocation failed.\nsource=" + std::string(sourceLabel) + "\ninput_bytes=" + decimal(inputBytes)
        + "\nrequested_capacity=" + decimal(capacity) + "\nimage_width=" + decimal(image.width) + "\nimage_height=" + decimal(image.height)
        + "\nimage_bits_per_component=8\nimage_bits_per_pixel=32\nimage_bytes_per_row=" + decimal(static_cast<size_t>(image.width) * 4);
    llmClientLog().fault("llm_png_allocation_failed", { { "message", report } });
}

} // namespace

LLMImageInliner::LLMImageInliner(std::shared_ptr<const HttpClient> session, std::vector<std::filesystem::path> localImageFolders)
    : m_session(std::move(session))
    , m_localImageFolders(std::move(localImageFolders))
{
}

std::string LLMImageInliner::inlineImageIfNeeded(std::string_view reference, std::stop_token stopToken) const
{
    // Trimming comes first because every later test looks at the start of the text, and the
    // trimmed form is also what is returned on failure.
    std::string trimmed = unicode::trimmingWhitespace(reference);
    // Only the first five characters are lower-cased, so a long data URI is not processed whole.
    // Shorter text is fine, since substr clamps the length.
    if (unicode::lowercased(trimmed.substr(0, 5)) == "data:")
        return trimmed;
    // A reference recognised as local ends in this block whether or not it can be read; it never
    // goes on to the download branch.
    if (const auto path = localImagePath(trimmed)) {
        if (auto dataURI = localImageAsDataURI(*path))
            return std::move(*dataURI);
        logError("llm_image_local_not_inlined", "Failed to inline local image path=" + trimmed);
        return trimmed;
    }
    // Text that does not parse or has no scheme leaves the scheme empty, which fails both
    // comparisons below and returns the reference.
    const auto url = Url::parse(trimmed);
    const std::string scheme = url && url->scheme() ? unicode::lowercased(*url->scheme()) : std::string();
    if (scheme != "http" && scheme != "https")
        return trimmed;
    if (auto dataURI = fetchImageAsDataURI(trimmed, stopToken))
        return std::move(*dataURI);
    logError("llm_image_url_not_inlined", "Failed to inline image, using URL directly: " + logSafeURLText(trimmed));
    return trimmed;
}

std::optional<std::string> LLMImageInliner::localImageAsDataURI(const std::filesystem::path& path) const
{
    const std::string label = path.string();
    // The folder check comes before the file is measured or opened, so a path outside the folders
    // gets no further than the log.
    if (!isInsideAllowedFolder(path)) {
        logError("llm_image_local_refused", "Local image outside the allowed folders path=" + label);
        return std::nullopt;
    }
    // A file over the limit is refused by its size, without reading it into memory.
    std::error_code sizeError;
    // With an error code the call reports failure by returning the largest value of its type. The
    // error must be tested before the size, or a missing file would be logged as too large; here
    // it goes on to the read, which reports the real reason.
    const auto fileSize = std::filesystem::file_size(path, sizeError);
    if (!sizeError && fileSize > sizeLimit) {
        logError("llm_image_local_too_large", "Local image too large bytes=" + std::to_string(fileSize) + " path=" + label);
        return std::nullopt;
    }
    std::string bytes;
    try {
        bytes = FileSystem::readFile(path);
    } catch (const FileSystemError& error) {
        logError("llm_image_local_unreadable", "Local image read failed path=" + label + " error=" + error.what());
        return std::nullopt;
    }
    if (bytes.empty()) {
        logError("llm_image_local_empty", "Local image data empty path=" + label);
        return std::nullopt;
    }
    // Checks what was actually read, since the size lookup may have failed or the file may have
    // grown in between.
    if (bytes.size() > sizeLimit) {
        logError("llm_image_local_too_large", "Local image too large bytes=" + decimal(bytes.size()) + " path=" + label);
        return std::nullopt;
    }
    // The type comes from the extension alone: "scan.TIFF" gives image/tiff, and a file with an
    // unknown extension is refused even if its bytes are an image.
    const auto mimeType = inferredMimeType(label);
    if (!mimeType || !unicode::lowercased(*mimeType).starts_with("image/")) {
        logError("llm_image_local_no_mime", "Local image MIME could not be inferred path=" + label);
        return std::nullopt;
    }
    auto payload = normalizeInlineImagePayload(std::move(bytes), *mimeType, label);
    if (!payload)
        return std::nullopt;
    // Re-encoding can make an image larger, so a file that passed the first check may still exceed
    // the limit here.
    if (payload->bytes.size() > sizeLimit) {
        logError("llm_image_local_too_large", "Local normalized image too large bytes=" + decimal(payload->bytes.size()) + " path=" + label);
        return std::nullopt;
    }
    return makeImageDataURI(payload->mimeType, payload->bytes);
}

std::optional<std::string> LLMImageInliner::fetchImageAsDataURI(const std::string& url, std::stop_token stopToken) const
{
    // Messages in this method use this label rather than the URL itself.
    const std::string label = logSafeURLText(url);
    HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::duration<double>(downloadTimeoutSeconds);
    std::optional<HttpResponse> head;
    std::string bytes;
    try {
        // Reading stops one byte past the limit: the image is refused either way.
        m_session->stream(
            request, [&](const HttpResponse& response) { head = response; },
            [&](std::string_view piece) {
                // The subtraction cannot wrap, because reading stops as soon as the total reaches
                // sizeLimit + 1. With 19999990 bytes held, a piece of 100 contributes 11, giving
                // 20000001, which is over the limit and stops the transfer.
                bytes.append(piece.substr(0, sizeLimit + 1 - bytes.size()));
                return bytes.size() > sizeLimit ? HttpClient::BodyAction::stop : HttpClient::BodyAction::readMore;
            },
            stopToken);
    } catch (const HttpError& error) {
        // Only HttpError becomes a fallback to the plain URL; a cancellation passes through to the
        // caller.
        logError("llm_image_fetch_failed", "Image fetch failed url=" + label + " error=" + error.what());
        return std::nullopt;
    }
    if (bytes.empty()) {
        logError("llm_image_fetch_empty", "Image data empty url=" + label);
        return std::nullopt;
    }
    if (bytes.size() > sizeLimit) {
        // The logged count is where reading stopped, at most 20000001, not the full size of the
        // image.
        logError("llm_image_fetch_too_large", "Image too large bytes=" + decimal(bytes.size()) + " url=" + label);
        return std::nullopt;
    }
    // The dereference relies on the caller having already parsed this same text successfully.
    const auto path = Url::parse(url)->path();
    // The type in the response wins over the extension in the path. A type that is present but
    // empty does not fall back to the extension and is refused below.
    const std::optional<std::string> mimeType = head && head->mimeType() ? head->mimeType() : inferredMimeType(path.value_or(""));
    if (!mimeType || mimeType->empty()) {
        logError("llm_image_fetch_no_mime", "Could not determine MIME type url=" + label);
        return std::nullopt;
    }
    if (!unicode::lowercased(*mimeType).starts_with("image/")) {
        logError("llm_image_fetch_not_image", "Non-image MIME type for image URL mime=" + *mimeType + " url=" + label);
        return std::nullopt;
    }
    // Taken before the bytes are moved away; the debug entry reports this size and the declared
    // type, which may both differ from what is sent.
    const size_t downloadedBytes = bytes.size();
    auto payload = normalizeInlineImagePayload(std::move(bytes), *mimeType, label);
    if (!payload)
        return std::nullopt;
    if (payload->bytes.size() > sizeLimit) {
        logError("llm_image_fetch_too_large", "Normalized image too large bytes=" + decimal(payload->bytes.size()) + " url=" + label);
        return std::nullopt;
    }
    llmClientLog().debug("llm_image_inlined", { { "message", "[LLMClient] Inlined image bytes=" + decimal(downloadedBytes) + " mime=" + *mimeType } });
    return makeImageDataURI(payload->mimeType, payload->bytes);
}

bool LLMImageInliner::isInsideAllowedFolder(const std::filesystem::path& path) const
{
    // One matching folder is enough, and an empty list matches nothing.
    return std::any_of(m_localImageFolders.begin(), m_localImageFolders.end(), [&](const std::filesystem::path& folder) { return FileSystem::isContained(path, folder); });
}

const std::set<std::string, std::less<>>& preferredInlineImageMIMETypes()
{
    // Built once on first use, so the returned reference stays valid. Entries must be lower case,
    // because the lookup uses a lower-cased type.
    static const std::set<std::string, std::less<>> types { "image/jpeg", "image/png", "image/gif", "image/webp" };
    return types;
}

std::optional<std::filesystem::path> localImagePath(std::string_view reference)
{
    // The two prefix tests settle plain paths before any URL parsing. Whether the file exists is
    // not looked at here.
    if (reference.starts_with('/'))
        return std::filesystem::path(reference);
    // A user the system does not know leaves the path as it is.
    if (reference.starts_with('~'))
        return Paths::expandingTilde(reference).value_or(std::filesystem::path(reference));
    const auto url = Url::parse(reference);
    if (!url || !url->isFileURL())
        return std::nullopt;
    return url->filePath();
}

std::optional<std::string> inferredMimeType(std::string_view path)
{
    // Extensions must be lower case to match what extensionOf returns, and the array size must be
    // raised along with any new entry.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> table { {
        { "jpg", "image/jpeg" },
        { "jpeg", "image/jpeg" },
        { "png", "image/png" },
        { "gif", "image/gif" },
        { "webp", "image/webp" },
        { "tif", "image/tiff" },
        { "tiff", "image/tiff" },
        { "bmp", "image/bmp" },
        { "heic", "image/heic" },
        { "heif", "image/heif" },
        { "avif", "image/avif" },
        { "svg", "image/svg+xml" },
    } };
    const std::string extension = extensionOf(path);
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == extension; });
    if (extension.empty() || found == table.end())
        return std::nullopt;
    return std::string(found->second);
}

std::optional<InlineImagePayload> normalizeInlineImagePayload(std::string bytes, std::string_view mimeType, std::string_view sourceLabel)
{
    // "Image/PNG " becomes "image/png" and counts as preferred. The match is exact, so "image/jpg"
    // is not preferred and goes through PNG conversion.
    const std::string normalized = unicode::lowercased(unicode::trimmingWhitespace(mimeType));
    const std::string source(sourceLabel);
    if (!normalized.starts_with("image/")) {
        logError("llm_image_not_image", "Refusing non-image MIME during image inlining mime=" + normalized + " source=" + source);
        return std::nullopt;
    }
    if (preferredInlineImageMIMETypes().contains(normalized)) {
        // Decoding is only a test here: the original bytes are sent, so an animated GIF keeps all
        // its frames.
        if (isDecodableImageData(bytes))
            return InlineImagePayload { std::move(bytes), normalized };
        logError("llm_image_corrupted", "Preferred image payload is corrupted source=" + source + " mime=" + normalized);
        auto png = convertImageDataToPNG(bytes, sourceLabel);
        if (!png)
            return std::nullopt;
        llmClientLog().info("llm_image_recovered", { { "message", "[LLMClient] Recovered corrupted preferred MIME by re-encoding to PNG source=" + source } });
        return InlineImagePayload { std::move(*png), "image/png" };
    }
    // Conversion decodes one frame, so a multi-page TIFF is sent as its first page.
    if (auto png = convertImageDataToPNG(bytes, sourceLabel)) {
        llmClientLog().info("llm_image_normalized", { { "message", "[LLMClient] Normalized image MIME " + normalized + " -> image/png source=" + source } });
        return InlineImagePayload { std::move(*png), "image/png" };
    }
    logError("llm_image_sent_original", "Could not normalize image MIME " + normalized + "; sending original source=" + source);
    // The conversion only viewed the bytes, so they are still whole and can be moved out under
    // their own type.
    return InlineImagePayload { std::move(bytes), normalized };
}

std::optional<std::string> convertImageDataToPNG(std::string_view bytes, std::string_view sourceLabel)
{
    // Decoding precedes the allocation because the allocation failure report needs the image's
    // dimensions.
    const auto image = ImageCodec::decodeFirstFrame(bytes);
    if (!image) {
        logError("llm_image_undecodable", "Failed to decode image for PNG normalization source=" + std::string(sourceLabel));
        return std::nullopt;
    }
    // Sized up front to the input so encoding rarely has to grow it.
    const size_t capacity = std::max<size_t>(4096, bytes.size());
    std::string png;
    try {
        // An input of 1000 bytes reserves 4096, one of 2000000 reserves as much as itself.
        // Reserving here lets a failed allocation be logged with its figures; growth during
        // encoding is outside this try.
        png.reserve(capacity);
    } catch (const std::bad_alloc&) {
        logAllocationFailure(sourceLabel, bytes.size(), capacity, *image);
        return std::nullopt;
    }
    // Whatever was written before a failure is dropped with the local string.
    if (!ImageCodec::appendPNG(*image, png)) {
        logError("llm_image_png_failed", "Failed to finalize PNG normalization source=" + std::string(sourceLabel));
        return std::nullopt;
    }
    return png;
}

bool isDecodableImageData(std::string_view bytes)
{
    return ImageCodec::decodeFirstFrame(bytes).has_value();
}

std::string makeImageDataURI(std::string_view mimeType, std::string_view bytes)
{
    // Base64 turns every 3 bytes into 4 characters, so a payload at the limit of 20000000 bytes
    // becomes 26666668 characters. The size limit bounds the bytes, not this text.
    return "data:" + std::string(mimeType) + ";base64," + Base64::encode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

} // namespace tolvin
