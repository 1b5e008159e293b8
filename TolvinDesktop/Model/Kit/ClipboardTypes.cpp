/*
 * Translates platform type identifiers into MIME names through one constant table. The lookup for
 * a single identifier scans that table and returns a view into it; the overload for a list calls
 * that lookup for each identifier and merges the answers. The two registration lists hold platform
 * identifiers, not MIME names, so they have to pass through the list overload before they can be
 * matched against MIME types.
 */
#include "Model/Kit/ClipboardTypes.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvin::desktop {

namespace {

struct Mapping {
    std::string_view platformType;
    // In order of preference. An empty list gives callers the same answer as an identifier that is
    // not in the table.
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
    // The span refers to the static table's own storage, so it stays valid after the call returns.
    for (const auto& mapping : mappings()) {
        if (mapping.platformType == platformType)
            return mapping.mimeTypes;
    }
    return {};
}

std::span<const std::string_view> ClipboardTypes::supportedPasteboardTypes()
{
    using T = ClipboardTypes;
    // "public.utf8-plain-text" stands here twice, so the 19 entries hold 18 distinct identifiers.
    // The array size is explicit: one more entry without raising it does not compile.
    static constexpr std::array<std::string_view, 19> types { T::tolvinMarkdown, T::tolvinBrowserInboxItem, T::tolvinFilesystemSidebarFiles,
        "public.file-url", "public.utf8-plain-text", "public.rtf", "com.apple.flat-rtfd", "public.html", "public.png", "public.tiff",
        "public.jpeg", "public.heic", "public.heif", "public.data", "public.item", "public.plain-text", "public.utf8-plain-text",
        "public.text", T::linkImageDragPasteboardType };
    return types;
}

std::span<const std::string_view> ClipboardTypes::supportedTextPasteboardTypes()
{
    static constexpr std::array<std::string_view, 9> types { ClipboardTypes::tolvinMarkdown, "public.utf8-plain-text", "public.rtf",
        "com.apple.flat-rtfd", "public.html", "public.data", "public.plain-text", "public.utf8-plain-text", "public.text" };
    return types;
}

std::vector<std::string_view> ClipboardTypes::mimeTypes(std::span<const std::string_view> platformTypes)
{
    std::vector<std::string_view> names;
    for (const auto type : platformTypes) {
        for (const auto name : mimeTypes(type)) {
            // The first occurrence fixes a name's place. "public.utf8-plain-text" gives the UTF-8
            // name, then text/plain; a later "public.plain-text" has the same two reversed and
            // adds nothing.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

} // namespace tolvin::desktop
