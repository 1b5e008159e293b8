#include "Model/Kit/ClipboardTypes.hpp"

#include <array>
#include <vector>

namespace tolvin::desktop {

namespace {

struct Mapping {
    std::string_view platformType;
    std::vector<std::string_view> mimeTypes;
};

const std::vector<Mapping>& mappings()
{
    using T = ClipboardTypes;
    static const std::vector<Mapping> table {
        { T::tolvinMarkdown, { T::tolvinMarkdown } },
        { T::tolvinCanvasCards, { T::tolvinCanvasCards } },
        { T::tolvinBrowserInboxItem, { T::tolvinBrowserInboxItem } },
        { T::tolvinFilesystemSidebarFiles, { T::tolvinFilesystemSidebarFiles } },
        { T::linkImageDragPasteboardType, { T::linkImageDragPasteboardType } },
        { "public.file-url", { T::uriList } },
        { "public.url", { T::uriList } },
        { "public.utf8-plain-text", { T::plainTextUTF8, T::plainText } },
        { "public.plain-text", { T::plainText, T::plainTextUTF8 } },
        { "public.text", { T::plainTextUTF8, T::plainText } },
        { "public.rtf", { T::rtf, "application/rtf" } },
        { "com.apple.flat-rtfd", {} },
        { "public.html", { T::html } },
        { "public.png", { T::png } },
        { "public.tiff", { T::tiff } },
        { "public.jpeg", { T::jpeg } },
        { "public.heic", { T::heic } },
        { "public.heif", { T::heif } },
        { "public.webp", { T::webp } },
        { "public.data", { T::octetStream } },
        { "public.item", {} },
    };
    return table;
}

} // namespace

std::span<const std::string_view> ClipboardTypes::mimeTypes(std::string_view platformType)
{
    for (const auto& mapping : mappings()) {
        if (mapping.platformType == platformType)
            return mapping.mimeTypes;
    }
    return {};
}

} // namespace tolvin::desktop
