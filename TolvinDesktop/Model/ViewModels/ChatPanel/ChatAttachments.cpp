/*
 * Turns stored image references into addresses, labels and a decision on what a click may open.
 * Labels and grid addresses both go through url(), so a reference it rejects is labelled with its
 * own text and left out of the grid. open() asks mayOpen() first, which queries the file system
 * again for each file address. Nothing is kept between calls.
 */
#include "Model/ViewModels/ChatPanel/ChatAttachments.hpp"

#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"

#include <gio/gio.h>

namespace tolvin::desktop {

namespace {

bool isWebScheme(const Url& url)
{
    // An address without a scheme becomes an empty string here and matches neither name.
    const std::string scheme = ascii::lowercased(url.scheme().value_or(""));
    return scheme == "http" || scheme == "https";
}

std::string lastPathComponent(std::string_view path)
{
    // Trailing slashes go first, so "/a/b/" gives "b" and not an empty name. Stopping at one
    // character keeps "/" whole for the test below.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return "/";
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The MIME type GIO reads for a regular file (from its name, and its first bytes when the
// name does not tell); empty for anything else, a link included.
std::string regularFileMimeType(const std::filesystem::path& path)
{
    GFile* file = g_file_new_for_path(path.c_str());
    // Links are not followed, so a symbolic link reports its own type and fails the regular-file
    // test below even when it points at an image. A failed query gives null, which ends as an
    // empty type.
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    g_object_unref(file);
    if (!info)
        return {};
    std::string result;
    // This string belongs to info, so info is released only after its last use; the MIME string is
    // a separate allocation and is freed on its own.
    const char* type = g_file_info_get_content_type(info);
    if (g_file_info_get_file_type(info) == G_FILE_TYPE_REGULAR && type) {
        gchar* mime = g_content_type_get_mime_type(type);
        result = mime ? mime : "";
        g_free(mime);
    }
    g_object_unref(info);
    return result;
}

} // namespace

std::optional<Url> ChatAttachments::url(std::string_view reference)
{
    const std::string trimmed = unicode::trimmingWhitespace(reference);
    if (trimmed.empty())
        return std::nullopt;
    // A bare path has no scheme to parse, so it is recognised by its leading slash before parsing
    // is tried.
    if (trimmed.front() == '/')
        return Url::fromFilePath(trimmed);
    auto parsed = Url::parse(trimmed);
    if (!parsed)
        return std::nullopt;
    if (parsed->isFileURL() || isWebScheme(*parsed))
        return parsed;
    return std::nullopt;
}

std::string ChatAttachments::displayLabel(std::string_view reference)
{
    const std::string trimmed = unicode::trimmingWhitespace(reference);
    const auto address = url(trimmed);
    if (!address)
        return trimmed;
    if (address->isFileURL()) {
        const auto path = address->filePath();
        return path ? path->filename().string() : trimmed;
    }
    const std::string component = lastPathComponent(address->path().value_or(""));
    if (!component.empty() && component != "/")
        return component;
    if (auto host = address->host(); host && !host->empty())
        return *host;
    return address->string();
}

std::vector<std::string> ChatAttachments::messageImagePaths(const node::ChatMessage& message)
{
    std::vector<std::string> paths;
    for (const std::string& path : message.imagePaths.value_or(std::vector<std::string> {})) {
        if (!unicode::trimmingWhitespace(path).empty())
            paths.push_back(path);
    }
    return paths;
}

std::vector<Url> ChatAttachments::gridUrls(const std::vector<std::string>& imagePaths)
{
    std::vector<Url> urls;
    for (const std::string& path : imagePaths) {
        if (auto address = url(path))
            urls.push_back(std::move(*address));
    }
    return urls;
}

bool ChatAttachments::mayOpen(const Url& url)
{
    // A web address passes on its scheme alone; its content is not looked at.
    if (isWebScheme(url))
        return true;
    if (!url.isFileURL())
        return false;
    const auto path = url.filePath();
    return path && regularFileMimeType(*path).starts_with("image/");
}

bool ChatAttachments::open(const Url& url, DesktopLauncher& launcher)
{
    if (!mayOpen(url))
        return false;
    launcher.launch(url);
    return true;
}

} // namespace tolvin::desktop
