/*
 * Has GIO guess the content type of an invented file name and translates that into a MIME type.
 */
#include "Model/Utilities/FileTypeRegistry.hpp"

#include "Platform/AsciiCase.hpp"

#include <gio/gio.h>

namespace tolvin::desktop {

std::optional<std::string> FileTypeRegistry::mimeType(std::string_view pathExtension)
{
    const std::string extension = ascii::lowercased(pathExtension);
    if (extension.empty())
        return std::nullopt;
    // The guess works from a name, and with no data passed no such file has to exist.
    const std::string name = "file." + extension;
    gboolean isUncertain = TRUE;
    gchar* contentType = g_content_type_guess(name.c_str(), nullptr, 0, &isUncertain);
    gchar* mime = contentType && !isUncertain ? g_content_type_get_mime_type(contentType) : nullptr;
    std::string found = mime ? mime : "";
    // The text is already copied, and g_free accepts null.
    g_free(mime);
    g_free(contentType);
    if (found.empty() || found == "application/octet-stream")
        return std::nullopt;
    return found;
}

} // namespace tolvin::desktop
