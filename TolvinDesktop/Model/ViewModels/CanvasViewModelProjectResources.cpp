// The project's "resources" folder: files copied and bytes written there under names that
// never replace a file (pasted cards' files among them), what a local file looks like on
// its card, its extension badge, and three small readings of project files.
#include "Model/Models/ProjectFolderReader.hpp"
#include "Model/Kit/GObjectPtr.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ProjectResourceReferences.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

#include <gio/gio.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// The folder's name on disk. References in cards start with Refs::prefix instead, and the methods
// below exchange one for the other, so the two must stay in step.
constexpr std::string_view resourcesFolderName = "resources";
// Attempts at a free name before an import gives up.
constexpr int nameAttempts = 8;

// The first group of a new UUID: eight upper-case hexadecimal digits.
std::string resourceTag() { return Uuid::random().uppercaseString().substr(0, 8); }

// A name part that stays one plain file name inside the folder: separators and NUL become
// "-", leading dots go (so no hidden file and no "..").
std::string sanitizedNamePart(std::string_view text)
{
    std::string result;
    for (const char c : text)
        result += (c == '/' || c == '\\' || c == '\0') ? '-' : c;
    // "../a" has become "..-a" by now and ends as "-a". A text of dots alone ends empty, and
    // callers must put a name of their own in its place.
    const size_t firstKept = result.find_first_not_of('.');
    return firstKept == std::string::npos ? std::string() : result.substr(firstKept);
}

// "photo" and "png" give a name such as "photo-1A2B3C4D.png"; without an extension there is no
// trailing dot.
std::string resourceFileName(const std::string& base, const std::string& extension)
{
    std::string name = base + "-" + resourceTag();
    if (!extension.empty())
        name += "." + extension;
    return name;
}

// The added slash keeps a neighbour such as "resources-old" from counting as inside "resources",
// and the folder does not count as inside itself. This compares text only, so both paths must be
// resolved beforehand.
bool isInside(const fs::path& path, const fs::path& folder)
{
    const std::string prefix = folder.string() + "/";
    return path.string().starts_with(prefix);
}

// Places a finished temporary file under a free resource name; removes it when none is free.
std::optional<fs::path> placeWithoutReplacing(const fs::path& temporary, const fs::path& folder, const std::string& base, const std::string& extension)
{
    // Each round draws a new tag, so a name that was taken is not tried again except by chance.
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        const fs::path target = folder / resourceFileName(base, extension);
        try {
            SafeFs::moveWithoutReplacing(temporary, target);
            return target;
        } catch (const std::exception&) {
            std::error_code ignored;
            // If the target exists, the name was taken and another may work. If it does not, the
            // move failed for a reason that a new name would not cure, so the loop ends. Looking
            // at the entry itself makes a link to nothing count as taken too.
            if (!fs::exists(fs::symlink_status(target, ignored)))
                break;
        }
    }
    // Reached after the last attempt or the early break. The caller has handed over the temporary
    // file and does not clean it up.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return std::nullopt;
}

// The temporary lies in the folder of its target, so the final move stays within one folder. The
// random part keeps imports running side by side from sharing a temporary.
fs::path temporaryPath(const fs::path& folder) { return folder / (".import-" + Uuid::random().lowercaseString() + ".partial"); }

// Writes the bytes under `name` in the folder, or under the name with a suffix when it is
// taken: never over an existing file, never half-written.
std::optional<fs::path> writeWithoutReplacing(const fs::path& folder, const fs::path& name, std::string_view bytes)
{
    const fs::path temporary = temporaryPath(folder);
    try {
        SafeFs::createExclusive(temporary, bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    try {
        // The exact name comes first; only if this move fails does the file get a tagged name. The
        // empty catch below is the way on to that second try.
        SafeFs::moveWithoutReplacing(temporary, folder / name);
        return folder / name;
    } catch (const std::exception&) {
    }
    // Split so that the tag lands before the extension: a taken "logo.png" becomes something like
    // "logo-1A2B3C4D.png".
    const std::string extension = name.has_extension() ? name.extension().string().substr(1) : std::string();
    return placeWithoutReplacing(temporary, folder, name.stem().string(), extension);
}

// A file that cannot be read counts as different, so the caller writes a new one beside it instead
// of stopping.
bool holdsBytes(const fs::path& file, std::string_view bytes)
{
    try {
        return SafeFs::readInside(file.parent_path(), file.filename(), bytes.size()) == bytes;
    } catch (const std::exception&) {
        return false;
    }
}

using EmbeddedResources = std::map<std::string, ClipboardResourceBlob>;
using Refs = ProjectResourceReferences;

} // namespace

// Creates the folder on first use, although the method is const. The result is empty if the name
// belongs to a link or a plain file, or if the folder cannot be made, and each import stops there.
std::optional<fs::path> CanvasViewModel::resourcesFolder() const
{
    try {
        const fs::path folder = SafeFs::resolveInside(m_projectURL, fs::path(resourcesFolderName));
        std::error_code error;
        // Looks at the entry itself. A status that follows links would report the link's target,
        // and the next test could never see a link.
        const fs::file_status status = fs::symlink_status(folder, error);
        if (fs::is_symlink(status))
            return std::nullopt;
        if (!fs::exists(status) && !fs::create_directory(folder, error))
            return std::nullopt;
        // Asked anew after the creation; it also turns away a plain file that bears the folder's
        // name.
        if (!fs::is_directory(fs::symlink_status(folder, error)))
            return std::nullopt;
        return folder;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Copies the file and leaves the source where it is. A file already inside the folder is returned
// as given, so importing it again makes no second copy.
std::optional<fs::path> CanvasViewModel::importResource(const fs::path& from)
{
    const auto folder = resourcesFolder();
    if (!folder)
        return std::nullopt;
    std::error_code error;
    // Links are resolved first, so a link elsewhere that leads into the folder counts as inside. A
    // missing file is no error at this step; the test for a regular file below stops it.
    const fs::path resolvedSource = fs::weakly_canonical(from, error);
    if (error)
        return std::nullopt;
    if (isInside(resolvedSource, *folder))
        return from;
    if (!fs::is_regular_file(resolvedSource, error))
        return std::nullopt;
    // The name comes from the path as given, not from the resolved source, so a file reached
    // through a link keeps the link's name.
    std::string base = sanitizedNamePart(from.stem().string());
    std::string extension = from.has_extension() ? sanitizedNamePart(from.extension().string().substr(1)) : std::string();
    if (base.empty()) {
        // ".bashrc": a name that is all extension keeps it as its base.
        base = extension.empty() ? "file" : extension;
        extension.clear();
    }
    const fs::path temporary = temporaryPath(*folder);
    // The copy goes to a temporary name, so a copy that breaks off never shows under a resource
    // name; its remains are removed at once.
    if (!fs::copy_file(resolvedSource, temporary, fs::copy_options::none, error)) {
        fs::remove(temporary, error);
        return std::nullopt;
    }
    return placeWithoutReplacing(temporary, *folder, base, extension);
}

std::optional<fs::path> CanvasViewModel::importResource(std::string_view data, const std::string& suggestedBaseName, const std::string& pathExtension)
{
    const auto folder = resourcesFolder();
    if (!folder)
        return std::nullopt;
    // Two fallbacks are needed: blank text is caught before cleaning, and a name such as "..."
    // only after it, when nothing is left. Trimming serves the test alone, so spaces around a real
    // name are kept.
    std::string base = unicode::trimmingWhitespace(suggestedBaseName).empty() ? "dropped-image" : sanitizedNamePart(suggestedBaseName);
    if (base.empty())
        base = "dropped-image";
    // Lowered before cleaning, so "JPG" is stored as "jpg". A blank extension, or one of dots
    // alone, becomes "png".
    std::string extension = unicode::trimmingWhitespace(pathExtension).empty() ? "png" : sanitizedNamePart(unicode::lowercased(pathExtension));
    if (extension.empty())
        extension = "png";
    const fs::path temporary = temporaryPath(*folder);
    try {
        SafeFs::createExclusive(temporary, data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return placeWithoutReplacing(temporary, *folder, base, extension);
}

// Only works out where a resource lies; unlike resourcesFolder(), it does not make the folder. A
// path that cannot be normalised or resolved gives nothing.
std::optional<fs::path> CanvasViewModel::projectResourceFileURL(std::string_view relativePath) const
{
    const auto path = Refs::normalizedRelativeResourcePath(relativePath);
    if (!path)
        return std::nullopt;
    try {
        const fs::path folder = SafeFs::resolveInside(m_projectURL, fs::path(resourcesFolderName));
        // The second step is resolved against the resources folder, not the project, so the rest
        // of the path is bound to that smaller folder.
        return SafeFs::resolveInside(folder, fs::path(path->substr(Refs::prefix.size())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Writes one embedded resource into this project and returns where it landed. That may be a
// different name from the one asked for, so callers must use the result and not the path they
// passed in.
std::optional<fs::path> CanvasViewModel::materializeEmbeddedResource(std::string_view relativePath, const EmbeddedResources& embeddedResources)
{
    const auto path = Refs::normalizedRelativeResourcePath(relativePath);
    if (!path)
        return std::nullopt;
    const auto blob = embeddedResources.find(*path);
    // Tested before the map of written files, so a path without a blob, or with one over the
    // limit, gives nothing even if it was written earlier.
    if (blob == embeddedResources.end() || blob->second.data.size() > clipboardResourceByteLimit)
        return std::nullopt;
    // Several cards or several places in one text may name the same resource; it is written the
    // first time and reused after that.
    if (const auto written = pastedEmbeddedResourceURLMap.find(*path); written != pastedEmbeddedResourceURLMap.end())
        return written->second;
    const auto folder = resourcesFolder();
    if (!folder)
        return std::nullopt;
    std::optional<fs::path> destination;
    try {
        // Folders on the way resolved (links included) and kept inside the resources folder.
        destination = SafeFs::resolveInside(*folder, fs::path(path->substr(Refs::prefix.size())));
        // The first resolve is needed to learn which folders to create. The second repeats it now
        // that they exist on disk.
        fs::create_directories(destination->parent_path());
        destination = SafeFs::resolveInside(*folder, fs::path(path->substr(Refs::prefix.size())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::error_code error;
    // A file with the same name and the same bytes is taken over as it is, so pasting the same
    // card again does not pile up copies.
    if (fs::exists(fs::symlink_status(*destination, error)) && holdsBytes(*destination, blob->second.data)) {
        pastedEmbeddedResourceURLMap[*path] = *destination;
        return destination;
    }
    auto written = writeWithoutReplacing(destination->parent_path(), destination->filename(), blob->second.data);
    // Only a success is remembered, so a later reference to the same resource tries a failed write
    // again.
    if (written)
        pastedEmbeddedResourceURLMap[*path] = *written;
    return written;
}

// The step from a reference as it stands in a card to a file on disk. Nothing comes back for a
// reference that is no resource or has no usable blob, and each caller decides what then takes its
// place.
std::optional<fs::path> CanvasViewModel::remapLocalResourceURL(std::string_view reference, const EmbeddedResources& embeddedResources)
{
    const auto path = Refs::resolveResourceToken(reference);
    if (!path)
        return std::nullopt;
    return materializeEmbeddedResource(*path, embeddedResources);
}

// The way back from a file on disk to a reference. The folder is resolved through links but the
// file is only tidied as text, so the file must be passed in resolved form or the prefixes will
// not match.
std::optional<std::string> CanvasViewModel::destinationResourceReference(const fs::path& file) const
{
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(m_projectURL / resourcesFolderName, error);
    if (error)
        return std::nullopt;
    const std::string prefix = folder.string() + "/";
    const std::string path = file.lexically_normal().string();
    // The second test turns away the folder itself, written with a trailing slash, which would
    // leave an empty name after the prefix.
    if (!path.starts_with(prefix) || path.size() == prefix.size())
        return std::nullopt;
    return Refs::encodedRelativeResourceReference(std::string(Refs::prefix) + path.substr(prefix.size()));
}

std::string CanvasViewModel::remapResourceReferences(std::string_view text, const EmbeddedResources& embeddedResources)
{
    return Refs::rewritingResourceTokens(text, [&](std::string_view token) -> std::optional<std::string> {
        const auto written = remapLocalResourceURL(token, embeddedResources);
        // The reference is built from the file actually written, because a taken name gives it a
        // tag that the old token lacks.
        const auto reference = written ? destinationResourceReference(*written) : std::nullopt;
        return reference ? std::optional(Refs::tolvinResourceURLString(*reference)) : std::nullopt;
    });
}

// Points a pasted card at the copies in this project. File URLs without a copy are dropped, as
// they name files that did not come along, while web addresses stay. Media and link cards receive
// file URLs; HTML cards receive resource URLs inside their text.
void CanvasViewModel::remapPastedCardResources(CardData& card, const EmbeddedResources& embeddedResources)
{
    const auto fileURL = [&](std::string_view reference) -> std::optional<std::string> {
        const auto written = remapLocalResourceURL(reference, embeddedResources);
        return written ? std::optional(Url::fromFilePath(*written).string()) : std::nullopt;
    };
    const auto isFileURL = [](std::string_view text) {
        const auto url = Url::parse(unicode::trimmingWhitespace(text));
        return url && url->isFileURL();
    };
    // Rebuilds the list in its old order. An embedded image, a file URL without a blob and a web
    // address come out as two entries: the new file URL and the web address.
    const auto remapImages = [&](std::vector<std::string>& images) {
        std::vector<std::string> kept;
        for (auto& image : images) {
            if (auto remapped = fileURL(image))
                kept.push_back(std::move(*remapped));
            else if (!isFileURL(image))
                kept.push_back(std::move(image));
        }
        images = std::move(kept);
    };
    card.updatePayload([&](CardPayload& payload) {
        std::visit(
            [&]<typename Content>(Content& content) {
                if constexpr (std::is_same_v<Content, ImageCardContent> || std::is_same_v<Content, VideoCardContent>) {
                    if (auto remapped = fileURL(content.url))
                        content.url = std::move(*remapped);
                    else if (isFileURL(content.url))
                        content.url = "about:blank";
                }
                // A second if, not an else: a video takes the branch above for its url and this
                // one for its thumbnail. The link and HTML branches hang on this test.
                if constexpr (std::is_same_v<Content, VideoCardContent>) {
                    if (content.thumbnailURL) {
                        if (auto remapped = fileURL(*content.thumbnailURL))
                            content.thumbnailURL = std::move(*remapped);
                        else if (isFileURL(*content.thumbnailURL))
                            content.thumbnailURL.reset();
                    }
                } else if constexpr (std::is_same_v<Content, LinkCardContent>) {
                    // A link that names a file without a copy is emptied, where an image or video
                    // gets "about:blank".
                    if (auto remapped = fileURL(content.url))
                        content.url = std::move(*remapped);
                    else if (Refs::isFileReferenceString(content.url))
                        content.url.clear();
                    remapImages(content.images);
                    remapImages(content.availableImages);
                } else if constexpr (std::is_same_v<Content, HTMLCardContent>) {
                    // References sit in the middle of the text here, so each part is rewritten
                    // token by token rather than replaced as a whole.
                    content.html = remapResourceReferences(content.html, embeddedResources);
                    content.css = remapResourceReferences(content.css, embeddedResources);
                    content.js = remapResourceReferences(content.js, embeddedResources);
                }
            },
            payload.storage());
    });
}

// Yields a usable result even for a path that does not exist: name, badge and cache key come from
// the path, while type and size are filled in only if the file can be queried.
LocalFileMetadata CanvasViewModel::localFileMetadata(const fs::path& url) const
{
    const fs::path path = url.lexically_normal();
    LocalFileMetadata metadata;
    // A path with a trailing slash has an empty last part: "/a/photos/" takes "photos" from its
    // parent path.
    metadata.fileName = path.filename().empty() ? path.parent_path().filename().string() : path.filename().string();
    std::error_code error;
    metadata.isDirectory = fs::is_directory(path, error);
    if (metadata.isDirectory) {
        metadata.extensionBadgeLabel = "FOLDER";
        metadata.extensionCacheKey = "folder";
    } else {
        const std::string extension = path.has_extension() ? path.extension().string().substr(1) : std::string();
        // "Photo.JPG" gives the key "jpg" and the badge ".JPG"; a name without an extension gives
        // "file" and ".FILE". The key is lowered so that spellings differing in case share one
        // thumbnail.
        std::string key = unicode::lowercased(unicode::trimmingWhitespace(extension));
        if (key.empty())
            key = "file";
        metadata.extensionCacheKey = key;
        metadata.extensionBadgeLabel = "." + unicode::uppercased(key);
    }
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    // No error is asked for, so a failed query shows only as a null info, which the test below
    // passes over.
    GObjectPtr<GFileInfo> info(g_file_query_info(file.get(),
        G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (info) {
        if (const char* contentType = g_file_info_get_content_type(info.get())) {
            // The description is a new string that the caller must free, so it is copied first.
            // The content type belongs to the info and must not be freed.
            if (gchar* description = g_content_type_get_description(contentType)) {
                metadata.typeDescription = description;
                g_free(description);
            }
        }
        // A folder's size is left unset, since the number reported for it is not the size of what
        // it holds.
        if (!metadata.isDirectory && g_file_info_has_attribute(info.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE))
            metadata.sizeInBytes = g_file_info_get_size(info.get());
    }
    if (metadata.isDirectory && !metadata.typeDescription)
        metadata.typeDescription = "Folder";
    return metadata;
}

// One picture serves all files with the same cache key: the first ".jpg" draws and stores it, the
// next ones reuse the stored file.
std::optional<fs::path> CanvasViewModel::generatedThumbnailURL(const LocalFileMetadata& metadata)
{
    const auto cached = generatedFileThumbnailResourceURLByExtension.find(metadata.extensionCacheKey);
    std::error_code error;
    // The file may have been deleted since it was stored, so a remembered path counts only while
    // it exists; otherwise a new picture is made and replaces the entry.
    if (cached != generatedFileThumbnailResourceURLByExtension.end() && fs::exists(cached->second, error))
        return cached->second;
    // The drawing function may be unset, and then there is simply no thumbnail.
    if (!makeFileExtensionThumbnailPNG)
        return std::nullopt;
    const auto png = makeFileExtensionThumbnailPNG(metadata.extensionBadgeLabel);
    if (!png)
        return std::nullopt;
    const auto stored = importResource(*png, "file-thumbnail-" + metadata.extensionCacheKey, "png");
    if (!stored)
        return std::nullopt;
    generatedFileThumbnailResourceURLByExtension[metadata.extensionCacheKey] = *stored;
    return stored;
}

std::string CanvasViewModel::nativeFilesystemDisplayTitle(const fs::path& url, bool isDirectory)
{
    const std::string name = url.filename().string();
    // A folder keeps its whole name: for "v1.2" the stem would be only "v1".
    if (isDirectory)
        return name;
    // The suffix ".link.json" has 10 characters, so "News.link.json" gives "News", where the stem
    // would still be "News.link". Lowering is for the test only; the title keeps its case.
    if (ascii::lowercased(name).ends_with(".link.json"))
        return name.substr(0, name.size() - 10);
    return url.stem().string();
}

// A folder is a page only if its index.html can be read. Style and script are optional and become
// empty text when missing, and the size limit is applied to each file by itself.
std::optional<CanvasViewModel::NativeHTMLCard> CanvasViewModel::readNativeFilesystemHTMLCard(const fs::path& folder)
{
    const auto read = [&](std::string_view name) -> std::optional<std::string> {
        try {
            return SafeFs::readRegularFile(folder / name, ProjectFolderReader::defaultCardFileReadLimit);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    auto html = read("index.html");
    if (!html)
        return std::nullopt;
    return NativeHTMLCard { std::move(*html), read("styles.css").value_or(""), read("script.js").value_or("") };
}

// Returns the text of the first heading that has any: "## Plan ##" gives "Plan". No space is
// needed after the marks, so "#plan" gives "plan".
std::optional<std::string> CanvasViewModel::extractTitle(std::string_view markdown)
{
    size_t start = 0;
    while (start <= markdown.size()) {
        const size_t end = markdown.find('\n', start);
        const std::string_view line = markdown.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Going one past the end stops the loop after the last line; the loop's "<=" still lets in
        // an empty text or the empty line after a final newline.
        start = end == std::string_view::npos ? markdown.size() + 1 : end + 1;
        const std::string trimmed = unicode::trimmingWhitespace(line);
        if (!trimmed.starts_with('#'))
            continue;
        std::string_view inner = trimmed;
        while (!inner.empty() && inner.front() == '#')
            inner.remove_prefix(1);
        while (!inner.empty() && inner.back() == '#')
            inner.remove_suffix(1);
        while (!inner.empty() && (inner.front() == ' ' || inner.front() == '\t'))
            inner.remove_prefix(1);
        while (!inner.empty() && (inner.back() == ' ' || inner.back() == '\t'))
            inner.remove_suffix(1);
        // A line of marks alone, such as "###", holds no title, and the search goes on with the
        // next line.
        if (!inner.empty())
            return std::string(inner);
    }
    return std::nullopt;
}

// Counts in steps of 1000, not 1024: 999 is "999 bytes" and 1000 is "1 KB".
std::string CanvasViewModel::fileSizeFormatter(int64_t bytes)
{
    if (bytes == 0)
        return "Zero bytes";
    if (std::llabs(bytes) < 1000)
        return std::to_string(bytes) + (std::llabs(bytes) == 1 ? " byte" : " bytes");
    struct Unit {
        const char* name;
        double size;
        int decimals;
    };
    static constexpr Unit units[] { { "KB", 1e3, 0 }, { "MB", 1e6, 1 }, { "GB", 1e9, 2 } };
    const Unit* unit = &units[0];
    // The units rise in size, so the last one that fits wins. The preset KB always fits, as
    // smaller counts have returned above.
    for (const auto& candidate : units) {
        if (std::abs(static_cast<double>(bytes)) >= candidate.size)
            unit = &candidate;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", unit->decimals, static_cast<double>(bytes) / unit->size);
    std::string number = text;
    // Only zeros after a decimal point may go: 2,000,000 bytes turn from "2.0" into "2 MB" and
    // 1,500,000 stay "1.5 MB". Without this test, 100,000 bytes would shrink from "100" to "1".
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0')
            number.pop_back();
        if (number.back() == '.')
            number.pop_back();
    }
    return number + " " + unit->name;
}

} // namespace tolvin::desktop
