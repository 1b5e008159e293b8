// The images of a draft: which files and web addresses are accepted, pasted image data
// written to this user's private temporary folder (pruned of files older than 72 hours),
// and the copy into the project's resources that a temporary image gets when it is sent.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Entries are lower case and have no leading dot, the form hasSupportedImageExtension compares
// against.
constexpr std::array supportedImageExtensions { "png", "jpg", "jpeg", "gif", "webp", "heic", "heif", "bmp", "tif", "tiff", "avif", "svg" };

bool hasSupportedImageExtension(std::string_view path)
{
    // The extension still has its dot here: "Photo.PNG" gives ".PNG", is lowercased to ".png" and
    // compared as "png". A name without an extension gives an empty string and "photo." gives just
    // "."; the size test rejects both and also keeps substr(1) in range.
    const auto extension = unicode::lowercased(fs::path(path).extension().string());
    return extension.size() > 1 && std::ranges::find(supportedImageExtensions, std::string_view(extension).substr(1)) != supportedImageExtensions.end();
}

// An address as the draft holds it: a local file, or a web address; none for any other.
struct ImageAddress {
    enum class Kind { file, web } kind;
    // The file's path, or the address.
    std::string value;
    // The web address's path.
    std::string webPath {};
};

std::optional<ImageAddress> parseImageAddress(std::string_view address)
{
    // Tested before the search for a colon, so a file such as "/tmp/a:b.png" is read as a path and
    // not as an address with a scheme.
    if (address.starts_with('/'))
        return ImageAddress { ImageAddress::Kind::file, std::string(address) };
    // A scheme needs at least one character before the colon. A relative path such as
    // "images/a.png" has no colon and gives none, which persistedMessageImageSource relies on to
    // recognise paths inside the project.
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const auto scheme = unicode::lowercased(address.substr(0, colon));
    if (scheme == "file") {
        gchar* path = g_filename_from_uri(std::string(address).c_str(), nullptr, nullptr);
        if (!path)
            return std::nullopt;
        ImageAddress file { ImageAddress::Kind::file, path };
        g_free(path);
        return file;
    }
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    // The path runs from the first "/" after the authority to a query or fragment.
    auto rest = address.substr(colon + 1);
    std::string_view path;
    if (rest.starts_with("//")) {
        const auto slash = rest.find('/', 2);
        path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    } else
        path = rest;
    // Continues the example to "/a/cat.png". Without a query or fragment the search returns npos
    // and the whole path is kept.
    path = path.substr(0, path.find_first_of("?#"));
    return ImageAddress { ImageAddress::Kind::web, std::string(address), std::string(path) };
}

bool hasImageContentType(const fs::path& path)
{
    // GIO looks the file up synchronously. No error is collected, so a file that can't be queried
    // gives a null info and counts as not being an image. The content type is converted to a MIME
    // type because it need not be one on every platform.
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    bool isImage = false;
    if (info) {
        if (const char* type = g_file_info_get_content_type(info)) {
            gchar* mime = g_content_type_get_mime_type(type);
            isImage = mime && std::string_view(mime).starts_with("image/");
            g_free(mime);
        }
        // The type string belongs to the info object, so the info is released only after the type
        // has been used.
        g_object_unref(info);
    }
    g_object_unref(file);
    return isImage;
}

std::optional<Date> modificationDate(const fs::path& path)
{
    std::error_code error;
    const auto time = fs::last_write_time(path, error);
    if (error)
        return std::nullopt;
    // File times use their own clock; they are converted to the system clock so that pruning can
    // compare them with a Date.
    return std::chrono::time_point_cast<Date::duration>(std::chrono::file_clock::to_sys(time));
}

} // namespace

bool ChatViewModel::canUseAsDraftImageSourceURL(std::string_view address)
{
    const auto parsed = parseImageAddress(address);
    if (!parsed)
        return false;
    // A web address is judged by the extension in its path alone, without a request. A local file
    // with a known extension is accepted by name, and only other files cost a content type lookup.
    // Acceptance therefore doesn't prove that a file exists; normalizedImageSource checks that.
    if (parsed->kind == ImageAddress::Kind::web)
        return hasSupportedImageExtension(parsed->webPath);
    const auto path = fs::path(parsed->value).lexically_normal();
    return hasSupportedImageExtension(path.string()) || hasImageContentType(path);
}

std::optional<std::string> ChatViewModel::normalizedImageSource(std::string_view address)
{
    if (!canUseAsDraftImageSourceURL(address))
        return std::nullopt;
    // The check above succeeds only for an address that parses, so the result can be used here
    // without another test.
    const auto parsed = parseImageAddress(address);
    if (parsed->kind == ImageAddress::Kind::web) {
        auto text = unicode::trimmingWhitespace(parsed->value);
        return text.empty() ? std::nullopt : std::optional(text);
    }
    // Normalising gives one spelling per path, so "/a/./b/../c.png" becomes "/a/c.png" and
    // addDraftImageFiles can find duplicates by comparing strings. It works on the text only and
    // does not resolve links.
    auto path = fs::path(parsed->value).lexically_normal().string();
    std::error_code error;
    if (path.empty() || !fs::exists(path, error))
        return std::nullopt;
    return path;
}

void ChatViewModel::addDraftImageFiles(const std::vector<std::string>& addresses)
{
    std::vector<std::string> kept;
    for (const auto& address : addresses) {
        if (auto source = normalizedImageSource(address))
            kept.push_back(std::move(*source));
    }
    // Rejected addresses are dropped silently. If none is left, the setter is not called and no
    // unchanged draft is persisted.
    if (kept.empty())
        return;
    auto paths = draftImagePaths();
    // The search covers the list as it grows, so a source repeated within one batch is added once,
    // and the existing order is kept.
    for (auto& source : kept) {
        if (std::ranges::find(paths, source) == paths.end())
            paths.push_back(std::move(source));
    }
    setDraftImagePaths(std::move(paths));
}

void ChatViewModel::removeDraftImage(size_t index)
{
    // The list is edited as a copy and handed back through the setter, which also persists the
    // draft. An index past the end changes nothing.
    auto paths = draftImagePaths();
    if (index >= paths.size())
        return;
    paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(index));
    setDraftImagePaths(std::move(paths));
}

fs::path ChatViewModel::draftImageDirectory() const
{
    // Writing and isManagedDraftImageTempURL both get the folder from here, so a file just written
    // is recognised as managed.
    return m_draftImageDirectory ? m_draftImageDirectory() : SafeFs::privateTemporaryDirectory(draftImageFolderName);
}

std::optional<fs::path> ChatViewModel::writeDraftImageDataToTemp(std::string_view data, std::string_view suggestedBaseName,
    std::string_view pathExtension)
{
    try {
        // Made private (0700, owned by this user) before anything is listed or deleted in it.
        const fs::path folder = draftImageDirectory();
        pruneStaleDraftImageTemps(folder);
        // Separators become dashes so that the name stays one file inside the folder: "/shots/cat"
        // turns into "-shots-cat". A base that kept its leading slash would make the joined path
        // absolute and discard the folder.
        auto base = substrings::replacingAll(substrings::replacingAll(unicode::trimmingWhitespace(suggestedBaseName), "/", "-"), "\\", "-");
        if (base.empty())
            base = "dropped-image";
        auto extension = unicode::trimmingWhitespace(pathExtension);
        // Dots are stripped from both ends, so "..PNG." ends up as "png". If nothing but dots is
        // left, the extension is emptied and the default applies.
        const auto first = extension.find_first_not_of('.');
        extension = first == std::string::npos ? std::string() : extension.substr(first);
        extension.erase(extension.find_last_not_of('.') + 1);
        extension = unicode::lowercased(extension);
        if (extension.empty())
            extension = "png";
        // The random identifier keeps two images with the same base name from overwriting each
        // other.
        const fs::path file = folder / (base + "-" + Uuid::random().uppercaseString() + "." + extension);
        FileSystem::writeFileAtomically(file, data, 0600);
        return file;
    } catch (const std::exception&) {
        // A failure anywhere from preparing the folder to writing the file gives none, so callers
        // need no handler of their own for it.
        return std::nullopt;
    }
}

void ChatViewModel::pruneStaleDraftImageTemps(const fs::path& folder) const
{
    const Date cutoff = m_now() - draftImageMaximumAge;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return;
    for (const auto& entry : entries) {
        const auto name = entry.path().filename().string();
        // Entries whose name starts with a dot are kept whatever their age.
        if (name.starts_with('.'))
            continue;
        const auto modified = modificationDate(entry.path());
        // Only entries strictly older than the cutoff go; one whose date can't be read stays.
        if (!modified || *modified >= cutoff)
            continue;
        std::error_code ignored;
        // A link is removed itself, never what it points to.
        fs::remove_all(entry.path(), ignored);
    }
}

bool ChatViewModel::isManagedDraftImageTempURL(const fs::path& path) const
{
    try {
        // The trailing slash makes the prefix end at a whole folder name, so with "/tmp/drafts"
        // the file "/tmp/drafts-old/a.png" does not match. Both sides are normalised, so
        // "/tmp/drafts/../a.png" is compared as "/tmp/a.png" and does not match either.
        auto folder = draftImageDirectory().lexically_normal().string();
        if (!folder.ends_with('/'))
            folder += '/';
        return path.lexically_normal().string().starts_with(folder);
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> ChatViewModel::persistedMessageImageSource(const std::string& source)
{
    if (!m_canvasViewModel)
        return std::nullopt;
    std::optional<fs::path> file;
    if (const auto parsed = parseImageAddress(source)) {
        // A web address leaves the file unset and so ends in none below.
        if (parsed->kind == ImageAddress::Kind::file)
            file = fs::path(parsed->value).lexically_normal();
    } else if (!source.empty() && source.find(':') == std::string::npos) {
        // A path inside the project.
        file = (m_canvasViewModel->projectURL() / source).lexically_normal();
    }
    std::error_code error;
    // The file must be known to be set before it is dereferenced, so that test comes first. Only
    // regular files in the managed folder are imported; images elsewhere give none.
    if (!file || !isManagedDraftImageTempURL(*file) || !fs::is_regular_file(*file, error) || !m_resourceImporter)
        return std::nullopt;
    const auto copy = m_resourceImporter->importResource(*file);
    if (!copy)
        return std::nullopt;
    // The copy passes the same acceptance and existence checks as an image added to a draft, and
    // comes back in the same normalised form.
    return normalizedImageSource(copy->string());
}

} // namespace tolvin::desktop
