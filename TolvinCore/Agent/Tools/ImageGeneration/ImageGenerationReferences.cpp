// Reference images of `generate_image` (data URIs, local files, board resources, remote
// addresses) turned into bytes of a type the model takes, and where generated images go
// and what they are called.
#include "Agent/Tools/ImageGeneration/ImageGenerationTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentImageSourceNormalizer.hpp"
#include "Platform/Base64.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/ImageCodec.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/PathComponents.hpp"
#include "Platform/Paths.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/UnicodeProperties.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <new>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view outsideOutputMessage = "generate_image output_dir must stay within the working directory.";
// Characters of a data URI kept in messages and log lines.
constexpr size_t displayedDataURICharacters = 48;

// The text is built on the first call and then shared, so the returned reference stays valid for
// later messages.
const std::string& sizeLimitText()
{
    static const std::string text = std::to_string(ImageGenerationTool::maximumImageBytes);
    return text;
}

// The length test must come first: std::equal walks the whole prefix and would read past the end
// of a shorter text. The casts to unsigned char are needed because std::tolower is undefined for
// negative char values.
bool hasPrefixIgnoringASCIICase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

// Gives the failures of reference loading one common code, so that only the sentence tells them
// apart.
ImageGenerationFailure buildFailure(std::string message)
{
    return ImageGenerationFailure("request_build_failed", std::move(message));
}

// Compares exactly, so the type must already be in lower case. A type outside this list, even the
// alias "image/jpg", is not passed on as it is but goes through the PNG conversion or is refused.
bool isAcceptedByModel(std::string_view mimeType)
{
    static constexpr std::array<std::string_view, 4> accepted { "image/png", "image/jpeg", "image/webp", "image/gif" };
    return std::find(accepted.begin(), accepted.end(), mimeType) != accepted.end();
}

// Formats whose decoders read far more than pixels (SVG documents, HEIF containers); they
// are refused by type and never handed to any decoder.
bool isRefusedWithoutDecoding(std::string_view mimeType)
{
    static constexpr std::array<std::string_view, 4> refused { "image/svg+xml", "image/heic", "image/heif", "image/avif" };
    return std::find(refused.begin(), refused.end(), mimeType) != refused.end();
}

// Gives the type in the form the lists above compare with: " IMAGE/PNG " becomes "image/png". A
// type that is not an image is kept in lower case, untrimmed, so it can still be named in an error
// message.
std::string normalizedOrLowercased(std::string_view mimeType)
{
    return ImageGenerationTool::normalizedImageMimeType(std::string(mimeType)).value_or(unicode::lowercased(mimeType));
}

bool isWebURL(const Url& url)
{
    if (!url.scheme())
        return false;
    const std::string scheme = unicode::lowercased(*url.scheme());
    return scheme == "http" || scheme == "https";
}

// Uses the overload that reports through an error code, so a path that cannot be examined counts
// as missing instead of throwing.
bool entryExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

} // namespace

// Shortens data URIs only; paths and web addresses are returned whole. An ASCII data URI of 1000
// bytes becomes its first 48 characters followed by "… (1000 bytes)".
std::string ImageGenerationTool::displayedSource(std::string_view source)
{
    if (!hasPrefixIgnoringASCIICase(source, "data:") || source.size() <= displayedDataURICharacters)
        return std::string(source);
    // A character is at most a few bytes, so a short byte prefix holds the characters shown.
    const std::string_view head = source.substr(0, displayedDataURICharacters * 8);
    // A source longer than 48 bytes may still have no more than 48 characters when some take
    // several bytes; it is returned whole if the head, at most 48 * 8 = 384 bytes, covers all of
    // it.
    if (unicode::graphemeCount(head) <= displayedDataURICharacters && head.size() == source.size())
        return std::string(source);
    return unicode::prefixGraphemes(head, displayedDataURICharacters) + "\u2026 (" + std::to_string(source.size()) + " bytes)";
}

// Prefers the configured folder, but only while it exists as a directory; otherwise the current
// directory of the process is used. The error code overloads keep file system failures from
// throwing here.
fs::path ImageGenerationTool::resolveWorkingDirectory() const
{
    std::error_code error;
    if (m_defaultWorkingDirectory && fs::is_directory(*m_defaultWorkingDirectory, error))
        return FileSystem::standardized(fs::absolute(*m_defaultWorkingDirectory, error));
    return FileSystem::standardized(fs::current_path(error));
}

// Without a requested path the default folder under the working directory is used; a path starting
// with "/" is taken as absolute, anything else as relative to the working directory. The result is
// only a checked path: the folder is not created here.
fs::path ImageGenerationTool::resolveOutputDirectory(const std::optional<std::string>& requestedPath, const fs::path& workingDirectory)
{
    fs::path candidate;
    if (!requestedPath)
        candidate = FileSystem::standardized(workingDirectory / defaultOutputFolder);
    else if (requestedPath->starts_with("/"))
        candidate = FileSystem::standardized(*requestedPath);
    else
        candidate = FileSystem::standardized(workingDirectory / *requestedPath);
    // Compares the standardized texts, so with the working directory "/board" a request for
    // "/board/out" passes and one for "/elsewhere" is refused. The default folder skips this test
    // but not the next one.
    if (requestedPath && !isWithin(workingDirectory, candidate))
        throw AgentError::invalidPlan(std::string(outsideOutputMessage));
    // By text the folder is inside; a symbolic link on the way (the folder itself, or the
    // deepest part of it that exists) must not lead the files elsewhere.
    if (!FileSystem::isContained(candidate, workingDirectory))
        throw AgentError::invalidPlan(std::string(outsideOutputMessage));
    return candidate;
}

// Tries the source as a data URI, then as a local file, then as a web address; the first form that
// matches decides, and its failure is final. Whichever form it is, the bytes end in
// normalizeReferenceImageData, which decides the type that is sent. The timeout and the stop token
// matter only for a download.
InlineImageData ImageGenerationTool::inlineImageData(std::string_view source, double timeoutSeconds, const fs::path& workingDirectory,
    std::stop_token stopToken) const
{
    const std::string trimmed = unicode::trimmingWhitespace(source);
    // When the normalizer gives nothing, the trimmed text goes on unchanged.
    const std::string normalized = AgentImageSourceNormalizer::normalize(trimmed, workingDirectory).value_or(trimmed);
    debugLog("inlineImageData source=" + displayedSource(source) + " normalized=" + displayedSource(normalized));
    if (auto image = parseDataURI(normalized)) {
        debugLog("inlineImageData resolved=data_uri bytes=" + std::to_string(image->data.size()) + " mime=" + image->mimeType);
        return normalizeReferenceImageData(std::move(image->data), image->mimeType, "data URI");
    }
    // A data URI it refused is neither a path nor a web address; say so without parsing it.
    const bool isDataURI = hasPrefixIgnoringASCIICase(normalized, "data:");
    // A web address gets past this step because localFileURL finds no file scheme in it, and
    // projectRelativePath refuses the colon in "https:".
    if (const auto file = isDataURI ? std::nullopt : localFileURL(normalized, workingDirectory)) {
        debugLog("inlineImageData resolved=local path=" + file->string());
        return inlineLocalImage(*file, workingDirectory);
    }
    if (const auto url = isDataURI ? std::nullopt : Url::parse(normalized); url && isWebURL(*url)) {
        debugLog("inlineImageData resolved=remote url=" + url->string());
        return inlineRemoteImage(*url, timeoutSeconds, std::move(stopToken));
    }
    throw buildFailure("Unsupported reference image source: " + displayedSource(normalized)
        + ". Use data URI, local file path (absolute or board-relative), file:// URL, or http(s) URL.");
}

// Only works out which path a source means; the path may not exist and may lie outside the working
// directory. inlineLocalImage makes both checks, so a result must not be read without them.
std::optional<fs::path> ImageGenerationTool::localFileURL(std::string_view source, const fs::path& workingDirectory)
{
    if (source.starts_with("/")) {
        const fs::path absolute = FileSystem::standardized(fs::path(source));
        // "/resources/a.png" is first taken as a real absolute path; if nothing exists there, it
        // means "resources/a.png" in the working directory. The leading slash has to be cut off,
        // because joining an absolute path with operator/ would discard the working directory.
        if (!entryExists(absolute) && source.starts_with("/resources/"))
            return FileSystem::standardized(workingDirectory / source.substr(1));
        return absolute;
    }
    // If the tilde cannot be expanded, the source goes on to the tests below and may end up as a
    // relative name.
    if (source.starts_with("~")) {
        if (auto expanded = Paths::expandingTilde(source))
            return expanded;
    }
    if (const auto url = Url::parse(source); url && url->scheme()) {
        const std::string scheme = unicode::lowercased(*url->scheme());
        if (scheme == "file")
            return url->filePath();
        if (scheme == "tolvin-resource") {
            std::vector<std::string> components;
            if (auto host = url->host(); host && !host->empty())
                components.push_back(*host);
            for (const auto& component : fs::path(url->path().value_or("")))
                if (component != "/" && !component.empty())
                    components.push_back(component.string());
            if (components.empty())
                return std::nullopt;
            fs::path joined;
            for (const auto& component : components)
                joined /= component;
            return FileSystem::standardized(workingDirectory / joined);
        }
    }
    if (const auto relative = projectRelativePath(source))
        return FileSystem::standardized(workingDirectory / *relative);
    return std::nullopt;
}

// Cleans up a relative path, or gives none if the text cannot be one. With backslashes turned into
// slashes, leading "./" removed and empty pieces dropped, ".\a\\b.png" becomes "a/b.png".
std::optional<std::string> ImageGenerationTool::projectRelativePath(std::string_view source)
{
    std::string path = unicode::trimmingWhitespace(source);
    if (path.empty())
        return std::nullopt;
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.starts_with("./"))
        path.erase(0, 2);
    if (path.empty() || path.starts_with("/"))
        return std::nullopt;
    std::vector<std::string> pieces;
    size_t start = 0;
    // The bound includes path.size() because the step past a trailing slash lands exactly there;
    // that round finds an empty piece, adds nothing and ends the loop.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            pieces.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // A path whose first folder is ".tolvin" is not accepted as a reference; the name is tested in
    // first position only.
    if (pieces.empty() || pieces.front() == ".tolvin")
        return std::nullopt;
    std::string joined;
    for (const auto& piece : pieces) {
        // Refusing colons keeps addresses and drive letters such as "C:" from being taken for file
        // names. A "." or ".." piece refuses the whole path instead of being resolved.
        if (piece == "." || piece == ".." || piece.find(':') != std::string::npos)
            return std::nullopt;
        joined += (joined.empty() ? "" : "/") + piece;
    }
    return joined;
}

// Checks existence, then containment, then reads with a size limit, and only afterwards looks at
// the type. The order matters: a path outside the working directory must be refused before its
// content is touched.
InlineImageData ImageGenerationTool::inlineLocalImage(const fs::path& file, const fs::path& workingDirectory)
{
    const fs::path path = FileSystem::standardized(file);
    std::error_code error;
    if (!entryExists(path) || fs::is_directory(path, error))
        throw buildFailure("Reference image file does not exist: " + path.string());
    // Only the board's own files are sent to the model: an absolute path, "~" path or file
    // URL outside it (or a link leading out of it) is refused before anything is read.
    if (!FileSystem::isContained(path, workingDirectory))
        throw buildFailure("Reference image file is outside the working directory: " + path.string());
    std::string data;
    try {
        // Both sides are resolved through symbolic links before one is made relative to the other;
        // with only one resolved, a working directory reached through a link would give a relative
        // path full of ".." pieces.
        const fs::path root = FileSystem::resolvingSymlinks(workingDirectory);
        data = SafeFs::readInside(root, FileSystem::resolvingSymlinks(path).lexically_relative(root), maximumImageBytes);
    } catch (const FileSystemError& failure) {
        // The read stops at the limit with this error code, which gets its own sentence; other
        // read failures carry the system's text.
        if (failure.code() == std::errc::file_too_large)
            throw buildFailure("Reference image exceeds size limit (" + sizeLimitText() + " bytes): " + path.string());
        throw buildFailure(std::string("Failed reading reference image: ") + failure.what());
    }
    if (data.empty())
        throw buildFailure("Reference image is empty: " + path.string());
    // Content wins over the name, so a JPEG saved as "photo.png" is handled as "image/jpeg". Where
    // the bytes are not recognised, the extension decides, and without a known one the file is
    // refused.
    const auto mimeType = mimeTypeOfFile(path, data);
    if (!mimeType || !mimeType->starts_with("image/"))
        throw buildFailure("Could not infer image mime type for reference image: " + path.string());
    return normalizeReferenceImageData(std::move(data), *mimeType, path.string());
}

InlineImageData ImageGenerationTool::inlineRemoteImage(const Url& url, double timeoutSeconds, std::stop_token stopToken) const
{
    const std::string address = url.string();
    // The caller's timeout can shorten the download limit but not extend it beyond
    // maximumDownloadSeconds.
    const double timeLimit = std::min(timeoutSeconds, maximumDownloadSeconds);
    HttpRequest request { .method = "GET", .url = address, .timeout = std::chrono::duration<double>(timeLimit) };
    request.headers.set("Accept", "image/*,*/*;q=0.8");
    debugLog("inlineRemoteImage start url=" + address + " timeout=" + NumberText::swiftDescription(timeLimit));

    HttpResponse response;
    try {
        response = m_transport(request, maximumImageBytes, std::move(stopToken));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        throw buildFailure("Failed downloading reference image " + address + ": " + error.what());
    }
    if (!response.isSuccessful())
        throw buildFailure("Reference image download failed (HTTP " + std::to_string(response.statusCode) + ") for " + address + ".");
    if (response.body.empty())
        throw buildFailure("Reference image download returned empty data for " + address + ".");
    // The limit was already handed to the transport; testing the body again keeps the rule
    // whatever transport is plugged in.
    if (response.body.size() > maximumImageBytes)
        throw buildFailure("Reference image exceeds size limit (" + sizeLimitText() + " bytes): " + address);

    // The type comes from the header, then from the extension in the address, then from the bytes.
    // A header such as "application/octet-stream" does not name an image, so it is passed over and
    // the next source is asked. Local files are treated the other way round, with the bytes first.
    const auto headerType = response.mimeType();
    auto mimeType = normalizedImageMimeType(headerType);
    if (!mimeType)
        mimeType = mimeTypeFromURLPath(url.path().value_or(url.percentEncodedPath()));
    if (!mimeType)
        mimeType = detectMimeType(response.body);
    debugLog("inlineRemoteImage response url=" + address + " status=" + std::to_string(response.statusCode) + " bytes="
        + std::to_string(response.body.size()) + " header_mime=" + headerType.value_or("nil") + " inferred_mime=" + mimeType.value_or("nil"));
    if (!mimeType || !mimeType->starts_with("image/"))
        throw buildFailure("Reference URL is not an image: " + address);
    return normalizeReferenceImageData(std::move(response.body), *mimeType, address);
}

// Gives none both for text that is no data URI and for one that is malformed, not base64, not an
// image, empty or too large. The caller tells the two apart by testing the "data:" prefix itself.
std::optional<InlineImageData> ImageGenerationTool::parseDataURI(std::string_view source)
{
    if (!hasPrefixIgnoringASCIICase(source, "data:"))
        return std::nullopt;
    const size_t comma = source.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    // The header starts after the five characters of "data:". For "data:image/png;base64,AAAA" the
    // comma is at 21, so the header is the 16 characters "image/png;base64" and the payload is
    // "AAAA".
    const std::string_view header = source.substr(5, comma - 5);
    const std::string_view payload = source.substr(comma + 1);
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= header.size()) {
        const size_t end = std::min(header.find(';', start), header.size());
        if (end > start)
            pieces.emplace_back(header.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.empty())
        return std::nullopt;
    const std::string mimeType = unicode::lowercased(pieces.front());
    // The marker may stand anywhere among the pieces and in any letter case; other parameters are
    // ignored.
    const bool isBase64 = std::any_of(pieces.begin(), pieces.end(), [](const auto& piece) { return unicode::lowercased(piece) == "base64"; });
    // Every four characters give at most three bytes, so a longer payload is refused unread.
    if (!mimeType.starts_with("image/") || !isBase64 || payload.size() / 4 * 3 > maximumImageBytes + 3)
        return std::nullopt;
    const auto bytes = Base64::decode(payload);
    // The estimate above leaves three bytes of slack for padding, so the decoded size is held
    // against the exact limit here.
    if (!bytes || bytes->empty() || bytes->size() > maximumImageBytes)
        return std::nullopt;
    return InlineImageData { mimeType, std::string(bytes->begin(), bytes->end()) };
}

// Trims and lowers the type and gives none for one that is absent or does not start with "image/",
// which lets callers move on to another way of finding it.
std::optional<std::string> ImageGenerationTool::normalizedImageMimeType(const std::optional<std::string>& mimeType)
{
    if (!mimeType)
        return std::nullopt;
    std::string normalized = unicode::lowercased(unicode::trimmingWhitespace(*mimeType));
    if (!normalized.starts_with("image/"))
        return std::nullopt;
    return normalized;
}

std::optional<std::string> ImageGenerationTool::detectMimeType(std::string_view data)
{
    // Twelve bytes is the furthest any test below looks, since "WEBP" takes up offsets 8 to 11.
    // The guard also keeps substr from throwing on an offset beyond the end.
    if (data.size() < 12)
        return std::nullopt;
    const auto startsWith = [&](std::string_view bytes, size_t offset = 0) { return data.substr(offset, bytes.size()) == bytes; };
    if (startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (startsWith("\x89PNG"))
        return "image/png";
    if (startsWith("GIF8"))
        return "image/gif";
    // "RIFF" opens other formats too, such as WAV, so the format name at offset 8 must match as
    // well.
    if (startsWith("RIFF") && startsWith("WEBP", 8))
        return "image/webp";
    if (startsWith("BM"))
        return "image/bmp";
    // The lengths are given because the signatures contain a zero byte. Built from the literal
    // alone, the second would end after "MM" and match any data starting with those two letters.
    if (startsWith(std::string_view("II*\0", 4)) || startsWith(std::string_view("MM\0*", 4)))
        return "image/tiff";
    return std::nullopt;
}

// Judges by the extension alone. JPEG and TIFF have two spellings each, while for the listed names
// the extension is also the subtype. "svg" is not among them and gives none.
std::optional<std::string> ImageGenerationTool::mimeTypeFromURLPath(std::string_view path)
{
    const std::string extension = unicode::lowercased(PathComponents::pathExtension(path));
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "tif" || extension == "tiff")
        return "image/tiff";
    for (std::string_view known : { "png", "gif", "webp", "bmp", "avif", "heic", "heif" }) {
        if (extension == known)
            return "image/" + extension;
    }
    return std::nullopt;
}

std::optional<std::string> ImageGenerationTool::mimeTypeOfFile(const fs::path& file, std::string_view data)
{
    if (auto detected = detectMimeType(data))
        return detected;
    return mimeTypeFromURLPath(file.string());
}

// Decodes pixels instead of trusting the signature, but asks for the first frame only, so later
// frames of an animation are not examined.
bool ImageGenerationTool::isDecodableImageData(std::string_view data)
{
    return ImageCodec::decodeFirstFrame(data).has_value();
}

std::optional<std::string> ImageGenerationTool::transcodeImageToPNG(std::string_view data, std::string_view sourceLabel)
{
    const std::string label(sourceLabel);
    debugLog("transcodeImageToPNG start source=" + label + " input_bytes=" + std::to_string(data.size()));
    const auto image = ImageCodec::decodeFirstFrame(data);
    if (!image) {
        debugLog("transcodeImageToPNG decode_failed source=" + label);
        return std::nullopt;
    }
    // Reserves at least 4096 bytes, or the input size if that is larger: 1000 bytes of input
    // reserve 4096, 50000 reserve 50000. It is a starting size, not a limit on the PNG.
    const size_t capacity = std::max<size_t>(4096, data.size());
    std::string png;
    try {
        // Running out of memory here is logged and answered with none, so the caller reports an
        // image it cannot convert instead of letting the exception through.
        png.reserve(capacity);
    } catch (const std::bad_alloc&) {
        debugLog("[generate_image] PNG destination allocation failed.\nsource=" + label + "\ninput_bytes=" + std::to_string(data.size())
            + "\nrequested_capacity=" + std::to_string(capacity) + "\nsource_frame_count=1\nimage_width=" + std::to_string(image->width)
            + "\nimage_height=" + std::to_string(image->height) + "\nimage_bits_per_component=8\nimage_bits_per_pixel=32\nimage_bytes_per_row="
            + std::to_string(uint64_t(image->width) * 4) + "\nimage_color_space=nil");
        return std::nullopt;
    }
    // Whatever was written before a failed encoding is dropped with the local string.
    if (!ImageCodec::appendPNG(*image, png)) {
        debugLog("transcodeImageToPNG finalize_failed source=" + label);
        return std::nullopt;
    }
    debugLog("transcodeImageToPNG done source=" + label + " output_bytes=" + std::to_string(png.size()));
    return png;
}

// The last step for data URIs, local files and downloads alike. An accepted type keeps its bytes
// untouched once they decode; another type is converted to PNG, unless it is refused without
// decoding. Failure always throws here, unlike in normalizeGeneratedOutputImageData.
InlineImageData ImageGenerationTool::normalizeReferenceImageData(std::string data, std::string_view givenType, std::string_view sourceLabel)
{
    const std::string mimeType = normalizedOrLowercased(givenType);
    const std::string label(sourceLabel);
    debugLog("normalizeReferenceImageData source=" + label + " bytes=" + std::to_string(data.size()) + " mime=" + mimeType);
    if (isAcceptedByModel(mimeType)) {
        if (!isDecodableImageData(data))
            throw buildFailure("Reference image data is corrupted or undecodable: " + label);
        return { mimeType, std::move(data) };
    }
    const auto unsupported = [&] {
        return buildFailure("Unsupported reference image MIME type: " + mimeType + " for " + label + ". Convert to PNG/JPEG/WebP/GIF and retry.");
    };
    // Must stay ahead of the conversion, which would hand these formats to a decoder.
    if (isRefusedWithoutDecoding(mimeType))
        throw unsupported();
    auto png = transcodeImageToPNG(data, label);
    if (!png || png->empty())
        throw unsupported();
    // The input was within the limit, but a conversion to PNG can make it larger, so the result is
    // measured again.
    if (png->size() > maximumImageBytes)
        throw buildFailure("Normalized reference image exceeds size limit (" + sizeLimitText() + " bytes): " + label);
    return { "image/png", std::move(*png) };
}

// Applies the same types and size limit to images the model returned, but answers none instead of
// throwing, so the caller decides what one unusable image means.
std::optional<InlineImageData> ImageGenerationTool::normalizeGeneratedOutputImageData(std::string data, std::string_view givenType)
{
    const std::string mimeType = normalizedOrLowercased(givenType);
    if (isAcceptedByModel(mimeType) && isDecodableImageData(data)) {
        // An accepted image over the limit is dropped, not converted in the hope of a smaller
        // file.
        if (data.size() > maximumImageBytes)
            return std::nullopt;
        return InlineImageData { mimeType, std::move(data) };
    }
    if (isRefusedWithoutDecoding(mimeType))
        return std::nullopt;
    auto png = transcodeImageToPNG(data, "generated_output");
    if (!png || png->empty() || png->size() > maximumImageBytes)
        return std::nullopt;
    return InlineImageData { "image/png", std::move(*png) };
}

// JPEG is handled apart because its extension differs from its subtype; for the listed names both
// are the same. An unlisted type gets "png".
std::string ImageGenerationTool::fileExtension(std::string_view givenType)
{
    const std::string mimeType = unicode::lowercased(givenType);
    if (mimeType == "image/jpeg")
        return "jpg";
    for (std::string_view known : { "png", "gif", "webp", "bmp", "tiff", "avif", "heic", "heif" }) {
        if (mimeType == "image/" + std::string(known))
            return std::string(known);
    }
    return "png";
}

// Replaces each character outside the allowed set by one dash, then cuts the dashes at both ends:
// " My Café! " becomes "My-Caf--" and then "My-Caf". Underscores at the ends stay.
std::string ImageGenerationTool::sanitizeFilenamePrefix(const std::optional<std::string>& prefix)
{
    static constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    const std::string trimmed = unicode::trimmingWhitespace(prefix.value_or(""));
    std::string sanitized;
    // The range test must come before the narrowing to char; otherwise U+0141 would shrink to 0x41
    // and pass as the letter "A".
    for (char32_t scalar : unicode::scalars(trimmed))
        sanitized += scalar < 128 && allowed.find(char(scalar)) != std::string_view::npos ? char(scalar) : '-';
    const size_t first = sanitized.find_first_not_of('-');
    // Nothing but dashes, or an empty or absent prefix, leaves no usable name, so the default
    // prefix is taken.
    if (first == std::string::npos)
        return std::string(defaultFilenamePrefix);
    return sanitized.substr(first, sanitized.find_last_not_of('-') - first + 1);
}

// Built only from the prefix, the run, the step, the attempt and the position, so the same call
// gives the same name, while another attempt gets its own. With prefix "image", step 2, attempt 1
// and index 0 the name is "image-", the run ID without dashes, then "-s2-a1-1.png".
std::string ImageGenerationTool::makeDeterministicFilename(std::string_view prefix, const AgentToolContext& context, int64_t index,
    std::string_view extension)
{
    std::string runID = context.runID.lowercaseString();
    std::erase(runID, '-');
    return std::string(prefix) + "-" + runID + "-s" + std::to_string(context.stepIndex) + "-a" + std::to_string(context.attempt) + "-"
        + std::to_string(index + 1) + "." + std::string(extension);
}

// Compares texts and does not look at the disk, so symbolic links are not followed;
// resolveOutputDirectory adds a second test for those.
bool ImageGenerationTool::isWithin(const fs::path& base, const fs::path& candidate)
{
    const std::string basePath = FileSystem::standardized(base).string();
    const std::string candidatePath = FileSystem::standardized(candidate).string();
    // The root already ends in a slash, and adding another would give "//", which no standardized
    // path below it starts with.
    if (basePath == "/")
        return candidatePath.starts_with("/");
    // The added slash makes the match end at a folder boundary: "/board" contains "/board/a" but
    // not "/boardroom/a".
    return candidatePath == basePath || candidatePath.starts_with(basePath + "/");
}

std::optional<std::string> ImageGenerationTool::relativize(const fs::path& output, const fs::path& workingDirectory)
{
    const std::string outputPath = FileSystem::standardized(output).string();
    const std::string basePath = FileSystem::standardized(workingDirectory).string();
    if (!outputPath.starts_with(basePath))
        return std::nullopt;
    std::string rest = outputPath.substr(basePath.size());
    // Cutting "/board" from "/board/out/a.png" leaves "/out/a.png", whose slash must go. With "/"
    // as the base the slash is already gone, hence the condition.
    if (rest.starts_with("/"))
        rest.erase(0, 1);
    // The working directory itself has no relative name, so it gives none instead of an empty
    // text.
    if (rest.empty())
        return std::nullopt;
    return rest;
}

} // namespace tolvin
